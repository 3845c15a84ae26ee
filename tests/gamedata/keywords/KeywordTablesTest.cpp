// Every keyword table of the data files, checked through its public functions
// against KeywordList.txt, a list of every keyword written out apart from the
// code: each value gives its listed keyword and every other value the table's
// default text; each keyword parses back to its value (in any letter case),
// every other text gives the table's fallback.
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "platform/FileSystem.h"
#include "tests/gamedata/keywords/KeywordTestText.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// What one table is expected to do, stated apart from the table itself. Tables() fills it by
// position, so a field that is added or moved changes the meaning of each row there.
struct STableCase
{
    // Used both as the key into the written list and as the test case's name. It must therefore
    // match the list exactly, be unique, and hold nothing but letters, digits and underscores,
    // which is what GoogleTest accepts in a case name.
    const char* name;
    std::u16string (*keyword)(int32_t);
    int32_t (*parse)(const C2String&); // null for a table without a parse function
    int32_t first;                     // build sequence: a range, or the single bits up to last
    int32_t last;
    // When set, the sequence is made of single bits starting at 1, and first is not read.
    bool bits;
    // The result for a text without an entry. It can be a meaningful value too: EDifficultyLevel
    // builds 1 to 3 and falls back to 0, which is how "casual" still parses to 0.
    int32_t fallback;
    // The text for a value without a keyword. Values in gaps of the build sequence enter the parse
    // map under this text.
    const char16_t* defaultText;
    int32_t keywordCount; // values that have a keyword of their own
    // Entries added to the parse map after the build sequence, as value and keyword, for values
    // the sequence does not reach.
    std::vector<std::pair<int32_t, std::u16string>> extras;
};

// The lambda captures nothing, so it converts to the plain function pointer that STableCase holds.
// Text makes a copy that can be compared by content.
#define KEYWORD(fn) [](int32_t value) { return Text(fn(value)); }
// Gives parse functions with different result types the one signature that STableCase needs.
#define PARSE(fn) [](const C2String& text) { return static_cast<int32_t>(fn(text)); }

const std::vector<STableCase>& Tables()
{
    // Built on the first call and kept, so the reference stays valid and no order of static
    // initialization matters. The numbers in a row depend on each other: EActionType builds 0 to
    // 65, which is 66 values, but has 65 keywords because 55 is a gap. keywordCount also takes in
    // keywords outside the sequence: EFEGYVERNEM builds just the bit 1 and counts 3, for -1, 0 and
    // 1. A new table needs a row here and its keywords in the written list, or the list tests
    // fail.
    static const std::vector<STableCase> tables = {
        {"ECastTargetToString",
         KEYWORD(ECastTargetToString),
         PARSE(StringToECastTarget),
         0,
         6,
         false,
         0,
         u"unknown",
         7,
         {}},
        {"ETargetSideToString",
         KEYWORD(ETargetSideToString),
         PARSE(StringToETargetSide),
         0,
         2,
         false,
         0,
         u"unknown",
         3,
         {}},
        {"EActivationTypeToString",
         KEYWORD(EActivationTypeToString),
         PARSE(StringToEActivationType),
         0,
         3,
         false,
         0,
         u"unknown",
         4,
         {}},
        {"EAreaTargetToString",
         KEYWORD(EAreaTargetToString),
         PARSE(StringToEAreaTarget),
         0,
         3,
         false,
         0,
         u"unknown",
         4,
         {}},
        {"ESkillCategoryToString",
         KEYWORD(ESkillCategoryToString),
         PARSE(StringToESkillCategory),
         0,
         6,
         false,
         0,
         u"unknown",
         7,
         {}},
        {"EAICategoryToString",
         KEYWORD(EAICategoryToString),
         PARSE(StringToEAICategory),
         0,
         12,
         false,
         0,
         u"unknown",
         13,
         {}},
        {"ESkillCountTypeToString",
         KEYWORD(ESkillCountTypeToString),
         PARSE(StringToESkillCountType),
         0,
         4,
         false,
         0,
         u"unknown",
         5,
         {}},
        {"ESkillAreaTypeToString",
         KEYWORD(ESkillAreaTypeToString),
         PARSE(StringToESkillAreaType),
         0,
         4,
         false,
         5,
         u"unknown",
         5,
         {}},
        {"ETravelPathToString",
         KEYWORD(ETravelPathToString),
         PARSE(StringToETravelPath),
         0,
         6,
         false,
         0,
         u"unknown",
         7,
         {}},
        {"EActionTypeToString",
         KEYWORD(EActionTypeToString),
         PARSE(StringToEActionType),
         0,
         65,
         false,
         0,
         u"unknown",
         65,
         {}},
        {"EActionTargetToString",
         KEYWORD(EActionTargetToString),
         PARSE(StringToEActionTarget),
         0,
         11,
         false,
         0,
         u"unknown",
         12,
         {}},
        {"E2EventToString", KEYWORD(E2EventToString), PARSE(StringToE2Event), 0, 58, false, 0, u"unknown", 6, {}},
        {"EPowerupTypeToString",
         KEYWORD(EPowerupTypeToString),
         PARSE(StringToEPowerupType),
         0,
         26,
         false,
         0,
         u"unknown",
         27,
         {}},
        {"EActionValueTypeToString",
         KEYWORD(EActionValueTypeToString),
         PARSE(StringToEActionValueType),
         0,
         9,
         false,
         0,
         u"unknown",
         10,
         {}},
        {"EModifierPriorityGroupToString",
         KEYWORD(EModifierPriorityGroupToString),
         PARSE(StringToEModifierPriorityGroup),
         0,
         2,
         false,
         3,
         u"unknown",
         3,
         {}},
        {"EPropertyToString",
         KEYWORD(EPropertyToString),
         PARSE(StringToEProperty),
         0,
         127,
         false,
         128,
         u"unknown",
         128,
         {}},
        {"EConditionTypeToString",
         KEYWORD(EConditionTypeToString),
         PARSE(StringToEConditionType),
         0,
         13,
         false,
         0,
         u"unknown",
         14,
         {}},
        {"E2BodyPartToString",
         KEYWORD(E2BodyPartToString),
         PARSE(StringToE2BodyPart),
         0,
         16,
         false,
         0,
         u"unknown",
         17,
         {}},
        {"ECustomEffectToString",
         KEYWORD(ECustomEffectToString),
         PARSE(StringToECustomEffect),
         0,
         8,
         false,
         0,
         u"unknown",
         9,
         {}},
        {"EOrientTypeToString",
         KEYWORD(EOrientTypeToString),
         PARSE(StringToEOrientType),
         0,
         3,
         false,
         0,
         u"unknown",
         4,
         {}},
        {"EEffectLinkTypeToString",
         KEYWORD(EEffectLinkTypeToString),
         PARSE(StringToEEffectLinkType),
         0,
         7,
         false,
         0,
         u"unknown",
         8,
         {}},
        {"EAnimPlayModeToString",
         KEYWORD(EAnimPlayModeToString),
         PARSE(StringToEAnimPlayMode),
         0,
         2,
         false,
         0,
         u"",
         3,
         {}},
        {"EFEGYVERNEMToString",
         KEYWORD(EFEGYVERNEMToString),
         PARSE(StringToEFEGYVERNEM),
         1,
         1,
         true,
         2,
         u"",
         3,
         {{-1, u"csoport_mindenki"}}},
        {"ESZARMAZASToString", KEYWORD(ESZARMAZASToString), PARSE(StringToESZARMAZAS), 1, 511, true, 512, u"", 10, {}},
        {"EHeroClassToString", KEYWORD(EHeroClassToString), PARSE(StringToEHeroClass), 1, 4, false, 5, u"", 5, {}},
        {"EDamageTypeToString", KEYWORD(EDamageTypeToString), PARSE(StringToEDamageType), 1, 511, true, 0, u"", 10, {}},
        {"ESoldierBehaviourToString",
         KEYWORD(ESoldierBehaviourToString),
         PARSE(StringToESoldierBehaviour),
         0,
         23,
         false,
         0,
         u"",
         24,
         {}},
        {"ESoldierQualityToString",
         KEYWORD(ESoldierQualityToString),
         PARSE(StringToESoldierQuality),
         0,
         5,
         false,
         0,
         u"",
         6,
         {}},
        {"ESOLDIERFLAGToString",
         KEYWORD(ESOLDIERFLAGToString),
         PARSE(StringToESOLDIERFLAG),
         0,
         28,
         false,
         29,
         u"",
         29,
         {}},
        {"EBloodTypeToString", KEYWORD(EBloodTypeToString), PARSE(StringToEBloodType), 0, 3, false, 0, u"", 4, {}},
        {"EHalalTypeToString", KEYWORD(EHalalTypeToString), PARSE(StringToEHalalType), 0, 8, false, 0, u"", 9, {}},
        {"ECritterTypeToString",
         KEYWORD(ECritterTypeToString),
         PARSE(StringToECritterType),
         1,
         2,
         false,
         3,
         u"",
         3,
         {}},
        {"ECritterDeathEffectTypeToString",
         KEYWORD(ECritterDeathEffectTypeToString),
         PARSE(StringToECritterDeathEffectType),
         1,
         2,
         false,
         0,
         u"",
         3,
         {}},
        {"EARTIFACT_TYPEToString",
         KEYWORD(EARTIFACT_TYPEToString),
         PARSE(StringToEARTIFACT_TYPE),
         1,
         10,
         false,
         0,
         u"\?\?\?",
         11,
         {}},
        {"EArtifactSubTypeToString",
         KEYWORD(EArtifactSubTypeToString),
         PARSE(StringToEArtifactSubType),
         1,
         31,
         false,
         0,
         u"\?\?\?",
         22,
         {}},
        {"EArtifactModifierConditionToString",
         KEYWORD(EArtifactModifierConditionToString),
         PARSE(StringToEArtifactModifierCondition),
         1,
         9,
         false,
         10,
         u"",
         10,
         {}},
        {"EArtifactPropertyTypeToString",
         KEYWORD(EArtifactPropertyTypeToString),
         PARSE(StringToEArtifactPropertyType),
         1,
         16,
         false,
         17,
         u"",
         17,
         {}},
        {"EArtifactEnchantmentTypeToString",
         KEYWORD(EArtifactEnchantmentTypeToString),
         PARSE(StringToEArtifactEnchantmentType),
         1,
         4,
         false,
         5,
         u"",
         4,
         {}},
        {"EArtifactEquipConditionToString",
         KEYWORD(EArtifactEquipConditionToString),
         PARSE(StringToEArtifactEquipCondition),
         1,
         3,
         false,
         4,
         u"",
         4,
         {}},
        {"EEnchantmentActionActivateTypeToString",
         KEYWORD(EEnchantmentActionActivateTypeToString),
         PARSE(StringToEEnchantmentActionActivateType),
         1,
         5,
         false,
         6,
         u"",
         5,
         {}},
        {"EArtifactMaterialToString",
         KEYWORD(EArtifactMaterialToString),
         PARSE(StringToEArtifactMaterial),
         1,
         7,
         false,
         0,
         u"",
         7,
         {}},
        {"EArtifactEnchantmentTargetTypeToString",
         KEYWORD(EArtifactEnchantmentTargetTypeToString),
         PARSE(StringToEArtifactEnchantmentTargetType),
         1,
         4,
         false,
         0,
         u"",
         5,
         {}},
        {"EArtifactRarityTypeToString",
         KEYWORD(EArtifactRarityTypeToString),
         PARSE(StringToEArtifactRarityType),
         0,
         4,
         false,
         5,
         u"",
         6,
         {}},
        {"ETrapPositionTypeToString",
         KEYWORD(ETrapPositionTypeToString),
         PARSE(StringToETrapPositionType),
         1,
         3,
         false,
         0,
         u"",
         3,
         {}},
        {"EDifficultyLevelToString",
         KEYWORD(EDifficultyLevelToString),
         PARSE(StringToEDifficultyLevel),
         1,
         3,
         false,
         0,
         u"",
         4,
         {}},
        {"EARTIFACT_TYPEToTextKey",
         KEYWORD(EARTIFACT_TYPEToTextKey),
         PARSE(TextKeyToEARTIFACT_TYPE),
         1,
         10,
         false,
         11,
         u"\?\?\?!!!",
         10,
         {}},
        {"E2ConditionTypeToString",
         KEYWORD(E2ConditionTypeToString),
         PARSE(StringToE2ConditionType),
         1,
         6,
         false,
         7,
         u"",
         6,
         {}},
        {"E2ConditionVariableTypeToString",
         KEYWORD(E2ConditionVariableTypeToString),
         PARSE(StringToE2ConditionVariableType),
         1,
         13,
         false,
         14,
         u"",
         13,
         {}},
        {"E2ConditionVariableTypeToCode",
         KEYWORD(E2ConditionVariableTypeToCode),
         PARSE(CodeToE2ConditionVariableType),
         1,
         13,
         false,
         14,
         u"",
         13,
         {}},
        {"EConversationEffectToString",
         KEYWORD(EConversationEffectToString),
         PARSE(StringToEConversationEffect),
         1,
         19,
         false,
         20,
         u"",
         19,
         {}},
        {"E2HeroStateToString", KEYWORD(E2HeroStateToString), PARSE(StringToE2HeroState), 1, 2, false, 3, u"", 2, {}},
        {"E2HeroStateToTextKey",
         KEYWORD(E2HeroStateToTextKey),
         PARSE(TextKeyToE2HeroState),
         1,
         2,
         false,
         3,
         u"",
         2,
         {}},
        {"EDiplRelationTypeToTextKey", KEYWORD(EDiplRelationTypeToTextKey), nullptr, 1, 5, false, 0, u"", 5, {}},
        {"EDiplActionTypesToString",
         KEYWORD(EDiplActionTypesToString),
         PARSE(StringToEDiplActionTypes),
         1,
         22,
         false,
         23,
         u"",
         22,
         {}},
        {"EDiplSoundTypesToString",
         KEYWORD(EDiplSoundTypesToString),
         PARSE(StringToEDiplSoundTypes),
         1,
         23,
         false,
         24,
         u"",
         23,
         {}},
        {"EDiplPartnerRepModTypeToString",
         KEYWORD(EDiplPartnerRepModTypeToString),
         PARSE(StringToEDiplPartnerRepModType),
         1,
         12,
         false,
         13,
         u"",
         13,
         {}},
        {"EDiplPartnerRepModTypeToTextKey",
         KEYWORD(EDiplPartnerRepModTypeToTextKey),
         nullptr,
         1,
         12,
         false,
         0,
         u"rosszulmegadotttttttttipus",
         13,
         {}},
        {"EINTERACTION_TYPEToString",
         KEYWORD(EINTERACTION_TYPEToString),
         PARSE(StringToEINTERACTION_TYPE),
         1,
         34,
         false,
         0,
         u"-",
         34,
         {}},
        {"EShrineEffectTypesToString",
         KEYWORD(EShrineEffectTypesToString),
         PARSE(StringToEShrineEffectTypes),
         0,
         4,
         false,
         0,
         u"unknown",
         4,
         {}},
    };
    return tables;
}

// Every value that can carry a keyword lies in this range.
constexpr int32_t kScanFirst = -3;
// The scan starts below -1, the lowest extra entry, and ends well above 511, the highest last of
// the tables. A keyword that turns up just outside a table's own range is therefore noticed as
// well.
constexpr int32_t kScanLast = 1030;

// The values a table enters into its parse map, in ascending order. ExpectedMap relies on that
// order, since a later value replaces an earlier one with the same text.
std::vector<int32_t> BuildSequence(const STableCase& table)
{
    std::vector<int32_t> values;
    // For last 511 the loop gives 1, 2, 4 and so on up to 256, nine values, and stops at 512; for
    // last 1 it gives just 1. last must stay below 2 to the power of 30, or the shift would leave
    // the range of int32_t before the loop ends.
    if (table.bits)
        for (int32_t bit = 1; bit <= table.last; bit <<= 1)
            values.push_back(bit);
    else
        for (int32_t v = table.first; v <= table.last; ++v)
            values.push_back(v);
    return values;
}

// The written list: keyword function name -> value -> keyword.
using AKeywordList = std::map<std::string, std::map<int32_t, std::u16string>>;

// Reads the list once, on the first call, and hands out the same map afterwards. If the file
// cannot be opened the map stays empty, and the tests then fail because their tables are missing
// from it.
const AKeywordList& WrittenList()
{
    static const AKeywordList list = [] {
        AKeywordList read;
        // The path is joined to the source directory at compile time, so the test does not depend
        // on its working directory. Binary mode passes each byte on unchanged: a carriage return
        // before the line feed would become part of the keyword, so the list needs bare line
        // feeds.
        std::ifstream in(GAME_SOURCE_DIR "/tests/gamedata/keywords/KeywordList.txt", std::ios::binary);
        std::string line;
        while (std::getline(in, line))
        {
            // Blank lines and lines that start with # carry no entry.
            if (line.empty() || line[0] == '#')
                continue;
            const size_t first = line.find('\t');
            // If there is no first tab, first + 1 wraps round to 0 and this search finds nothing
            // either, so the check below catches both cases.
            const size_t second = line.find('\t', first + 1);
            if (first == std::string::npos || second == std::string::npos)
            {
                // Records a failure in the test that happened to read the list first, then goes
                // on, so the remaining lines are still loaded.
                ADD_FAILURE() << "a list line without two tabs: " << line;
                continue;
            }
            // The value is the text between the tabs. In a line with EFEGYVERNEMToString, -1 and a
            // keyword, the tabs are at 19 and 22, so two characters are taken from position 20.
            // std::stoi throws if no number is found there.
            const int32_t value = std::stoi(line.substr(first + 1, second - first - 1));
            // Everything after the second tab is the keyword, stored as UTF-16. It may be empty,
            // which differs from having no entry: EDiplPartnerRepModTypeToTextKey gives "" for 0
            // but has another default text. If a name and value are listed twice, the later line
            // wins.
            read[line.substr(0, first)][value] = platform::Utf8ToUtf16(line.substr(second + 1));
        }
        return read;
    }();
    return list;
}

// The listed keyword of a value, or the table's default text.
std::u16string ListedKeyword(const STableCase& table, int32_t value)
{
    const auto found = WrittenList().find(table.name);
    // A table that is not in the list yields its default text for each value.
    // EveryValueGivesItsListedKeyword checks for that case first.
    if (found == WrittenList().end())
        return table.defaultText;
    const auto keyword = found->second.find(value);
    return keyword == found->second.end() ? std::u16string(table.defaultText) : keyword->second;
}

// What the parse map must hold: the folded listed keyword of each value of the
// build sequence (the default text where none is listed), a later value
// replacing an earlier one, then the extra entries.
std::map<std::u16string, int32_t> ExpectedMap(const STableCase& table)
{
    std::map<std::u16string, int32_t> map;
    for (int32_t v : BuildSequence(table))
        map[LowerAscii(ListedKeyword(table, v))] = v;
    // Extras go in last and so would replace a built entry with the same folded text. EFEGYVERNEM
    // ends up with "normal" for 1 and "csoport_mindenki" for -1; "nincs" is absent, so it parses
    // to the fallback.
    for (const auto& [value, keyword] : table.extras)
        map[LowerAscii(keyword)] = value;
    return map;
}

// The tables that can be parsed. Tables with a null parse pointer must be left out here, because
// KeywordParseTest calls parse without checking it.
std::vector<STableCase> ParsedTables()
{
    std::vector<STableCase> tables;
    for (const STableCase& table : Tables())
        if (table.parse)
            tables.push_back(table);
    return tables;
}

// Runs for each table. It is kept apart from KeywordParseTest because GoogleTest binds a parameter
// list to a fixture class, and the two need different lists.
class KeywordTablesTest : public testing::TestWithParam<STableCase>
{
};

// Runs for the tables that have a parse function.
class KeywordParseTest : public testing::TestWithParam<STableCase>
{
};

// Counts the values whose text differs from the default. This catches a keyword lost or added even
// if the written list were changed along with the code, since the count is stated in the row.
TEST_P(KeywordTablesTest, KeywordsAndDefaultText)
{
    const STableCase& table = GetParam();
    int32_t count = 0;
    for (int32_t v = kScanFirst; v <= kScanLast; ++v)
        if (table.keyword(v) != table.defaultText)
            ++count;
    EXPECT_EQ(count, table.keywordCount);
    // The two extreme values lie far outside the scan and must get the default text like any other
    // unlisted value.
    EXPECT_EQ(table.keyword(INT32_MIN), table.defaultText);
    EXPECT_EQ(table.keyword(INT32_MAX), table.defaultText);
}

TEST_P(KeywordTablesTest, EveryValueGivesItsListedKeyword)
{
    const STableCase& table = GetParam();
    // Stops here when the table is missing from the list. Otherwise ListedKeyword would return the
    // default text throughout and each keyword would be reported as a separate failure.
    ASSERT_TRUE(WrittenList().count(table.name)) << "the list has no keywords of " << table.name;
    // Every listed value lies in the scanned range.
    for (int32_t v = kScanFirst; v <= kScanLast; ++v)
    {
        const std::u16string keyword = table.keyword(v);
        const std::u16string listed = ListedKeyword(table, v);
        // The full UTF-16 texts are compared; the narrowed copies serve just the message.
        EXPECT_TRUE(keyword == listed) << "value " << v << ": \"" << Narrow(keyword) << "\", listed \"" << Narrow(listed)
                                       << "\"";
    }
}

// Checks that the list and Tables() name the same tables. The loop finds a listed table without a
// row, and the equal sizes rule out a row that is missing from the list, given that row names are
// unique.
TEST(KeywordListTest, EveryListedTableIsTested)
{
    for (const auto& [name, keywords] : WrittenList())
    {
        bool tested = false;
        for (const STableCase& table : Tables())
            tested = tested || name == table.name;
        EXPECT_TRUE(tested) << name;
    }
    EXPECT_EQ(WrittenList().size(), Tables().size());
}

// Feeds each scanned value's text back to the parser, including values outside the build sequence,
// so the wanted result is often not the value itself. In EFEGYVERNEM, 0 gives "nincs", which has
// no entry and parses to the fallback 2. In EActionType, -1 gives "unknown", which parses to the
// gap 55.
TEST_P(KeywordParseTest, EveryKeywordParsesInAnyLetterCase)
{
    const STableCase& table = GetParam();
    const std::map<std::u16string, int32_t> expected = ExpectedMap(table);
    for (int32_t v = kScanFirst; v <= kScanLast; ++v)
    {
        const std::u16string keyword = table.keyword(v);
        const auto found = expected.find(LowerAscii(keyword));
        // The map built from the list decides the result; the fallback applies when the folded
        // text has no entry.
        const int32_t want = found == expected.end() ? table.fallback : found->second;
        EXPECT_EQ(table.parse(Str(keyword)), want) << "value " << v << " \"" << Narrow(keyword) << "\"";
        // The upper-cased and lower-cased copies must reach the same entry as the original
        // spelling, so all three calls share one wanted value.
        EXPECT_EQ(table.parse(Str(UpperAscii(keyword))), want) << "value " << v;
        EXPECT_EQ(table.parse(Str(LowerAscii(keyword))), want) << "value " << v;
    }
}

// Each value of the build sequence with a keyword must come back as itself. This is stricter than
// the test above: two values in one sequence sharing a keyword would fail here, because the later
// one takes the entry.
TEST_P(KeywordParseTest, BuiltKeywordsRoundTrip)
{
    const STableCase& table = GetParam();
    int32_t roundTrips = 0;
    for (int32_t v : BuildSequence(table))
    {
        const std::u16string keyword = table.keyword(v);
        // Gaps are passed over: they share the default text, which can parse to just one of them.
        if (keyword == table.defaultText)
            continue;
        EXPECT_EQ(table.parse(Str(keyword)), v) << "\"" << Narrow(keyword) << "\"";
        ++roundTrips;
    }
    // Without this, a table whose values all gave the default text would pass with nothing
    // checked.
    EXPECT_GT(roundTrips, 0);
}

// Tries texts that are foreign to most tables, then real keywords with a blank before or after
// them.
TEST_P(KeywordParseTest, TextWithoutEntryGivesTheFallback)
{
    const STableCase& table = GetParam();
    const std::map<std::u16string, int32_t> expected = ExpectedMap(table);
    for (const char16_t* text : {u"", u"unknown", u"-", u"???", u"no such keyword", u"\u00C1"})
    {
        const auto found = expected.find(LowerAscii(text));
        const int32_t want = found == expected.end() ? table.fallback : found->second;
        EXPECT_EQ(table.parse(C2String(text)), want) << "\"" << Narrow(text) << "\"";
    }
    for (int32_t v : BuildSequence(table))
    {
        // Blanks are not trimmed.
        const std::u16string keyword = table.keyword(v);
        // The default text is passed over because it stands for a gap and not for a keyword. So is
        // a keyword whose form with a leading blank is an entry itself, as that would rightly
        // parse to a value.
        if (keyword == table.defaultText || expected.count(LowerAscii(u" " + keyword)))
            continue;
        EXPECT_EQ(table.parse(Str(u" " + keyword)), table.fallback) << v;
        EXPECT_EQ(table.parse(Str(keyword + u" ")), table.fallback) << v;
    }
}

// Names each case after its table instead of a running number, so a failure shows the table and a
// single one can be picked with a test filter.
std::string CaseName(const testing::TestParamInfo<STableCase>& info)
{
    return info.param.name;
}

// ValuesIn copies the rows, so the cases do not depend on the vector passed in. That matters for
// ParsedTables(), which returns a temporary.
INSTANTIATE_TEST_SUITE_P(AllTables, KeywordTablesTest, testing::ValuesIn(Tables()), CaseName);
INSTANTIATE_TEST_SUITE_P(ParsedTables, KeywordParseTest, testing::ValuesIn(ParsedTables()), CaseName);

// Parses the same texts before and after the maps are cleared and expects equal results. The maps
// are shared by the whole process, so other tests may run before or after this one without seeing
// a difference.
TEST(KeywordTablesClearTest, ParsesGiveTheSameResultsAfterClearing)
{
    std::vector<int32_t> before;
    // Appends results in a fixed order, 42 per parsed table for the values -1 to 40, so the two
    // vectors line up entry by entry. Values without a keyword contribute the default text, which
    // covers gaps and fallbacks too.
    auto parseAll = [](std::vector<int32_t>& out) {
        for (const STableCase& table : Tables())
            if (table.parse)
                for (int32_t v = -1; v <= 40; ++v)
                    out.push_back(table.parse(Str(table.keyword(v))));
    };
    // This first pass has to come before the clearing, both to record the results and to make sure
    // each parser has been used by then.
    parseAll(before);
    // Each function clears its own group of tables, so a new group with its own clear function
    // needs a call here to be covered by the second pass.
    ClearConditionKeywordTables();
    ClearKeywordTables();
    ClearInteractionKeywordTable();
    ClearDiplomacyKeywordTables();
    ClearShrineEffectKeywordTable();
    std::vector<int32_t> after;
    parseAll(after);
    EXPECT_EQ(before, after);
}
} // namespace
