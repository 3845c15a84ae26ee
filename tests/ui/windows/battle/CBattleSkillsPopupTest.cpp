// The skill tooltip: its placement, the next-level block, the level line and
// values of an unlearned skill, and the mouse-action lines by caller.
#include "app/core/MainWindowState.h"
#include "foundation/C2ConstArray.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Opens the skill popup for a hero in a battle fixture and reads back what it shows: element
// visibility and text, value flags, anchor and mouse lines. The fixture's helpers turn an element
// index into a live element, so the tests can name elements by index. A test sets up the skill or
// spell, calls ShowSpell or ShowSkillById, and then reads the result. The placement test needs no
// popup because PlaceFor is static. The global gamepad flag outlives a test, so the fixture resets
// it before and after.
std::u16string SkillsPopupTestAction(const char16_t* name)
{
    return std::u16string(u"Battle.GUI.SkillsWindow.ClickActions.") + name;
}

class SkillsPopup : public ::testing::Test
{
protected:
    SkillsPopup()
    {
        // Constants are registered and the gamepad flag cleared before the popup exists, so each
        // test starts from the same global state.
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        popup = new CBattleSkillsPopup(battle.UseUI(), 64);
        battle.Battle()->AddWindow(popup);
    }
    // The mouse-line test turns the flag on, and a fatal failure there would otherwise leave it on
    // for later tests.
    ~SkillsPopup() override { g_bGamepadEnabled = false; }

    // The manager maps a key made of the window id and the index to an element id. An index
    // without an id gives null instead of a lookup with kNoElementId.
    C2UIElement* Element(uint32_t index) const
    {
        C2UI* manager = popup->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(popup->GetWindowId(), index));
        return id == kNoElementId ? nullptr : popup->FindElement(id);
    }
    // A missing element counts as hidden, so EXPECT_FALSE(Shown(n)) also passes when nothing is
    // registered at n.
    bool Shown(uint32_t index) const
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }
    // A missing element and a null text both read as an empty string, so comparisons never build a
    // string from null.
    std::u16string Text(uint32_t index) const
    {
        C2UIElement* element = Element(index);
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return text != nullptr ? text : u"";
    }
    std::vector<std::u16string> Lines() const
    {
        std::vector<std::u16string> lines;
        for (const C2String& line : popup->GetMouseLines())
            lines.emplace_back(UnitsOf(line));
        return lines;
    }

    CBattleFixture battle;
    CHero* hero = nullptr;
    CBattleSkillsPopup* popup = nullptr;
    C2Point at{900, 500};
    // An empty list leaves the popup to choose its own mouse lines; a filled one replaces them.
    A2Array<C2String> none;
};
} // namespace

// The expected values fit a box 316 wide, centred vertically on the point, on a 1920 x 1080
// screen. Row one: 500 - 316 = 184, and 1000 - 150 = 850 would end at 1150, so y becomes 1080 -
// 300 = 780. Row three: x stops at 1920 - 316 = 1604.
TEST(SkillsPopupPlacement, OpensLeftOfThePointInsideTheScreen)
{
    struct SCase
    {
        C2Point position;
        int32_t height;
        C2Point expected;
    };
    const SCase cases[] = {
        {{500, 1000}, 300, {184, 780}}, // bottom-aligned
        {{200, 500}, 300, {0, 350}},    // centred, clamped at the left
        {{2400, 100}, 400, {1604, 0}},  // clamped at the right and the top
        {{900, 929}, 300, {584, 779}},  // the centre still fits
    };
    for (const SCase& c : cases)
    {
        const C2Point placed = CBattleSkillsPopup::PlaceFor(c.position, c.height);
        EXPECT_EQ(placed.x, c.expected.x) << c.position.x << "," << c.position.y;
        EXPECT_EQ(placed.y, c.expected.y) << c.position.x << "," << c.position.y;
    }
}

// The stored level counts from 0 and the line shows one more: stored 4 reads 5/5. At the maximum
// the next-level elements 40 and 41 stay hidden even when the caller asks for them.
TEST_F(SkillsPopup, NextLevelBlockOnlyBelowTheMaximum)
{
    C2Skill* skill = battle.AddSkill(u"slash");
    skill->category = SKILL_CATEGORY_MELEE;
    C2Spell* spell = battle.Learn(hero, skill);
    spell->learned = true;
    struct SCase
    {
        int32_t storedLevel;
        bool showNextLevel;
        bool nextShown;
        const char16_t* levelLine;
    };
    // Without a class table the maximum is 5.
    const SCase cases[] = {{4, true, false, u"Battle.Gui.SkillsWindow.level 5/5"},
                           {1, true, true, u"Battle.Gui.SkillsWindow.level 2/5"},
                           {1, false, false, u"Battle.Gui.SkillsWindow.level 2/5"}};
    for (const SCase& c : cases)
    {
        spell->level = c.storedLevel;
        popup->ShowSpell(hero, spell, &at, 22, 17, c.showNextLevel, false, none);
        EXPECT_TRUE(popup->IsVisible());
        // The flags are the same in the three rows, so neither the level nor the next-level
        // request affects them.
        EXPECT_EQ(popup->GetValueFlags(), 676u);
        EXPECT_EQ(Shown(40), c.nextShown) << c.storedLevel;
        EXPECT_EQ(Shown(41), c.nextShown) << c.storedLevel;
        EXPECT_EQ(Text(3), c.levelLine);
        EXPECT_EQ(Text(4), u"Skills.common.Active");
        EXPECT_EQ(Text(5), u"Skills.common.Melee");
        EXPECT_FALSE(Shown(6));
        EXPECT_TRUE(Shown(15));
        EXPECT_FALSE(Shown(17));
    }
}

// The spell is never learned here, so the level line reads 0/5 instead of stored level plus one.
TEST_F(SkillsPopup, UnlearnedSkillAtTheTrainerShowsGreyLevelAndGoldCost)
{
    C2Skill* skill = battle.AddSkill(u"fireball");
    skill->goldCost = 300;
    popup->ShowSkillById(hero, skill, &at, 30, 17, true, true, none);
    EXPECT_EQ(popup->GetValueFlags(), 2980u);
    C2String grey(u"Battle.Gui.SkillsWindow.level 0/5");
    // The expected text goes through the same colour wrapper, so the comparison covers the tag as
    // well as the words.
    WrapInColorTag(grey, 50);
    EXPECT_EQ(Text(3), UnitsOf(grey));
    bool goldLine = false;
    // The row of the cost line is not fixed, so elements 19 to 39 are searched for one that is
    // visible and holds the text.
    for (uint32_t index = 19; index <= 39; ++index)
        goldLine = goldLine || (Shown(index) && Text(index).find(u"Skills.Common.GoldCost") != std::u16string::npos);
    EXPECT_TRUE(goldLine);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{SkillsPopupTestAction(u"ToLearn")});
    EXPECT_TRUE(Shown(62));
    EXPECT_TRUE(Shown(63));
    EXPECT_EQ(Text(63), SkillsPopupTestAction(u"ToLearn"));
    EXPECT_FALSE(Shown(64));
    // From the bag of skills without a trainer the cost is in skill points.
    popup->ShowSkillById(hero, skill, &at, 22, 17, true, false, none);
    // Against 2980 two bits change: 2048 is cleared and 1024 is set. The other bits stay the same.
    EXPECT_EQ(popup->GetValueFlags(), 1956u);
}

TEST_F(SkillsPopup, MouseLinesFollowTheCallerAndTheKind)
{
    struct SCase
    {
        int32_t window;
        ESkillCategory category;
        EActivationType activation;
        bool gamepad;
        std::vector<std::u16string> lines;
        const char16_t* firstKind;
    };
    // Rows three to five each change one thing from row one, the gamepad, the category or the
    // calling window, and each change alone empties the mouse lines.
    const SCase cases[] = {
        {22, SKILL_CATEGORY_AURA, ACTIVATION_PASSIVE, false,
         {SkillsPopupTestAction(u"ToSetFirstSlotPassive"), SkillsPopupTestAction(u"ToSetSecondSlotPassive")},
         u"Skills.common.Passive"},
        {26, SKILL_CATEGORY_BUFF, ACTIVATION_ACTIVE, false,
         {SkillsPopupTestAction(u"ToSetFirstSlotActive"), SkillsPopupTestAction(u"ToSetSecondSlotActive")},
         u"Skills.common.Active"},
        {22, SKILL_CATEGORY_AURA, ACTIVATION_PASSIVE, true, {}, u"Skills.common.Passive"},
        {22, SKILL_CATEGORY_MAGIC, ACTIVATION_PASSIVE, false, {}, u"Skills.common.Passive"},
        {61, SKILL_CATEGORY_AURA, ACTIVATION_PASSIVE, false, {}, u"Skills.common.Passive"},
    };
    C2Skill* skill = battle.AddSkill(u"aura");
    for (const SCase& c : cases)
    {
        // The flag has to be set before the popup is shown, because the lines are built for the
        // input device in use.
        g_bGamepadEnabled = c.gamepad;
        skill->category = c.category;
        skill->activationType = c.activation;
        popup->ShowSkillById(hero, skill, &at, c.window, 17, false, false, none);
        EXPECT_EQ(Lines(), c.lines) << c.window << " " << c.category;
        EXPECT_EQ(Text(4), c.firstKind);
        EXPECT_FALSE(Shown(5));
        // Auras and buffs show elements 16 and 17 and hide 14; the magic row does the reverse.
        const bool perk = c.category == SKILL_CATEGORY_AURA || c.category == SKILL_CATEGORY_BUFF;
        EXPECT_EQ(Shown(16), perk);
        EXPECT_EQ(Shown(17), perk);
        EXPECT_EQ(Shown(14), !perk);
        EXPECT_EQ(Shown(62), !c.lines.empty());
    }
    // Lines the caller gives are shown as they are.
    g_bGamepadEnabled = false;
    A2Array<C2String> given;
    given.Add(C2String(u"own line"));
    // Anchor 36 replaces the 17 of the earlier calls, so the check below cannot pass on a leftover
    // value.
    popup->ShowSkillById(hero, skill, &at, 22, 36, false, false, given);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"own line"});
    EXPECT_EQ(popup->GetAnchor(), 36u);
    // Nothing happens for a null skill or spell.
    popup->Hide();
    popup->ShowSkillById(hero, nullptr, &at, 22, 17, false, false, none);
    popup->ShowSpell(hero, nullptr, &at, 22, 17, false, false, none);
    EXPECT_FALSE(popup->IsVisible());
}
