/*
 * Pins down which characters count as white space in wide and in narrow text, and that case
 * folding and comparison change only ASCII letters. Many cases sit right beside the edge of a
 * range, so a range that is off by one fails here.
 */
#include "platform/TextChars.h"

#include <gtest/gtest.h>

namespace
{

TEST(TextChars, WhiteSpaceTables)
{
    const char16_t wideSpace[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x3000};
    for (char16_t u : wideSpace)
        EXPECT_TRUE(platform::IsTextSpace(u)) << std::hex << static_cast<int>(u);
    const char16_t wideOther[] = {0x00, 0x08, 0x0E, 0x1F, u'a', 0x85, 0xFF, 0x200C, 0xFEFF};
    for (char16_t u : wideOther)
        EXPECT_FALSE(platform::IsTextSpace(u)) << std::hex << static_cast<int>(u);
    EXPECT_TRUE(platform::IsTextSpace(' '));
    EXPECT_TRUE(platform::IsTextSpace('\r'));
    // The wide table accepts 0xA0 but the narrow one does not. Where char is signed, this value
    // arrives as a negative number.
    EXPECT_FALSE(platform::IsTextSpace('\xA0'));
    EXPECT_FALSE(platform::IsTextSpace('\x85'));
}

TEST(TextChars, CaseFoldingTouchesOnlyAsciiLetters)
{
    struct Case
    {
        char16_t unit;
        char16_t lower;
        char16_t upper;
    };
    // '@' and '[' are the neighbours of 'A' to 'Z', and '`' and '{' those of 'a' to 'z'.
    const Case cases[] = {{u'A', u'a', u'A'},
                          {u'z', u'z', u'Z'},
                          {u'@', u'@', u'@'},
                          {u'[', u'[', u'['},
                          {u'`', u'`', u'`'},
                          {u'{', u'{', u'{'},
                          {u'\u00C0', u'\u00C0', u'\u00C0'},
                          {u'\u00E9', u'\u00E9', u'\u00E9'},
                          {u'\u0410', u'\u0410', u'\u0410'}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::ToLowerAscii(c.unit), c.lower) << static_cast<int>(c.unit);
        EXPECT_EQ(platform::ToUpperAscii(c.unit), c.upper) << static_cast<int>(c.unit);
    }
    EXPECT_EQ(platform::CompareNoCase(u"HeLLo", u"hello"), 0);
    EXPECT_LT(platform::CompareNoCase(u"_", u"A"), 0); // '_' sorts before the folded letters
    // The end of the shorter text compares as 0, so the result is 0 - 'c', which is -99.
    EXPECT_EQ(platform::CompareNoCase(u"ab", u"abc"), -'c');
    EXPECT_EQ(platform::CompareNoCase(u"\u00C9", u"\u00E9"), -0x20); // no folding beyond ASCII
}

} // namespace
