/*
 * Measures how fast C2Archive moves data, each time beside a plain yardstick for the same job.
 * Typed writes and reads push a stream of small records through an archive in memory and are set
 * against a memcpy of about the same size. Compressed saving and loading go through a file in a
 * BenchFolder and are set against bare zlib calls on the same bytes, cut into blocks of the
 * archive's own size. Each benchmark reports bytes per second of uncompressed data, so the figures
 * of a pair can be compared directly.
 */
#include "foundation/C2Archive.h"
#include "platform/Zlib.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{

constexpr uint32_t kStreamBytes = 64u << 20;

// One record of a typical save: ids, counters, a position, a flag.
struct Record
{
    int32_t id;
    uint32_t kind;
    float health;
    double time;
    float position[3];
    int16_t level;
    uint8_t flags;
    bool alive;
};
// The sum of the fields as written, 36 bytes, and not sizeof(Record), which also counts alignment
// padding. A field added to Record must be added here and in both functions below.
constexpr uint32_t kRecordBytes = 4 + 4 + 4 + 8 + 12 + 2 + 1 + 1;
// Rounds down: 67108864 / 36 gives 1864135 records, 4 bytes short of the full stream.
constexpr uint32_t kRecords = kStreamBytes / kRecordBytes;

// Three floats in a row, the same layout as Record::position, which is cast to this type for the
// vector calls.
struct Vec3
{
    float x, y, z;
};

// Fields go out one by one with no names or tags, so ReadRecord must take them back in the same
// order and widths.
void WriteRecord(C2Archive& a, const Record& r)
{
    a.WriteInt32(r.id);
    a.WriteInt32(r.kind);
    a.WriteFloat(r.health);
    a.WriteDouble(r.time);
    a.WriteVector3(reinterpret_cast<const Vec3&>(r.position));
    a.WriteInt16(r.level);
    a.WriteInt8(r.flags);
    a.WriteBool(r.alive);
}

void ReadRecord(C2Archive& a, Record& r)
{
    a.ReadInt32(r.id);
    a.ReadInt32(r.kind);
    a.ReadFloat(r.health);
    a.ReadDouble(r.time);
    a.ReadVector3(reinterpret_cast<Vec3&>(r.position));
    a.ReadInt16(r.level);
    a.ReadInt8(r.flags);
    a.ReadBool(r.alive);
}

Record MakeRecord(uint32_t i)
{
    // The casts cut the index down to the field: record 300 gets kind 4, health 150, flags 44 (300
    // - 256) and alive false.
    return Record{int32_t(i), i & 7, float(i) * 0.5f, double(i) * 0.25, {1.0f, 2.0f, float(i)}, int16_t(i), uint8_t(i),
                  (i & 1) != 0};
}

// Save-like bytes: structured records, compressible but not trivially.
std::vector<uint8_t> SaveLikeBytes(uint32_t size)
{
    // Whole records are added until the size is reached and the surplus is cut off at the end. For
    // 20000000 bytes that is 555556 records, 20000016 bytes, with the last 16 dropped.
    C2Archive a;
    uint32_t state = 12345;
    for (uint32_t i = 0; a.GetSize() < size; ++i)
    {
        // Pseudo-random fields keep the data from compressing too well: health 0 to 999, kind 0 to
        // 4, x 0 to 1023.75 in quarters. The fixed seed gives all four compression benchmarks
        // identical bytes.
        state = state * 214013u + 2531011u;
        Record r = MakeRecord(i);
        r.health = float((state >> 16) % 1000);
        r.kind = (state >> 8) % 5;
        r.position[0] = float(state % 4096) * 0.25f;
        WriteRecord(a, r);
    }
    uint8_t* data;
    uint32_t n;
    a.GetBuffer(&data, &n);
    // Copied out here because the archive that filled the buffer ends with this function.
    return std::vector<uint8_t>(data, data + size);
}

} // namespace

static void BM_ArchiveTypedWrite(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new archive each time, so growing its buffer is part of the cost, as is making the
        // records.
        C2Archive a;
        for (uint32_t i = 0; i < kRecords; ++i)
            WriteRecord(a, MakeRecord(i));
        benchmark::DoNotOptimize(a.GetSize());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * kRecordBytes);
}
BENCHMARK(BM_ArchiveTypedWrite)->Unit(benchmark::kMillisecond);

static void BM_ArchiveTypedRead(benchmark::State& state)
{
    C2Archive source;
    for (uint32_t i = 0; i < kRecords; ++i)
        WriteRecord(source, MakeRecord(i));
    for (auto _ : state)
    {
        // Each pass reads the stream to its end, so it must be rewound before the next.
        source.RewindForLoad();
        Record r{};
        // Using the ids keeps the reads from being optimized away. Their sum is about 1.7 x 10^12,
        // beyond 32 bits.
        int64_t sum = 0;
        for (uint32_t i = 0; i < kRecords; ++i)
        {
            ReadRecord(source, r);
            sum += r.id;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * kRecordBytes);
}
BENCHMARK(BM_ArchiveTypedRead)->Unit(benchmark::kMillisecond);

static void BM_Memcpy64MB(benchmark::State& state)
{
    // Both vectors are filled before timing, so the first touch of their pages is not counted.
    std::vector<uint8_t> from(kStreamBytes, 1), to(kStreamBytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), kStreamBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamBytes);
}
BENCHMARK(BM_Memcpy64MB)->Unit(benchmark::kMillisecond);

// ---- compressed save and load against zlib alone on the same bytes ----

constexpr uint32_t kSaveBytes = 20000000;

static void BM_ArchiveCompressedSave(benchmark::State& state)
{
    BenchFolder folder;
    const std::vector<uint8_t> bytes = SaveLikeBytes(kSaveBytes);
    C2Archive a;
    a.SetData(bytes.data(), kSaveBytes);
    const std::u16string path = folder.Game("save.dat");
    for (auto _ : state)
        benchmark::DoNotOptimize(a.SaveToFile(path.c_str(), true, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSaveBytes);
}
BENCHMARK(BM_ArchiveCompressedSave)->Unit(benchmark::kMillisecond);

static void BM_ZlibCompressAlone(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = SaveLikeBytes(kSaveBytes);
    // Sized for the worst case of one full block, then reused, so no allocation is timed.
    std::vector<uint8_t> out(platform::ZlibCompressBound(C2Archive::kCompressedBlockSize));
    for (auto _ : state)
    {
        for (uint32_t at = 0; at < kSaveBytes; at += C2Archive::kCompressedBlockSize)
        {
            const uint32_t piece = std::min(C2Archive::kCompressedBlockSize, kSaveBytes - at);
            // Goes in as the room in out and comes back as the compressed size, so it must be
            // reset for each block.
            size_t length = out.size();
            platform::ZlibCompress(out.data(), length, bytes.data() + at, piece, 9);
            benchmark::DoNotOptimize(length);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSaveBytes);
}
BENCHMARK(BM_ZlibCompressAlone)->Unit(benchmark::kMillisecond);

static void BM_ArchiveCompressedLoad(benchmark::State& state)
{
    BenchFolder folder;
    const std::vector<uint8_t> bytes = SaveLikeBytes(kSaveBytes);
    C2Archive a;
    a.SetData(bytes.data(), kSaveBytes);
    const std::u16string path = folder.Game("save.dat");
    // Written once before the loop; each iteration then opens and inflates the same file into a
    // fresh archive.
    a.SaveToFile(path.c_str(), true, true);
    for (auto _ : state)
    {
        C2Archive b;
        benchmark::DoNotOptimize(b.OpenRead(path.c_str(), false));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSaveBytes);
}
BENCHMARK(BM_ArchiveCompressedLoad)->Unit(benchmark::kMillisecond);

static void BM_ZlibUncompressAlone(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = SaveLikeBytes(kSaveBytes);
    std::vector<std::vector<uint8_t>> blocks;
    for (uint32_t at = 0; at < kSaveBytes; at += C2Archive::kCompressedBlockSize)
    {
        const uint32_t piece = std::min(C2Archive::kCompressedBlockSize, kSaveBytes - at);
        std::vector<uint8_t> out(platform::ZlibCompressBound(piece));
        size_t length = out.size();
        platform::ZlibCompress(out.data(), length, bytes.data() + at, piece, 9);
        // Trimmed to the compressed size, because block.size() is later passed as the input
        // length.
        out.resize(length);
        blocks.push_back(std::move(out));
    }
    std::vector<uint8_t> inflated(kSaveBytes);
    for (auto _ : state)
    {
        uint32_t fill = 0;
        for (const auto& block : blocks)
        {
            // The room for this block goes in and its inflated size comes back, which moves fill
            // on to where the next block belongs. The last block may be shorter than the rest.
            size_t length = std::min(C2Archive::kCompressedBlockSize, kSaveBytes - fill);
            platform::ZlibUncompress(inflated.data() + fill, length, block.data(), block.size());
            fill += uint32_t(length);
        }
        benchmark::DoNotOptimize(fill);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSaveBytes);
}
BENCHMARK(BM_ZlibUncompressAlone)->Unit(benchmark::kMillisecond);
