// Decoding and opening sound files: a 30 s stereo Ogg loaded as a sound beside
// the bare decoder filling one buffer from the same file, the slowest 2 MiB
// streamed read, and opening a WAVE file whose "fmt " lies behind 1 MB of
// another chunk beside reading that file once.
#include "audio/CAudioOggFile.h"
#include "audio/CAudioSound.h"
#include "audio/CAudioWaveFile.h"
#include "bench/foundation/BenchFolder.h"
#include "bench/support/BenchFixture.h"
#include "platform/FileSystem.h"
#include "platform/OggVorbisDecoder.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/platform/VorbisTestEncoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

namespace
{
// Comes to 5,292,000 bytes. It has to agree with the length, rate and channel count given to the
// encoder below, because one benchmark rejects any other size and another sizes its buffer by it.
constexpr uint32_t kPcmBytes = 30u * 44100u * 4u; // 30 s of 16-bit stereo

// The files, made once per process.
struct SFiles
{
    BenchFolder folder;
    std::string oggPath;
    std::string wavePath;

    SFiles()
    {
        oggPath = folder.path + "/music.ogg";
        const std::vector<uint8_t> ogg =
            testsupport::EncodeVorbis(testsupport::MakeSine(2, 44100, 30 * 44100, 440.0, 8000.0), 2, 44100);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a benchmark opens the file by its path.
        std::ofstream(oggPath, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), ogg.size());

        wavePath = folder.path + "/behind.wav";
        audiotest::SWaveSpec spec;
        spec.nLeadingChunkBytes = 1000000;
        spec.data = audiotest::CountingSamples(4800, 1);
        const std::vector<uint8_t> wave = audiotest::MakeWave(spec);
        std::ofstream(wavePath, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), wave.size());
    }
};

SFiles& Files()
{
    return BenchFixture<SFiles>();
}

void BM_LoadOggAsSound(benchmark::State& state)
{
    // Taken before the loop, so that neither the making of the files nor the name's conversion is
    // timed.
    const C2String name(Files().oggPath.c_str());
    for (auto _ : state)
    {
        CAudioSound sound;
        if (!sound.LoadSound(name, 1, false, 0) || sound.GetDataSize() != kPcmBytes)
            state.SkipWithError("the Ogg file did not load whole");
    }
    // Counted in decoded bytes, not the file's compressed ones, so the rate compares directly with
    // the bare decoder's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPcmBytes);
}
BENCHMARK(BM_LoadOggAsSound)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

// These four functions adapt stdio to the decoder's callback table: the void pointer is the FILE
// given to Open, and stdio's results go back unchanged.
size_t FileRead(void* destination, size_t size, size_t count, void* file)
{
    return std::fread(destination, size, count, static_cast<FILE*>(file));
}
int FileSeek(void* file, int64_t offset, int whence)
{
    return std::fseek(static_cast<FILE*>(file), offset, whence);
}
// The benchmark never calls fclose itself, so closing each iteration's file rests on this
// callback.
int FileClose(void* file)
{
    return std::fclose(static_cast<FILE*>(file));
}
long FileTell(void* file)
{
    return std::ftell(static_cast<FILE*>(file));
}

// The same work by hand: open the file, make a buffer for the whole PCM, decode into it.
void BM_DecodeOggBare(benchmark::State& state)
{
    platform::OggSourceCallbacks callbacks;
    callbacks.read = &FileRead;
    callbacks.seek = &FileSeek;
    callbacks.close = &FileClose;
    callbacks.tell = &FileTell;
    for (auto _ : state)
    {
        FILE* file = std::fopen(Files().oggPath.c_str(), "rb");
        // Plain new leaves the bytes unset; std::make_unique would clear 5 MB in every iteration
        // and add that to the time.
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[kPcmBytes]);
        platform::OggVorbisDecoder decoder;
        decoder.Open(file, callbacks);
        uint32_t done = 0;
        // The starting 1 only lets the loop begin. A read of 4,096 bytes moves done to 4,096 and
        // the next asks for the 5,287,904 left; zero or a negative result ends the loop, and max
        // keeps a negative one from wrapping done to a huge unsigned value.
        for (int32_t n = 1; n > 0 && done < kPcmBytes; done += static_cast<uint32_t>(std::max(n, 0)))
            n = decoder.Read(buffer.get() + done, static_cast<int32_t>(kPcmBytes - done));
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPcmBytes);
}
BENCHMARK(BM_DecodeOggBare)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

// What one streamed fill decodes: the file read through in 2 MiB pieces, the slowest piece reported.
void BM_StreamedFill2MiB(benchmark::State& state)
{
    constexpr uint32_t kFill = 0x200000;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kFill]);
    double slowest = 0.0;
    for (auto _ : state)
    {
        CAudioOggFile reader;
        reader.Open(C2String(Files().oggPath.c_str()), nullptr, false);
        // Starts at the full size to enter the loop; a short read ends it. The 5,292,000 bytes
        // make two full pieces and a last one of 1,097,696.
        uint32_t got = kFill;
        while (got == kFill)
        {
            const auto start = std::chrono::steady_clock::now();
            reader.Read(buffer.get(), kFill, &got);
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    // The maximum over all iterations, not a mean, so one disturbed read can set it. Opening the
    // file counts in the benchmark's time but not here.
    state.counters["slowest_fill_ms"] = slowest;
}
BENCHMARK(BM_StreamedFill2MiB)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_OpenWaveBehind1MB(benchmark::State& state)
{
    const C2String name(Files().wavePath.c_str());
    for (auto _ : state)
    {
        // A new reader each time, so that every Open has to get past the leading chunk again.
        CAudioWaveFile reader;
        if (reader.Open(name, nullptr, false) < 0)
            state.SkipWithError("the file did not open");
    }
}
BENCHMARK(BM_OpenWaveBehind1MB)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_ReadWaveFileOnce(benchmark::State& state)
{
    const std::u16string name = platform::Utf8ToUtf16(Files().wavePath);
    std::vector<uint8_t> bytes;
    for (auto _ : state)
    {
        platform::File file;
        file.Open(name);
        // The vector outlives the iterations, so only the first one allocates and clears it; later
        // ones find the size already right.
        bytes.resize(file.Size());
        file.Read(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadWaveFileOnce)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
