// Word wrapping in a monospaced font, where every character advances by one width a.
#include "render/deferred/C2FontHelper.h"
#include "ui/CWordProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Measures the letter a once, so that the tests can give widths and offsets as multiples of it.
class WordProcessor : public testing::Test
{
protected:
    WordProcessor()
    {
        float extent[2] = {};
        m_font.MeasureText(u"a", extent);
        a = extent[0];
        m_processor.SetFont(&m_font);
    }

    std::vector<std::u16string> Wrap(const char16_t* text, float width, uint32_t flags = 0)
    {
        m_processor.WrapText(m_lines, text, width, flags);
        std::vector<std::u16string> out;
        // A blank line may hold a null buffer, and std::u16string must not be built from a null
        // pointer.
        for (const SWordProcessorTextLine& line : m_lines)
            out.emplace_back(line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"");
        return out;
    }

    C2FontHelper m_font{u"DejaVu Sans Mono", 16, 0, 0, 4242};
    CWordProcessor m_processor;
    A2Array<SWordProcessorTextLine> m_lines;
    float a = 0.0f;
};
} // namespace

TEST_F(WordProcessor, LinesForAWidth)
{
    ASSERT_GT(a, 0.0f);
    struct Case
    {
        const char16_t* text;
        float widthInA;
        std::vector<std::u16string> lines;
    };
    // U+00F7 marks a place where a word may break. At 7 widths "abc Ex-" fills the line exactly
    // and "ample" follows, its unused mark dropped.
    const Case cases[] = {
        {u"one  two", 20, {u"one two"}},
        {u"one \ntwo", 20, {u"one ", u"two"}},
        {u"a\n\nb", 20, {u"a", u"", u"b"}},
        {u"end ", 20, {u"end "}},
        {u"abc Ex\u00F7am\u00F7ple", 7, {u"abc Ex-", u"ample"}},
        // A candidate fits at exactly the width: the last four characters need no break.
        {u"abcdefghij", 4, {u"abc-", u"def-", u"ghij"}},
        {u"abcdefghijk", 4, {u"abc-", u"def-", u"ghi-", u"jk"}},
        {u"abc", 1, {u"a", u"b", u"c"}},
        {u"abc", 0.5f, {}},
    };
    // The extra hundredth of a keeps float rounding from refusing a line that fits exactly. At 0.5
    // the room is 0.51 a, less than one character, so no line comes out.
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.widthInA * a + a * 0.01f), c.lines) << c.widthInA;
}

TEST_F(WordProcessor, OffsetsFollowTheAlignment)
{
    struct Case
    {
        uint32_t flags;
        float offsetInA;
    };
    // Two characters in ten widths leave 8 a free: flag 4 puts half of that before the text, flag
    // 2 all of it, and 3 acts like 2.
    const Case cases[] = {{0, 0.0f}, {4, 4.0f}, {2, 8.0f}, {3, 8.0f}};
    for (const Case& c : cases)
    {
        Wrap(u"ab", 10 * a, c.flags);
        ASSERT_EQ(m_lines.GetCount(), 1);
        EXPECT_NEAR(m_lines[0].offset, c.offsetInA * a, 0.01f) << c.flags;
    }
}

TEST_F(WordProcessor, EveryWidthEnds)
{
    // NaN fails every ordered comparison, so a wrapping loop that waits for a width test to pass
    // could spin on it.
    for (float width : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Wrap(u"one two\n\nthree Ex\u00F7am\u00F7ple \n", width);
        EXPECT_LE(m_lines.GetCount(), 40) << width;
    }
    EXPECT_TRUE(Wrap(nullptr, 10 * a).empty());
    EXPECT_TRUE(Wrap(u"", 10 * a).empty());
    CWordProcessor fontless;
    fontless.WrapText(m_lines, u"text", 100.0f, 0);
    EXPECT_EQ(m_lines.GetCount(), 0);
}
