// The mouse-and-keyboard heroic deeds window: the page and its slider, the
// rows' progress display, the scenario panel, and the upgrades' plus and
// minus within one opening.
#include "ui/windows/lair/CBattleHeroicDeedsWindow_Win.h"

#include "foundation/GetText.h"
#include "gamelogic/GameEvents.h"
#include "tests/profile/deeds/DeedTestWorld.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace deeds_win_test
{
using Win = CBattleHeroicDeedsWindow_Win;

class DeedsWindowWin : public DeedTestWorld
{
protected:
    void SetUp() override
    {
        DeedTestWorld::SetUp();
        // A screen, so that the bars have widths to fill.
        savedWidth = core->GetScreenWidth();
        savedHeight = core->GetScreenHeight();
        // The old size is saved just above and put back in TearDown, because the screen size
        // belongs to the core and not to the window.
        core->SetScreenSize(1920, 1080);
        window = new Win(battle.UseUI(), 23);
        battle.Battle()->AddWindow(window);
    }

    // A plain deed with the thresholds, at the progress.
    void Deed(Key key, const std::vector<int32_t>& levels, int32_t progress)
    {
        // Thresholds and rewards are parallel arrays: each level adds one entry to both, so {10,
        // 20} gives two levels with a plain reward each.
        A2Array<int32_t> thresholds;
        A2Array<CBadassManager::CBadassReward> rewards;
        for (int32_t level : levels)
        {
            thresholds.Add(level);
            CBadassManager::CBadassReward reward;
            reward.Kind = 1;
            rewards.Add(reward);
        }
        deeds->Define(C2String(u"deed"), key, thresholds, 0, rewards, false, false);
        deeds->SetProgress(key, progress);
    }

    bool Shown(uint32_t control, int32_t row = 0) const
    {
        // Controls of the same sort have consecutive indices by row, so kRowRaise with row 2 is
        // the third row's plus. A control that does not exist counts as not shown.
        const C2UIElement* element = window->ElementAt(control + static_cast<uint32_t>(row));
        return element != nullptr && element->IsVisible();
    }
    std::u16string Text(uint32_t control) const
    {
        // The buffer is zeroed, so a property that writes nothing reads as an empty string.
        char16_t buffer[256] = {};
        window->ElementAt(control)->GetProperty(UIProp::GetText, nullptr, buffer, 256, nullptr);
        return buffer;
    }
    // The share of a bar's width that shows.
    float Filled(uint32_t control) const
    {
        // The control must exist, be an image and have a width above zero. SetUp's screen size
        // provides that width.
        auto* bar = dynamic_cast<C2UIImage*>(window->ElementAt(control));
        const C2Rect& whole = bar->GetScreenRect();
        const C2Rect& visible = bar->GetVisibleRect();
        // Both widths are cast before dividing, since an integer division would give 0 for every
        // partly filled bar.
        return static_cast<float>(visible.right - visible.left) / static_cast<float>(whole.right - whole.left);
    }
    // Calls the handler directly through a member pointer, so the control's own message wiring is
    // not involved. The key is built with 23, the number the window was constructed with.
    void Click(void (Win::*handler)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t), uint32_t control)
    {
        (window->*handler)(MakeControlKey(23, control), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }
    // What the manager's event after a change does while the window is open.
    void Refresh() { window->OnEvent(E2EVENT_HEROIC_DEED_COMPLETED, 0, nullptr); }

    void TearDown() override
    {
        core->SetScreenSize(savedWidth, savedHeight);
        DeedTestWorld::TearDown();
    }

    Win* window = nullptr;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
};
} // namespace deeds_win_test

using namespace deeds_win_test;

TEST_F(DeedsWindowWin, TheSliderAppearsPastTenEntriesAndTheWheelScrollsOneRow)
{
    struct Case
    {
        int32_t entries;
        bool slider;
        int32_t bound;
    };
    // Ten rows fit on the page, so the slider's maximum is the number of entries less ten: 11
    // gives 1 and 25 gives 15. With exactly ten there is nothing to scroll.
    const Case cases[] = {{10, false, 0}, {11, true, 1}, {25, true, 15}};
    for (const Case& c : cases)
    {
        // Each case starts from no deeds, because the keys begin at index 0 again and a longer
        // earlier list would distort the count.
        deeds->Clear();
        for (int32_t i = 0; i < c.entries; ++i)
            Deed(Key{1, static_cast<uint32_t>(i)}, {10}, 5);
        window->Show(false);
        EXPECT_EQ(Shown(Win::kSlider), c.slider) << c.entries;
        EXPECT_EQ(window->GetFirstRow(), 0) << c.entries;
        if (c.slider)
        {
            float bound = 0.0f;
            window->ElementAt(Win::kSlider)->GetProperty(UIProp::GetMaximum, &bound, nullptr, 0, nullptr);
            EXPECT_EQ(bound, static_cast<float>(c.bound)) << c.entries;
            // With 11 entries this one step already reaches the last position, and with 25 it
            // shows that a notch moves one row and not a page.
            window->ForwardWheel(MakeControlKey(23, Win::kListArea), UIMSG_WHEEL_DOWN, 0.0f, nullptr, 0);
            EXPECT_EQ(window->GetFirstRow(), 1) << c.entries;
        }
        window->OnReset(); // the page is kept over closing, not over a reset
    }
}

TEST_F(DeedsWindowWin, ADeedDoneOnceShowsNoBarAndACompletedOneNone)
{
    struct Case
    {
        std::vector<int32_t> levels;
        int32_t progress;
        bool progressShown;
        const char16_t* value;
    };
    // The text counts towards the next threshold, but the bar covers only the current level's
    // span. At 15 with levels 10 and 20 the text is 15 / 20 and the bar is (15 - 10) / (20 - 10) =
    // 0.5, not 0.75.
    const Case cases[] = {
        {{1}, 0, false, nullptr},         // done once: name and icon only
        {{10, 20}, 15, true, u"15 / 20"}, // on the way to the second level
        {{10, 20}, 20, false, nullptr},   // completed
    };
    for (const Case& c : cases)
    {
        deeds->Clear();
        Deed(Key{1, 1}, c.levels, c.progress);
        window->Show(false);
        EXPECT_TRUE(Shown(Win::kRowName));
        EXPECT_TRUE(Shown(Win::kRowIcon));
        EXPECT_EQ(Shown(Win::kRowBar), c.progressShown) << c.progress;
        EXPECT_EQ(Shown(Win::kRowValue), c.progressShown) << c.progress;
        if (c.value != nullptr)
        {
            EXPECT_EQ(Text(Win::kRowValue), c.value);
            EXPECT_NEAR(Filled(Win::kRowBar), 0.5f, 0.01f);
        }
        // Plus and minus belong to the upgrades view, so a deed row shows neither, whatever its
        // progress.
        EXPECT_FALSE(Shown(Win::kRowRaise));
        EXPECT_FALSE(Shown(Win::kRowLower));
        window->Hide();
    }
}

TEST_F(DeedsWindowWin, MinusTakesBackOnlyStepsBoughtInThisOpening)
{
    deeds->DefineUpgrades();
    // The progress of {84, 0} is the number of free points: each accepted raise takes one and each
    // accepted minus gives one back.
    deeds->SetProgress({84, 0}, 3);
    deeds->SetProgress({85, 0}, 2); // bought in an earlier opening
    window->Show(false);
    Click(&Win::OnTabClicked, Win::kUpgradesTab);
    ASSERT_FALSE(window->IsDeedsView());
    // The clicks below act on row 0, so the test first makes sure that this row holds {85, 0}. The
    // raised steps are looked up by the key's index, here 0.
    ASSERT_EQ(window->GetDeeds()[0], (Key{85, 0}));
    EXPECT_TRUE(Shown(Win::kRowRaise));
    EXPECT_FALSE(Shown(Win::kRowLower));
    EXPECT_FALSE(Shown(Win::kRowIcon));
    EXPECT_TRUE(Shown(Win::kRowValue)); // the upgrades view always shows the value
    EXPECT_EQ(Text(Win::kRowValue), u"2 / 15");

    // Two raises and one minus take the level 2, 3, 4, 3 and the points 3, 2, 1, 2. One step of
    // this opening is left, so minus still shows.
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    Click(&Win::OnLowerClicked, Win::kRowLower);
    Refresh();
    EXPECT_EQ(deeds->GetProgress({85, 0}), 3);
    EXPECT_EQ(window->GetRaisedUpgrades().Get(0), 1);
    EXPECT_TRUE(Shown(Win::kRowLower));

    Click(&Win::OnLowerClicked, Win::kRowLower);
    Refresh();
    EXPECT_EQ(deeds->GetProgress({85, 0}), 2);
    // Taking back the last step removes the entry instead of leaving a zero behind, so an empty
    // map means nothing was bought in this opening.
    EXPECT_TRUE(window->GetRaisedUpgrades().IsEmpty());
    EXPECT_FALSE(Shown(Win::kRowLower));

    // Spend every point; a refused raise is not counted, so minus cannot
    // reach the level bought earlier.
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    // All three points are free again, so three raises take the level from 2 to 5. The count of 3
    // checked below also proves that both earlier minus clicks returned their points.
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    ASSERT_EQ(deeds->GetProgress({84, 0}), 0);
    // The fourth raise finds no point left. Had it been counted, the map would hold 4 and minus
    // could go one below the level from the earlier opening.
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    Refresh();
    EXPECT_EQ(window->GetRaisedUpgrades().Get(0), 3);
    for (int32_t row = 0; row < Win::kRowCount; ++row)
        EXPECT_FALSE(Shown(Win::kRowRaise, row)) << row; // no free points
    // Four clicks against three counted steps: the level goes 5, 4, 3, 2 and the last click must
    // do nothing.
    for (int32_t i = 0; i < 4; ++i)
        Click(&Win::OnLowerClicked, Win::kRowLower);
    EXPECT_EQ(deeds->GetProgress({85, 0}), 2);

    // Closing forgets the steps; the view is kept.
    Click(&Win::OnRaiseClicked, Win::kRowRaise);
    // One step was just bought, so there is something to forget. Minus must be gone after
    // reopening although the level itself was raised.
    window->Hide();
    window->Show(false);
    EXPECT_FALSE(window->IsDeedsView());
    EXPECT_TRUE(window->GetRaisedUpgrades().IsEmpty());
    EXPECT_FALSE(Shown(Win::kRowLower));
}

TEST_F(DeedsWindowWin, TheScenarioPanelAndAFullUpgradeShowFullBars)
{
    deeds->DefineUpgrades();
    const CBadassManager::CBadassAchievement* scenario = deeds->FindDeed({83, 0});
    ASSERT_NE(scenario, nullptr);
    // GetThreshold counts levels from 1, so passing the number of levels gives the last threshold.
    const int32_t levels = scenario->Thresholds.GetCount();
    struct Case
    {
        int32_t progress;
        const char16_t* missing; // null: the percentage
        float filled;
    };
    // The first case lies halfway between the first two thresholds, so the bar must be measured
    // from the first one and not from zero. The halving is in integers, and the small rounding it
    // can cause is left to the 0.01 tolerance.
    const int32_t first = scenario->GetThreshold(1);
    const int32_t second = scenario->GetThreshold(2);
    const Case cases[] = {
        {first + (second - first) / 2, nullptr, 0.5f},
        {scenario->GetThreshold(levels), u"Battle.GUI.HeroicDeedsWindow.ScenarioLevelLimitReached", 1.0f},
    };
    deeds->SetProgress({85, 1}, 15); // the last upgrade level: an empty span
    window->Show(false);
    Click(&Win::OnTabClicked, Win::kUpgradesTab);
    for (const Case& c : cases)
    {
        deeds->SetProgress({83, 0}, c.progress);
        Refresh();
        EXPECT_TRUE(Shown(Win::kScenarioPanel));
        EXPECT_NEAR(Filled(Win::kScenarioBar), c.filled, 0.01f) << c.progress;
        if (c.missing != nullptr)
            EXPECT_EQ(Text(Win::kScenarioMissing), GetText(c.missing));
        else
            EXPECT_NE(Text(Win::kScenarioMissing), GetText(u"Battle.GUI.HeroicDeedsWindow.ScenarioLevelLimitReached"));
    }
    // Row 1 holds {85, 1}, set to 15 above. No further level gives its bar a span to divide by, so
    // the bar must simply show full.
    EXPECT_EQ(Text(Win::kRowValue + 1), u"15 / 15");
    EXPECT_NEAR(Filled(Win::kRowBar + 1), 1.0f, 0.01f);

    // The deeds view hides the panel and the points.
    Click(&Win::OnTabClicked, Win::kDeedsTab);
    EXPECT_FALSE(Shown(Win::kScenarioPanel));
    EXPECT_FALSE(Shown(Win::kUpgradePoints));
}

// Messages go to the controls themselves, unlike Click, so this checks that each control is
// connected to the right handler.
TEST_F(DeedsWindowWin, TheTabsTheWheelAndTheButtonsReachTheirHandlers)
{
    deeds->DefineUpgrades();
    // Without a free point the plus click in the table would be refused and its expected single
    // step could not appear.
    deeds->SetProgress({84, 0}, 3);
    window->Show(false);
    struct Case
    {
        uint32_t control;
        EUIMsgType message;
        bool deedsView;
        int32_t firstRow;
        int32_t raised; // steps of the upgrade in the first shown row
    };
    // The rows run in order on one window, and each starts from the state the previous one left.
    // The wheel takes the first row 0, 1, 2, 1, 0 over a row background, a plus, the list area and
    // a minus, so scrolling has to work over the buttons too. Only then do plus and minus act on
    // row 0.
    const Case cases[] = {
        {Win::kUpgradesTab, UIMSG_LEFT_CLICK, false, 0, 0},  {Win::kRowBackground + 2, UIMSG_WHEEL_DOWN, false, 1, 0},
        {Win::kRowRaise + 5, UIMSG_WHEEL_DOWN, false, 2, 0}, {Win::kListArea, UIMSG_WHEEL_UP, false, 1, 0},
        {Win::kRowLower, UIMSG_WHEEL_UP, false, 0, 0},       {Win::kRowRaise, UIMSG_LEFT_CLICK, false, 0, 1},
        {Win::kRowLower, UIMSG_LEFT_CLICK, false, 0, 0},     {Win::kDeedsTab, UIMSG_LEFT_CLICK, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        window->ElementAt(c.control)->DispatchMessage(nullptr, c.message, 0.0f, nullptr, 0);
        EXPECT_EQ(window->IsDeedsView(), c.deedsView) << c.control << " " << c.message;
        EXPECT_EQ(window->GetFirstRow(), c.firstRow) << c.control << " " << c.message;
        // Find gives null when no step is held, which counts as 0. Reading it this way covers both
        // an upgrade never raised and one fully taken back.
        const int32_t* raised = window->GetRaisedUpgrades().Find(0);
        EXPECT_EQ(raised != nullptr ? *raised : 0, c.raised) << c.control << " " << c.message;
    }
    window->ElementAt(Win::kClose)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
}
