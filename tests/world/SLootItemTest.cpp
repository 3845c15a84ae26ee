// The loot entry's archive form at each of its versions, against bytes
// written out by hand from the layout.
#include "foundation/C2Archive.h"
#include "world/SLootItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Low byte first whatever the machine's own byte order: 0x11223344 goes in as 44 33 22 11.
void PutInt32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Serialize both writes and reads, so it may change its entry; taking the entry by value lets the
// constant sample be passed. The bytes are copied out while the archive is still alive.
std::vector<uint8_t> Store(SLootItem entry, uint32_t version)
{
    C2Archive archive;
    archive.SetVersion(version);
    entry.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// Reads into the given entry; answers whether the archive overran.
bool Load(SLootItem& entry, const std::vector<uint8_t>& bytes, uint32_t version)
{
    // The bytes carry no version of their own, so the caller must pass the one they were laid out
    // for. The same Serialize call reads here because the archive has been rewound for loading.
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    entry.Serialize(archive);
    return archive.HasOverrun();
}

// Each field has a different value, so two swapped fields would show. The fourth has its top bit
// set and is negative as an int32_t; the last packs 7 above 22, giving 0x00070016.
const SLootItem kSample{LOOT_ARTIFACT_NEW, 0x11223344, 3, static_cast<int32_t>(0xA0B0C0D0u), (7 << 16) | 22};
} // namespace

TEST(SLootItem, TheDefaultIsEmptyAndEqualityTakesAllFiveFields)
{
    const SLootItem empty;
    EXPECT_EQ(empty, (SLootItem{5, 0, 0, 0, 0}));
    SLootItem other = kSample;
    EXPECT_EQ(other, kSample);
    other.typeWord = 0;
    EXPECT_NE(other, kSample);
}

TEST(SLootItem, EachVersionWritesItsOwnLayout)
{
    std::vector<uint8_t> old;
    PutInt32(old, 4);
    PutInt32(old, 0x11223344);

    std::vector<uint8_t> array = old;
    PutInt32(array, 3); // the array's count
    PutInt32(array, 3);
    PutInt32(array, 0xA0B0C0D0u);
    PutInt32(array, (7u << 16) | 22u);

    std::vector<uint8_t> fields = old;
    PutInt32(fields, 3);
    PutInt32(fields, 0xA0B0C0D0u);
    PutInt32(fields, (7u << 16) | 22u);

    struct Case
    {
        uint32_t version;
        const std::vector<uint8_t>& bytes;
    };
    // The versions sit on both sides of each change: 541 is the last with two values (8 bytes),
    // 542 to 635 put a count before the other three (24 bytes), and from 636 on they follow
    // without it (20 bytes).
    const Case cases[] = {{541, old}, {542, array}, {600, array}, {635, array}, {636, fields}, {721, fields}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Store(kSample, c.version), c.bytes) << "version " << c.version;
        // Filled with values unlike the sample's, so a field the read skips stays visible: at 541
        // the 8, 7 and 6 remain.
        SLootItem read{LOOT_GOLD, 9, 8, 7, 6};
        EXPECT_FALSE(Load(read, c.bytes, c.version)) << "version " << c.version;
        const SLootItem expected = c.version < 542 ? SLootItem{4, 0x11223344, 8, 7, 6} : kSample;
        EXPECT_EQ(read, expected) << "version " << c.version;
    }
}

TEST(SLootItem, AnArrayOfOtherThanThreeValuesKeepsTheDetails)
{
    for (uint32_t count : {0u, 2u, 4u})
    {
        std::vector<uint8_t> bytes;
        PutInt32(bytes, 2);
        PutInt32(bytes, 77);
        PutInt32(bytes, count);
        for (uint32_t i = 0; i < count; ++i)
            PutInt32(bytes, 100 + i);
        SLootItem read{LOOT_ARTIFACT_NEW, 1, 4, 5, 6};
        EXPECT_FALSE(Load(read, bytes, 600)) << count;
        EXPECT_EQ(read, (SLootItem{2, 77, 4, 5, 6})) << count;
    }
}

TEST(SLootItem, ATruncatedReadLeavesTheEntryAsItWas)
{
    for (uint32_t version : {541u, 600u, 636u})
    {
        const std::vector<uint8_t> whole = Store(kSample, version);
        // Every proper prefix is tried. At version 636 a cut of 19 bytes still holds four whole
        // values, yet none of them may reach the entry.
        for (size_t length = 0; length < whole.size(); ++length)
        {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            SLootItem read{LOOT_GOLD, 9, 8, 7, 6};
            EXPECT_TRUE(Load(read, cut, version)) << version << " " << length;
            EXPECT_EQ(read, (SLootItem{LOOT_GOLD, 9, 8, 7, 6})) << version << " " << length;
        }
    }
}

TEST(SLootItem, AnArrayCountBeyondTheBytesLeftIsRefused)
{
    std::vector<uint8_t> bytes;
    PutInt32(bytes, 2);
    PutInt32(bytes, 77);
    // The count claims 2147483647 values where only one follows. The kind and the 77 before it are
    // readable, but the entry must still keep all its old values.
    PutInt32(bytes, 0x7FFFFFFF);
    PutInt32(bytes, 1);
    SLootItem read{LOOT_GOLD, 9, 8, 7, 6};
    EXPECT_TRUE(Load(read, bytes, 600));
    EXPECT_EQ(read, (SLootItem{LOOT_GOLD, 9, 8, 7, 6}));
}
