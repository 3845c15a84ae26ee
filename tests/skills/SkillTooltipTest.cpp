// The texts of a skill: description lines with their placeholders filled from
// the skill's actions, and the tooltip's sections, with a small text table.
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/CSkillTreeMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "app/main/CMainCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An action that answers the value kinds it is given, and widens a range by
// its main amount (minimum) and twice it (maximum).
class CTextValueAction : public C2SkillAction
{
public:
    // One prepared reply. Both the kind and the extra number must match the question; the powerup
    // and the level are not looked at.
    struct SAnswer
    {
        ESkillTextValueKind kind;
        int32_t extra;
        float value;
        bool percent;
    };
    CTextValueAction() : C2SkillAction(ACTION_TYPE_DUMMY) {}
    C2SkillAction* Clone() const override { return new CTextValueAction(*this); }
    // Keeps the level's number for AddValueRange. With the table of Skill() that is 40 at level 1,
    // which gives the "40-80" of the tagged case.
    void SetLevelValue(float value) override { amount = value; }
    // The first matching answer wins. Without a match the value stays as the caller set it. A true
    // return with a value of 0 still counts as an answer, and the tests use it to make the skill
    // fall back to its level table.
    bool GetTooltipValue(float& value, ESkillTextValueKind kind, EPowerupType, int32_t, int32_t extra,
                         bool& percent) const override
    {
        // Cleared before the search, so the flag is defined on the path without an answer too.
        percent = false;
        for (const SAnswer& answer : answers)
        {
            if (answer.kind == kind && answer.extra == extra)
            {
                value = answer.value;
                percent = answer.percent;
                return true;
            }
        }
        return false;
    }
    void AddValueRange(ESkillTextValueKind kind, int32_t, EPowerupType, int32_t, CSoldier*, int32_t, float& minimum,
                       float& maximum) const override
    {
        if (kind != rangeKind)
            return;
        // Adds to the bounds instead of setting them, so what the caller has already gathered is
        // kept. An amount of 40 on empty bounds gives 40 and 80.
        minimum += amount;
        maximum += 2.0f * amount;
    }

    std::vector<SAnswer> answers;
    float amount = 0.0f;
    ESkillTextValueKind rangeKind = SKILL_TEXT_VALUE_ATTACK;
};

std::u16string Of(const C2String& text)
{
    // Copies by the stored length, so the comparison covers the whole text and the result no
    // longer depends on the C2String, which is often a temporary here.
    return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// Puts a small skill tree, a text table and a battle with one hero and one plain soldier together.
// The active text table and the working directory are shared by the whole process, so the
// destructor has to give both back.
class SkillTooltip : public ::testing::Test
{
protected:
    SkillTooltip()
    {
        folder.WriteFile("tree.cfg", "kelmoth.rowcount=1\nkelmoth.skillcount=1\nkelmoth.skill[0].name=blast\n");
        auto* trees = new CSkillTreeMap(folder.GamePath(u"tree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        // Read before the switch below, because the destructor returns the process to this
        // directory.
        previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));
        UseTexts("Level");
        player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // The class whose tree was written above and lists blast.
        hero->herocaste = HERO_CLASS_KELMOTH;
        soldier = battle.AddSoldier(player, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    }
    ~SkillTooltip() override
    {
        // The active pointer is cleared before the table is destroyed, so nothing can reach a dead
        // table while the battle is torn down after this body.
        SetActiveTextTable(nullptr);
        table.reset();
        platform::SetWorkingDirectory(previous);
    }

    // Writes the text files anew and loads them again, so a test may call it halfway to change the
    // level text. The text goes into the XML unescaped: a "<" or "&" in it would break the file.
    void UseTexts(const std::string& levelText)
    {
        SetActiveTextTable(nullptr);
        table.reset();
        folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                             "<LanguageName><eng>English</eng></LanguageName></L>");
        // Each entry serves one rule: blast has a description and an effect, lines stops after
        // effect1, plain has a "%" without a placeholder, and dangling ends in a format that no
        // number follows.
        folder.WriteFile("Strings/Skills.xml",
                         "<?xml?>\n<T><Skills>"
                         "<blast><Name><eng>Blast</eng></Name><Desc><eng>Deals %damage_ damage</eng></Desc>"
                         "<effect0><eng>Burns %damage_</eng></effect0></blast>"
                         "<odds><Desc><eng>%format_(i%)%chance_ then %chance_</eng></Desc></odds>"
                         "<plain><Desc><eng>100% x</eng></Desc></plain>"
                         "<lines><Desc><eng>A</eng></Desc><effect0><eng>B</eng></effect0>"
                         "<effect1><eng>C</eng></effect1></lines>"
                         "<dangling><Desc><eng>x %format_(i)</eng></Desc></dangling>"
                         "<tagged><Desc><eng>%modifiervalue_(damage) and %customtag_(77) and %attack_</eng>"
                         "</Desc></tagged>"
                         "<Common><Cooldown><eng>Cooldown</eng></Cooldown><DurationMeasure><eng>s</eng>"
                         "</DurationMeasure><ManaCost><eng>Mana</eng></ManaCost><NextLevel><eng>Next</eng>"
                         "</NextLevel></Common>"
                         "</Skills><Battle><Gui><SkillsWindow><level><eng>" +
                             levelText + "</eng></level></SkillsWindow></Gui></Battle></T>");
        // Built only now, when both files are on disk, and made active only once it is complete.
        table = std::make_unique<C2TextTable>(folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(table.get());
    }

    // A skill with one answering action; its level table gives 30, 40, 50, ...
    C2Skill* Skill(const char16_t* name, std::vector<CTextValueAction::SAnswer> answers = {})
    {
        C2Skill* skill = battle.AddSkill(name);
        auto* action = new CTextValueAction();
        action->answers = std::move(answers);
        CSkillActionData data;
        data.action = action;
        data.levelValues.Add(30.0f);
        data.levelValues.Add(40.0f);
        // This last entry is a step and not the value of level 2: the 40 of level 1 grows to 50 at
        // level 2 and to 60 at level 3, the number in the second blast case.
        data.levelValues.Add(10.0f);
        skill->actions.Add(data);
        return skill;
    }

    // Declared first and so destroyed last, after the table and the battle that were set up from
    // its files.
    TempFolder folder;
    std::u16string previous;
    std::unique_ptr<C2TextTable> table;
    CBattleFixture battle;
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
    CSoldier* soldier = nullptr;
};
} // namespace

TEST_F(SkillTooltip, DescriptionsFillPlaceholders)
{
    // A damage answer of 0 takes the level table's value.
    Skill(u"blast", {{SKILL_TEXT_VALUE_DAMAGE, 0, 0.0f, false}});
    // One answer feeds both placeholders of the text: the first is rounded to 13 by its format,
    // the second shows the plain 12.6.
    Skill(u"odds", {{SKILL_TEXT_VALUE_CHANCE, 0, 12.6f, false}});
    Skill(u"plain");
    Skill(u"lines");
    // The word in brackets becomes the extra number of the question: the damage property for the
    // first placeholder, 77 for the second. The third, %attack_, has no answer here and gets its
    // range from AddValueRange.
    Skill(u"tagged", {{SKILL_TEXT_VALUE_MODIFIER_VALUE, static_cast<int32_t>(PROPERTY_DAMAGE), 20.0f, true},
                      {SKILL_TEXT_VALUE_CUSTOM_TAG, 77, 3.5f, false}});
    struct Case
    {
        const char16_t* skill;
        int32_t level;
        bool effectsOnly;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"blast", 1, false, u"Deals 40 damage\nBurns 40"},
        {u"blast", 3, true, u"Burns 60"},
        {u"odds", 0, false, u"13% then 12.6"}, // the format is used up by the first number
        {u"plain", 0, false, u"100% x"},        // no placeholder word after the "%"
        {u"lines", 0, false, u"A\nB\nC"},       // effect2 is missing
        {u"lines", 0, true, u"B\nC"},
        {u"tagged", 1, false, u"20% and 3.5 and 40-80"},
    };
    for (const Case& c : cases)
    {
        const C2Skill* skill = battle.Core()->GetSkillMap()->Find(HashName(c.skill));
        ASSERT_NE(skill, nullptr);
        // The loop variable is a reference, so the pointer difference is the row's index; with a
        // copy it would mean nothing.
        EXPECT_EQ(Of(skill->BuildDescription(hero, c.level, false, c.effectsOnly)), c.expected) << "case " << (&c - cases);
    }
}

TEST_F(SkillTooltip, HighlightMarksValuesThatChangedSinceTheLevelBefore)
{
    // The zero answer lets the level table decide, so the number is 30 at level 0 and 40 at level
    // 1. Only the number gets the inner colour, while each line as a whole gets the outer one.
    C2Skill* blast = Skill(u"blast", {{SKILL_TEXT_VALUE_DAMAGE, 0, 0.0f, false}});
    EXPECT_EQ(Of(blast->BuildDescription(hero, 1, true, false)),
              u"[ff1e90aa]Deals [ff00dd00]40[/ff00dd00] damage[/ff1e90aa]\n"
              u"[ff1e90aa]Burns [ff00dd00]40[/ff00dd00][/ff1e90aa]");
    // A number under a "%format_" reads the same format at both levels: unchanged, so not marked.
    C2Skill* odds = Skill(u"odds", {{SKILL_TEXT_VALUE_CHANCE, 0, 12.6f, false}});
    // The answer is 12.6 at every level, so the second, unformatted number is not marked either.
    EXPECT_EQ(Of(odds->BuildDescription(hero, 1, true, false)), u"[ff1e90aa]13% then 12.6[/ff1e90aa]");
}

TEST_F(SkillTooltip, UnusedNumberFormatDoesNotReachTheNextText)
{
    C2Skill* dangling = Skill(u"dangling");
    C2Skill* odds = Skill(u"odds", {{SKILL_TEXT_VALUE_CHANCE, 0, 12.6f, false}});
    // The text ends while its format still waits for a number. If that format outlived the call,
    // the 12.6 in the checks below would come out rounded to 13.
    EXPECT_EQ(Of(dangling->BuildDescription(hero, 0, false, false)), u"x ");
    EXPECT_EQ(Of(dangling->BuildTooltip(hero, 0, false, 0x004)), u"x ");
    // Asks the formatter directly, without a skill text in between that could set or clear a
    // format of its own.
    EXPECT_EQ(Of(FormatTooltipValue(12.6f, false)), u"12.6");
    EXPECT_EQ(Of(odds->BuildDescription(hero, 0, false, false)), u"13% then 12.6");
}

TEST_F(SkillTooltip, NameAndLevelLine)
{
    C2Skill* blast = Skill(u"blast");
    // Levels count from 0 in the code and from 1 in the text, so level 2 reads as 3.
    EXPECT_EQ(Of(blast->BuildTooltip(hero, 2, false, 0x003)), u"[ffffd700]Blast[/ffffd700] (Level 3/10)");
    // Not a hero: no maximum; not learned: grey and no level line; no caster: nothing.
    EXPECT_EQ(Of(blast->BuildTooltip(soldier, 2, false, 0x003)), u"[ffffd700]Blast[/ffffd700] (Level 3)");
    EXPECT_EQ(Of(blast->BuildTooltip(hero, -1, false, 0x003)), u"[ffa9a9a9]Blast[/ffa9a9a9]");
    EXPECT_EQ(Of(blast->BuildTooltip(nullptr, 2, false, 0x003)), u"");
    // A localised level text is never the format of the numbers: a stray "%s" is shown as written.
    UseTexts("Lvl %s");
    // The skill was made before the texts were swapped, yet its line shows the new level text.
    EXPECT_EQ(Of(blast->BuildTooltip(hero, 2, false, 0x003)), u"[ffffd700]Blast[/ffffd700] (Lvl %s 3/10)");
}

TEST_F(SkillTooltip, CooldownLineKeepsFourOrThreeDigits)
{
    struct Case
    {
        float cooldown;
        const char16_t* expected;
    };
    // 120.5 and 1234 show four digits, so the fraction of 1234.25 is dropped, while 7.25 needs
    // only three. A cooldown of 0 gives no line at all, not a line with a zero.
    const Case cases[] = {
        {120.5f, u"[ffcec68f]Cooldown: 120.5 s[/ffcec68f]"},
        {7.25f, u"[ffcec68f]Cooldown: 7.25 s[/ffcec68f]"},
        {1234.25f, u"[ffcec68f]Cooldown: 1234 s[/ffcec68f]"},
        {0.0f, u""},
    };
    C2Skill* blast = Skill(u"blast");
    for (const Case& c : cases)
    {
        // Without the clearing, the first row's cooldown would stay the entry of level 0 and each
        // later row would be checked against it.
        blast->cooldowns.Clear();
        blast->cooldowns.Add(c.cooldown);
        EXPECT_EQ(Of(blast->BuildTooltip(soldier, 0, false, 0x200)), c.expected) << c.cooldown;
    }
}

TEST_F(SkillTooltip, NextLevelShowsEffectsAndTheRisingManaCost)
{
    C2Skill* blast = Skill(u"blast", {{SKILL_TEXT_VALUE_DAMAGE, 0, 0.0f, false}});
    // Level 0 costs 10 and level 1 costs 15; the two must differ for this test, which expects both
    // costs in the tooltip.
    blast->manaCosts.Add(10);
    blast->manaCosts.Add(15);
    blast->manaCosts.Add(5);
    // The current level comes first with 30, then the block of the next level with 40. That block
    // repeats the effect line but not the description, and its mana cost of 15 stands before the
    // current 10.
    EXPECT_EQ(Of(blast->BuildTooltip(hero, 0, true, 0x01C | 0x020)),
              u"Deals 30 damage\nBurns 30\n\n[fff8f8ff]Next[/fff8f8ff]\nBurns 40\n"
              u"[ffcec68f]Mana: [/ffcec68f][ffcec68f]15[/ffcec68f]\n"
              u"[ffcec68f]Mana: [/ffcec68f][ffcec68f]10[/ffcec68f]");
}

TEST_F(SkillTooltip, ActionValueRules)
{
    C2Skill* skill = battle.AddSkill(u"values");
    auto* precast = new CTextValueAction();
    // Answers the same kind as the first normal action but with 7 instead of 9, so the result
    // tells which of the two was asked first.
    precast->answers = {{SKILL_TEXT_VALUE_HEAL, 0, 7.0f, false}};
    skill->precastAction.action = precast;
    auto* first = new CTextValueAction();
    // The three zero answers send the skill to its level table, where 0.25 waits; the flag of the
    // answer decides whether that is shown as a percentage.
    first->answers = {{SKILL_TEXT_VALUE_HEAL, 0, 9.0f, false}, {SKILL_TEXT_VALUE_DAMAGE_BONUS, 0, 0.0f, true},
                      {SKILL_TEXT_VALUE_ATTACK_DAMAGE_PLUS_BONUS, 0, 0.0f, true}, {SKILL_TEXT_VALUE_MANA, 0, 0.0f, false}};
    // A period of 500 ms runs twice a second, so the 0.25 of the table becomes 0.5 mana per
    // second.
    first->periodTime = 500;
    first->powerup = POWERUP_FIRE_DAMAGE;
    CSkillActionData data;
    data.action = first;
    data.levelValues.Add(0.25f);
    skill->actions.Add(data);
    struct Case
    {
        ESkillTextValueKind kind;
        EPowerupType powerup;
        float value;
        bool percent;
    };
    // From the table's 0.25 the bonus is 0.25 * 100 = 25, and the attack damage plus bonus is 100
    // + 25 = 125. Asking with POWERUP_NONE accepts the action in spite of its fire powerup; asking
    // with another powerup passes it over and gives 0.
    const Case cases[] = {
        {SKILL_TEXT_VALUE_HEAL, POWERUP_NONE, 7.0f, false},          // the precast action answers first
        {SKILL_TEXT_VALUE_DAMAGE_BONUS, POWERUP_NONE, 25.0f, true},  // level table, as a percentage
        {SKILL_TEXT_VALUE_ATTACK_DAMAGE_PLUS_BONUS, POWERUP_NONE, 125.0f, true},
        {SKILL_TEXT_VALUE_MANA, POWERUP_NONE, 0.5f, false},           // per second of a 500 ms period
        {SKILL_TEXT_VALUE_DAMAGE_BONUS, POWERUP_FIRE_DAMAGE, 25.0f, true},
        {SKILL_TEXT_VALUE_DAMAGE_BONUS, POWERUP_RANGE, 0.0f, false}, // not the action's powerup
        {SKILL_TEXT_VALUE_KILL_CHANCE, POWERUP_NONE, 0.0f, false},    // nobody answers
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails,
        // also in the rows where nobody answers.
        bool percent = !c.percent;
        EXPECT_FLOAT_EQ(skill->GetActionValue(c.kind, c.powerup, 0, 0, percent), c.value) << c.kind << " " << c.powerup;
        EXPECT_EQ(percent, c.percent) << c.kind;
    }
}
