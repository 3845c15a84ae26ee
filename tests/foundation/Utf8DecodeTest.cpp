#include "foundation/Utf8Decode.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Decode, WellFormedAndIllFormedSequences)
{
    struct Case
    {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"}, // two-byte
        {"\xE2\x82\xAC", u"\u20AC"},             // three-byte
        {"\xF0\x9F\x98\x80", u"\U0001F600"},     // four-byte, surrogate pair
        {"a\x80"
         "b",
         u"a\uFFFDb"},                                     // stray continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong lead
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82", u"\uFFFD"},                           // cut off by the end
        {"\xE2\x82x", u"\uFFFDx"},                         // cut off by an ASCII byte
        {"\xF0\x9F\x98", u"\uFFFD"},                       // four-byte cut off
        {"\xFF\xFE", u"\uFFFD\uFFFD"},                     // never valid
        {std::string("ab\0cd", 5), u"ab"},                 // stops at a zero byte
    };
    for (const Case& c : cases)
    {
        std::u16string out;
        DecodeUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out);
        EXPECT_EQ(out, c.expected) << "input of " << c.bytes.size() << " bytes: " << c.bytes;
    }
}
