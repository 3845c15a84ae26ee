// The two lower HUD panels: the slide and its clock, the markers and
// call-outs of the right panel, and the weapon-set buttons of the left one.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/Clock.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/KeyText.h"
#include "ui/windows/battle/CBattleLowerLeftWindow.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// The clock starts far from zero, so a slide measured from zero instead of from its real start
// would be over at once.
constexpr int64_t kPanelsStartMs = 5000000;

// Goes from window id and control index to the key, from the key to the manager's element id, and
// from there to the element. The result is null if the key is not registered.
C2UIElement* PanelsElement(C2Window* window, uint32_t index)
{
    C2UI* manager = window->GetManager();
    const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
    return id == kNoElementId ? nullptr : window->FindElement(id);
}

// A missing element counts as not shown, so a false result alone does not tell a hidden element
// from an absent one.
bool PanelsShown(C2Window* window, uint32_t index)
{
    C2UIElement* element = PanelsElement(window, index);
    return element != nullptr && element->IsVisible();
}

// Sends the click message straight to the element, with no mouse position or update involved. If
// the element is missing, the assertion ends only this helper and the calling test runs on.
void PanelsClick(C2Window* window, uint32_t index)
{
    C2UIElement* element = PanelsElement(window, index);
    ASSERT_NE(element, nullptr) << index;
    element->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
}

// Raises an event by its number. The tests check the panels right after the call, without a Step,
// so they count on the handlers having run by then.
void PanelsRaise(int32_t event, uint64_t parameter, void* pointer = nullptr)
{
    CEventHandler::RaiseEvent(static_cast<E2Event>(event), parameter, pointer);
}

// Both panels run on a clock that moves only when a test advances it, which makes slide positions
// exact. Tests act through PanelsClick and PanelsRaise, and call Step where a change appears only
// in the windows' update.
class LowerPanels : public ::testing::Test
{
protected:
    LowerPanels() : clock(kPanelsStartMs * 1000)
    {
        // The clock has to be in place before the panels are built, because the first slide step
        // is measured against the time of construction. The constructor of the clock takes
        // microseconds, hence the factor of 1000 above.
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        right = new CBattleLowerRightWindow(ui, 8);
        left = new CBattleLowerLeftWindow(ui, 6);
        battle.Battle()->AddWindow(right);
        battle.Battle()->AddWindow(left);
    }
    // The global source points at a member of this fixture and must be cleared before that member
    // is destroyed.
    ~LowerPanels() override { platform::SetClockSource(nullptr); }

    // A closed window of the id, known to the battle and the interface.
    CTestWindow* AddWindow(uint32_t windowId, bool open)
    {
        auto* window = new CTestWindow(ui, windowId);
        battle.Battle()->AddWindow(window);
        if (open)
            window->Show(false);
        return window;
    }

    // Time moves before the updates because the slide reads the clock; the other way round, each
    // step would show the position of the step before.
    void Step(int64_t ms)
    {
        clock.AdvanceMilliseconds(ms);
        right->Update(static_cast<float>(ms), nullptr, nullptr);
        left->Update(static_cast<float>(ms), nullptr, nullptr);
    }

    // Declared before the battle, so it is destroyed after it.
    platform::SteppedClock clock;
    CBattleFixture battle;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattleLowerRightWindow* right = nullptr;
    CBattleLowerLeftWindow* left = nullptr;
};
} // namespace

TEST_F(LowerPanels, FirstSlideStepMeasuresFromConstruction)
{
    struct SCase
    {
        int64_t builtAtMs;
        int64_t stepMs;
        float expected;
    };
    // Built long after the clock's start, and just before the 32-bit wrap.
    const SCase cases[] = {{kPanelsStartMs, 16, 16.0f}, {0xFFFFFFF0ll, 32, 32.0f}};
    // New ids keep these windows' control keys apart from those of the fixture's panels, 8 and 6.
    uint32_t windowId = 200;
    for (const SCase& c : cases)
    {
        // The clock is moved by the distance from its present time to the wanted one, so the cases
        // must be listed in rising order.
        clock.AdvanceMilliseconds(c.builtAtMs - static_cast<int64_t>(platform::TimeGetTime()));
        auto* lowerRight = new CBattleLowerRightWindow(ui, windowId++);
        auto* lowerLeft = new CBattleLowerLeftWindow(ui, windowId++);
        PanelsClick(lowerRight, 4);
        PanelsClick(lowerLeft, 4);
        clock.AdvanceMilliseconds(c.stepMs);
        // Update is told 16 ms in both cases, yet the second expects 32: the slide follows the
        // clock and not this argument.
        lowerRight->Update(16.0f, nullptr, nullptr);
        lowerLeft->Update(16.0f, nullptr, nullptr);
        EXPECT_FLOAT_EQ(lowerRight->GetSlideTime(), c.expected) << c.builtAtMs;
        EXPECT_FLOAT_EQ(lowerLeft->GetSlideTime(), c.expected) << c.builtAtMs;
    }
}

TEST_F(LowerPanels, RightPanelSlidesOutQuadraticallyAndIgnoresClicksMeanwhile)
{
    constexpr float pi = std::numbers::pi_v<float>;
    EXPECT_TRUE(PanelsShown(right, 4));
    EXPECT_FALSE(PanelsShown(right, 5));
    PanelsClick(right, 4);
    EXPECT_EQ(right->GetSlideState(), CBattleLowerRightWindow::kSlideClosing);
    Step(500);
    // The slide takes 1000 ms and covers 208 units. Closing follows the square of the elapsed
    // share, so halfway gives 208 * 0.5 * 0.5 = 52.
    EXPECT_FLOAT_EQ(right->GetLayoutX(), 52.0f);
    EXPECT_FLOAT_EQ(right->GetLayoutY(), 0.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<C2UIImage*>(PanelsElement(right, 1))->GetRotation(), -pi / 2.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<C2UIImage*>(PanelsElement(right, 3))->GetRotation(), pi / 4.0f);

    // A click during the slide must neither reverse nor restart it. The next 500 ms complete the
    // original 1000, so the panel ends up closed; a restarted slide would be only halfway.
    PanelsClick(right, 4);
    EXPECT_EQ(right->GetSlideState(), CBattleLowerRightWindow::kSlideClosing);
    Step(500);
    EXPECT_EQ(right->GetSlideState(), CBattleLowerRightWindow::kSlideClosed);
    EXPECT_FLOAT_EQ(right->GetLayoutX(), 208.0f);
    EXPECT_FALSE(PanelsShown(right, 4));
    EXPECT_TRUE(PanelsShown(right, 5));

    // Opening eases out: a quarter of the way in, 0.75 squared of the width is left.
    PanelsClick(right, 5);
    Step(250);
    EXPECT_FLOAT_EQ(right->GetLayoutX(), 208.0f * 0.5625f);
    Step(750);
    EXPECT_EQ(right->GetSlideState(), CBattleLowerRightWindow::kSlideOpen);
    EXPECT_TRUE(PanelsShown(right, 4));
    EXPECT_FALSE(PanelsShown(right, 5));
}

TEST_F(LowerPanels, LeftPanelSlidesToTheLeftWithItsGears)
{
    constexpr float pi = std::numbers::pi_v<float>;
    PanelsClick(left, 4);
    Step(500);
    // This panel leaves towards the left, so its offset is negative, and its two gears turn in
    // opposite directions.
    EXPECT_FLOAT_EQ(left->GetLayoutX(), -39.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<C2UIImage*>(PanelsElement(left, 1))->GetRotation(), -pi / 4.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<C2UIImage*>(PanelsElement(left, 2))->GetRotation(), pi / 2.0f);
    PanelsClick(left, 4);
    Step(500);
    EXPECT_EQ(left->GetSlideState(), CBattleLowerLeftWindow::kSlideClosed);
    EXPECT_FALSE(PanelsShown(left, 4));
    EXPECT_TRUE(PanelsShown(left, 5));
}

TEST_F(LowerPanels, QuestItemMarksTheInventoryOnlyWhileItIsClosed)
{
    auto* definitions = new CArtifactPropertiesMap();
    DefineTestArtifact(*definitions, u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
    DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
    battle.Core()->SetArtifactPropertiesMap(definitions);
    CTestWindow* inventory = AddWindow(19, true);
    struct SCase
    {
        const char16_t* item;
        bool inventoryOpen;
        bool marked;
    };
    // The case that sets the marker comes last, since the marker would otherwise still be set when
    // the following case is checked.
    const SCase cases[] = {{u"Relic", true, false}, {u"Ring", false, false}, {u"Relic", false, true}};
    for (const SCase& c : cases)
    {
        if (c.inventoryOpen)
            inventory->Show(false);
        else
            inventory->Hide();
        PanelsRaise(7, MakeTestArtifact(*definitions, c.item)->id);
        EXPECT_EQ(right->HasInventoryMarker(), c.marked) << static_cast<char>(c.item[0]) << c.inventoryOpen;
        EXPECT_EQ(PanelsShown(right, 16), c.marked);
    }
    // Opening the inventory clears it.
    PanelsRaise(52, 19);
    // The event carries the window id 19. The test window itself is still hidden from the last
    // case, so the event alone clears the marker.
    EXPECT_FALSE(right->HasInventoryMarker());
    EXPECT_FALSE(PanelsShown(right, 16));
}

TEST_F(LowerPanels, LevelUpCallOutsAndTheirPlaces)
{
    CTestWindow* sheet = AddWindow(18, true);
    CTestWindow* skills = AddWindow(22, true);
    AddWindow(25, false);

    // Both windows open: no marker and no call-out.
    PanelsRaise(17, hero->id);
    EXPECT_FALSE(right->HasCharacterSheetMarker());
    EXPECT_FALSE(right->HasSkillsMarker());
    EXPECT_FALSE(PanelsShown(right, 26));

    // Another hero's level-up changes nothing.
    sheet->Hide();
    skills->Hide();
    PanelsRaise(17, hero->id + 1);
    EXPECT_FALSE(PanelsShown(right, 26));

    PanelsRaise(17, hero->id);
    EXPECT_TRUE(right->HasCharacterSheetMarker());
    EXPECT_TRUE(right->HasSkillsMarker());
    EXPECT_TRUE(PanelsShown(right, 25));
    EXPECT_TRUE(PanelsShown(right, 26));

    // Perk points raise the reputation call-out above the level-up one.
    PanelsRaise(38, 0);
    EXPECT_TRUE(right->HasPerksMarker());
    EXPECT_TRUE(PanelsShown(right, 28));
    // With the level-up call-out showing, element 28 sits at 882; without it, at 932, which is 50
    // lower. Element 27 keeps its distance of 42 in both places: 924 - 882 and 974 - 932.
    EXPECT_EQ(PanelsElement(right, 28)->GetLayoutRect().left, 1712);
    EXPECT_EQ(PanelsElement(right, 28)->GetLayoutRect().top, 882);
    EXPECT_EQ(PanelsElement(right, 27)->GetLayoutRect().top, 924);

    right->HideLevelUpMarkers();
    PanelsRaise(30, 0);
    EXPECT_EQ(PanelsElement(right, 28)->GetLayoutRect().top, 932);
    EXPECT_EQ(PanelsElement(right, 27)->GetLayoutRect().top, 974);
    right->HideMarkers();
    EXPECT_FALSE(PanelsShown(right, 28));

    // A deed's level without its record is ignored; with it the burst plays.
    PanelsRaise(52, 25);
    // The marker has to be gone before the deed events, or the check after the event without a
    // record would see the earlier one.
    EXPECT_FALSE(right->HasPerksMarker());
    PanelsRaise(37, 0);
    EXPECT_FALSE(PanelsShown(right, 20));
    EXPECT_FALSE(right->HasPerksMarker());
    // Only a non-null pointer is needed here; the int holds no deed data.
    int deed = 0;
    PanelsRaise(37, 0, &deed);
    EXPECT_TRUE(PanelsShown(right, 20));
    EXPECT_TRUE(right->HasPerksMarker());
    EXPECT_TRUE(PanelsShown(right, 19));
}

TEST_F(LowerPanels, WindowButtonsToggleTheirWindowsAndLookPressed)
{
    CTestWindow* map = AddWindow(24, false);
    PanelsClick(right, 11);
    EXPECT_TRUE(map->IsVisible());
    // The click opens the window at once, but the button's icon changes only in the panel's
    // update, so a step is needed before its state is read.
    Step(16);
    EXPECT_EQ(dynamic_cast<C2UIIcon*>(PanelsElement(right, 11))->GetState(), 2);
    PanelsClick(right, 11);
    EXPECT_FALSE(map->IsVisible());
    Step(16);
    EXPECT_EQ(dynamic_cast<C2UIIcon*>(PanelsElement(right, 11))->GetState(), 0);
    // A button without its window does nothing.
    PanelsClick(right, 10);
}

TEST_F(LowerPanels, WeaponButtonOfTheSetInUseSendsNothing)
{
    // A single-player host applies a switch request at once.
    battle.BecomeRealmMaster({1});
    // The user entry ties user 1 to the local hero, so that a switch request made as this user
    // reaches him.
    SUser user;
    user.m_UserId = 1;
    user.m_UserState = -1;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    battle.Control()->GetUsers().Set(1, user);
    battle.Control()->GetLocalRealm()->SetSendSink(nullptr, nullptr);
    struct SCase
    {
        uint32_t button;
        bool firstSetAfter;
    };
    // The hero starts with the first set. Rows one and three click the set already in use and must
    // change nothing, so a button that simply toggled the sets would fail there; rows two and four
    // switch over and back.
    const SCase cases[] = {{6, true}, {8, false}, {8, false}, {6, true}};
    for (const SCase& c : cases)
    {
        PanelsClick(left, c.button);
        EXPECT_EQ(hero->IsFirstWeaponSet(), c.firstSetAfter) << c.button;
        // The event makes the panel refresh its icons from the hero: 9 for the set in use and 0
        // for the other.
        PanelsRaise(5, hero->id);
        EXPECT_EQ(dynamic_cast<C2UIIcon*>(PanelsElement(left, 6))->GetState(), c.firstSetAfter ? 9 : 0);
        EXPECT_EQ(dynamic_cast<C2UIIcon*>(PanelsElement(left, 8))->GetState(), c.firstSetAfter ? 0 : 9);
    }
}

TEST_F(LowerPanels, TutorialCirclesFollowTheirTutorials)
{
    // Event 54 starts the tutorial given as its parameter and event 55 ends it. Tutorial 2 has two
    // circles on the left panel, while 5 and 25 have one each on the right; ending 5 must leave
    // the circle of 25 alone.
    PanelsRaise(54, 2);
    EXPECT_TRUE(PanelsShown(left, 7));
    EXPECT_TRUE(PanelsShown(left, 9));
    PanelsRaise(54, 5);
    PanelsRaise(54, 25);
    EXPECT_TRUE(PanelsShown(right, 15));
    EXPECT_TRUE(PanelsShown(right, 17));
    PanelsRaise(55, 2);
    PanelsRaise(55, 5);
    EXPECT_FALSE(PanelsShown(left, 7));
    EXPECT_FALSE(PanelsShown(right, 15));
    EXPECT_TRUE(PanelsShown(right, 17));
}

TEST_F(LowerPanels, ButtonTooltipsNameTheKeyWhileOpenAndGoQuietWhileSliding)
{
    // The dash stands for an element without a popup, so that a popup silenced with an empty text
    // can be told from a missing one.
    const auto tooltip = [this](uint32_t index) {
        auto* popup = dynamic_cast<C2UIPopup*>(PanelsElement(right, index)->GetTooltip());
        return popup != nullptr ? std::u16string(UnitsOf(popup->GetPopupText())) : std::u16string(u"-");
    };
    C2String key;
    GetActionKeyText(key, 62);
    WrapInColorTag(key, 140);
    // The text keys themselves are expected in the popups, followed by the coloured key name in
    // brackets.
    const std::u16string inventory = u"Battle.GUI.Inventory.label (" + std::u16string(UnitsOf(key)) + u")";
    EXPECT_EQ(tooltip(6), inventory);
    EXPECT_EQ(tooltip(4), u"Battle.GUI.LowerRightWindow.Close.popup");
    EXPECT_EQ(tooltip(5), u"Battle.GUI.LowerRightWindow.Open.popup");
    PanelsClick(right, 4);
    EXPECT_EQ(tooltip(6), u"");
    EXPECT_EQ(tooltip(4), u"");
    Step(1000);
    // The tooltips stay empty after the slide has ended with the panel closed; the text returns
    // only once it is fully open again.
    EXPECT_EQ(tooltip(6), u"");
    PanelsClick(right, 5);
    Step(1000);
    EXPECT_EQ(tooltip(6), inventory);
}
