// The companion sheet: rows and equipment slots, the disabled sheet of an
// absent companion, the events it follows, its tooltip differences and the
// spending that closing keeps.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/ui/windows/battle/SheetTestTexts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/companion/CCompanion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Opens two inherited members to the tests, so that absence and free points can be set directly
// instead of being played out.
class CSheetTestCompanion : public CCompanion
{
public:
    explicit CSheetTestCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"TestCompanion", true))
    {
        // The hero properties passed to the base are default ones, so the companion mark is set
        // here.
        m_OwnUnitProperties.iscompanion = true;
    }
    using CCompanion::m_ErrandStartTime;
    using CHero::m_AbilityPoints;
};

// Counts how often the layout would fill the sheet; learns skills as the layout does.
class CCompanionTestWindow : public CBattleCompanionWindow
{
public:
    using CBattleCompanionWindow::CBattleCompanionWindow;
    // Counts the fill instead of doing it, so tests can tell from the difference whether an event
    // refreshed the window.
    void UpdateValues() override { ++updates; }
    // Writes the window's own record of learned skills directly, so no skill button or free point
    // is needed.
    void Learn(uint32_t skillId, int32_t levels) { skillLevelsLearned.Set(skillId, levels); }
    int32_t updates = 0;
};

std::u16string CompanionUnits(const C2String& text)
{
    return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// Wraps an expected bonus in 148, the colour the tooltips use for bonuses.
std::u16string CompanionBonus(const char16_t* text)
{
    C2String wrapped(text);
    WrapInColorTag(wrapped, 148);
    return CompanionUnits(wrapped);
}

// Sets up the local hero and a companion of the same player. The window is not told whom to show:
// it finds the companion through the realm user that BecomeRealmUser sets up, so that call has to
// come before Show.
class CompanionSheet : public ::testing::Test
{
protected:
    CompanionSheet()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = new CSheetTestCompanion(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f));
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new CCompanionTestWindow(battle.UseUI(), 26);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CSheetTestCompanion* companion = nullptr;
    CCompanionTestWindow* window = nullptr;
};
} // namespace

// The two mappings are static, so no fixture is needed. They must stay inverse to each other: row
// 2 gives slot 3, and slot 3 gives row 2 again.
TEST(CompanionSheetRows, RowsAreTheCompanionsSixEquipmentSlots)
{
    struct SCase
    {
        int32_t row;
        int32_t slot;
    };
    const SCase cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 10}, {5, 11}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CBattleCompanionWindow::GetEquipSlotOfRow(c.row), c.slot) << "row " << c.row;
        EXPECT_EQ(CBattleCompanionWindow::GetRowOfEquipSlot(c.slot), c.row) << "slot " << c.slot;
    }
    // A row outside 0 to 5 yields 12, which is no equipment slot of the sheet; the reverse mapping
    // answers 12 with -1.
    for (const int32_t row : {6, -1, 12})
        EXPECT_EQ(CBattleCompanionWindow::GetEquipSlotOfRow(row), 12) << "row " << row;
    for (const int32_t slot : {2, 5, 12, -1})
        EXPECT_EQ(CBattleCompanionWindow::GetRowOfEquipSlot(slot), -1) << "slot " << slot;
}

TEST_F(CompanionSheet, AnAbsentCompanionOpensADisabledSheetUntilItReturns)
{
    // Any start time other than 0 stands for a companion that is away. The window still finds it
    // and opens, but with its elements disabled.
    companion->m_ErrandStartTime = 5000;
    window->Show(false);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetCompanion(), companion);
    EXPECT_FALSE(window->AreElementsEnabled());
    window->Refresh(false); // still away
    EXPECT_FALSE(window->AreElementsEnabled());
    // The return alone does not change the window; the next Refresh enables the elements.
    companion->m_ErrandStartTime = 0;
    window->Refresh(false);
    EXPECT_TRUE(window->AreElementsEnabled());

    // Without any companion the sheet opens disabled and stays so.
    window->Hide();
    EXPECT_EQ(window->GetCompanion(), nullptr);
    // Removes the link from the user to the companion, while the companion object itself stays in
    // the battle.
    battle.Control()->GetUsers()[1].m_CompanionId = 0;
    window->Show(false);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(window->AreElementsEnabled());
    window->Refresh(true);
    EXPECT_FALSE(window->AreElementsEnabled());
    // With no companion to change, spending is refused.
    EXPECT_FALSE(window->AddAttributePoints(0, 1));
}

TEST_F(CompanionSheet, OpenSheetFollowsTheCompanionsEvents)
{
    window->Show(false);
    ASSERT_EQ(window->GetCompanion(), companion);
    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        bool refreshes;
    };
    // Events 5 and 23 with the hero's id do not count, while 5 and 17 with the companion's id do.
    // Event 6 refreshes for the hero's id and for 12345 alike, so its parameter does not matter
    // here.
    const SCase cases[] = {
        {5, hero->id, false}, {5, companion->id, true}, {9, 0, true},          {17, companion->id, true},
        {23, hero->id, false}, {6, hero->id, true},     {6, 12345, true},      {16, 0, false},
    };
    for (const SCase& c : cases)
    {
        const int32_t before = window->updates;
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter);
        EXPECT_EQ(window->updates - before, c.refreshes ? 1 : 0) << "event " << c.event << " " << c.parameter;
    }
    // Event 15 closes the window when it carries the companion's id; the hero's id leaves it open.
    CEventHandler::RaiseEvent(static_cast<E2Event>(15), hero->id);
    EXPECT_TRUE(window->IsVisible());
    CEventHandler::RaiseEvent(static_cast<E2Event>(15), companion->id);
    EXPECT_FALSE(window->IsVisible());
    // Event 6 refreshed the open window above, so an unchanged count shows that a closed window no
    // longer follows events.
    const int32_t closed = window->updates;
    CEventHandler::RaiseEvent(static_cast<E2Event>(6), 0);
    EXPECT_EQ(window->updates, closed);
}

TEST_F(CompanionSheet, TooltipsGiveTheCompanionsOwnBonuses)
{
    // Supplies the attribute names and popup texts that the expected strings below are built from.
    CSheetTestTexts texts;
    // Both get luck 14, a bonus base of 14 - 10 = 4. Gold is then 4 x 2 % for the hero and 4 x 1 %
    // for the companion, items 4 x 0.5 % and 4 x 0.25 %, while dodge and critical are equal.
    hero->luck = 14;
    companion->luck = 14;
    companion->willpower = 12;
    auto* sheet = new CBattleCharacterSheetWindow(battle.UseUI(), 18);
    sheet->Show(false);
    window->Show(false);
    // The same luck finds half the gold and items for the companion.
    EXPECT_EQ(CompanionUnits(sheet->GetAttributeTooltip(3)),
              u"Luck: 14 (14 + 0)\ngold " + CompanionBonus(u"+8.0%") + u", items " + CompanionBonus(u"+2.0%") +
                  u", dodge " + CompanionBonus(u"+4") + u", critical " + CompanionBonus(u"+4.0%"));
    EXPECT_EQ(CompanionUnits(window->GetAttributeTooltip(3)),
              u"Luck: 14 (14 + 0)\ngold " + CompanionBonus(u"+4.0%") + u", items " + CompanionBonus(u"+1.0%") +
                  u", dodge " + CompanionBonus(u"+4") + u", critical " + CompanionBonus(u"+4.0%"));
    EXPECT_EQ(CompanionUnits(window->GetAttributeTooltip(2)),
              u"Willpower: 12 (12 + 0)\nresistance " + CompanionBonus(u"+2"));
    // Attribute 5 is unknown and reads as 0 in colour 141, the one for a value equal to its base.
    C2String equal(u"0");
    WrapInColorTag(equal, 141);
    EXPECT_EQ(CompanionUnits(window->GetAttributeText(5)), CompanionUnits(equal));
}

TEST_F(CompanionSheet, SpendingIsUndoneOnceAndKeptOnClose)
{
    companion->m_AbilityPoints = 2;
    window->Show(false);
    // A request is granted whole or not at all: 3 with 2 free points leaves both points unspent.
    EXPECT_FALSE(window->AddAttributePoints(0, 3)); // more than the free points
    EXPECT_EQ(companion->GetAbilityPoints(), 2);
    ASSERT_TRUE(window->AddAttributePoints(0, 1));
    ASSERT_TRUE(window->AddAttributePoints(2, 1));
    EXPECT_EQ(companion->GetAbilityPoints(), 0);
    // The first undo returns both points and empties the record. The second finds nothing to undo;
    // applying it again would give 4 free points and push body below 10.
    for (int32_t undo = 0; undo < 2; ++undo)
    {
        window->UndoAttributeChanges();
        EXPECT_EQ(companion->GetAbilityPoints(), 2) << "undo " << undo;
        EXPECT_EQ(companion->GetBody(true), 10) << "undo " << undo;
        EXPECT_EQ(companion->GetWillpower(true), 10) << "undo " << undo;
        EXPECT_TRUE(window->GetAttributeChanges().IsEmpty());
    }
    ASSERT_TRUE(window->AddAttributePoints(1, 2));
    // Closing also closes the item tooltips, whoever opened them.
    auto* tooltip = new CBattlePropertyPopup(battle.UseUI(), 62);
    tooltip->Show(false);
    // Hide drops the record without reversing it, so dexterity keeps 10 + 2 = 12 and the two
    // points stay spent.
    window->Hide();
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_EQ(window->GetCompanion(), nullptr);
    EXPECT_EQ(companion->GetDexterity(true), 12);
    EXPECT_EQ(companion->GetAbilityPoints(), 0);
    EXPECT_TRUE(window->GetAttributeChanges().IsEmpty());
}

TEST_F(CompanionSheet, SkillsLearnedInTheWindowAreKnown)
{
    window->Learn(7, 1);
    // An entry with 0 levels does not count as learned, just like skill 9, which has no entry at
    // all.
    window->Learn(8, 0);
    EXPECT_TRUE(window->HasLearnedInWindow(7));
    EXPECT_FALSE(window->HasLearnedInWindow(8));
    EXPECT_FALSE(window->HasLearnedInWindow(9));
}
