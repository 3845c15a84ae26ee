// The skill and ability reset windows beside their partner windows: the
// totals against the gold, paying, cancelling, closing together, and the
// companion's reset, charged like the others.
#include "tests/ui/windows/mouse/CompanionTestWorld.h"
#include "app/core/MainWindowState.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"
#include "ui/windows/lair/CBattleResetAbilityWindow.h"
#include "ui/windows/lair/CBattleResetSkillWindow.h"
#include "ui/windows/lair/ResetWindowLayout.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"

#include <gtest/gtest.h>

namespace
{
// Stubbed where the base builds its tree: nothing is built and no icon counts as cleared. Showing,
// hiding, reset mode and ChangeSkillLevel still run the base window's own code, which is what
// these tests rely on.
class CResetTestSkills : public CBattleSkillsWindow
{
public:
    using CBattleSkillsWindow::CBattleSkillsWindow;
    void BuildSkillTree(bool) override {}
    int32_t ClearSkillIcons() override { return 0; }
};

// The same idea for the character sheet: UpdateValues does nothing here, while AddAttributePoints
// and the visibility stay the base window's own.
class CResetTestSheet : public CBattleCharacterSheetWindow
{
public:
    using CBattleCharacterSheetWindow::CBattleCharacterSheetWindow;
    void UpdateValues() override {}
};

void Click(C2Window* window, uint32_t control)
{
    CCompanionTestWorld::Click(window, control);
}

// One hero, one learned skill and the reset windows with their partners, all built in the
// constructor on the same UI. The world is declared first, so it exists before the windows and is
// destroyed after the other members. The tests reach the windows directly through the pointers
// kept here.
class ResetWindows : public ::testing::Test
{
protected:
    ResetWindows()
    {
        skill = w.battle.AddSkill(u"slash");
        spell = w.battle.Learn(w.hero, skill);
        spell->learned = true;
        // Level 3 leaves room for the two steps taken back by TakeBackTwoLevels. Tests that loop
        // set it again at the start of a pass, because a paid reset leaves the lowered level in
        // place.
        spell->level = 3;
        w.hero->m_Level = 10;
        w.hero->m_SkillPoints = 10;
        // In their layouts' groups, as the game builds them: open windows close with their partners.
        skills = new CResetTestSkills(w.battle.UseUI(), 22);
        skills->SetWindowGroup(1);
        sheet = new CResetTestSheet(w.battle.UseUI(), 18);
        sheet->SetWindowGroup(0);
        skillReset = new CBattleResetSkillWindow(w.battle.UseUI(), 34);
        abilityReset = new CBattleResetAbilityWindow(w.battle.UseUI(), 35);
        // The same class as the hero's window, told apart by its id: 35 charges for the attribute
        // points taken back, 36 for the companion's reset.
        companionReset = new CBattleResetAbilityWindow(w.battle.UseUI(), 36);
        companionWindow = new CBattleCompanionWindow_Win(w.battle.UseUI(), 26);
    }
    // Two levels of slash taken back in reset mode.
    void TakeBackTwoLevels()
    {
        // Showing the reset window alone must bring up the skills window in reset mode; the steps
        // below are then made in that partner window.
        skillReset->Show(false);
        ASSERT_TRUE(skills->IsVisible());
        ASSERT_TRUE(skills->IsResetMode());
        skills->ChangeSkillLevel(skill->id, false);
        skills->ChangeSkillLevel(skill->id, false);
        // The steps were made in the skills window, so the costs are refreshed by hand before a
        // test reads the total or the state of the Reset button.
        skillReset->UpdateCosts();
    }
    void TakeBackThreePoints()
    {
        // Set before the window opens, so 13 is the value an unpaid closing has to bring back.
        // Attribute 0 is body: three steps of -1 lead to 10, the value left after a paid reset.
        w.hero->body = 13;
        abilityReset->Show(false);
        ASSERT_TRUE(sheet->IsVisible());
        for (int32_t n = 0; n < 3; ++n)
            ASSERT_TRUE(sheet->AddAttributePoints(0, -1));
        abilityReset->UpdateCosts();
    }

    CCompanionTestWorld w;
    C2Skill* skill = nullptr;
    C2Spell* spell = nullptr;
    CResetTestSkills* skills = nullptr;
    CResetTestSheet* sheet = nullptr;
    CBattleResetSkillWindow* skillReset = nullptr;
    CBattleResetAbilityWindow* abilityReset = nullptr;
    CBattleResetAbilityWindow* companionReset = nullptr;
    CBattleCompanionWindow_Win* companionWindow = nullptr;
};
// The windows built with the gamepad layouts switched on.
class CResetPadSwitch
{
public:
    // The flag is global, so it is cleared again in the destructor and the mouse tests that follow
    // build their usual layouts.
    CResetPadSwitch() { g_bGamepadEnabled = true; }
    ~CResetPadSwitch() { g_bGamepadEnabled = false; }
    CResetPadSwitch(const CResetPadSwitch&) = delete;
    CResetPadSwitch& operator=(const CResetPadSwitch&) = delete;
};

// The order of the bases matters: the switch is constructed before ResetWindows, whose constructor
// builds the windows and so finds the flag already on. Destruction runs the other way round, and
// the flag goes off after the fixture is gone.
class ResetWindowsPad : private CResetPadSwitch, public ResetWindows
{
protected:
    void Press(uint64_t button)
    {
        const bool off = false;
        w.battle.UseUI()->HandleInput(266, button, 0, &off, &off, &off);
        w.battle.UseUI()->HandleInput(267, button, 0, &off, &off, &off);
    }
};
} // namespace

TEST_F(ResetWindowsPad, CloseResetAndCancelAreGlyphsOnThePadsButtons)
{
    using namespace reset_window;
    constexpr uint64_t kResetPadA = 17;
    constexpr uint64_t kResetPadB = 16;
    for (C2Window* window : std::initializer_list<C2Window*>{skillReset, abilityReset, companionReset})
    {
        // In step with the controls below: Close and Cancel share code 16 (B), Reset has 17 (A).
        // The cast also proves that the pad's button class was built, not the mouse one.
        const int32_t glyphs[3] = {16, 17, 16};
        const uint32_t controls[3] = {kClose, kReset, kCancel};
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* glyph = dynamic_cast<C2UI_XBOXButton*>(window->ElementAt(controls[i]));
            ASSERT_NE(glyph, nullptr) << controls[i];
            EXPECT_EQ(glyph->GetGlyphCode(), glyphs[i]);
        }
    }
    // A pays the steps taken back.
    w.SetGold(5000);
    TakeBackTwoLevels();
    // Read after the steps back, so the check below shows that paying keeps the lowered level. The
    // gold goes from 5000 to 3000: two steps at 1000.
    const int32_t taken = spell->level;
    Press(kResetPadA);
    EXPECT_FALSE(skillReset->IsVisible());
    EXPECT_EQ(spell->level, taken);
    EXPECT_EQ(w.profile->GetGold(), 3000);
    // B closes and takes the steps back unpaid.
    spell->level = 3;
    TakeBackTwoLevels();
    // Unlike the first click on Cancel in the mouse layout, which keeps the windows open while
    // steps are pending, B closes both at once.
    Press(kResetPadB);
    EXPECT_FALSE(skillReset->IsVisible());
    EXPECT_FALSE(skills->IsVisible());
    EXPECT_EQ(spell->level, 3);
    EXPECT_EQ(w.profile->GetGold(), 3000);
}

TEST_F(ResetWindows, SkillResetIsPaidOnlyWhenTheGoldCoversTheTotal)
{
    using namespace reset_window;
    // Either side of the border: two steps cost 2 x 1000 = 2000, so 1999 is one short and 2000
    // pays exactly, leaving 0.
    for (const int32_t gold : {1999, 2000})
    {
        SCOPED_TRACE(gold);
        spell->level = 3;
        w.SetGold(gold);
        TakeBackTwoLevels();
        const int32_t taken = spell->level;
        EXPECT_EQ(CCompanionTestWorld::TextOf(skillReset, kTotal), u"2000");
        EXPECT_EQ(CCompanionTestWorld::TextOf(skillReset, kPrice), u"1000");
        EXPECT_EQ(CCompanionTestWorld::Enabled(skillReset, kReset), gold >= 2000);
        // Clicked in both passes, also when the button is disabled: the windows close either way,
        // and only the level and the gold tell a paid reset from a refused one.
        Click(skillReset, kReset);
        EXPECT_FALSE(skillReset->IsVisible());
        EXPECT_FALSE(skills->IsVisible());
        // Below the total the click finds the gold short again and takes the steps back.
        EXPECT_EQ(spell->level, gold >= 2000 ? taken : 3);
        EXPECT_EQ(w.profile->GetGold(), gold >= 2000 ? 0 : gold);
    }
}

TEST_F(ResetWindows, SkillResetCancelEscapeAndClosings)
{
    using namespace reset_window;
    struct SCase
    {
        const char* name;
        // Picks the branch of the switch below; 4 is handled by its default.
        int32_t action; // 0 Cancel, 1 Escape, 2 the skills window closes, 3 vendor shown, 4 hero walks away
        bool open;      // both windows still open
    };
    const SCase cases[] = {
        {"cancel with pending steps", 0, true},
        {"escape", 1, false},
        {"skills window closed by its own button", 2, false},
        {"vendor shown", 3, false},
        {"hero walks away", 4, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        spell->level = 3;
        w.SetGold(5000);
        TakeBackTwoLevels();
        switch (c.action)
        {
        case 0: Click(skillReset, kCancel); break;
        case 1: EXPECT_TRUE(skillReset->OnEscape()); break;
        // Closes the partner, not the reset window: the reset window has to follow and give the
        // steps back.
        case 2: skills->Hide(); break;
        // Raised as a general event rather than called on the window, so the case also covers that
        // the reset window listens for it. The same goes for event 22 below.
        case 3: CEventHandler::RaiseEvent(static_cast<E2Event>(51), 28); break;
        default: CEventHandler::RaiseEvent(static_cast<E2Event>(22), 0); break;
        }
        EXPECT_EQ(skillReset->IsVisible(), c.open);
        EXPECT_EQ(skills->IsVisible(), c.open);
        EXPECT_EQ(spell->level, 3); // nothing was paid: every step came back
        EXPECT_EQ(w.profile->GetGold(), 5000);
        if (c.open)
        {
            // The first Cancel only undid the pending steps, so the total is back to 0; with
            // nothing pending, the second one closes both windows.
            EXPECT_EQ(CCompanionTestWorld::TextOf(skillReset, kTotal), u"0");
            Click(skillReset, kCancel);
            EXPECT_FALSE(skillReset->IsVisible());
            EXPECT_FALSE(skills->IsVisible());
        }
    }
    // With nothing taken back Reset closes both and charges nothing.
    skillReset->Show(false);
    Click(skillReset, kReset);
    EXPECT_FALSE(skillReset->IsVisible());
    EXPECT_FALSE(skills->IsVisible());
    EXPECT_EQ(w.profile->GetGold(), 5000);
}

TEST_F(ResetWindows, AutosavesAreRefusedWhileOpen)
{
    for (CEventHandler* window : std::initializer_list<CEventHandler*>{skillReset, abilityReset})
    {
        bool allowed = true;
        // The handlers answer through the bool behind the pointer. It starts as true and stays so
        // while the windows are closed, so the false after Show comes from the second raise.
        CEventHandler::RaiseEvent(static_cast<E2Event>(46), 0, &allowed);
        EXPECT_TRUE(allowed);
        dynamic_cast<C2Window*>(window)->Show(false);
        CEventHandler::RaiseEvent(static_cast<E2Event>(46), 0, &allowed);
        EXPECT_FALSE(allowed);
        // Hidden before the next round, whose first raise expects no open window to refuse.
        dynamic_cast<C2Window*>(window)->Hide();
    }
}

TEST_F(ResetWindows, AbilityResetChargesThePointsTakenBack)
{
    using namespace reset_window;
    struct SCase
    {
        const char* name;
        int32_t gold;
        // Differs from gold in the last case only: the button is enabled at 1500, then the gold
        // drops without a refresh of the costs.
        int32_t goldAtClick;
        bool enabled;
        int32_t body;
        int32_t goldAfter;
    };
    const SCase cases[] = {
        {"gold 1499", 1499, 1499, false, 13, 1499},
        {"gold 1500", 1500, 1500, true, 10, 0},
        {"gold falls to 1499 before the click", 1500, 1499, true, 13, 1499},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        w.SetGold(1500);
        // A paid pass may leave free points behind; each pass starts without them.
        w.hero->m_AbilityPoints = 0;
        TakeBackThreePoints();
        w.SetGold(c.gold);
        // TakeBackThreePoints refreshed the costs at 1500 gold, so they are refreshed again for
        // the gold of this case. The total stays 3 x 500 = 1500.
        abilityReset->UpdateCosts();
        EXPECT_EQ(CCompanionTestWorld::TextOf(abilityReset, kTotal), u"1500");
        EXPECT_EQ(CCompanionTestWorld::Enabled(abilityReset, kReset), c.enabled);
        // No UpdateCosts after this: the button keeps its old state, and the click itself has to
        // compare the gold again. At 1499 it charges nothing and body returns to 13.
        w.SetGold(c.goldAtClick);
        Click(abilityReset, kReset);
        EXPECT_FALSE(abilityReset->IsVisible());
        EXPECT_FALSE(sheet->IsVisible());
        EXPECT_EQ(w.hero->body, c.body);
        EXPECT_EQ(w.profile->GetGold(), c.goldAfter);
    }
}

TEST_F(ResetWindows, AbilityResetCancelTwiceAndEscape)
{
    using namespace reset_window;
    w.SetGold(5000);
    TakeBackThreePoints();
    // The first Cancel puts the three points back and leaves both windows open; the second finds
    // nothing pending and closes them. Escape, further down, does both in one step.
    Click(abilityReset, kCancel);
    EXPECT_TRUE(abilityReset->IsVisible());
    EXPECT_TRUE(sheet->IsVisible());
    EXPECT_EQ(w.hero->body, 13);
    Click(abilityReset, kCancel);
    EXPECT_FALSE(abilityReset->IsVisible());
    EXPECT_FALSE(sheet->IsVisible());

    TakeBackThreePoints();
    EXPECT_TRUE(abilityReset->OnEscape());
    EXPECT_FALSE(abilityReset->IsVisible());
    EXPECT_FALSE(sheet->IsVisible());
    EXPECT_EQ(w.hero->body, 13);
    EXPECT_EQ(w.profile->GetGold(), 5000);
}

TEST_F(ResetWindows, CompanionResetIsChargedAndGated)
{
    using namespace reset_window;
    struct SCase
    {
        const char* name;
        int32_t gold;
        bool withCompanion;
        // Follows the gold alone: without a companion the button is still enabled at 5000, but the
        // click neither resets nor charges.
        bool enabled;
        bool reset;
        int32_t goldAfter;
    };
    const SCase cases[] = {
        {"gold 4999", 4999, true, false, false, 4999},
        {"gold 5000", 5000, true, true, true, 0},
        {"no companion", 5000, false, true, false, 5000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        w.SetGold(c.gold);
        // 0 stands for no companion. The id is set in each pass because the last case clears it.
        w.battle.Control()->GetUsers()[1].m_CompanionId = c.withCompanion ? static_cast<int32_t>(w.companion->id) : 0;
        C2Spell* pet = w.Spell(0);
        pet->learned = true;
        // Set again in each pass, as the paid one resets the spell.
        pet->level = 3;
        companionReset->Show(false);
        // A fixed total, with the coin of the single price hidden, unlike the hero's windows,
        // where the total grows with the steps taken back.
        EXPECT_EQ(CCompanionTestWorld::TextOf(companionReset, kTotal), u"5000");
        EXPECT_FALSE(CCompanionTestWorld::Shown(companionReset, kPriceCoin));
        EXPECT_EQ(CCompanionTestWorld::Enabled(companionReset, kReset), c.enabled);
        if (c.withCompanion)
        {
            EXPECT_TRUE(companionWindow->IsVisible());
            EXPECT_EQ(companionWindow->GetTab(), 2);
        }
        Click(companionReset, kReset);
        EXPECT_FALSE(companionReset->IsVisible());
        EXPECT_FALSE(companionWindow->IsVisible());
        // True while the spell is untouched, so it must be false exactly in the case that pays.
        EXPECT_EQ(pet->learned && pet->level == 3, !c.reset);
        EXPECT_EQ(w.profile->GetGold(), c.goldAfter);
    }
    // Escape and the close icon close it too.
    companionReset->Show(false);
    Click(companionReset, kClose);
    EXPECT_FALSE(companionReset->IsVisible());
}
