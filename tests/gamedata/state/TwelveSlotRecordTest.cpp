/*
 * Pins the stored form of two records by checking it against bytes written by hand and by loading
 * it back. Serialize works in both directions: on a fresh archive it appends the record, and on
 * one that LoadBytes has filled and rewound it reads the record and returns whether that worked.
 * TwelveSlotBytes builds the expected or the broken input without the archive, so a mistake shared
 * by storing and loading would still show. The failure cases also check that a record keeps its
 * former values when its input ends early.
 */
#include "gamedata/state/TwelveSlotRecord.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Little-endian pieces of a hand-written form.
struct TwelveSlotBytes
{
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    // Writes the low byte first: 0x12345678 becomes 78 56 34 12.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f)
    {
        // The bits are copied, not converted, so 1.0f goes out as 0x3F800000 and not as the
        // integer 1.
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // An archive text in its wide form: length, the UTF-16 units, a zero unit.
    void Text(const char* s)
    {
        // n leaves out the terminator, but the loop runs up to and including n and so writes the
        // zero of the C string as the last unit. An empty text therefore takes 6 bytes, 4 of
        // length and 2 of terminator. The high byte is fixed at 0, so only ASCII text comes out
        // right.
        const uint32_t n = static_cast<uint32_t>(std::strlen(s));
        U32(n);
        for (uint32_t i = 0; i <= n; ++i)
        {
            U8(static_cast<uint8_t>(s[i]));
            U8(0);
        }
    }
};

// Takes the record by non-const reference because Serialize also fills records when loading.
std::vector<uint8_t> StoreTwelveSlot(STwelveSlotRecord& record)
{
    C2Archive archive;
    record.Serialize(archive);
    return ArchiveBytes(archive);
}

// The data must be set before the rewind, which turns the archive to loading. The caller passes
// its own archive so that it can still ask about it after the load.
bool LoadBytes(C2Archive& archive, const std::vector<uint8_t>& bytes)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    return true;
}
} // namespace

TEST(TwelveSlotRecord, DefaultFormWrittenByteByByte)
{
    TwelveSlotBytes w;
    w.Text("");
    // The form goes slot by slot, name, flag, then both values, although the record keeps each of
    // these in an array of its own. A default slot takes 6 + 1 + 4 + 4 = 15 bytes.
    for (int i = 0; i < 12; ++i)
    {
        w.Text("");
        w.U8(0);
        w.F32(0.0f);
        w.F32(0.0f);
    }
    w.U8(0);       // flag 1
    w.U8(0);       // flag 2
    w.U8(1);       // flag 3
    w.U8(0);       // byte value
    w.U32(2);      // integer 1
    w.U32(3);      // integer 2
    for (int i = 0; i < 4; ++i)
        w.F32(1.0f);
    w.U32(0);      // count 1
    w.U32(23);     // count 2
    w.U32(0);      // count 3
    w.U8(0);       // byte value 2
    w.U8(0);       // flag 4
    w.U32(0);      // integer 3
    w.U32(0);      // integer 4
    w.U8(0);       // flag 5
    w.U8(0);       // flag 6
    w.F32(100.0f); // number 1
    w.F32(0.2f);   // number 2
    w.F32(1.0f);   // number 3
    // Flag 8 comes before flag 7. Both are 1 by default, so this form cannot show a swap; the next
    // test sets them apart.
    w.U8(1);       // flag 8
    w.U8(1);       // flag 7
    w.Text("");
    w.U8(1);       // flag 9
    STwelveSlotRecord record;
    EXPECT_EQ(StoreTwelveSlot(record), w.bytes);

    STwelveSlotRecord loaded;
    // Values that differ from the defaults show that the load overwrites fields: 99 has to become
    // 23 and the name empty.
    loaded.m_nCount2 = 99;
    loaded.m_Name = C2String(u"stale");
    C2Archive archive;
    LoadBytes(archive, w.bytes);
    ASSERT_TRUE(loaded.Serialize(archive));
    // Nothing may be left over: the loader has to consume exactly the bytes that storing produced.
    EXPECT_EQ(archive.GetRemaining(), 0u);
    EXPECT_TRUE(loaded == record);
}

TEST(TwelveSlotRecord, EveryFieldSurvivesAndFlagsSevenAndEightKeepTheirPlaces)
{
    STwelveSlotRecord record;
    record.m_Name = C2String(u"Name");
    // Names and values differ from slot to slot, so a load that mixes up slots or the two value
    // arrays cannot compare equal.
    for (int32_t i = 0; i < STwelveSlotRecord::kSlotCount; ++i)
    {
        record.m_SlotNames[i] = C2String::FromFormat(u"slot%d", i);
        record.m_SlotFlags[i] = (i % 3) == 0;
        record.m_SlotValuesA[i] = static_cast<float>(i) * 0.5f;
        record.m_SlotValuesB[i] = -static_cast<float>(i);
    }
    record.m_bFlag1 = true;
    record.m_bFlag3 = false;
    record.m_ByteValue = 200;
    record.m_nInteger1 = -5;
    record.m_FourFloats[2] = 0.125f;
    record.m_nCount3 = 0xFFFFFFFFu;
    record.m_ByteValue2 = 7;
    record.m_nInteger4 = 1 << 30;
    record.m_fNumber2 = -1.5f;
    record.m_bFlag7 = false; // 8 stays true: stored as 1 then 0
    record.m_Text = C2String(u"text");
    record.m_bFlag9 = false;
    const std::vector<uint8_t> bytes = StoreTwelveSlot(record);
    // flag 8, flag 7, the text (4 + 10 bytes), flag 9 close the form.
    ASSERT_GE(bytes.size(), 17u);
    // The tail is 1 + 1 + 14 + 1 bytes, which makes this the index of flag 8. The size check
    // before it keeps the unsigned subtraction from wrapping.
    const size_t tail = bytes.size() - 17;
    EXPECT_EQ(bytes[tail], 1u);
    EXPECT_EQ(bytes[tail + 1], 0u);

    STwelveSlotRecord loaded;
    C2Archive archive;
    LoadBytes(archive, bytes);
    ASSERT_TRUE(loaded.Serialize(archive));
    EXPECT_TRUE(loaded == record);
    EXPECT_TRUE(loaded.m_bFlag8);
    EXPECT_FALSE(loaded.m_bFlag7);
    EXPECT_TRUE(loaded.m_SlotNames[11].Equals(u"slot11"));

    loaded.Reset();
    EXPECT_TRUE(loaded == STwelveSlotRecord());
}

TEST(TwelveSlotRecord, ShortFormFailsAndLeavesTheRecord)
{
    STwelveSlotRecord source;
    source.m_Name = C2String(u"whole");
    std::vector<uint8_t> bytes = StoreTwelveSlot(source);
    // The cuts fall before the name length, inside it, inside a value of the second slot, and just
    // before the last flag. The name takes 4 + 12 = 16 bytes and the first slot 15, so byte 40
    // lies in the slot that starts at 31.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{40}, bytes.size() - 1})
    {
        std::vector<uint8_t> shortBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        STwelveSlotRecord record;
        // 77 is not the default 3, so the check below tells an untouched record from one that was
        // reset on failure. With the later cuts the name could be read in full, yet it must stay
        // empty.
        record.m_nInteger2 = 77;
        C2Archive archive;
        LoadBytes(archive, shortBytes);
        EXPECT_FALSE(record.Serialize(archive)) << cut;
        EXPECT_EQ(record.m_nInteger2, 77) << cut;
        EXPECT_TRUE(record.m_Name.Equals(u"")) << cut;
    }
    // A name length far beyond the bytes is refused before anything is allocated for it.
    TwelveSlotBytes hostile;
    hostile.U32(0x7FFFFFF0u);
    STwelveSlotRecord record;
    C2Archive archive;
    LoadBytes(archive, hostile.bytes);
    EXPECT_FALSE(record.Serialize(archive));
}

TEST(QuadIdRecord, DefaultFormAndRoundTrip)
{
    SQuadIdRecord record;
    C2Archive out;
    record.Serialize(out);
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0};
    EXPECT_EQ(ArchiveBytes(out), expected);

    // Four ids and a signed value, 20 bytes in all. The last four bytes are 0xFFFFFFFE, which is
    // -2 as a signed integer.
    const std::vector<uint8_t> form = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    SQuadIdRecord loaded;
    C2Archive in;
    LoadBytes(in, form);
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(loaded.m_Ids[0], 1u);
    EXPECT_EQ(loaded.m_Ids[2], 3u);
    EXPECT_EQ(loaded.m_Ids[3], 0x12345678u);
    EXPECT_EQ(loaded.m_nValue, -2);

    // Nineteen bytes: refused whole.
    const std::vector<uint8_t> shortForm(form.begin(), form.end() - 1);
    SQuadIdRecord untouched;
    C2Archive cut;
    LoadBytes(cut, shortForm);
    EXPECT_FALSE(untouched.Serialize(cut));
    EXPECT_TRUE(untouched == SQuadIdRecord());
}
