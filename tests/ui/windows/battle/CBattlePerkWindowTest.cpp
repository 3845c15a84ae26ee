// The perk window: which levels are listed, learning with and without the
// question, taking back within one opening, the marks of new levels, and
// the page of fifteen rows.
#include "ui/windows/lair/CBattlePerkWindow.h"

#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/GameEvents.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "tests/profile/deeds/DeedTestWorld.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/WindowIds.h"
#include "ui/windows/lair/CBattleTutorialWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace perk_window_test
{
using Perks = CBattlePerkWindow;
using Level = CBattlePerkWindow::SPerkLevel;

// Drives the perk window inside a test battle and checks its lists, the perk points, row states
// and marks after each step. Tests define perks in the deed store, open the window, then call a
// handler directly or send a message to a control. Window, deeds and character state are shared
// within a test: learning takes a point from the state, and progress on a deed changes the lists.
// Show and Hide bound one opening, and both undoing and the marks depend on it, so their order
// matters.
class PerkWindow : public DeedTestWorld
{
protected:
    // The base world comes first because its battle supplies the UI for both windows. The window
    // joins the battle before a test starts, as one test expects marks before the window is ever
    // shown.
    void SetUp() override
    {
        DeedTestWorld::SetUp();
        C2UI* ui = battle.UseUI();
        box = new C2MsgBoxWindow(ui, WindowId::MessageBox);
        window = new Perks(ui, WindowId::BattlePerk);
        battle.Battle()->AddWindow(window);
    }

    // A perk of one level per threshold; a level with an action asks first.
    void Perk(Key key, const char16_t* id, const std::vector<int32_t>& levels, int32_t progress, bool action = false)
    {
        A2Array<int32_t> thresholds;
        A2Array<CBadassManager::CBadassReward> rewards;
        for (int32_t level : levels)
        {
            thresholds.Add(level);
            CBadassManager::CBadassReward reward;
            reward.Kind = 2;
            if (action)
            {
                CBadassManager::SBadassRewardAction points;
                points.Kind = 2; // ability points
                points.Value = 1.0f;
                reward.Actions.Add(points);
            }
            rewards.Add(reward);
        }
        deeds->Define(C2String(id), key, thresholds, 0, rewards, true, false);
        // A level with threshold 0 counts as reached at progress 0, which is how the tests get a
        // perk listed at once.
        deeds->SetProgress(key, progress);
    }

    // Reads a row's state through the generic property call, which writes into the last argument.
    // The tests rely on 2 for the selected row, 0 for a learned row that can be taken back and 1
    // for a learned row that is locked.
    uint64_t State(uint32_t control) const
    {
        uint64_t state = 0;
        window->ElementAt(control)->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &state);
        return state;
    }
    bool Shown(uint32_t control) const { return window->ElementAt(control)->IsVisible(); }
    // Calls the handler itself with the key its control would pass, so the wiring from control to
    // handler is not exercised here; the test of rows, wheel and close button does that through
    // DispatchMessage.
    void Click(void (Perks::*handler)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t), uint32_t control)
    {
        (window->*handler)(MakeControlKey(WindowId::BattlePerk, control), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }

    C2MsgBoxWindow* box = nullptr;
    Perks* window = nullptr;
};
} // namespace perk_window_test

using namespace perk_window_test;

TEST_F(PerkWindow, FifteenLevelsFitAPageAndTheSixteenthBringsTheSlider)
{
    struct Case
    {
        int32_t available;
        bool slider;
    };
    // Takes both sides of the page limit: 15 levels fill the rows with nothing to scroll, 16 leave
    // one over.
    for (const Case& c : {Case{15, false}, Case{16, true}})
    {
        deeds->Clear();
        for (int32_t i = 0; i < c.available; ++i)
            Perk(Key{0, static_cast<uint32_t>(i)}, u"perk", {0}, 0);
        window->Show(false);
        ASSERT_EQ(window->GetAvailable().GetCount(), c.available);
        EXPECT_EQ(Shown(Perks::kSlider), c.slider) << c.available;
        EXPECT_TRUE(Shown(Perks::kFirstAvailableRow + 14));
        if (c.slider)
        {
            float bound = 0.0f;
            window->ElementAt(Perks::kSlider)->GetProperty(UIProp::GetMaximum, &bound, nullptr, 0, nullptr);
            // The maximum is the number of levels past the page, 16 - 15 = 1, so one wheel step
            // already reaches the end.
            EXPECT_EQ(bound, 1.0f);
            window->ForwardWheel(MakeControlKey(WindowId::BattlePerk, Perks::kListArea), UIMSG_WHEEL_DOWN, 0.0f,
                                 nullptr, 0);
            EXPECT_EQ(window->GetScroll(), 1);
        }
        window->Hide();
    }
}

TEST_F(PerkWindow, AModifierOnlyLevelIsLearnedAtOnceAndTakenBackOnlyInTheSameOpening)
{
    Perk(Key{0, 2}, u"precise", {0}, 0);
    state->perkPoints = 1;
    window->Show(false);
    EXPECT_EQ(State(Perks::kFirstAvailableRow), 2u); // the first row is selected
    Click(&Perks::OnLearnButton, Perks::kLearnButton);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(state->perkPoints, 0);
    ASSERT_EQ(window->GetLearned().GetCount(), 1);
    EXPECT_TRUE(window->GetAvailable().IsEmpty());
    EXPECT_EQ(State(Perks::kFirstLearnedRow), 0u); // undoable

    Click(&Perks::OnRowClick, Perks::kFirstLearnedRow);
    EXPECT_FALSE(window->IsAvailableMode());
    EXPECT_EQ(State(Perks::kFirstLearnedRow), 2u);
    // The same button works both ways: with a learned row selected it takes the level back,
    // returns the point and puts the window back in available mode.
    Click(&Perks::OnLearnButton, Perks::kLearnButton);
    EXPECT_EQ(state->perkPoints, 1);
    EXPECT_TRUE(window->GetLearned().IsEmpty());
    EXPECT_EQ(window->GetAvailable().GetCount(), 1);
    EXPECT_TRUE(window->IsAvailableMode());

    window->OnRowDoubleClick(MakeControlKey(WindowId::BattlePerk, Perks::kFirstAvailableRow), UIMSG_LEFT_DOUBLE_CLICK,
                             0.0f, nullptr, 0);
    ASSERT_EQ(window->GetLearned().GetCount(), 1);
    // Reopening ends the span for undoing. The row now reads 1 instead of 0, a click no longer
    // selects it, and a double click leaves both the list and the points as they were.
    window->Hide();
    window->Show(false);
    EXPECT_EQ(State(Perks::kFirstLearnedRow), 1u);
    Click(&Perks::OnRowClick, Perks::kFirstLearnedRow);
    EXPECT_TRUE(window->IsAvailableMode());
    window->OnRowDoubleClick(MakeControlKey(WindowId::BattlePerk, Perks::kFirstLearnedRow), UIMSG_LEFT_DOUBLE_CLICK,
                             0.0f, nullptr, 0);
    EXPECT_EQ(window->GetLearned().GetCount(), 1);
    EXPECT_EQ(state->perkPoints, 0);
}

TEST_F(PerkWindow, TheAnswerLearnsTheLevelThatWasAskedAbout)
{
    const Key asked{22, 5};
    const Key later{22, 1}; // listed before the asked one once reached
    Perk(asked, u"asked", {0}, 0, true);
    Perk(later, u"later", {10}, 0, true);
    state->perkPoints = 1;
    window->Show(false);
    ASSERT_EQ(window->GetAvailable().GetCount(), 1);
    Click(&Perks::OnLearnButton, Perks::kLearnButton);
    ASSERT_TRUE(box->IsVisible());
    EXPECT_EQ(box->GetText(), C2String(GetText(u"Battle.GUI.PerkWindow.CantBeUndone")));

    // The new level sorts to index 0, where the asked one was. If the answer went by row instead
    // of by the remembered level, it would learn the wrong perk.
    deeds->AddProgress(later, 10); // a level reached while the question is open
    ASSERT_EQ(window->GetAvailable()[0], Level(later, 0));
    box->OnAnswer(true);
    ASSERT_EQ(window->GetLearned().GetCount(), 1);
    EXPECT_EQ(window->GetLearned()[0], Level(asked, 0));
    EXPECT_EQ(window->GetAvailable()[0], Level(later, 0));
    EXPECT_EQ(state->perkPoints, 0);
    EXPECT_EQ(State(Perks::kFirstLearnedRow), 1u); // a level with actions is never undoable

    // A no changes nothing.
    state->perkPoints = 1;
    Click(&Perks::OnLearnButton, Perks::kLearnButton);
    box->OnAnswer(false);
    EXPECT_EQ(window->GetLearned().GetCount(), 1);
    EXPECT_EQ(state->perkPoints, 1);
}

TEST_F(PerkWindow, AHardcoreCharacterNeverSeesSecondChance)
{
    Perk(Key{0, 1}, u"second_chance", {0}, 0);
    Perk(Key{0, 2}, u"precise", {0}, 0);
    state->perkPoints = 1;
    window->Show(false);
    ASSERT_EQ(window->GetAvailable().GetCount(), 2);
    // Learned while the character is still ordinary, so the later rebuild has to drop the perk
    // from the learned list as well as keep it out of the available one.
    Click(&Perks::OnLearnButton, Perks::kLearnButton); // second_chance comes first
    ASSERT_EQ(window->GetLearned().GetCount(), 1);

    state->hardcore = true;
    // Setting the flag is a plain field write that tells the window nothing, so the lists are
    // rebuilt by hand.
    window->Rebuild();
    ASSERT_EQ(window->GetAvailable().GetCount(), 1);
    EXPECT_EQ(window->GetAvailable()[0].first, (Key{0, 2}));
    EXPECT_TRUE(window->GetLearned().IsEmpty());
}

TEST_F(PerkWindow, ALevelReachedWhileClosedIsMarkedUntilHovered)
{
    const Key key{22, 1};
    Perk(key, u"body", {10, 20}, 0);
    // Progress 10 reaches the first of two levels before the window has been shown; the second, at
    // 20, stays out, hence one mark and no marker on the next row.
    deeds->AddProgress(key, 10);
    EXPECT_EQ(window->GetNewMarks().GetCount(), 1);
    window->Show(false);
    EXPECT_TRUE(Shown(Perks::kFirstMarker));
    EXPECT_FALSE(Shown(Perks::kFirstMarker + 1));

    window->OnRowHover(MakeControlKey(WindowId::BattlePerk, Perks::kFirstAvailableRow), UIMSG_MOUSE_ENTER, 0.0f,
                       nullptr, 0);
    EXPECT_FALSE(Shown(Perks::kFirstMarker));
    EXPECT_TRUE(window->GetNewMarks().IsEmpty());

    // Closing drops the marks too.
    deeds->AddProgress(key, 10);
    EXPECT_EQ(window->GetNewMarks().GetCount(), 1);
    window->Hide();
    EXPECT_TRUE(window->GetNewMarks().IsEmpty());
}

TEST_F(PerkWindow, TheRowsTheWheelAndTheCloseButtonReachTheirHandlers)
{
    for (int32_t i = 0; i < 16; ++i)
        Perk(Key{0, static_cast<uint32_t>(i)}, i == 1 ? u"second" : u"perk", {0}, 0);
    state->perkPoints = 1;
    window->Show(false);
    struct Case
    {
        uint32_t control;
        EUIMsgType message;
        int32_t scroll;
        int32_t row;
        int32_t learned;
    };
    const Case cases[] = {
        {Perks::kFirstAvailableRow + 3, UIMSG_WHEEL_DOWN, 1, 0, 0},
        {Perks::kListArea, UIMSG_WHEEL_UP, 0, 0, 0},
        {Perks::kFirstAvailableRow + 1, UIMSG_LEFT_CLICK, 0, 1, 0},
        {Perks::kBackground, UIMSG_LEFT_CLICK, 0, 0, 0},
        {Perks::kFirstAvailableRow + 1, UIMSG_LEFT_DOUBLE_CLICK, 0, 1, 1},
    };
    // The cases run in order on one window and each builds on the last: scroll goes 1, then 0, and
    // the background click moves the selection from row 1 back to 0. The double click then spends
    // the single point.
    for (const Case& c : cases)
    {
        // Sent through the element, so a handler bound to the wrong control or message fails here
        // even if it works when called directly.
        window->ElementAt(c.control)->DispatchMessage(nullptr, c.message, 0.0f, nullptr, 0);
        EXPECT_EQ(window->GetScroll(), c.scroll) << c.control << " " << c.message;
        EXPECT_EQ(window->GetSelectedRow(), c.row) << c.control << " " << c.message;
        EXPECT_EQ(window->GetLearned().GetCount(), c.learned) << c.control << " " << c.message;
    }
    window->ElementAt(Perks::kClose)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(PerkWindow, OpeningWithPointsClosesTheReputationTutorialAndAsksForThePerksOne)
{
    // The options outlive the test: they are put back on every way out.
    struct SavedOptions
    {
        // Members initialise in declaration order, so options is set before the two lines below
        // read through it.
        C2Options* options = C2Options::GetInstance();
        bool plain = options->ShowTutorial;
        bool advanced = options->ShowAdvancedTutorial;
        ~SavedOptions()
        {
            options->ShowTutorial = plain;
            options->ShowAdvancedTutorial = advanced;
        }
    } saved;
    saved.options->ShowTutorial = true;
    saved.options->ShowAdvancedTutorial = true;
    battle.Control()->CreateServerControl(); // tutorials run for a host alone
    battle.Battle()->AddWindow(new CBattleTutorialWindow(battle.UseUI(), 66));
    CTutorialManager* tutorials = battle.UseTutorials();

    // The loop value is both the points held and the expected number of closings: with 0 points
    // event 55 is not posted and 32 is not asked for, with 1 point both happen.
    for (int32_t points : {0, 1})
    {
        tutorials->Reset();
        tutorials->ShowNow(31); // the reputation tutorial is on screen
        ASSERT_EQ(tutorials->GetShown(), 31);
        // The count carries over between rounds, so the baseline is taken once the tutorial is up
        // and the difference is compared.
        const int32_t closed = Posted(55);
        state->perkPoints = points;
        window->Show(false);
        EXPECT_EQ(Posted(55) - closed, points) << points; // the shown tutorial closed
        // Asked for: the popup's closing shows it at once, else it waits.
        const bool asked = tutorials->GetShown() == 32 || tutorials->GetQueue().Contains(32);
        EXPECT_EQ(asked, points > 0) << points;
        window->Hide();
    }
}
