#include "gamedata/keywords/CKeywordTable.h"
#include "tests/gamedata/keywords/KeywordTestText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A small table with the awkward shapes the real tables have: a gap in the
// range, a keyword outside the build sequence, a keyword shared by two values,
// an accented keyword and an extra entry.
constexpr SKeyword kRangeKeywords[] = {
    {-1, u"minus"}, {0, u"zero"}, {1, u"One"}, {3, u"\u00C9t\u00E9"}, {4, u"dup"}, {5, u"dup"}, {9, u"beyond"},
};
constexpr SKeyword kRangeExtras[] = {{-7, u"extra"}, {-8, u"zero"}};
constexpr SKeywordTableDef kRange{kRangeKeywords, kKeywordUnknown, SKeywordBuildSequence::Range(0, 6), 42,
                                  kRangeExtras};
using TRange = CKeywordTable<kRange>;

constexpr SKeyword kBitKeywords[] = {{0, u"nothing"}, {1, u"a"}, {2, u"b"}, {3, u"ab"}, {8, u"d"}, {16, u"e"}};
constexpr SKeywordTableDef kBits{kBitKeywords, kKeywordEmpty, SKeywordBuildSequence::BitsBelow(16), 16};
using TBits = CKeywordTable<kBits>;

int32_t ParseRange(const char16_t* text)
{
    return TRange::Parse(C2String(text));
}

int32_t ParseBits(const char16_t* text)
{
    return TBits::Parse(C2String(text));
}
} // namespace

TEST(CKeywordTableTest, KeywordOfListedAndUnlistedValues)
{
    struct Case
    {
        int32_t value;
        const char16_t* expected;
    } cases[] = {
        {-1, u"minus"},          {0, u"zero"},    {3, u"\u00C9t\u00E9"}, {5, u"dup"},      {9, u"beyond"},
        {-2, u"unknown"},        {2, u"unknown"}, {6, u"unknown"},       {10, u"unknown"}, {INT32_MIN, u"unknown"},
        {INT32_MAX, u"unknown"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(TRange::Keyword(c.value)), Text(c.expected)) << c.value;
        EXPECT_EQ(Text(TRange::KeywordString(c.value)), Text(c.expected)) << c.value;
    }
    EXPECT_EQ(Text(TBits::KeywordString(4)), u"");
}

TEST(CKeywordTableTest, ParseFollowsTheBuildSequence)
{
    struct Case
    {
        const char16_t* text;
        int32_t expected;
    } cases[] = {
        {u"one", 1},     {u"ONE", 1},
        {u"oNe", 1},     {u"unknown", 6}, // the default text of the gaps 2 and 6; the last one wins
        {u"dup", 5},                      // shared keyword: the last value wins
        {u"minus", 42},                   // below the build sequence
        {u"beyond", 42},                  // above the build sequence
        {u"extra", -7},                   // extra entry
        {u"", 42},       {u" one", 42},   // nothing is trimmed
        {u"one ", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRange(c.text), c.expected) << Narrow(c.text);
}

TEST(CKeywordTableTest, ExtrasOverwriteBuiltEntries)
{
    // "zero" is entered for 0 by the build and again for -8 as an extra.
    EXPECT_EQ(ParseRange(u"Zero"), -8);
}

TEST(CKeywordTableTest, OnlyAsciiLettersFold)
{
    EXPECT_EQ(ParseRange(u"\u00C9t\u00E9"), 3);
    EXPECT_EQ(ParseRange(u"\u00C9T\u00E9"), 3);  // only the T folds
    EXPECT_EQ(ParseRange(u"\u00E9t\u00E9"), 42); // a small accented e is another letter
    EXPECT_EQ(ParseRange(u"\u00C9t\u00C9"), 42);
    EXPECT_EQ(ParseRange(u"\u00FF\u0100one"), 42);
}

TEST(CKeywordTableTest, BitSetsHoldSingleBitsBelowTheLimit)
{
    struct Case
    {
        const char16_t* text;
        int32_t expected;
    } cases[] = {
        {u"a", 1},        {u"B", 2}, {u"d", 8}, {u"ab", 16}, // 3 is no single bit
        {u"nothing", 16},                                    // 0 is not in the sequence
        {u"e", 16},                                          // 16 is the limit itself
        {u"", 4},                                            // 4 has no keyword: the empty text enters the map for it
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBits(c.text), c.expected) << Narrow(c.text);
}

TEST(CKeywordTableTest, ClearingRebuildsTheSameMap)
{
    const char16_t* texts[] = {u"zero", u"One", u"unknown", u"dup", u"extra", u"beyond", u"x"};
    std::vector<int32_t> before;
    for (const char16_t* t : texts)
        before.push_back(ParseRange(t));
    TRange::Clear();
    TRange::Clear();
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(ParseRange(texts[i]), before[i]);
}

TEST(CKeywordTableTest, FirstParseFromManyThreads)
{
    TRange::Clear();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 200; ++i)
            {
                if (ParseRange(u"ONE") != 1 || ParseRange(u"dup") != 5 || ParseRange(u"none") != 42)
                    ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
