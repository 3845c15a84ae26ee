/*
 * Writes 'kern' tables byte by byte and checks which pairs platform::ReadKernTable takes from them
 * and whether it accepts the table. A chaining builder appends the table header (version, subtable
 * count) and then the subtables, so most cases fit in one expression. Each row holds such bytes
 * with the expected verdict and pairs, and one loop passes them through the reader and compares
 * the results.
 */
#include "platform/GdiKernTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using platform::KernGlyphPair;

namespace
{

// Calls append in file order and nothing is patched later, so the subtable count has to be written
// before the subtables themselves.
struct KernBytes
{
    std::vector<uint8_t> data;
    KernBytes& U16(uint32_t v)
    {
        // High byte first, as font files store words: 0x0201 becomes 02 01. Bits above the
        // sixteenth are dropped.
        data.push_back(static_cast<uint8_t>(v >> 8));
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // A format-0 subtable; length 0 means its true length.
    KernBytes& Subtable(uint16_t coverage, const std::vector<KernGlyphPair>& pairs, uint32_t length = 0,
                    uint32_t declaredPairs = UINT32_MAX)
    {
        // The 14 covers seven header words, and a pair adds three more words: two pairs give 14 +
        // 12 = 26 bytes.
        U16(0).U16(length != 0 ? length : 14 + 6 * pairs.size()).U16(coverage);
        // The three search words after the count stay 0, so the reader has to find the pairs
        // without them.
        U16(declaredPairs != UINT32_MAX ? declaredPairs : pairs.size()).U16(0).U16(0).U16(0);
        // A negative value is stored as two's complement: -74 becomes 0xFFB6.
        for (const KernGlyphPair& p : pairs)
            U16(p.left).U16(p.right).U16(static_cast<uint16_t>(p.value));
        return *this;
    }
};

} // namespace

TEST(GdiKernTable, ReadsHorizontalFormatZeroSubtablesWithinTheBytes)
{
    const KernGlyphPair av{36, 57, -74};
    const KernGlyphPair to{55, 82, -120};
    const KernGlyphPair wide{3, 4, 12};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        std::vector<KernGlyphPair> pairs;
    };
    const Case cases[] = {
        {"one subtable", KernBytes().U16(0).U16(1).Subtable(0x0001, {av, to}).data, true, {av, to}},
        {"cross-stream, minimum and format 2 are skipped",
         KernBytes().U16(0).U16(4).Subtable(0x0005, {wide}).Subtable(0x0003, {wide}).Subtable(0x0201, {wide})
             .Subtable(0x0001, {av}).data,
         true,
         {av}},
        {"pairs cut short by the end", [&] {
             KernBytes b;
             b.U16(0).U16(1).Subtable(0x0001, {av, to});
             // Takes the low byte of the last value, which leaves av as the one whole pair.
             b.data.pop_back();
             return b.data;
         }(),
         true, {av}},
        {"a declared count beyond the bytes", KernBytes().U16(0).U16(1).Subtable(0x0001, {av}, 0, 60000).data, true, {av}},
        // The 16-bit length of a large last subtable overflows; the count decides.
        {"overflowed length of the last subtable", KernBytes().U16(0).U16(1).Subtable(0x0001, {av, to}, 8).data, true,
         {av, to}},
        {"a length too small ends the walk", KernBytes().U16(0).U16(2).Subtable(0x0001, {av}, 2).Subtable(0x0001, {to}).data,
         true, {}},
        // A subtable followed by others keeps to its length, so none reads another's bytes.
        {"a short length bounds a subtable that others follow",
         KernBytes().U16(0).U16(2).Subtable(0x0001, {av}, 0, 2).Subtable(0x0001, {wide}).data, true, {av, wide}},
        {"more subtables declared than present", KernBytes().U16(0).U16(9).Subtable(0x0001, {av}).data, true, {av}},
        {"Apple version 1.0 is not read", KernBytes().U16(1).U16(0).U16(0).U16(1).data, false, {}},
        {"header only", KernBytes().U16(0).U16(0).data, true, {}},
        {"three bytes", {0, 0, 0}, false, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<KernGlyphPair> pairs;
        EXPECT_EQ(platform::ReadKernTable(c.bytes.data(), c.bytes.size(), pairs), c.ok) << c.what;
        // Stops here on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(pairs.size(), c.pairs.size()) << c.what;
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            EXPECT_EQ(pairs[i].left, c.pairs[i].left) << c.what;
            EXPECT_EQ(pairs[i].right, c.pairs[i].right) << c.what;
            EXPECT_EQ(pairs[i].value, c.pairs[i].value) << c.what;
        }
    }
}
