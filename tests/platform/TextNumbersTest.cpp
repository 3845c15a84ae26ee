/*
 * Checks the parsers that read 32-bit integers, doubles and floats from narrow and UTF-16 text.
 * The tables run each text through both overloads, so the two must agree on the value and, where
 * it is checked, on the end pointer. Numbers that are too large stop at the integer limit or
 * become infinity, and text without a number gives 0 with nothing consumed.
 */
#include "platform/TextNumbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

// Goes through unsigned char so that a byte such as 0xA0 becomes U+00A0. A signed char would be
// sign-extended to 0xFFA0.
std::u16string Widen(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return out;
}

TEST(TextNumbers, ParseLongSaturatesAtThe32BitLimits)
{
    struct Case
    {
        const char* text;
        int base;
        int32_t expected;
        size_t consumed;
    };
    // The consumed count includes white space and sign: " \t\n-42xyz" uses 3 + 1 + 2 = 6
    // characters. A saturated number still consumes all its digits. "0x" without a hex digit after
    // it reads as the plain 0, so 1 is consumed. Base 0 picks the base from the prefix: 010 is
    // octal 8, 0x10 is 16 and 12 is decimal. Base 1 is refused with nothing consumed.
    const Case cases[] = {
        {"123", 10, 123, 3},
        {" \t\n-42xyz", 10, -42, 6},
        {"+7", 10, 7, 2},
        {"2147483647", 10, INT32_MAX, 10},
        {"2147483648", 10, INT32_MAX, 10},
        {"-2147483648", 10, INT32_MIN, 11},
        {"-2147483649", 10, INT32_MIN, 11},
        {"99999999999999999999999", 10, INT32_MAX, 23},
        {"-99999999999999999999999", 10, INT32_MIN, 24},
        {"abc", 10, 0, 0},
        {"", 10, 0, 0},
        {"-", 10, 0, 0},
        {"0x1F", 16, 31, 4},
        {"1f", 16, 31, 2},
        {"0x", 16, 0, 1},
        {"010", 0, 8, 3},
        {"0x10", 0, 16, 4},
        {"12", 0, 12, 2},
        {"12", 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        EXPECT_EQ(platform::ParseLong(c.text, &end, c.base), c.expected) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
        // Named rather than temporary, because wideEnd points into it and is used after the call.
        const std::u16string wide = Widen(c.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(platform::ParseLong(wide.c_str(), &wideEnd, c.base), c.expected) << c.text;
        EXPECT_EQ(static_cast<size_t>(wideEnd - wide.c_str()), c.consumed) << c.text;
    }
}

TEST(TextNumbers, ParseULongWrapsNegativesAndSaturates)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    // A negative number wraps modulo 2^32, so -2 gives 0xFFFFFFFE. The limit applies to the digits
    // before the sign does: -4294967296 is already too large and gives UINT32_MAX, where plain
    // wrapping would give 0.
    const Case cases[] = {
        {"4294967295", UINT32_MAX},  {"4294967296", UINT32_MAX}, {"-1", UINT32_MAX}, {"-2", 0xFFFFFFFEu},
        {"-4294967296", UINT32_MAX}, {"  17 apples", 17},        {"x", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::ParseULong(c.text), c.expected) << c.text;
        EXPECT_EQ(platform::ParseULong(Widen(c.text).c_str()), c.expected) << c.text;
    }
}

TEST(TextNumbers, WhiteSpaceFollowsTheNarrowAndWideTables)
{
    EXPECT_EQ(platform::ParseLong(u"\u00A05"), 5); // no-break space is wide white space
    // Written as two literals because a hex escape takes every hex digit that follows, so the 5
    // would become part of it.
    EXPECT_EQ(platform::ParseLong("\xA0"
                                  "5"),
              0); // but not narrow white space
    EXPECT_EQ(platform::ParseLong(u"\u30005"), 5);
    EXPECT_EQ(platform::ParseDouble(u"\u00A01.5"), 1.5);
}

TEST(TextNumbers, ParseDoubleReadsDecimalTextOnly)
{
    struct Case
    {
        const char* text;
        double expected;
        size_t consumed;
    };
    // An exponent without digits is handed back, so "1e" and "1e+" consume only the 1. "0x10"
    // stops after its 0, since hex is not read, and "1,5" stops at the comma. "1e-400" is too
    // small for a double and gives 0, yet all 6 characters count as read.
    const Case cases[] = {
        {"1.5", 1.5, 3},
        {"  -2.5e3x", -2500.0, 8},
        {".5", 0.5, 2},
        {"5.", 5.0, 2},
        {"1e", 1.0, 1},
        {"1e+", 1.0, 1},
        {"2E-2", 0.02, 4},
        {"1,5", 1.0, 1},
        {"inf", 0.0, 0},
        {"nan", 0.0, 0},
        {"0x10", 0.0, 1},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {".", 0.0, 0},
        {"+.25", 0.25, 4},
        {"1e-400", 0.0, 6},
        {"3.4028235e38", 3.4028235e38, 12},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        // The comparison is exact, so the parser has to round to the same double as the compiler
        // does for the literal.
        EXPECT_EQ(platform::ParseDouble(c.text, &end), c.expected) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
        const std::u16string wide = Widen(c.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(platform::ParseDouble(wide.c_str(), &wideEnd), c.expected) << c.text;
        EXPECT_EQ(static_cast<size_t>(wideEnd - wide.c_str()), c.consumed) << c.text;
    }
    EXPECT_EQ(platform::ParseDouble("1e400"), HUGE_VAL);
    EXPECT_EQ(platform::ParseDouble("-1e400"), -HUGE_VAL);
}

} // namespace

TEST(TextNumbers, ParseFloatRoundsToNearestAndOverflowsOnlyPastTheLargestFloat)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Floats just below the limit are 2^104 apart, which puts the halfway point at 2^128 - 2^103,
    // about 3.4028235677973366e38. A tie goes to the even neighbour, here 2^128, which no float
    // can hold, hence infinity.
    const Case cases[] = {
        {"1.5", 1.5f}, {"-2", -2.0f}, {"1e300", inf}, {"-1e300", -inf}, {"3.4028234e38", 3.4028234e38f}, {"1e-300", 0.0f},
        // The decimal spellings of the largest float round to it, not to infinity.
        {"3.4028235e38", FLT_MAX}, {"3.40282347e+38", FLT_MAX}, {"-3.4028235e38", -FLT_MAX},
        // Just below half a step beyond it still rounds down; the halfway value overflows.
        {"3.4028235677973362e38", FLT_MAX}, {"3.4028235677973366e38", inf}, {"-3.4028235677973366e38", -inf},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::ParseFloat(c.text), c.expected) << c.text;
        std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(platform::ParseFloat(wide.c_str()), c.expected) << c.text;
    }
}
