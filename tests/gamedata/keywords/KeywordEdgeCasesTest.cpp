// Cases that pin down individual tables: misspelled keywords kept as the data
// write them, fallbacks, defaults and the accented hero-state words.
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "tests/gamedata/keywords/KeywordTestText.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One row of the parse test. The functions under test return different types, so each sits behind
// a wrapper with one common signature and all rows fit in one array.
struct SParseCase
{
    const char* table;
    std::function<int32_t(const C2String&)> parse;
    const char16_t* text;
    // May be a real value or the table's fallback. Where a row expects the fallback, the text is
    // either unknown to the table or the keyword of a value that the parse map leaves out.
    int32_t expected;
};

// Expands to two initializers, the function's name as text and a lambda that calls it, so a row
// such as {P(f), text, 1} fills all four fields. This depends on table and parse staying the first
// two fields in that order. The cast brings each function's result to int32_t.
#define P(fn) #fn, [](const C2String& text) { return static_cast<int32_t>(fn(text)); }

// Runs each row through its own function and compares the number. The parse maps hold a build
// sequence of values, not every value with a keyword: "nincs" is the keyword of 0 in EFEGYVERNEM,
// but 0 is no single bit, so parsing it gives the fallback 2.
TEST(KeywordEdgeCasesTest, Parse)
{
    const SParseCase cases[] = {
        {P(StringToECastTarget), u"CASTER", 1},
        {P(StringToECastTarget), u"Caster", 1},
        {P(StringToECastTarget), u" caster", 0},
        {P(StringToECastTarget), u"unknown", 0},
        {P(StringToESkillAreaType), u"", 5},
        {P(StringToEModifierPriorityGroup), u"", 3},
        {P(StringToEModifierPriorityGroup), u"bonus_percent", 1},
        {P(StringToEProperty), u"", 128},
        {P(StringToEProperty), u"etherealevasion_dodge", 127},
        {P(StringToEFEGYVERNEM), u"", 2},
        {P(StringToEFEGYVERNEM), u"csoport_mindenki", -1},
        {P(StringToEFEGYVERNEM), u"normal", 1},
        {P(StringToEFEGYVERNEM), u"nincs", 2},
        {P(StringToEActionType), u"unknown", 55},
        {P(StringToEActionType), u"blindness", 65},
        {P(StringToE2Event), u"unknown", 58},
        {P(StringToE2Event), u"damage_taken", 10},
        {P(StringToE2Event), u"SOLDIER_PULL_COLLISION", 14},
        {P(StringToEConditionType), u"atackable", 13},
        {P(StringToESZARMAZAS), u"undead", 1},
        {P(StringToESZARMAZAS), u"UnDeAd", 1},
        {P(StringToESZARMAZAS), u"bunny", 256},
        {P(StringToESZARMAZAS), u"nincs", 512},
        {P(StringToEDamageType), u"pure_magical", 256},
        {P(StringToEDamageType), u"none", 0},
        {P(StringToEHeroClass), u"Kelmoth", 1},
        {P(StringToEHeroClass), u"nincs", 5},
        {P(StringToEArtifactSubType), u"?\?\?", 30},
        {P(StringToEArtifactSubType), u"SWORD", 2},
        {P(StringToEARTIFACT_TYPE), u"akarmi", 0},
        {P(StringToEARTIFACT_TYPE), u"QUESTITEM", 9},
        {P(TextKeyToEARTIFACT_TYPE), u"Artifacts.Types.weapon", 1},
        {P(TextKeyToEARTIFACT_TYPE), u"?\?\?!!!", 10},
        {P(TextKeyToEARTIFACT_TYPE), u"Artifacts.Types.NotSet", 11},
        {P(StringToESOLDIERFLAG), u"freeze", 0},
        {P(StringToESOLDIERFLAG), u"istantorog", 6},
        {P(StringToESOLDIERFLAG), u"noflag", 29},
        {P(StringToESoldierBehaviour), u"breainbreeder", 14},
        {P(StringToECritterType), u"base", 3},
        {P(StringToECritterDeathEffectType), u"critter", 0},
        {P(StringToECritterDeathEffectType), u"birdblack", 2},
        {P(StringToECritterDeathEffectType), u"birdred", 0},
        {P(StringToEArtifactRarityType), u"random", 5},
        {P(StringToEArtifactRarityType), u"legendary", 5},
        {P(StringToEArtifactRarityType), u"normal", 0},
        {P(StringToEDifficultyLevel), u"casual", 0},
        {P(StringToEDifficultyLevel), u"HEROIC", 3},
        {P(StringToE2ConditionType), u"==", 3},
        {P(StringToE2ConditionType), u">>", 5},
        {P(StringToE2ConditionType), u"=", 7},
        {P(StringToE2ConditionType), u">", 7},
        {P(CodeToE2ConditionVariableType), u"hp", 4},
        {P(CodeToE2ConditionVariableType), u"HP", 4},
        {P(CodeToE2ConditionVariableType), u"Hos_HP", 14},
        {P(StringToE2ConditionVariableType), u"hos_hp", 4},
        {P(StringToE2ConditionVariableType), u"HP", 14},
        {P(StringToEConversationEffect), u"skip", 19},
        {P(StringToEConversationEffect), u"", 20},
        {P(StringToEINTERACTION_TYPE), u"multi_entrance", 34},
        {P(StringToEINTERACTION_TYPE), u"Attack", 1},
        {P(StringToEINTERACTION_TYPE), u"-", 0},
        {P(StringToEShrineEffectTypes), u"unknown", 0},
        {P(StringToEShrineEffectTypes), u"swamp", 0},
        {P(StringToEShrineEffectTypes), u"Forest", 4},
        {P(StringToEDiplActionTypes), u"nonagression", 1},
        {P(StringToEDiplPartnerRepModType), u"none", 13},
        // The hero states: only A-Z fold, so the accented letters must match exactly.
        {P(StringToE2HeroState), u"\u00C1tkozott", 1},
        {P(StringToE2HeroState), u"\u00C1TKOZOTT", 1},
        {P(StringToE2HeroState), u"\u00E1tkozott", 3},
        {P(StringToE2HeroState), u"S\u00E9r\u00FClt", 2},
        {P(StringToE2HeroState), u"s\u00E9r\u00FClt", 2},
        {P(StringToE2HeroState), u"S\u00C9R\u00DCLT", 3},
        {P(TextKeyToE2HeroState), u"quest.common.herostate.damaged", 2},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row. The
    // message names the function and the text, because the rows share this one line.
    for (const SParseCase& c : cases)
        EXPECT_EQ(c.parse(C2String(c.text)), c.expected) << c.table << " \"" << Narrow(c.text) << "\"";
}

// The opposite direction of SParseCase: a value goes in and its keyword comes out, as a string
// that owns its text.
struct SKeywordCase
{
    const char* table;
    std::function<std::u16string(int32_t)> keyword;
    int32_t value;
    const char16_t* expected;
};

// Works like P: the name and the wrapper fill the first two fields, here table and keyword. Text
// turns the function's result into a string that compares by content.
#define K(fn) #fn, [](int32_t value) { return Text(fn(value)); }

TEST(KeywordEdgeCasesTest, Keyword)
{
    // The rows sit at the borders of the tables: 54, 55 and 56 surround a gap in EActionType, and
    // -1 and 66 lie outside it. A parse fallback need not have a keyword, so 2 in EFEGYVERNEM
    // gives the default text. An empty text can also be a keyword of its own:
    // EDiplPartnerRepModTypeToTextKey gives "" for 0, but its default text for -1 and 13.
    // Spellings such as "untargettable" must stay as they are, since the data use them.
    const SKeywordCase cases[] = {
        {K(EActionTypeToString), 55, u"unknown"},
        {K(EActionTypeToString), 66, u"unknown"},
        {K(EActionTypeToString), -1, u"unknown"},
        {K(EActionTypeToString), 54, u"uber_effect"},
        {K(EActionTypeToString), 56, u"impact_effect"},
        {K(EPropertyToString), 128, u"unknown"},
        {K(EPropertyToString), 108, u"firedamagebonusofattackdamage"},
        {K(EFEGYVERNEMToString), 0, u"nincs"},
        {K(EFEGYVERNEMToString), 2, u""},
        {K(EFEGYVERNEMToString), -1, u"csoport_mindenki"},
        {K(ESZARMAZASToString), 1, u"undead"},
        {K(ESZARMAZASToString), 256, u"bunny"},
        {K(ESZARMAZASToString), 3, u""},
        {K(ESZARMAZASToString), 512, u""},
        {K(EDamageTypeToString), 5, u""},
        {K(EHeroClassToString), 5, u""},
        {K(EArtifactSubTypeToString), 1, u"?\?\?"},
        {K(EArtifactSubTypeToString), 32, u"?\?\?"},
        {K(EArtifactSubTypeToString), 3, u"TwoHandedSword"},
        {K(EARTIFACT_TYPEToString), 11, u"?\?\?"},
        {K(EARTIFACT_TYPEToString), -1, u"?\?\?"},
        {K(EARTIFACT_TYPEToString), 9, u"QuestItem"},
        {K(EARTIFACT_TYPEToTextKey), 10, u"?\?\?!!!"},
        {K(EARTIFACT_TYPEToTextKey), 0, u"Artifacts.Types.NotSet"},
        {K(EArtifactPropertyTypeToString), 16, u"EssenceStrengthMax"},
        {K(EDifficultyLevelToString), 0, u"Casual"},
        {K(E2ConditionTypeToString), 0, u""},
        {K(E2ConditionTypeToString), 6, u"!="},
        {K(E2ConditionVariableTypeToCode), 13, u"PH"},
        {K(E2HeroStateToString), 1, u"\u00C1tkozott"},
        {K(EINTERACTION_TYPEToString), 0, u"-"},
        {K(EINTERACTION_TYPEToString), 35, u"-"},
        {K(EShrineEffectTypesToString), 0, u"unknown"},
        {K(EShrineEffectTypesToString), 5, u"unknown"},
        {K(EDiplRelationTypeToTextKey), 3, u"campaign.diplomacy.mistrustful"},
        {K(EDiplPartnerRepModTypeToString), 0, u"none"},
        {K(EDiplPartnerRepModTypeToTextKey), 0, u""},
        {K(EDiplPartnerRepModTypeToTextKey), 2, u"campaign.diplomacy.repmodtype.negativefaitfh"},
        {K(EDiplPartnerRepModTypeToTextKey), 13, u"rosszulmegadotttttttttipus"},
        {K(EDiplPartnerRepModTypeToTextKey), -1, u"rosszulmegadotttttttttipus"},
        {K(ESOLDIERFLAGToString), 5, u"untargettable"},
    };
    // The expected text becomes a std::u16string, so both sides have the same type and are
    // compared by content.
    for (const SKeywordCase& c : cases)
        EXPECT_EQ(c.keyword(c.value), std::u16string(c.expected)) << c.table << " " << c.value;
}
} // namespace
