/*
 * Checks the archive form of the array, list and map containers: a four-byte count followed by the
 * elements, each in the form of its own type. The tests compare stored bytes or sizes with
 * hand-built ones, then rewind the same archive and load into a second container. Others start
 * from raw bytes through LoadingArchive, to see what is kept when a count is wrong or the data
 * ends early. HasOverrun tells whether a read went past the end.
 */
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/SIDHolder.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The cast to unsigned lets a negative value be split byte by byte: -1 gives FF FF FF FF, and 30
// gives 1E 00 00 00.
std::vector<uint8_t> Le32(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// An archive loading the given bytes.
struct LoadingArchive
{
    C2Archive archive;
    explicit LoadingArchive(const std::vector<uint8_t>& bytes)
    {
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
    }
};

// A record with its own archive form.
struct Record
{
    int16_t a = 0;
    float b = 0;
    void Serialize(C2Archive& archive)
    {
        // One method serves both directions, so the two branches must keep the same order and
        // widths: 2 + 4 bytes per record.
        if (archive.IsStoring())
        {
            archive.WriteInt16(a);
            archive.WriteFloat(b);
        }
        else
        {
            archive.ReadInt16(a);
            archive.ReadFloat(b);
        }
    }
    bool operator==(const Record&) const = default;
};
} // namespace

TEST(ContainerArchive, ArrayStoresCountThenElementsAndLoadsByTheAddRule)
{
    A2Array<int32_t> a;
    for (int32_t v : {30, -1, 20})
        a.Add(v);
    C2Archive archive;
    a.Serialize(archive);
    EXPECT_EQ(ArchiveBytes(archive), Le32({3, 30, -1, 20}));

    A2Array<int32_t> loaded;
    // This element must be gone after the load, which replaces the content instead of adding to
    // it.
    loaded.Add(99);
    archive.RewindForLoad();
    loaded.Serialize(archive);
    EXPECT_TRUE(loaded.Equals(a));
    // 30 before -1 leaves the loaded array marked as unsorted; the load of zero elements below
    // makes it count as sorted again.
    EXPECT_FALSE(loaded.IsSorted());
    EXPECT_EQ(loaded.GetReserveCount(), 0u);
    EXPECT_FALSE(archive.HasOverrun());

    LoadingArchive empty(Le32({0}));
    loaded.Serialize(empty.archive);
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_TRUE(loaded.IsSorted());
}

TEST(ContainerArchive, ElementsUseTheFormOfTheirType)
{
    A2Array<Record> records;
    records.Add({7, 1.5f});
    records.Add({-2, -0.25f});
    A2List<E2Event> events;
    events.PushBack(static_cast<E2Event>(6));
    events.PushBack(static_cast<E2Event>(44));
    A2Map<uint8_t, A2Array<Record>> nested;
    nested.Set(3, records);

    C2Archive archive;
    records.Serialize(archive);
    const uint32_t recordBytes = archive.GetSize();
    EXPECT_EQ(recordBytes, 4u + 2 * (2 + 4));
    events.Serialize(archive);
    EXPECT_EQ(archive.GetSize(), recordBytes + 4 + 2 * 4);
    nested.Serialize(archive);

    // The sizes above leave no room for type marks between the containers, so the loads must
    // follow the order of the stores.
    archive.RewindForLoad();
    A2Array<Record> records2;
    A2List<E2Event> events2;
    A2Map<uint8_t, A2Array<Record>> nested2;
    records2.Serialize(archive);
    events2.Serialize(archive);
    nested2.Serialize(archive);
    EXPECT_TRUE(records2.Equals(records));
    EXPECT_EQ(std::vector<E2Event>(events2.begin(), events2.end()),
              (std::vector<E2Event>{static_cast<E2Event>(6), static_cast<E2Event>(44)}));
    ASSERT_TRUE(nested2.Contains(3));
    EXPECT_TRUE(nested2.Get(3).Equals(records));
    EXPECT_FALSE(archive.HasOverrun());
}

TEST(ContainerArchive, MapKeepsKeyOrderEmptiesFirstAndLastRepeatWins)
{
    A2Map<int32_t, float> m;
    m.Set(5, 0.5f);
    m.Set(-3, 3.0f);
    C2Archive archive;
    m.Serialize(archive);
    std::vector<uint8_t> expected = Le32({2, -3});
    float f = 3.0f;
    expected.insert(expected.end(), reinterpret_cast<uint8_t*>(&f), reinterpret_cast<uint8_t*>(&f) + 4);
    auto five = Le32({5});
    expected.insert(expected.end(), five.begin(), five.end());
    f = 0.5f;
    expected.insert(expected.end(), reinterpret_cast<uint8_t*>(&f), reinterpret_cast<uint8_t*>(&f) + 4);
    EXPECT_EQ(ArchiveBytes(archive), expected);

    A2Map<int32_t, int32_t> loaded;
    loaded.Set(100, 1);
    // Three pairs: 7 to 1, 2 to 2, 7 to 3. The second 7 overwrites the first, so two keys are
    // left.
    LoadingArchive repeated(Le32({3, 7, 1, 2, 2, 7, 3}));
    loaded.Serialize(repeated.archive);
    EXPECT_FALSE(loaded.Contains(100));
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.Get(7), 3);
    EXPECT_EQ(loaded.Get(2), 2);
}

TEST(ContainerArchive, TruncatedOrCorruptCountsLoadWhatIsThere)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> expected;
        bool overrun;
    };
    std::vector<uint8_t> cut = Le32({3, 10, 20});
    cut.push_back(0x1E); // a third element cut after one byte
    // The count is not taken at its word: loading stops at the first element that is not whole and
    // reports the overrun. A negative count reads no element, so it causes no overrun even with
    // bytes left.
    const Case cases[] = {
        {"huge count", Le32({0x7FFFFFFF, 10, 20}), {10, 20}, true},
        {"negative count", Le32({-5, 10}), {}, false},
        {"cut element", cut, {10, 20}, true},
        {"cut count", {1, 0}, {}, true},
        {"nothing", {}, {}, true},
    };
    for (const Case& c : cases)
    {
        LoadingArchive in(c.bytes);
        A2Array<int32_t> a;
        a.Serialize(in.archive);
        EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), c.expected) << c.what;
        EXPECT_EQ(in.archive.HasOverrun(), c.overrun) << c.what;

        LoadingArchive inList(c.bytes);
        A2List<int32_t> l;
        l.Serialize(inList.archive);
        EXPECT_EQ(std::vector<int32_t>(l.begin(), l.end()), c.expected) << c.what;
    }
    // A huge map count over two whole entries.
    LoadingArchive in(Le32({0x40000000, 1, 2, 3, 4, 5}));
    A2Map<int32_t, int32_t> m;
    m.Serialize(in.archive);
    // The pairs 1, 2 and 3, 4 are whole; the 5 is a key without a value and is not added.
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_TRUE(in.archive.HasOverrun());
}

TEST(ContainerArchive, AnArchiveThatOverranAlreadyLoadsOnlyElementsThatTakeBytes)
{
    // An earlier field failed with bytes left; a count read from what is left
    // must not add elements that read nothing.
    std::vector<uint8_t> bytes = Le32({0x7FFFFFFF});
    bytes.push_back(0xAB);
    LoadingArchive in(bytes);
    int64_t field = 0;
    in.archive.ReadInt64(field);
    ASSERT_TRUE(in.archive.HasOverrun());
    A2Array<int64_t> wide;
    wide.Serialize(in.archive);
    EXPECT_EQ(wide.GetCount(), 0);

    // Elements that still take bytes are read while bytes remain.
    std::vector<uint8_t> records = Le32({0x7FFFFFFF});
    for (uint8_t b : {5, 0, 9})
        records.push_back(b);
    LoadingArchive cut(records);
    // Seven bytes are too few for this read, and they stay unread: the array still finds its
    // count, takes the bytes 5, 0 as the value 5 and stops at the lone 9.
    cut.archive.ReadInt64(field);
    ASSERT_TRUE(cut.archive.HasOverrun());
    A2Array<int16_t> narrow;
    narrow.Serialize(cut.archive);
    ASSERT_EQ(narrow.GetCount(), 1);
    EXPECT_EQ(narrow[0], 5);
}

TEST(ContainerArchive, StringsAndIdsRoundTrip)
{
    A2Map<SIDHolder, A2Array<C2String>> m;
    m.Subscript(SIDHolder(EID_HOLDER_TYPE(6), 2)).Add(u"sword");
    m.Subscript(SIDHolder(EID_HOLDER_TYPE(3), 9)).Add(u"hero");
    // Subscript adds a missing key and gives back the same array the next time, so both texts end
    // up under id 9.
    m.Subscript(SIDHolder(EID_HOLDER_TYPE(3), 9)).Add(u"");
    C2Archive archive;
    // A text takes 4 bytes plus 2 per character, terminator included: hero 4 + 10, the empty one 4
    // + 2, sword 4 + 12. With the ids and counts that makes 64 bytes.
    m.Serialize(archive);
    // count, {id 9, kind 3, 2 texts}, {id 2, kind 6, 1 text}: ids are 8 bytes each.
    EXPECT_EQ(archive.GetSize(), 4u + (8 + 4 + (4 + 10) + (4 + 2)) + (8 + 4 + (4 + 12)));
    archive.RewindForLoad();
    A2Map<SIDHolder, A2Array<C2String>> loaded;
    loaded.Serialize(archive);
    ASSERT_EQ(loaded.GetCount(), 2);
    // Kind 3 comes first although kind 6 was added first, since the map is ordered by key.
    EXPECT_EQ(loaded.begin()->first, SIDHolder(EID_HOLDER_TYPE(3), 9));
    EXPECT_TRUE(loaded.Get(SIDHolder(EID_HOLDER_TYPE(3), 9)).Equals(m.Get(SIDHolder(EID_HOLDER_TYPE(3), 9))));
    EXPECT_TRUE(loaded.Get(SIDHolder(EID_HOLDER_TYPE(6), 2)).Equals(m.Get(SIDHolder(EID_HOLDER_TYPE(6), 2))));
    EXPECT_FALSE(archive.HasOverrun());
}
