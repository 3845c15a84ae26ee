/*
 * Pins down the archive's file format and its behaviour on damaged input. Most tests write values
 * to one archive, rewind it or pass it through a file or memory block, and read them back; others
 * assemble the bytes by hand with the helpers below and compare or open those. An archive either
 * stores or loads, and RewindForLoad or opening a file switches it to loading. Reads beyond the
 * data raise an overrun flag and do not throw, so callers check that flag after a run of reads.
 * Files may be plain or compressed in blocks, and may be read whole or on demand.
 */
#include "foundation/C2Archive.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "platform/Zlib.h"
#include "tests/foundation/ArchiveBytes.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

namespace
{

// Takes ints so that values such as 0xFE can be listed without a cast; each is cut to its low
// byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// The first part is taken by value and extended, so calls can be nested to assemble a file from
// several pieces.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Thirteen bytes: the five of the signature, then version and mode with the lowest byte first.
// Version 721 becomes D1 02 00 00.
std::vector<uint8_t> Header(uint32_t version, uint32_t mode)
{
    std::vector<uint8_t> h = {'C', '2', 'A', 'R', 0};
    for (uint32_t v : {version, mode})
        for (int i = 0; i < 4; ++i)
            h.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return h;
}

// Lowest byte first, as the lengths stand in the file: 1000 becomes E8 03 00 00.
std::vector<uint8_t> U32(uint32_t v)
{
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// The buffer starts at the largest size the compressed data can need; the call then sets length to
// the size really used, and the rest is cut off so that it does not end up in the test files.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    size_t length = platform::ZlibCompressBound(data.size());
    std::vector<uint8_t> out(length);
    platform::ZlibCompress(out.data(), length, data.data(), data.size(), 9);
    out.resize(length);
    return out;
}

} // namespace

TEST(C2Archive, GrowsWithTheOriginalCapacities)
{
    C2Archive a;
    a.WriteInt8(uint8_t(1));
    // The first byte already brings 65536 + 256 bytes of capacity, while size and position count
    // just what was written.
    EXPECT_EQ(a.GetCapacity(), 65792u);
    EXPECT_EQ(a.GetSize(), 1u);
    EXPECT_EQ(a.GetPosition(), 1u);
    std::vector<uint8_t> more(65792, 7);
    a.Write(more.data(), uint32_t(more.size()));
    // 65793 bytes no longer fit in 65792, so the capacity doubles to 131584.
    EXPECT_EQ(a.GetCapacity(), 131584u);

    C2Archive b;
    std::vector<uint8_t> big(2000000 - 65536, 1);
    b.Write(big.data(), uint32_t(big.size()));
    // A single large write gets its own size plus 65536: 1934464 + 65536 = 2000000.
    EXPECT_EQ(b.GetCapacity(), 2000000u);
    b.Write(more.data(), 65537);
    // The size is now 2000001, one more than the capacity. Doubling would give 4000000, but the
    // step is limited to 1048676, hence 3048676.
    EXPECT_EQ(b.GetCapacity(), 3048676u);
    EXPECT_EQ(b.GetSize(), 2000001u);
}

TEST(C2Archive, LargeBuffersKeepTheirBytesAndCapacitiesAcrossGrowth)
{
    // Small writes through many growth steps past the point where the buffer
    // becomes a remapped large block, a gap left by Seek, then a nested copy.
    C2Archive a;
    uint64_t expectedCapacity = 65536 + 256;
    constexpr uint32_t kValues = 3u << 20; // 12 MiB of int32
    for (uint32_t i = 0; i < kValues; ++i)
    {
        a.WriteInt32(i);
        // Repeats the growth rule alongside the archive: double while the capacity is below
        // 1048676, then add that amount. One step is enough because each write adds only 4 bytes.
        if (a.GetSize() > expectedCapacity)
            expectedCapacity = std::min(2 * expectedCapacity, expectedCapacity + 1048676);
        ASSERT_EQ(a.GetCapacity(), expectedCapacity) << i;
    }
    // Seeking beyond the end leaves a gap of 8 bytes, which the next write makes part of the
    // content: 8 for the gap and 4 for the value give the 12 below.
    a.Seek(a.GetSize() + 8);
    a.WriteInt32(uint32_t(77));
    EXPECT_EQ(a.GetSize(), kValues * 4 + 12);

    C2Archive outer;
    // The direction depends on the archive passed in. While outer is storing, the call writes a
    // into it; after the rewind the same call loads copy from it.
    a.Serialize(outer);
    outer.RewindForLoad();
    C2Archive copy;
    copy.Serialize(outer);
    ASSERT_FALSE(outer.HasOverrun());
    for (C2Archive* archive : {&a, &copy})
    {
        archive->RewindForLoad();
        uint32_t value = 0, mismatches = 0;
        for (uint32_t i = 0; i < kValues; ++i)
        {
            archive->ReadInt32(value);
            // Mismatches are counted and checked once, as a check per value would run over three
            // million times for each archive.
            mismatches += value != i;
        }
        EXPECT_EQ(mismatches, 0u);
        // Filled with 9 beforehand, so the zeros checked below must have come from the archive.
        uint32_t gap[2] = {9, 9};
        archive->Read(gap, 8);
        EXPECT_EQ(gap[0], 0u);
        EXPECT_EQ(gap[1], 0u);
        archive->ReadInt32(value);
        EXPECT_EQ(value, 77u);
        EXPECT_FALSE(archive->HasOverrun());
    }
}

TEST(C2Archive, SmallRecordByteForByte)
{
    TestFolder t;
    C2Archive a;
    a.WriteBool(true);
    a.WriteInt8(int8_t(-2));
    a.WriteInt16(uint16_t(0x1234));
    a.WriteInt32(int32_t(-1));
    a.WriteInt64(uint64_t(0x0102030405060708ull));
    a.WriteFloat(1.0f);
    a.WriteDouble(-2.0);
    const float v3[3] = {0.5f, 0.0f, -0.5f};
    struct V3
    {
        float x, y, z;
    } vec{v3[0], v3[1], v3[2]};
    // V3 is a type local to this test, so the call is not bound to one particular vector class.
    a.WriteVector3(vec);
    a.WriteRect(C2Rect(1, 2, 3, 4));
    a.WriteCheckMarker();
    ASSERT_TRUE(a.SaveToFile(t.Game("rec.dat").c_str(), false, true));

    // The header is followed by one byte that tells how the body is stored: 0 for plain, as the
    // second argument of SaveToFile asked for.
    std::vector<uint8_t> expected = Concat(Header(721, 1), Bytes({0}));
    // The bool takes one byte and -2 is stored as FE; the wider integers have their lowest byte
    // first and no padding between them.
    expected = Concat(expected, Bytes({1, 0xFE, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1}));
    expected = Concat(expected, Bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    expected = Concat(expected, Bytes({0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xBF}));
    expected = Concat(expected, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    // The first check marker, 0xAAFEEFBC, with its lowest byte first.
    expected = Concat(expected, Bytes({0xBC, 0xEF, 0xFE, 0xAA}));
    const std::vector<uint8_t> file = t.Get("rec.dat");
    // The test stops on a different size, since the loop below indexes both vectors by the length
    // of the file.
    ASSERT_EQ(file.size(), expected.size());
    for (size_t i = 0; i < file.size(); ++i)
        EXPECT_EQ(file[i], expected[i]) << "byte " << i;

    C2Archive b;
    // The file was saved as rec.dat and is opened in capitals, so the lookup must not depend on
    // case.
    ASSERT_TRUE(b.OpenRead(t.Game("REC.DAT").c_str(), false));
    bool flag = false;
    int8_t i8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    V3 back{};
    C2Rect r;
    // The values carry no type or name in the file, so they must be read in the order and width in
    // which they were written.
    b.ReadBool(flag);
    b.ReadInt8(i8);
    b.ReadInt16(u16);
    b.ReadInt32(i32);
    b.ReadInt64(u64);
    b.ReadFloat(f);
    b.ReadDouble(d);
    b.ReadVector3(back);
    b.ReadRect(r);
    EXPECT_TRUE(b.ReadCheckMarker());
    EXPECT_TRUE(flag);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -1);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(back.z, -0.5f);
    EXPECT_EQ(r, C2Rect(1, 2, 3, 4));
    EXPECT_FALSE(b.HasOverrun());
}

TEST(C2Archive, HeaderFormsOnDisk)
{
    TestFolder t;
    C2Archive a;
    a.WriteInt32(uint32_t(0x04030201));
    ASSERT_TRUE(a.SaveToFile(t.Game("four.dat").c_str(), false, true));
    EXPECT_EQ(t.Get("four.dat"), Concat(Concat(Header(721, 1), Bytes({0})), Bytes({1, 2, 3, 4})));

    C2Archive b;
    ASSERT_TRUE(b.OpenRead(t.Game("four.dat").c_str(), false));
    // Size covers the body alone; the 14 bytes in front of it are not counted.
    EXPECT_EQ(b.GetSize(), 4u);
    EXPECT_EQ(b.GetVersion(), 721u);
    EXPECT_EQ(b.GetStringMode(), 1u);
    EXPECT_FALSE(b.IsStoring());

    // Version 94: no compression byte, whatever the body starts with.
    C2Archive old;
    old.SetVersion(94);
    old.SetStringMode(0);
    // The body starts with 2 on purpose, the value that marks a compressed body in newer files. If
    // a reader took it for that byte, it would try to inflate the rest.
    old.WriteInt8(uint8_t(2));
    old.WriteInt8(uint8_t(9));
    ASSERT_TRUE(old.SaveToFile(t.Game("v94.dat").c_str(), false, true));
    EXPECT_EQ(t.Get("v94.dat"), Concat(Header(94, 0), Bytes({2, 9})));
    C2Archive c;
    ASSERT_TRUE(c.OpenRead(t.Game("v94.dat").c_str(), false));
    EXPECT_EQ(c.GetVersion(), 94u);
    EXPECT_EQ(c.GetStringMode(), 0u);
    EXPECT_EQ(ArchiveBytes(c), Bytes({2, 9}));
}

TEST(C2Archive, HeaderlessFilesReadAsVersionZero)
{
    TestFolder t;
    struct Case
    {
        std::vector<uint8_t> bytes;
    };
    // Short text, an empty file, and a signature that is wrong in its fourth letter. None has a
    // valid header, so all bytes, the false signature included, are content.
    const Case cases[] = {{Bytes({'a', 'b', 'c'})}, {{}}, {Bytes({'C', '2', 'A', 'X', 0, 1, 2})}};
    for (const Case& c : cases)
    {
        t.Put("plain.bin", c.bytes);
        C2Archive a;
        // Set to 0 first, so that the 1 found after opening must come from OpenRead.
        a.SetStringMode(0);
        ASSERT_TRUE(a.OpenRead(t.Game("plain.bin").c_str(), false));
        EXPECT_EQ(a.GetVersion(), 0u);
        EXPECT_EQ(a.GetStringMode(), 1u);
        EXPECT_EQ(ArchiveBytes(a), c.bytes);
    }
}

TEST(C2Archive, ReadPastTheEndChangesNothing)
{
    C2Archive a;
    a.WriteInt32(int32_t(5));
    a.WriteInt16(int16_t(6));
    a.RewindForLoad();
    // Six bytes are stored and the position is 4, so a read of four bytes meets two. The read is
    // refused as a whole: neither value nor position changes.
    a.Seek(a.GetSize() - 2);
    int32_t value = 1234;
    a.ReadInt32(value);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(a.GetPosition(), a.GetSize() - 2);
    EXPECT_TRUE(a.HasOverrun());
    int16_t last = 0;
    // The overrun flag does not block later reads; one that fits still delivers its value.
    a.ReadInt16(last);
    EXPECT_EQ(last, 6);
}

TEST(C2Archive, ReadInPlaceGivesTheBytesWhereTheyLieOrNothing)
{
    C2Archive a;
    for (int i = 0; i < 8; ++i)
        a.WriteInt8(uint8_t(i));
    EXPECT_EQ(a.ReadInPlace(2), nullptr); // storing
    EXPECT_EQ(a.GetPosition(), 8u);
    a.RewindForLoad();
    // The pointer leads into the archive's own buffer, and the position moves on by the three
    // bytes handed out.
    const uint8_t* first = a.ReadInPlace(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2], 2);
    EXPECT_EQ(a.GetPosition(), 3u);
    EXPECT_EQ(a.ReadInPlace(6), nullptr); // five remain: nothing read, no overrun
    EXPECT_EQ(a.GetPosition(), 3u);
    EXPECT_FALSE(a.HasOverrun());
    // A length of zero gives null as well, so null alone does not mean that the data has ended.
    EXPECT_EQ(a.ReadInPlace(0), nullptr);
    // Exactly the remaining number of bytes is allowed.
    const uint8_t* rest = a.ReadInPlace(5);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest[4], 7);
    EXPECT_EQ(a.GetRemaining(), 0u);
}

TEST(C2Archive, CanReadChecksACountAgainstTheRemainingBytes)
{
    struct Case
    {
        int64_t count;
        uint64_t bytesEach;
        bool expected;
    };
    // Eight bytes remain, so 2 x 4 fits and 3 x 4 does not. A negative count fails even at zero
    // bytes each. 2^40 x 8 is 2^43, whose low 32 bits are zero: a product cut to 32 bits would
    // look as if it fitted.
    const Case cases[] = {
        {0, 4, true},
        {2, 4, true},
        {3, 4, false},
        {-1, 4, false},
        {8, 1, true},
        {9, 1, false},
        {5, 0, true},
        {-1, 0, false},
        {int64_t(1) << 40, 8, false},
        {INT32_MAX, 1u << 20, false},
    };
    C2Archive a;
    for (int i = 0; i < 8; ++i)
        a.WriteInt8(uint8_t(i));
    a.RewindForLoad();
    for (const Case& c : cases)
        EXPECT_EQ(a.CanRead(c.count, c.bytesEach), c.expected) << c.count << " x " << c.bytesEach;
    uint32_t word = 0;
    // The check follows the position: after four bytes are read, one more word fits and two do
    // not.
    a.ReadInt32(word);
    EXPECT_TRUE(a.CanRead(1, 4));
    EXPECT_FALSE(a.CanRead(2, 4));
}

TEST(C2Archive, CheckMarkers)
{
    C2Archive a;
    a.WriteCheckMarker();
    a.WriteCheckMarker();
    a.RewindForLoad();
    // The expected value changes from marker to marker, so reads and writes must pass the markers
    // in the same sequence.
    EXPECT_TRUE(a.ReadCheckMarker());
    EXPECT_TRUE(a.ReadCheckMarker());
    EXPECT_FALSE(a.ReadCheckMarker()) << "past the end counts as a mismatch";

    struct Case
    {
        std::vector<uint32_t> markers;
        std::vector<bool> results;
    };
    const Case cases[] = {
        {{0xAAFEEFBB, 0xAAFEEFBC}, {true, true}},  // the start value is accepted once, first
        {{0xAAFEEFBB, 0xAAFEEFBB}, {true, false}}, // but not twice
        {{0xAAFEEFBC, 0xAAFEEFBC}, {true, false}}, // a repeated marker fails
        {{0xAAFEEFBD}, {false}},                   // a skipped one too
    };
    for (const Case& c : cases)
    {
        C2Archive b;
        // Marker values are written as plain integers here, because WriteCheckMarker would produce
        // just the correct sequence.
        for (uint32_t m : c.markers)
            b.WriteInt32(m);
        uint8_t* data;
        uint32_t size;
        b.GetBuffer(&data, &size);
        // A new archive for reading starts its own marker sequence from the beginning in each
        // case.
        C2Archive r;
        r.SetData(data, size);
        r.RewindForLoad();
        for (bool expected : c.results)
            EXPECT_EQ(r.ReadCheckMarker(), expected);
    }
}

TEST(C2Archive, Crc32IsTheComplementOfTheStandardOne)
{
    C2Archive a;
    // The standard CRC-32 of no data is 0, and its complement has all bits set.
    EXPECT_EQ(a.ComputeCrc32(), 0xFFFFFFFFu);
    a.Write("abc", 3);
    // The standard value for abc is 0x352441C2; inverting each bit gives this one.
    EXPECT_EQ(a.ComputeCrc32(), 0xCADBBE3Du);
}

TEST(C2Archive, NestedArchive)
{
    C2Archive inner;
    inner.Write("0123456789", 10);
    C2Archive outer;
    outer.SetVersion(300);
    inner.Serialize(outer);
    // A nested archive is stored as a 4-byte size followed by its content: 4 + 10.
    EXPECT_EQ(outer.GetSize(), 14u);
    outer.RewindForLoad();
    C2Archive loaded;
    loaded.Serialize(outer);
    EXPECT_EQ(loaded.GetSize(), 10u);
    EXPECT_EQ(loaded.GetPosition(), 0u);
    // No version was set on inner or loaded; the loaded archive takes the 300 of the one it is
    // read from.
    EXPECT_EQ(loaded.GetVersion(), 300u);
    EXPECT_EQ(ArchiveBytes(loaded), ArchiveBytes(inner));

    // A forged size larger than what follows allocates nothing and flags the outer archive.
    C2Archive forged;
    forged.WriteInt32(int32_t(0x7FFFFFFF));
    forged.Write("xy", 2);
    forged.RewindForLoad();
    C2Archive victim;
    victim.Serialize(forged);
    EXPECT_TRUE(forged.HasOverrun());
    EXPECT_EQ(victim.GetSize(), 0u);
}

TEST(C2Archive, MemoryImage)
{
    C2Archive a;
    a.SetStringMode(0);
    a.Write("data", 4);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    a.SaveToMemory(&block, &length);
    // 13 bytes of header, one for the kind of body and four of data.
    ASSERT_EQ(length, 18u);
    EXPECT_EQ(block[13], 0);
    C2Archive b;
    EXPECT_TRUE(b.LoadFromMemory(block, length));
    EXPECT_EQ(b.GetStringMode(), 0u);
    EXPECT_EQ(ArchiveBytes(b), Bytes({'d', 'a', 't', 'a'}));
    // The length ends right after the header, so the byte that tells the kind of body is absent.
    // The failed load also empties the archive, which held four bytes from the load before.
    EXPECT_FALSE(b.LoadFromMemory(block, 13));
    EXPECT_EQ(b.GetSize(), 0u);
    // With the signature broken a memory image is refused, while OpenRead takes such a file as
    // headerless content.
    block[0] = 'X';
    EXPECT_FALSE(b.LoadFromMemory(block, length));
    // SaveToMemory allocates the block with new[] and leaves it to the caller to release.
    delete[] block;
}

TEST(C2Archive, StreamedWriteThenSave)
{
    TestFolder t;
    C2Archive a;
    a.OpenWriteStream(t.Game("stream.dat").c_str(), false, true);
    a.WriteInt32(uint32_t(7));
    EXPECT_FALSE(std::filesystem::exists(t.Real("stream.dat"))) << "appears only when complete";
    // Saving completes the file under the name given to OpenWriteStream.
    EXPECT_TRUE(a.SaveToFile(u"", false, true));
    EXPECT_EQ(t.Get("stream.dat"), Concat(Concat(Header(721, 1), Bytes({0})), U32(7)));

    // Read on demand from the file.
    C2Archive b;
    // Called before OpenRead, this makes the archive fetch data as it is needed; the name of the
    // file comes with OpenRead.
    b.OpenWriteStream(nullptr, true, false);
    ASSERT_TRUE(b.OpenRead(t.Game("stream.dat").c_str(), false));
    uint32_t v = 0;
    b.ReadInt32(v);
    EXPECT_EQ(v, 7u);
    // The body has four bytes and they are used up, so this second read must raise the flag.
    b.ReadInt32(v);
    EXPECT_TRUE(b.HasOverrun());
}

TEST(C2Archive, CompressedTwentyMegabytesRoundTrip)
{
    TestFolder t;
    const uint32_t total = 20000000;
    std::vector<uint8_t> data(total);
    uint32_t state = 1;
    for (uint32_t i = 0; i < total; ++i)
    {
        state = state * 214013u + 2531011u;
        // The slowly rising part compresses well and the two pseudo-random bits keep it from being
        // trivial. The fixed starting state gives the same data on each run.
        data[i] = static_cast<uint8_t>((i / 64) ^ ((state >> 16) & 3));
    }
    C2Archive a;
    a.Write(data.data(), total);
    ASSERT_TRUE(a.SaveToFile(t.Game("big.dat").c_str(), true, true));

    // Total size, then three blocks inflating to 8 MiB, 8 MiB and the rest.
    const std::vector<uint8_t> file = t.Get("big.dat");
    ASSERT_GT(file.size(), 18u);
    EXPECT_EQ(file[13], 2);
    uint32_t read32;
    std::memcpy(&read32, file.data() + 14, 4);
    EXPECT_EQ(read32, total);
    std::vector<uint32_t> inflatedSizes;
    // Each block is a 4-byte compressed length followed by that many bytes, so the walk moves on
    // by 4 + read32 until the file is used up.
    for (size_t at = 18; at < file.size();)
    {
        std::memcpy(&read32, file.data() + at, 4);
        std::vector<uint8_t> out(8388608);
        // Goes in as the room available and comes back as the number of bytes inflated.
        size_t length = out.size();
        ASSERT_TRUE(platform::ZlibUncompress(out.data(), length, file.data() + at + 4, read32));
        inflatedSizes.push_back(uint32_t(length));
        at += 4 + read32;
    }
    EXPECT_EQ(inflatedSizes, (std::vector<uint32_t>{8388608, 8388608, 3222784}));

    C2Archive whole;
    ASSERT_TRUE(whole.OpenRead(t.Game("big.dat").c_str(), false));
    EXPECT_EQ(whole.GetSize(), total);
    // Compared with == inside EXPECT_TRUE, so that a failure does not print millions of bytes.
    EXPECT_TRUE(ArchiveBytes(whole) == data);

    C2Archive streamed;
    streamed.OpenWriteStream(nullptr, true, false);
    ASSERT_TRUE(streamed.OpenRead(t.Game("big.dat").c_str(), false));
    // The total stands at the front of the file, so the size is known before the blocks have been
    // inflated.
    EXPECT_EQ(streamed.GetSize(), total);
    std::vector<uint8_t> back(total);
    // Odd-sized pieces cross the window boundaries.
    for (uint32_t at = 0; at < total;)
    {
        // Eight pieces end at 8000024 and the ninth at 9000027, so the ninth spans the border at
        // 8388608 and needs bytes from two blocks. The minimum shortens the last piece.
        const uint32_t piece = std::min<uint32_t>(1000003, total - at);
        streamed.Read(back.data() + at, piece);
        at += piece;
    }
    EXPECT_FALSE(streamed.HasOverrun());
    EXPECT_TRUE(back == data);
}

TEST(C2Archive, CorruptAndTruncatedFilesFailToOpen)
{
    TestFolder t;
    const std::vector<uint8_t> payload(1000, 'z');
    const std::vector<uint8_t> block = Deflate(payload);
    const std::vector<uint8_t> compressed = Concat(Header(721, 1), Bytes({2}));
    // One byte more than the 8 MiB a block may inflate to.
    const std::vector<uint8_t> tooBig = Deflate(std::vector<uint8_t>(8388609, 0));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A correct file has the header, the byte 2, the total, and then a length and data for each
    // block. The cases cut this short at different places or make one of the numbers disagree with
    // the data.
    const Case cases[] = {
        {"cut header", Bytes({'C', '2', 'A', 'R', 0, 1, 2})},
        {"no compression byte", Header(721, 1)},
        {"no total", compressed},
        {"cut block length", Concat(Concat(compressed, U32(1000)), Bytes({1, 2}))},
        {"block beyond the file", Concat(Concat(Concat(compressed, U32(1000)), U32(5000)), block)},
        {"huge block length", Concat(Concat(Concat(compressed, U32(1000)), U32(0xFFFFFFF0)), block)},
        {"garbage block", Concat(Concat(Concat(compressed, U32(1000)), U32(4)), Bytes({1, 2, 3, 4}))},
        {"total larger than the blocks",
         Concat(Concat(Concat(compressed, U32(4000000000u)), U32(uint32_t(block.size()))), block)},
        {"total smaller than the blocks",
         Concat(Concat(Concat(compressed, U32(999)), U32(uint32_t(block.size()))), block)},
        {"block above 8 MiB", Concat(Concat(Concat(compressed, U32(8388609)), U32(uint32_t(tooBig.size()))), tooBig)},
    };
    for (const Case& c : cases)
    {
        t.Put("bad.dat", c.bytes);
        for (bool streamed : {false, true})
        {
            C2Archive a;
            if (streamed)
                a.OpenWriteStream(nullptr, true, false);
            const bool opened = a.OpenRead(t.Game("bad.dat").c_str(), false);
            // A streamed open may succeed, as it has not yet seen the blocks to come; reading the
            // content must then reveal the damage. Reading the whole file at once has to fail at
            // the open.
            if (streamed && opened)
            {
                // A stream finds a bad block only when it gets there, and never
                // delivers more than the blocks hold.
                std::vector<uint8_t> out(1001);
                // One byte more than the intact payload holds, so the read must overrun even when
                // the block itself inflates properly.
                a.Read(out.data(), 1001);
                EXPECT_TRUE(a.HasOverrun()) << c.what;
            }
            else
                EXPECT_FALSE(opened) << c.what << (streamed ? " (streamed)" : "");
        }
    }
    // The good form of the same file opens.
    t.Put("good.dat", Concat(Concat(Concat(compressed, U32(1000)), U32(uint32_t(block.size()))), block));
    // Built from the same pieces with numbers that agree, which shows that the failures above come
    // from the altered parts.
    C2Archive good;
    ASSERT_TRUE(good.OpenRead(t.Game("good.dat").c_str(), false));
    EXPECT_EQ(ArchiveBytes(good), payload);
}

TEST(C2Archive, CompressedStreamDoesNotTrustItsDeclaredTotal)
{
    TestFolder t;
    // A block whose data announces a string of 0x7FFFFFF0 units.
    std::vector<uint8_t> payload = U32(0x7FFFFFF0);
    // Four bytes of announced length and sixty of text, far fewer than the length promises.
    payload.resize(64, 'a');
    const std::vector<uint8_t> block = Deflate(payload);
    const std::vector<uint8_t> head = Concat(Header(721, 1), Bytes({2}));
    // A few compressed bytes cannot inflate to 0xF0000000, so this total can be refused at the
    // open. The 10000 of the next file is wrong as well, but within what the block could give, so
    // it is accepted at first.
    t.Put("forged.dat", Concat(Concat(Concat(head, U32(0xF0000000u)), U32(uint32_t(block.size()))), block));
    t.Put("large.dat", Concat(Concat(Concat(head, U32(10000)), U32(uint32_t(block.size()))), block));
    C2Archive forged;
    forged.OpenWriteStream(nullptr, true, false);
    EXPECT_FALSE(forged.OpenRead(t.Game("forged.dat").c_str(), false)) << "more than the blocks can hold";

    C2Archive a;
    a.OpenWriteStream(nullptr, true, false);
    ASSERT_TRUE(a.OpenRead(t.Game("large.dat").c_str(), false));
    EXPECT_EQ(a.GetRemaining(), 64u) << "the window, and nothing after it in the file";
    // Starts with one character, so the length of 0 below shows that the failed read emptied the
    // text.
    C2String text(u"x");
    a.SerializeString(text); // allocates nothing for the forged length
    EXPECT_TRUE(a.HasOverrun());
    EXPECT_EQ(text.GetLength(), 0);
}

TEST(C2Archive, MissingFileFailsWithoutPackages)
{
    TestFolder t;
    C2Archive a;
    // A file that does not exist is reported by the return value alone, and the archive stays
    // empty.
    EXPECT_FALSE(a.OpenRead(t.Game("nothing.dat").c_str(), false));
    EXPECT_EQ(a.GetSize(), 0u);
}
