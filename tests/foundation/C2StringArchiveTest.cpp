/*
 * Fixes the byte layout of texts, ids and floats in an archive, and how loading reacts to damaged
 * data. One helper turns a string into bytes and the other turns bytes back into a string, so both
 * directions are tested apart and against literal bytes. The string mode must match on both sides,
 * and RewindForLoad has to come before the first read.
 */
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<uint8_t> Stored(const C2String& text, uint32_t mode)
{
    C2Archive a;
    a.SetStringMode(mode);
    // SerializeString serves saving and loading alike and so wants a string it may change; the
    // const input is copied for it.
    C2String copy(text);
    a.SerializeString(copy);
    return ArchiveBytes(a);
}

C2String Loaded(const std::vector<uint8_t>& bytes, uint32_t mode, bool* overrun = nullptr)
{
    C2Archive a;
    a.SetData(bytes.data(), uint32_t(bytes.size()));
    a.SetStringMode(mode);
    a.RewindForLoad();
    // Old text in the target shows whether a failed load really empties it.
    C2String text(u"previous");
    a.SerializeString(text);
    if (overrun)
        *overrun = a.HasOverrun();
    return text;
}

} // namespace

TEST(C2StringArchive, BytesOfBothModes)
{
    struct Case
    {
        const char16_t* text;
        uint32_t mode;
        std::vector<uint8_t> bytes;
    };
    // A little-endian 32-bit length without the terminator, the units, then a zero unit. Wide
    // "abc" takes 4 + 6 + 2 = 12 bytes, narrow 4 + 3 + 1 = 8.
    const Case cases[] = {
        {u"abc", 1, {3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0}},
        {u"abc", 0, {3, 0, 0, 0, 'a', 'b', 'c', 0}},
        {u"", 1, {0, 0, 0, 0, 0, 0}},
        {u"", 0, {0, 0, 0, 0, 0}},
        {u"\u00E9\u20AC", 1, {2, 0, 0, 0, 0xE9, 0, 0xAC, 0x20, 0, 0}},
        {u"\u00E9\u20AC", 2, {2, 0, 0, 0, 0xE9, '?', 0}}, // not storable narrow: '?'
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Stored(C2String(c.text), c.mode), c.bytes);
        // The mode 2 row is left out, since its '?' cannot turn back into the euro sign.
        if (c.mode == 1 || c.text[0] == u'\0' || c.text[0] == u'a')
        {
            EXPECT_TRUE(Loaded(c.bytes, c.mode) == C2String(c.text));
        }
    }
}

TEST(C2StringArchive, CorruptLengths)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t mode;
        const char16_t* expected;
        bool overrun;
    };
    // A length is checked against the bytes that remain: 100 wide units need 200 bytes, but 4
    // follow. A zero unit inside cuts the text without counting as an overrun, and the unit in the
    // terminator's place is not examined.
    const Case cases[] = {
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 1, u"", true},
        {"most negative", {0, 0, 0, 0x80}, 0, u"", true},
        {"past the end", {100, 0, 0, 0, 'a', 0, 0, 0}, 1, u"", true},
        {"huge", {0xFF, 0xFF, 0xFF, 0x7F}, 1, u"", true},
        {"huge narrow", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 0, u"", true},
        {"zero inside", {3, 0, 0, 0, 'a', 0, 0, 0, 'c', 0, 0, 0}, 1, u"a", false},
        {"no terminator", {2, 0, 0, 0, 'a', 0, 'b', 0, 'x', 0}, 1, u"ab", false},
        {"no length", {1, 0}, 1, u"", true},
    };
    for (const Case& c : cases)
    {
        bool overrun = false;
        EXPECT_TRUE(Loaded(c.bytes, c.mode, &overrun) == C2String(c.expected)) << c.what;
        EXPECT_EQ(overrun, c.overrun) << c.what;
    }
}

TEST(C2StringArchive, ZeroTerminatedTextsAndIds)
{
    C2Archive a;
    a.Write(u"hi\0", 6);
    a.Write("yo\0", 3);
    SIDHolder id(EID_HOLDER_TYPE(3), 77);
    a.SerializeID(id);
    a.RewindForLoad();
    C2String text;
    a.ReadZString(text);
    EXPECT_TRUE(text == u"hi");
    a.SetStringMode(0);
    a.ReadZString(text);
    EXPECT_TRUE(text == u"yo");
    SIDHolder back;
    a.SerializeID(back);
    EXPECT_EQ(back, id);

    // A long text keeps 4095 characters and stays in step with what follows.
    C2Archive b;
    b.SetStringMode(0);
    std::vector<char> longText(5000, 'x');
    longText.back() = 0;
    // The text has 4999 characters. The reader must consume the dropped ones up to the zero as
    // well, or the next read would return an 'x' instead of 42.
    b.Write(longText.data(), 5000);
    b.WriteInt8(uint8_t(42));
    b.RewindForLoad();
    b.ReadZString(text);
    EXPECT_EQ(text.GetLength(), 4095);
    uint8_t next = 0;
    b.ReadInt8(next);
    EXPECT_EQ(next, 42);
}

TEST(C2StringArchive, HalfFloats)
{
    C2Archive a;
    const float values[3] = {1.0f, -2.0f, 0.5f};
    a.Write(values, sizeof values);
    a.WriteInt8(uint8_t(9)); // a remainder below 4 bytes is ignored
    a.RewindForLoad();
    uint16_t halves[4] = {7, 7, 7, 7};
    // 13 bytes hold three whole floats, so the fourth slot keeps its 7.
    a.ReadHalfFloats(halves, 13);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0xC000);
    EXPECT_EQ(halves[2], 0x3800);
    EXPECT_EQ(halves[3], 7);
    a.ReadHalfFloats(halves, 8); // past the end: unchanged
    EXPECT_EQ(halves[0], 0x3C00);
}
