/*
 * Checks the two-way translation between quest file words and their numbers. One test sends every
 * table through the same round trip by way of a shared list of function pairs, a second pins
 * single words to fixed numbers, and a third clears the tables and looks words up again. Lookups
 * ignore letter case but not blanks.
 */
#include "quests/QuestKeywords.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Pairs the two directions of one keyword table with its size, so that a single loop can test all
// of them.
struct QuestKeywordTable
{
    const char* name;
    std::function<C2String(int32_t)> toName;
    std::function<int32_t(const C2String&)> fromName;
    int32_t count;   // values 0 .. count-1 carry the table's words
    int32_t unknown; // what a word outside the table reads as
};

// In each table the unknown value equals the count, one past the last word. A new word therefore
// moves both numbers of its row.
const QuestKeywordTable kQuestKeywordTables[] = {
    {"state", QuestStateName, QuestStateFromName, 5, 5},
    {"command", QuestCommandName, QuestCommandFromName, 20, 20},
    {"event", QuestEventName, QuestEventFromName, 8, 8},
    {"reward", QuestRewardName, QuestRewardFromName, 10, 10},
    {"condition type", QuestConditionValueTypeName, QuestConditionValueTypeFromName, 5, 5},
    {"operator", QuestConditionOperatorName, QuestConditionOperatorFromName, 6, 6},
};
} // namespace

// Every word reads back as its value in upper, lower and written case; words
// outside the table and values outside it give the unknown value and "".
TEST(QuestKeywords, EveryTableReadsItsWordsBackInAnyCase)
{
    for (const QuestKeywordTable& table : kQuestKeywordTables)
    {
        SCOPED_TRACE(table.name);
        for (int32_t value = 0; value < table.count; ++value)
        {
            const C2String word = table.toName(value);
            EXPECT_EQ(table.fromName(word), value) << value;
            EXPECT_EQ(table.fromName(word.ToUpper()), value) << value;
            EXPECT_EQ(table.fromName(word.ToLower()), value) << value;
        }
        EXPECT_EQ(table.fromName(u"no such word"), table.unknown);
        // The count and -1 are the nearest values outside the table on either side.
        EXPECT_TRUE(table.toName(table.count).GetLength() == 0);
        EXPECT_TRUE(table.toName(-1).GetLength() == 0);
    }
}

TEST(QuestKeywords, WordsOfTheFiles)
{
    struct Case
    {
        std::function<int32_t(const C2String&)> fromName;
        const char16_t* text;
        int32_t expected;
    };
    // These numbers pin the order of the words, which the round trip cannot do: swapping two words
    // in a table would still read back correctly there.
    const Case cases[] = {
        {QuestStateFromName, u"Completed", 2},
        {QuestStateFromName, u" active", 5}, // a blank after "=" stays in the value
        {QuestStateFromName, u"", 5},
        {QuestCommandFromName, u"setstage", 0},
        {QuestCommandFromName, u"ADDTROPHYSLOT", 19},
        {QuestCommandFromName, u"SetStage ", 20},
        {QuestEventFromName, u"onitemgot", 3},
        {QuestEventFromName, u"OnSoldierGroupKilled", 6},
        {QuestRewardFromName, u"xp", 2},
        {QuestRewardFromName, u"ViravezeSkillPoint", 8},
        {QuestRewardFromName, u"", 10},
        {QuestConditionValueTypeFromName, u"hasstorydata", 3},
        {QuestConditionValueTypeFromName, u"", 0}, // value 0 has the empty word
        {QuestConditionOperatorFromName, u"GREATER_EQUAL", 5},
        {QuestConditionOperatorFromName, u"", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fromName(c.text), c.expected) << C2String(c.text).GetNarrow();
}

TEST(QuestKeywords, ClearedTablesAreBuiltAgain)
{
    EXPECT_EQ(QuestEventFromName(u"OnMapChanged"), 2);
    // The first lookup has used the event table, so the next one must build it anew and give the
    // same 2.
    ClearQuestKeywordTables();
    EXPECT_EQ(QuestEventFromName(u"onmapchanged"), 2);
    EXPECT_EQ(QuestConditionOperatorFromName(u"smaller"), 2);
}
