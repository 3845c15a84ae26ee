// The gamepad heroic deeds list and character sheet through their pad keys.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/GetText.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/profile/deeds/DeedTestWorld.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/windows/gamepad/CBattleCharacterSheetWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleHeroicDeedsWindow_XBOX.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using PadDeeds = CBattleHeroicDeedsWindow_XBOX;
using PadSheet = CBattleCharacterSheetWindow_XBOX;

// Sends the same two messages as a full press but runs no frame, so the tests here check what the
// windows do during the input call itself.
void PadPress(C2UI* ui, uint64_t button)
{
    const bool off = false;
    ui->HandleInput(266, button, 0, &off, &off, &off);
    ui->HandleInput(267, button, 0, &off, &off, &off);
}

std::u16string PadText(C2Window* window, uint32_t control)
{
    C2UIElement* element = window->ElementAt(control);
    if (element == nullptr)
        return u"<none>";
    char16_t text[128] = {};
    element->GetProperty(UIProp::GetText, nullptr, text, 128, nullptr);
    return text;
}

class GamepadDeeds : public DeedTestWorld
{
protected:
    // The base SetUp has to come first, because the window is built on the UI of its battle. The
    // id 23 is the one the test later packs into its control keys.
    void SetUp() override
    {
        DeedTestWorld::SetUp();
        g_bGamepadEnabled = true;
        window = new PadDeeds(battle.UseUI(), 23);
    }
    void TearDown() override
    {
        g_bGamepadEnabled = false;
        DeedTestWorld::TearDown();
    }
    // Defines deeds with the thresholds 20 and 50 and a progress of 30, so each has passed its
    // first step and is on the way to the second.
    void Deeds(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The keys depend only on the index, so a second call with a larger count defines the
            // first ones again and adds the rest: 10 and then 12 give 12 deeds, not 22.
            const Key key{87, static_cast<uint32_t>(100 + i)};
            A2Array<int32_t> thresholds;
            A2Array<CBadassManager::CBadassReward> rewards;
            for (int32_t level : {20, 50})
            {
                thresholds.Add(level);
                CBadassManager::CBadassReward reward;
                reward.Kind = 1;
                rewards.Add(reward);
            }
            deeds->Define(C2String::FromFormat(u"deed%d", i), key, thresholds, 0, rewards, false, false);
            deeds->SetProgress(key, 30);
        }
    }
    // The low 16 bits of the element key are the control id within the window. 0 stands for no
    // focus.
    uint32_t FocusedControl()
    {
        C2UIElement* focus = battle.UseUI()->GetFocus();
        return focus != nullptr ? battle.UseUI()->GetElementKey(focus->GetElementId()) & 0xFFFFu : 0;
    }
    bool Shown(uint32_t control) const
    {
        C2UIElement* element = window->ElementAt(control);
        return element != nullptr && element->IsVisible();
    }

    PadDeeds* window = nullptr;
};
} // namespace

TEST_F(GamepadDeeds, TheSelectionWrapsAndTheListScrollsWithIt)
{
    struct Case
    {
        int32_t deeds;
        bool slider;
        int32_t sliderMaximum;
    };
    // Ten rows are on screen, from kRowImage to kRowImage + 9. Ten deeds fit without a slider and
    // twelve need one.
    const Case cases[] = {{10, false, 0}, {12, true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deeds);
        Deeds(c.deeds);
        // Hidden and shown again so that the open window takes up the deeds defined since the last
        // round.
        window->Hide();
        window->Show(false);
        ASSERT_EQ(window->GetDeeds().GetCount(), c.deeds);
        EXPECT_EQ(Shown(PadDeeds::kSlider), c.slider);
        // A deed at 30 between the thresholds 20 and 50.
        EXPECT_EQ(PadText(window, PadDeeds::kRowProgress), u"30 / 50");
        EXPECT_TRUE(Shown(PadDeeds::kRowBar));
        // Down from the last deed wraps to the first and scrolls back to the top.
        battle.UseUI()->SetFocus(window->ElementAt(PadDeeds::kRowImage + 9));
        // The focus sits on the last row, so each press moves the selection on and scrolls the
        // list by one. With 12 deeds two presses lead from deed 9 to 11 and the first row from 0
        // to 2; with 10 deeds the loop does not run.
        for (int32_t i = 0; i < c.deeds - 10; ++i)
            PadPress(battle.UseUI(), 9);
        EXPECT_EQ(window->GetSelected(), c.deeds - 1);
        EXPECT_EQ(window->GetFirstRow(), c.deeds - 10);
        PadPress(battle.UseUI(), 9);
        EXPECT_EQ(window->GetSelected(), 0);
        EXPECT_EQ(window->GetFirstRow(), 0);
        EXPECT_EQ(FocusedControl(), PadDeeds::kRowImage);
        // And up from the first goes to the last.
        PadPress(battle.UseUI(), 8);
        EXPECT_EQ(window->GetSelected(), c.deeds - 1);
        // The wrap upwards scrolls to the end, so the focus is on the bottom row again and not on
        // the top one.
        EXPECT_EQ(FocusedControl(), PadDeeds::kRowImage + 9);
    }
}

TEST_F(GamepadDeeds, AnEmptyListIgnoresTheDirectionsAndAOneStepDeedShowsNoBar)
{
    window->Show(false);
    ASSERT_TRUE(window->GetDeeds().IsEmpty());
    // An empty list shows no row that could hold the focus, so both messages are handed straight
    // to the row handler. The selection must stay at 0 and not wrap to -1.
    window->OnRowMessage(MakeControlKey(23, PadDeeds::kRowImage), static_cast<EUIMsgType>(196), 0.0f, nullptr, 0);
    window->OnRowMessage(MakeControlKey(23, PadDeeds::kRowImage), static_cast<EUIMsgType>(193), 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetSelected(), 0);
    EXPECT_FALSE(Shown(PadDeeds::kRowImage));

    const Key key{87, 300};
    A2Array<int32_t> thresholds;
    // A single threshold of 1 makes a deed that is either done or not, so neither a bar nor a
    // progress text is shown for it.
    thresholds.Add(1);
    A2Array<CBadassManager::CBadassReward> rewards;
    CBadassManager::CBadassReward reward;
    reward.Kind = 1;
    rewards.Add(reward);
    deeds->Define(C2String(u"once"), key, thresholds, 0, rewards, false, false);
    deeds->SetProgress(key, 0);
    // The event is raised by hand while the window stays open; it must make the list pick up the
    // new deed without being shown again.
    window->OnEvent(E2EVENT_HEROIC_DEED_COMPLETED, 0, nullptr);
    ASSERT_EQ(window->GetDeeds().GetCount(), 1);
    EXPECT_TRUE(Shown(PadDeeds::kRowImage));
    EXPECT_FALSE(Shown(PadDeeds::kRowBar));
    EXPECT_FALSE(Shown(PadDeeds::kRowProgress));
}

namespace
{
// Fixture with one local hero and the sheet built on the battle's UI. The battle member outlives
// the destructor body, so the flag is lowered before the battle is torn down.
class GamepadSheet : public ::testing::Test
{
protected:
    GamepadSheet()
    {
        g_bGamepadEnabled = true;
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The sheet finds its hero through the battle's local hero, so this id must be set before
        // the sheet is shown.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        sheet = new PadSheet(battle.UseUI(), 18);
    }
    ~GamepadSheet() override { g_bGamepadEnabled = false; }

    bool Shown(uint32_t control) const
    {
        C2UIElement* element = sheet->ElementAt(control);
        return element != nullptr && element->IsVisible();
    }
    // Each attribute row takes six controls, so attribute 3 has its focus control at kFirstRow +
    // 18.
    void FocusRow(int32_t attribute)
    {
        battle.UseUI()->SetFocus(sheet->ElementAt(PadSheet::kFirstRow + 6 * static_cast<uint32_t>(attribute)));
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    PadSheet* sheet = nullptr;
};
} // namespace

TEST_F(GamepadSheet, BAcceptsOrClosesBackCancelsAndXTakesOnlyRecordedPoints)
{
    hero->m_AbilityPoints = 3;
    sheet->Show(false);
    ASSERT_EQ(sheet->GetHero(), hero);
    EXPECT_TRUE(Shown(PadSheet::kClose));
    EXPECT_FALSE(Shown(PadSheet::kAccept));

    FocusRow(0);
    // Kept from before any point is spent, to prove later that taking the points back restores the
    // value in full.
    const int32_t body = sheet->GetAttributeValue(0, true);
    // Free points and recorded changes after each press, starting from 3 points. Changes are kept
    // per attribute: two points on body go 3, 2, 1 but make one record, which disappears only when
    // the last point is taken back. The final X finds no record and must not raise the free points
    // above 3.
    struct Step
    {
        uint64_t button; // 17 A, 18 X
        int32_t free;
        size_t recorded;
    };
    // Two points on body, taken back one by one; a third X changes nothing.
    const Step steps[] = {{17, 2, 1}, {17, 1, 1}, {18, 2, 1}, {18, 3, 0}, {18, 3, 0}};
    for (const Step& step : steps)
    {
        PadPress(battle.UseUI(), step.button);
        EXPECT_EQ(hero->GetAbilityPoints(), step.free);
        EXPECT_EQ(static_cast<size_t>(sheet->GetChanges().GetCount()), step.recorded);
    }
    EXPECT_EQ(sheet->GetAttributeValue(0, true), body);

    // One point spent, then Back cancels it.
    PadPress(battle.UseUI(), 17);
    // As soon as a change is recorded, accept and cancel replace the close control.
    EXPECT_TRUE(Shown(PadSheet::kAccept));
    EXPECT_TRUE(Shown(PadSheet::kCancel));
    EXPECT_FALSE(Shown(PadSheet::kClose));
    PadPress(battle.UseUI(), 13);
    // Back returns the spent point and leaves the sheet open, so the next part starts from 3
    // points again.
    EXPECT_EQ(hero->GetAbilityPoints(), 3);
    EXPECT_TRUE(sheet->IsVisible());

    // One point spent, then B accepts it and closes.
    PadPress(battle.UseUI(), 17);
    PadPress(battle.UseUI(), 16);
    // B keeps the spent point, 3 - 1 = 2, where Back would have returned it.
    EXPECT_EQ(hero->GetAbilityPoints(), 2);
    EXPECT_FALSE(sheet->IsVisible());

    // With nothing recorded, B closes.
    sheet->Show(false);
    PadPress(battle.UseUI(), 16);
    EXPECT_FALSE(sheet->IsVisible());
    // Closing without a record must not refund or spend anything; the point accepted earlier stays
    // spent.
    EXPECT_EQ(hero->GetAbilityPoints(), 2);
}

TEST_F(GamepadSheet, OnlyTheFocusedRowShowsItsGlyphsAndTheRangesRound)
{
    hero->m_AbilityPoints = 1;
    sheet->Show(false);
    FocusRow(3);
    // No frame runs in this fixture, so the sheet is refreshed by hand after each change made
    // directly on the hero.
    sheet->UpdateValues();
    // The glyph control of a row is 13 + 6 * row, so for the focused row 3 it is 31. The other
    // three rows must stay without one although a point is free.
    for (uint32_t row = 0; row < 4; ++row)
        EXPECT_EQ(Shown(13 + 6 * row), row == 3) << row;
    hero->m_AbilityPoints = 0;
    sheet->UpdateValues();
    // Row 3 still has the focus, so the missing free point alone hides its glyph.
    EXPECT_FALSE(Shown(13 + 18));

    struct Case
    {
        float minimum;
        float maximum;
        const char16_t* text;
    };
    // Both ends are rounded first and compared afterwards. 0.2 and 0.4 both become 0 and give a
    // dash, 3.5 and 7.4 become 4 and 7, and 5.0 and 5.2 both become 5 and give a single number.
    const Case cases[] = {{0.2f, 0.4f, u"-"}, {3.5f, 7.4f, u"4-7"}, {5.0f, 5.2f, u"5"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(PadSheet::FormatDamageRange(c.minimum, c.maximum).GetBuffer()), c.text);

    // At the level cap: the limit text, no percentage.
    int32_t level = 1;
    // Searches for the last level whose successor has no reachable experience, marked by
    // INT32_MAX. The bound of 1000 ends the loop if the table has no such mark.
    while (hero->GetExperienceForLevel(level + 1) != INT32_MAX && level < 1000)
        ++level;
    hero->m_Level = level;
    // Level and experience are set together, so the hero stands exactly at the start of the last
    // level.
    hero->m_Experience = hero->GetExperienceForLevel(level);
    sheet->UpdateValues();
    EXPECT_EQ(PadText(sheet, 5), std::u16string(GetText(u"common.levellimitreached")));
    EXPECT_EQ(PadText(sheet, 6), u"");
}
