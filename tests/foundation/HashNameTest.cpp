/*
 * Pins the name hash to fixed values. Starting from 0, a 16-bit unit or unsigned byte c turns the
 * running hash h into h * 65599 + c modulo 2^32, so "abc" goes 97, 6363201, 0x3025F862 in both the
 * wide and the narrow form. The lower-case variant is checked against the plain hash of text
 * folded by hand.
 */
#include "foundation/HashName.h"

#include <gtest/gtest.h>

TEST(HashName, KnownValues)
{
    struct Case
    {
        const char16_t* wide;
        const char* narrow;
        uint32_t hash;
    };
    const Case cases[] = {
        {u"", "", 0},
        {u"abc", "abc", 0x3025F862},
        {u"a.txt", "a.txt", 0x5260A623},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HashName(c.wide), c.hash);
        EXPECT_EQ(HashNameA(c.narrow), c.hash);
    }
    EXPECT_EQ(HashName(nullptr), 0u);
    EXPECT_NE(HashName(u"ABC"), HashName(u"abc"));
    // Units above 0xFF count whole; bytes count as unsigned.
    EXPECT_EQ(HashName(u"\u20AC"), 0x20ACu);
    EXPECT_EQ(HashName(u"a\u20AC"), 97u * 65599u + 0x20ACu);
    EXPECT_EQ(HashNameA("\xE9"), 0xE9u);
    // The length argument stops the hash after three units, which gives the value of "abc".
    EXPECT_EQ(HashName(u"abcdef", 3), 0x3025F862u);
}

TEST(HashName, LowerHashesTheLowerCasedText)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* lower;
    };
    const Case cases[] = {
        {u"", u""},
        {u"abc", u"abc"},
        {u"Cfg\\Soldier.CFG", u"cfg\\soldier.cfg"},
        {u"\u00C9t\u00C9_Z@[", u"\u00C9t\u00C9_z@["}, // only 'A'-'Z' fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashNameLower(c.text), HashName(c.lower)) << static_cast<int>(c.text[0]);
    EXPECT_EQ(HashNameLower(nullptr), 0u);
}
