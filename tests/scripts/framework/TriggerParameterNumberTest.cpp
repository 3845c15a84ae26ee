// Trigger parameters read as numbers: leading digits, nothing else.
#include "scripts/framework/TriggerParameterNumber.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(TriggerParameterNumber, ReadsTheLeadingNumberOfTheText)
{
    struct Case
    {
        const char16_t* text;
        int32_t expected;
    };
    // Leading blanks and one sign are accepted, and reading ends at the first character that is no
    // decimal digit, so "0x10" stops at the x and gives 0. Values beyond int32_t are held at its
    // limits instead of wrapping: "2147483648" gives INT32_MAX and "-2147483649" gives INT32_MIN.
    const Case cases[] = {
        {u"25", 25},
        {u"abc", 0},
        {u"", 0},
        {u"  -7", -7},
        {u"+12", 12},
        {u"40 poison", 40},
        {u"3.9", 3},
        {u"x25", 0},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX},
        {u"99999999999999999999", INT32_MAX},
        {u"-2147483649", INT32_MIN},
        {u"0x10", 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(TriggerParameterNumber(C2String(cases[i].text)), cases[i].expected) << "row " << i;
    EXPECT_EQ(TriggerParameterNumber(C2String()), 0) << "an empty text without a buffer";
}
