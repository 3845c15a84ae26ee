/*
 * Feeds the sound file readers valid, odd and broken files and checks result codes, formats and
 * bytes. The fixture writes a file into a temporary folder, and the test opens it and reads from
 * it. The WAVE samples count upwards, so a wrong start shows in the byte values; Vorbis is lossy,
 * so its tests compare sizes and the reader's own output before and after a Reset. The callback
 * test works on an archive in memory.
 */
#include "audio/CAudioOggFile.h"
#include "audio/CAudioWaveFile.h"
#include "audio/CAudioXWMAFile.h"
#include "foundation/C2Archive.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/foundation/TempFolder.h"
#include "tests/platform/VorbisTestEncoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace audiotest;
using platform::E_FAIL;
using platform::S_FALSE;
using platform::S_OK;
using platform::WAVEFORMATEX;

namespace
{
// dataBytes need not be a multiple of the 4-byte frame: 1003 gives 250 counting frames, which are
// 1000 bytes, and three filler bytes of 0x55.
SWaveSpec Stereo(uint32_t dataBytes)
{
    SWaveSpec spec;
    spec.nChannels = 2;
    spec.nRate = 44100;
    spec.data = CountingSamples(dataBytes / 4, 2);
    spec.data.resize(dataBytes, 0x55);
    return spec;
}

class AudioFileReaderTest : public ::testing::Test
{
protected:
    C2String Put(const char* name, const std::vector<uint8_t>& bytes)
    {
        m_folder.WriteFile(name, AsString(bytes));
        C2String path(m_folder.Root().string().c_str());
        path += u"/";
        path += name;
        return path;
    }

    TempFolder m_folder;
};

TEST_F(AudioFileReaderTest, WaveSizeIsRoundedToWholeBlocks)
{
    CAudioWaveFile reader;
    WAVEFORMATEX format = {};
    // Two channels of 16 bits make a 4-byte block, so the last 3 of the 1003 bytes belong to no
    // whole frame and do not count.
    ASSERT_EQ(reader.Open(Put("a.wav", MakeWave(Stereo(1003))), &format, false), S_OK);
    EXPECT_EQ(reader.GetSize(), 1000u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.nChannels, 2);
}

TEST_F(AudioFileReaderTest, WaveLayoutsThatOpen)
{
    struct SCase
    {
        const char* szName;
        SWaveSpec spec;
        uint16_t nExtraSize;
    };
    std::vector<SCase> cases(3);
    cases[0].szName = "LIST chunk before fmt";
    cases[0].spec.nLeadingChunkBytes = 26;
    cases[1].szName = "18-byte fmt, extra size 0";
    cases[1].spec.nFormatBytes = 18;
    cases[2].szName = "20-byte fmt, 2 extra bytes";
    // 20 is 16 fixed bytes, the 2-byte extra size field and the 2 extra bytes. MakeWave does not
    // derive this figure, so it has to be kept in step with extra.
    cases[2].spec.nFormatBytes = 20;
    cases[2].spec.extra = {0xAB, 0xCD};
    cases[2].nExtraSize = 2;
    for (SCase& c : cases)
    {
        c.spec.nChannels = 1;
        c.spec.nRate = 22050;
        c.spec.data = CountingSamples(100, 1);
        CAudioWaveFile reader;
        WAVEFORMATEX format = {};
        ASSERT_EQ(reader.Open(Put("b.wav", MakeWave(c.spec)), &format, false), S_OK) << c.szName;
        EXPECT_EQ(format.wFormatTag, 1) << c.szName;
        EXPECT_EQ(format.nChannels, 1) << c.szName;
        EXPECT_EQ(format.nSamplesPerSec, 22050u) << c.szName;
        EXPECT_EQ(format.nAvgBytesPerSec, 44100u) << c.szName;
        EXPECT_EQ(format.nBlockAlign, 2) << c.szName;
        EXPECT_EQ(format.wBitsPerSample, 16) << c.szName;
        EXPECT_EQ(format.cbSize, c.nExtraSize) << c.szName;
        EXPECT_EQ(reader.GetSize(), 200u) << c.szName;
        uint8_t first[4] = {};
        uint32_t got = 0;
        EXPECT_EQ(reader.Read(first, 4, &got), S_OK);
        EXPECT_EQ(got, 4u);
        // The samples are 0, 1, 2 and so on in little-endian order, so the data begins 00 00 01 00
        // and byte 2 is the low byte of sample 1.
        EXPECT_EQ(first[2], 1) << c.szName << ": the data starts at the first sample";
    }
}

TEST_F(AudioFileReaderTest, WaveFilesThatDoNotOpen)
{
    struct SCase
    {
        const char* szName;
        std::vector<uint8_t> bytes;
    };
    std::vector<SCase> cases;
    // spec is a copy, so the caller's stays as it was. Callers reset theirs with {} between cases,
    // so that one case's change does not leak into the next.
    auto add = [&cases](const char* name, SWaveSpec spec) {
        spec.data = CountingSamples(10, spec.nChannels);
        cases.push_back({name, MakeWave(spec)});
    };
    SWaveSpec spec;
    spec.nBits = 8;
    add("8 bits", spec);
    spec = {};
    spec.nBits = 24;
    add("24 bits", spec);
    {
        // Block align 0 written by hand: MakeWave takes 0 as "computed".
        SWaveSpec zero;
        zero.data = CountingSamples(10, 1);
        std::vector<uint8_t> bytes = MakeWave(zero);
        // Block align sits 12 bytes into the fmt data, after tag, channels, rate and byte rate.
        // With the 12-byte RIFF header and the 8-byte chunk header before it, that makes bytes 32
        // and 33.
        bytes[12 + 8 + 12] = 0;
        bytes[12 + 8 + 13] = 0;
        cases.push_back({"block align 0", bytes});
    }
    spec = {};
    spec.szRiff = "RIFX";
    add("RIFX", spec);
    spec = {};
    spec.szWave = "WAVX";
    add("WAVX", spec);
    spec = {};
    spec.bDataChunk = false;
    add("no data chunk", spec);
    cases.push_back({"0 bytes", {}});
    std::vector<uint8_t> eleven = MakeWave(SWaveSpec());
    eleven.resize(11);
    cases.push_back({"11 bytes", eleven});

    for (const SCase& c : cases)
    {
        CAudioWaveFile reader;
        EXPECT_EQ(reader.Open(Put("c.wav", c.bytes), nullptr, false), E_FAIL) << c.szName;
        EXPECT_EQ(reader.GetFormat(), nullptr) << c.szName;
        EXPECT_EQ(reader.GetSize(), 0u) << c.szName;
        uint32_t got = 7;
        EXPECT_EQ(reader.Read(nullptr, 0, &got), E_FAIL) << c.szName << ": nothing is left open";
    }
    CAudioWaveFile reader;
    EXPECT_EQ(reader.Open(u"/no/such/folder/x.wav", nullptr, false), E_FAIL);
}

TEST_F(AudioFileReaderTest, WaveDataSizeIsCutToTheBytesPresent)
{
    SWaveSpec spec = Stereo(1000);
    // The header claims 1,000,000 bytes while 1000 follow, and GetSize must give the latter.
    spec.nStatedDataBytes = 1000000;
    CAudioWaveFile reader;
    ASSERT_EQ(reader.Open(Put("d.wav", MakeWave(spec)), nullptr, false), S_OK);
    EXPECT_EQ(reader.GetSize(), 1000u);
}

TEST_F(AudioFileReaderTest, WaveReadStopsAtTheEndAndResetGoesBack)
{
    CAudioWaveFile reader;
    ASSERT_EQ(reader.Open(Put("e.wav", MakeWave(Stereo(1000))), nullptr, false), S_OK);
    std::vector<uint8_t> buffer(2000);
    uint32_t got = 0;
    EXPECT_EQ(reader.Read(buffer.data(), 2000, &got), S_OK);
    EXPECT_EQ(got, 1000u);
    // At the end a read still succeeds and reports 0 bytes, so a reading loop has to stop on the
    // count, not on the result.
    EXPECT_EQ(reader.Read(buffer.data(), 2000, &got), S_OK);
    EXPECT_EQ(got, 0u);

    ASSERT_EQ(reader.Reset(), S_OK);
    // The first Reset started from the end of the data. This read moves 400 bytes in, so that the
    // second one has to return from the middle.
    EXPECT_EQ(reader.Read(buffer.data(), 400, &got), S_OK);
    ASSERT_EQ(reader.Reset(), S_OK);
    std::vector<uint8_t> again(8);
    EXPECT_EQ(reader.Read(again.data(), 8, &got), S_OK);
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8));
    EXPECT_EQ(again[4], 1); // frame 1, left channel
}

TEST_F(AudioFileReaderTest, OggOfOneSecondStereo)
{
    const std::vector<uint8_t> ogg =
        testsupport::EncodeVorbis(testsupport::MakeSine(2, 44100, 44100, 440.0, 8000.0), 2, 44100);
    CAudioOggFile reader;
    WAVEFORMATEX format = {};
    ASSERT_EQ(reader.Open(Put("f.ogg", ogg), &format, false), S_OK);
    // 44100 frames of 2 channels and 2 bytes: the size is that of the decoded samples, not of the
    // file.
    EXPECT_EQ(reader.GetSize(), 176400u);
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.wBitsPerSample, 16);

    std::vector<uint8_t> first(4096), later(100000), again(4096);
    uint32_t got = 0;
    EXPECT_EQ(reader.Read(first.data(), 4096, &got), S_OK);
    EXPECT_EQ(got, 4096u) << "a read fills the whole request";
    EXPECT_EQ(reader.Read(later.data(), 100000, &got), S_OK);
    ASSERT_EQ(reader.Reset(), S_OK);
    EXPECT_EQ(reader.Read(again.data(), 4096, &got), S_OK);
    EXPECT_EQ(again, first);

    std::vector<uint8_t> all(200000);
    ASSERT_EQ(reader.Reset(), S_OK);
    EXPECT_EQ(reader.Read(all.data(), 200000, &got), S_OK);
    EXPECT_EQ(got, 176400u);
}

TEST_F(AudioFileReaderTest, OggFromAnArchiveInMemory)
{
    const std::vector<uint8_t> ogg =
        testsupport::EncodeVorbis(testsupport::MakeSine(1, 22050, 2205, 440.0, 8000.0), 1, 22050);
    auto* archive = new C2Archive();
    archive->SetData(ogg.data(), static_cast<uint32_t>(ogg.size()));
    archive->RewindForLoad();
    CAudioOggFile reader;
    ASSERT_EQ(reader.OpenArchive(archive, nullptr), S_OK);
    EXPECT_EQ(reader.GetSize(), 4410u);
    EXPECT_EQ(reader.Close(), S_OK);
    // Closing again is no error, but S_FALSE tells it apart from a close that did something.
    EXPECT_EQ(reader.Close(), S_FALSE);
    EXPECT_EQ(reader.GetFormat(), nullptr);
}

TEST_F(AudioFileReaderTest, FilesTheOggReaderRefuses)
{
    std::vector<uint8_t> ogg =
        testsupport::EncodeVorbis(testsupport::MakeSine(2, 44100, 44100, 440.0, 8000.0), 2, 44100);
    // 100 bytes are too few for the Vorbis headers, which carry the codebooks needed before any
    // audio can be decoded.
    ogg.resize(100);
    SWaveSpec wave;
    wave.data = CountingSamples(10, 1);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"cut to 100 bytes", ogg},
        {"a WAVE file", MakeWave(wave)},
        {"empty", {}},
    };
    for (const auto& c : cases)
    {
        CAudioOggFile reader;
        EXPECT_EQ(reader.Open(Put("g.ogg", c.second), nullptr, false), E_FAIL) << c.first;
        EXPECT_EQ(reader.GetFormat(), nullptr) << c.first;
        uint32_t got = 5;
        // With nothing open the WAVE reader answers E_FAIL, but this one S_FALSE, which the
        // SUCCEEDED macro counts as success. Callers must compare with S_OK.
        EXPECT_EQ(reader.Read(nullptr, 10, &got), S_FALSE) << c.first;
    }
}

TEST_F(AudioFileReaderTest, XwmaNeverOpens)
{
    SWaveSpec wave;
    wave.data = CountingSamples(10, 1);
    CAudioXWMAFile reader;
    EXPECT_EQ(reader.Open(Put("h.xwma", MakeWave(wave)), nullptr, true), E_FAIL);
    EXPECT_EQ(reader.Read(nullptr, 0, nullptr), E_FAIL);
    EXPECT_EQ(reader.Reset(), E_FAIL);
    EXPECT_EQ(reader.Close(), E_FAIL);
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.GetFormat(), nullptr);
}

TEST(OggCallbacksTest, SeekOutsideTheArchiveIsRefused)
{
    const uint8_t bytes[10] = {};
    C2Archive archive;
    archive.SetData(bytes, 10);
    archive.RewindForLoad();
    struct SCase
    {
        int64_t nOffset;
        int nWhence;
        int nResult;
        uint32_t nPosition;
    };
    // The cases share one archive and run in order, since whence 1 counts from where the last one
    // stopped: 4, then 4 + 3 = 7, then 10 - 2 = 8 from the end. The refused seeks that follow must
    // leave the position at 8. The last offset, 2^32 + 1, would turn into a valid 1 if cut to 32
    // bits, so the range has to be checked in 64.
    const SCase cases[] = {
        {4, 0, 0, 4}, {3, 1, 0, 7}, {-2, 2, 0, 8}, {11, 0, -1, 8}, {-1, 0, -1, 8}, {5, 1, -1, 8}, {1, 2, -1, 8},
        {-11, 2, -1, 8}, {(int64_t{1} << 32) + 1, 0, -1, 8},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CAudioOggFile::OggSeekCallback(&archive, c.nOffset, c.nWhence), c.nResult) << c.nOffset;
        EXPECT_EQ(archive.GetPosition(), c.nPosition) << c.nOffset;
    }
    uint8_t out[8];
    // Position 8 of 10 leaves 2 bytes for a request of 8. The next read gets 0, and the position
    // rests at 10.
    EXPECT_EQ(CAudioOggFile::OggReadCallback(out, 1, 8, &archive), 2u) << "what remains";
    EXPECT_EQ(CAudioOggFile::OggReadCallback(out, 1, 8, &archive), 0u);
    EXPECT_EQ(CAudioOggFile::OggTellCallback(&archive), 10);
}
} // namespace
