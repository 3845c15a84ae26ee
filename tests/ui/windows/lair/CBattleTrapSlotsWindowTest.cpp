// The trap slots window: the learned rows and their scrolling, the plan's
// emplacements for the chosen type, pointing out a facing with the mouse,
// building and dismantling through the lair grid, the hovered trap's area,
// the gates and the ways the window closes.
#include "ui/windows/lair/CBattleTrapSlotsWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/LairTrapTypes.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/UIIds.h"
#include "ui/game/C2UIMinimap.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Fixture that stands up a whole battle, a one-part inventory, a set of trap types and the window
// under test for each test. The raw pointers below are never deleted here and are used only
// between SetUp and TearDown. Tests change the learned list and the inventory directly, drive the
// window through control messages, and compare what it shows with the grid, the profile and the
// entities.
class TrapSlotsWin : public ::testing::Test
{
public:
    using Cell = CLairTrapGrid::Cell;
    static uint32_t Id(const char16_t* name) { return lair_traps::Id(name); }

    // The order runs from data to view: item and trap definitions first, then the profile and its
    // game state, then the trap net, and only then the grid's load from that state. The window
    // comes last, when everything it displays exists.
    void SetUp() override
    {
        // The event handler is global to the process, so whatever an earlier test left in it is
        // dropped before the new battle and window are built.
        CEventHandler::ClearAll();
        battle = std::make_unique<CBattleFixture>(); // a 1000 x 1000 net
        harness = std::make_unique<UIHarness>();
        CMainCore* core = battle->Core();
        items = new CArtifactPropertiesMap();
        SArtifactProperties* part = items->CreateDefinition(C2String(u"Machine_part"));
        part->type = ARTIFACT_TYPE_COMPONENT;
        part->subType = ARTIFACT_SUBTYPE_COMPONENT;
        part->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        part->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        part->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 50);
        core->SetArtifactPropertiesMap(items);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        state = new C2GameStateData();
        profile->SetGameState(state);
        state->lair.generators.slots[0].built = true; // capacity 30
        folder.WriteFile("traps.cfg", lair_traps::kTrapsCfg);
        auto* types = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
        types->Load();
        core->SetTrapPropertiesMap(types);
        C2MapData map;
        lair_traps::AddTrapNet(map);
        battle->Battle()->SetMapDescription(&map);
        // The grid belongs to the profile; the fixture only keeps a shortcut to it. It is loaded
        // after the first generator is marked built, so the tests start with 30 capacity and no
        // traps.
        grid = profile->LairTrapGrid;
        grid->LoadFrom(*state);
        battle->BecomeRealmMaster({1});
        window = new CBattleTrapSlotsWindow(&harness->UI(), 42);
        battle->Battle()->AddWindow(window);
    }

    void TearDown() override
    {
        // Torn down in the reverse of the building order: the harness goes while the battle still
        // exists. The handler is cleared last so that anything posted during the destruction does
        // not reach the next test.
        harness.reset();
        battle.reset();
        CEventHandler::ClearAll();
    }

    // Appends in the given order, which is also the row order in the window. Nothing is cleared
    // and duplicates are not filtered, so a test that loops over cases empties knownTraps first.
    void Learn(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            state->knownTraps.Add(Id(name));
    }
    // Adds one stack of the given size to what the hero already carries. The assertions leave only
    // this helper, not the calling test, so after a failure the test goes on without the parts.
    void GiveParts(int32_t count)
    {
        CArtifact* item = CArtifact::Create(items->FindByName(C2String(u"Machine_part"))->id);
        ASSERT_NE(item, nullptr);
        item->stackCount = count;
        ASSERT_TRUE(profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false));
    }
    int32_t Parts() const { return profile->HeroInventory.CountItemsOfType(HashName(u"Machine_part")); }
    int32_t Traps() const { return battle->Entities()->m_Traps.GetCount(); }

    void Open() { window->Show(false); }
    // Carries any message type, not only clicks: the tests also send wheel notches and mouse enter
    // or leave through it. It demands that the message was handled, but a failure returns only
    // from this helper.
    void Click(uint32_t control, EUIMsgType type = UIMSG_LEFT_CLICK)
    {
        ASSERT_TRUE(harness->Send(window, control, type)) << control;
    }
    // One update of the window. A build or a removal takes effect in the click itself, while the
    // plan's lists and icons catch up in the next update, so tests call this between the two
    // checks.
    void Frame() { window->Update(16.0f, nullptr, nullptr); }
    // The emplacement icon of a cell; -1 when the plan shows none there.
    int32_t EmplacementOf(const Cell& cell) const
    {
        // The index found doubles as the offset of the icon's control from kFirstMapIcon. It holds
        // only until the plan is rebuilt, so it has to be looked up again after that.
        const auto& list = window->GetEmplacements();
        for (int32_t k = 0; k < list.GetCount(); ++k)
            if (list[k] == cell)
                return k;
        return -1;
    }
    // The mouse at an offset from the facing anchor, in the window's layout pixels, then one frame.
    void PointAt(int32_t dx, int32_t dy)
    {
        // The anchor is in layout pixels, but the harness takes the mouse in screen coordinates,
        // so the sum is scaled first and the window's screen position added afterwards. A negative
        // dy points up. The closing frame is what lets the window read the new position.
        float x = static_cast<float>(window->GetAnchor().x + dx);
        float y = static_cast<float>(window->GetAnchor().y + dy);
        C2UI::LayoutToScreen(x, y, 17);
        harness->SendMouseState(x + window->GetScreenX(), y + window->GetScreenY());
        Frame();
    }
    // Null when the window has no such control, which the tests use to prove that map icons are
    // gone after a rebuild or a close.
    C2UIElement* At(uint32_t control) const { return harness->Element(window, control); }
    std::u16string TextOf(uint32_t control) const
    {
        // A missing control and a control without text both read as an empty string. A test that
        // expects empty text must therefore check separately that the control is there.
        const char16_t* text = At(control) != nullptr ? At(control)->GetText() : nullptr;
        return text != nullptr ? text : u"";
    }
    // Selects the learned type in row r and clicks the emplacement of a cell.
    void Choose(int32_t row, const Cell& cell)
    {
        // The row has to be clicked first, because the list of emplacements belongs to the
        // selected type. The row counts from the top of the visible list, so it equals the learned
        // index only while nothing is scrolled.
        Click(CBattleTrapSlotsWindow::kRowFrame + row);
        const int32_t k = EmplacementOf(cell);
        // Stops a cell that is not offered: with -1 the click would go to the control just before
        // the first map icon.
        ASSERT_GE(k, 0);
        Click(CBattleTrapSlotsWindow::kFirstMapIcon + k);
    }

    std::unique_ptr<CBattleFixture> battle;
    std::unique_ptr<UIHarness> harness;
    TempFolder folder;
    CArtifactPropertiesMap* items = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CLairTrapGrid* grid = nullptr;
    CBattleTrapSlotsWindow* window = nullptr;
};
} // namespace

TEST_F(TrapSlotsWin, OpeningFramesTheNetAndShowsTheLearnedRowsWithTheirCosts)
{
    Learn({u"spikes", u"hammer"});
    GiveParts(3);
    Open();
    // The centre is half of 950 on both axes. The half extent is 0.6 x 950 = 570 instead of 475,
    // which leaves a margin of 95 on each side, so the view runs from -95 to 1045.
    const C2UIMinimap* minimap = window->GetMinimap();
    // The net's bounds run from (0, 0) to (950, 950).
    EXPECT_EQ(minimap->GetViewCenter(), D3DXVECTOR2(475.0f, 475.0f));
    EXPECT_EQ(minimap->GetViewHalfExtent(), D3DXVECTOR2(570.0f, 570.0f)) << "0.6 x the unwidened size";
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kCapacity), u"0/30");
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kParts), u"3");
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kRowName), u"Traps.spikes.name");
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kRowName + 1), u"Traps.hammer.name");
    // Two types are learned, so the third row has nothing to show and is hidden instead of being
    // left blank.
    EXPECT_FALSE(At(CBattleTrapSlotsWindow::kRowFrame + 2)->IsVisible());
    EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kRowName)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kRowName + 1)->GetAlpha(), 0.5f) << "40 capacity of 30";

    // A dimmed row can still be selected; only its emplacements are withheld. Selection and
    // affordability are separate checks in the window.
    Click(CBattleTrapSlotsWindow::kRowFrame + 1);
    EXPECT_EQ(window->GetSelectedType(), 1);
    EXPECT_TRUE(window->GetEmplacements().IsEmpty()) << "a type that cannot be afforded offers no emplacement";
}

TEST_F(TrapSlotsWin, TheSliderShowsOnlyForMoreThanSixRowsAndMovesOneRowPerNotch)
{
    struct Case
    {
        std::initializer_list<const char16_t*> learned;
        bool slider;
        float maximum;
        int32_t afterTwoNotches;
    };
    // With nine learned types and six rows the slider can move 9 - 6 = 3 steps; with exactly six
    // there is nothing to scroll. The second case also reopens a window that was left at offset 1,
    // and still expects 0.
    const Case cases[] = {
        {{u"spikes", u"pillar", u"blades", u"flamer", u"arrows", u"net", u"bomb", u"frost", u"saw"}, true, 3.0f, 2},
        {{u"spikes", u"pillar", u"blades", u"flamer", u"arrows", u"net"}, false, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        state->knownTraps.Clear();
        Learn(c.learned);
        Open();
        EXPECT_EQ(At(CBattleTrapSlotsWindow::kSlider)->IsVisible(), c.slider);
        if (c.slider)
        {
            float maximum = 0.0f;
            harness->Get(window, CBattleTrapSlotsWindow::kSlider, UIProp::GetMaximum, &maximum);
            EXPECT_EQ(maximum, c.maximum);
        }
        // One notch is sent over a row and one over the list background, since both have to scroll
        // the same list. In the first case they add up to 2, and the notch upwards below brings
        // the offset back to 1.
        Click(CBattleTrapSlotsWindow::kRowFrame + 3, UIMSG_WHEEL_DOWN);
        Click(CBattleTrapSlotsWindow::kListBackground, UIMSG_WHEEL_DOWN);
        EXPECT_EQ(window->GetScrollOffset(), c.afterTwoNotches);
        Click(CBattleTrapSlotsWindow::kRowFrame, UIMSG_WHEEL_UP);
        EXPECT_EQ(window->GetScrollOffset(), c.slider ? 1 : 0);
        window->Hide();
    }
}

TEST_F(TrapSlotsWin, AShrunkLearnedListPullsTheOffsetBackBeforeTheRowsAreRead)
{
    Learn({u"spikes", u"pillar", u"blades", u"flamer", u"arrows", u"net", u"bomb", u"frost", u"saw"});
    Open();
    for (int32_t notch = 0; notch < 3; ++notch)
        Click(CBattleTrapSlotsWindow::kRowFrame, UIMSG_WHEEL_DOWN);
    ASSERT_EQ(window->GetScrollOffset(), 3);
    // The higher index goes first: removing 7 first would move the last entry down to 7 and leave
    // index 8 out of range.
    state->knownTraps.RemoveAt(8);
    state->knownTraps.RemoveAt(7);
    window->Refresh();
    // Seven types remain, so the largest valid offset is 7 - 6 = 1 and the old 3 must be pulled
    // back. Row 0 then reads learned entry 1, pillar, and row 5 reads entry 6, bomb. Reading rows
    // with the old offset would run past the end of the list.
    EXPECT_EQ(window->GetScrollOffset(), 1);
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kRowName), u"Traps.pillar.name");
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kRowName + 5), u"Traps.bomb.name");
}

TEST_F(TrapSlotsWin, ALearnedIdWithoutATypeShowsAnEmptyDimmedRowAndNoEmplacement)
{
    state->knownTraps.Add(HashName(u"forgotten"));
    // Parts are at hand, so the dimmed row can only come from the missing type and not from an
    // empty inventory.
    GiveParts(5);
    Open();
    EXPECT_TRUE(At(CBattleTrapSlotsWindow::kRowFrame)->IsVisible());
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kRowName), u"");
    EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kRowFrame)->GetAlpha(), 0.5f);
    Click(CBattleTrapSlotsWindow::kRowFrame);
    // The row takes the selection like any other, so the window has to cope with a selected index
    // whose type lookup finds nothing.
    EXPECT_EQ(window->GetSelectedType(), 0);
    EXPECT_TRUE(window->GetEmplacements().IsEmpty());
}

TEST_F(TrapSlotsWin, BetweenColumnEmplacementsTakeTheirPictureFromDirectionOne)
{
    Learn({u"blades", u"spikes"});
    GiveParts(5);
    Open();
    Click(CBattleTrapSlotsWindow::kRowFrame);
    struct Case
    {
        Cell cell;
        const char16_t* picture;
    };
    // One type, two cells and two different pictures: a window that chose the picture by type
    // alone would fail one of the cases.
    const Case cases[] = {
        {{2, 2}, u"UI\\Csapda\\pozicio_ikonok\\Oszlopkoz_vizszintes_idle.tga"},
        {{4, 2}, u"UI\\Csapda\\pozicio_ikonok\\Oszlopkoz_fuggoleges_idle.tga"},
    };
    ASSERT_EQ(window->GetEmplacements().GetCount(), 2);
    for (const Case& c : cases)
    {
        const int32_t k = EmplacementOf(c.cell);
        ASSERT_GE(k, 0);
        auto* icon = dynamic_cast<C2UIIcon*>(At(CBattleTrapSlotsWindow::kFirstMapIcon + k));
        ASSERT_NE(icon, nullptr);
        // An icon's idle id is the hash of its texture path, so hashing the expected path is
        // enough to compare pictures without loading any.
        EXPECT_EQ(icon->GetIdleId(), static_cast<int32_t>(HashName(c.picture)))
            << k;
    }
    // Selecting another type must replace the list, not extend it: appending would give 2 + 3 = 5
    // entries instead of 3.
    Click(CBattleTrapSlotsWindow::kRowFrame + 1);
    EXPECT_EQ(window->GetEmplacements().GetCount(), 3) << "the floor type's own slots replace them";
}

TEST_F(TrapSlotsWin, TheMouseChoosesAnAllowedFacingAndTheLargerDistanceDecides)
{
    Learn({u"arrows"});
    GiveParts(2);
    Open();
    Choose(0, {7, 7}); // allows 1 and 2
    // (-1, -1) is the anchor's value while no emplacement awaits a facing, so this proves that the
    // click opened the choice. PointAt needs a real anchor to measure from.
    ASSERT_NE(window->GetAnchor(), C2Point(-1, -1));
    const std::vector<int32_t> allowed(window->GetAllowedDirections().begin(), window->GetAllowedDirections().end());
    EXPECT_EQ(allowed, (std::vector<int32_t>{1, 2}));
    struct Case
    {
        int32_t dx, dy;
        int32_t chosen;
        const char* what;
    };
    // The cases run in order on the same window, and the last three depend on the facing left by
    // the second. For (10, -10) both distances are 10 and the horizontal wins, giving 2; for (5,
    // -30) the vertical 30 beats 5, giving 1. Left would be 8 and down 4, neither of which this
    // cell allows.
    const Case cases[] = {
        {10, -10, 2, "a tie goes to the horizontal"},
        {5, -30, 1, "up"},
        {-10, 0, 1, "8 is not allowed: the choice stays"},
        {0, 30, 1, "4 is not allowed: the choice stays"},
        {0, 0, 1, "on the anchor: the choice stays"},
    };
    for (const Case& c : cases)
    {
        PointAt(c.dx, c.dy);
        EXPECT_EQ(window->GetChosenDirection(), c.chosen) << c.what;
    }
    // Only allowed facings get an arrow. The chosen one is drawn at full opacity and the other
    // allowed one at half.
    EXPECT_TRUE(At(CBattleTrapSlotsWindow::kArrowUp)->IsVisible());
    EXPECT_TRUE(At(CBattleTrapSlotsWindow::kArrowRight)->IsVisible());
    EXPECT_FALSE(At(CBattleTrapSlotsWindow::kArrowDown)->IsVisible());
    EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kArrowUp)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kArrowRight)->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kFirstMapIcon)->GetAlpha(), 0.5f);
    EXPECT_TRUE(At(CBattleTrapSlotsWindow::kClickArea)->IsVisible());
    EXPECT_EQ(window->GetMinimap()->GetDynamicPois().GetCount(), 2) << "the area of facing 1";

    // The click builds the trap at once, but the plan keeps its old icons until the next update.
    // That is why the trap and the part are checked before the frame, and the lists and the
    // capacity text after it.
    Click(CBattleTrapSlotsWindow::kClickArea);
    EXPECT_TRUE(window->IsRebuildPending());
    // Fatal on purpose: the next line dereferences the first trap, which must not happen on an
    // empty map.
    ASSERT_EQ(Traps(), 1);
    EXPECT_EQ(battle->Entities()->m_Traps.begin()->second->GetFacingDirection(), 1);
    EXPECT_EQ(Parts(), 1);
    Frame();
    EXPECT_FALSE(window->IsRebuildPending());
    EXPECT_EQ(window->GetBuiltTraps().GetCount(), 1);
    EXPECT_EQ(EmplacementOf({7, 7}), -1) << "the taken cell offers no emplacement";
    EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kCapacity), u"5/30");
}

TEST_F(TrapSlotsWin, ASingleFacingBuildsAtTheClickUnlessTheTypeAsksToShowIt)
{
    struct Case
    {
        const char16_t* type;
        Cell cell;
        int32_t trapsAfterClick;
        bool arrowShown;
    };
    // Both cells allow a single facing. The flamer needs no further input and stands after the
    // click, while the arrows type waits with its arrow shown, so no trap exists until the facing
    // is pointed out.
    const Case cases[] = {
        {u"flamer", {3, 3}, 1, false},
        {u"arrows", {6, 6}, 0, true},
    };
    for (const Case& c : cases)
    {
        // The traps live in the entity manager and the occupied cells in the grid, so both are
        // emptied between cases. Deleting straight from the map bypasses the usual removal, hence
        // the explicit note that the traps changed.
        battle->Entities()->m_Traps.DeleteAll();
        battle->Entities()->NoteTrapsChanged();
        grid->Clear();
        state->knownTraps.Clear();
        Learn({c.type});
        GiveParts(1);
        Open();
        Choose(0, c.cell);
        Frame();
        EXPECT_EQ(Traps(), c.trapsAfterClick);
        EXPECT_EQ(At(CBattleTrapSlotsWindow::kArrowRight)->IsVisible(), c.arrowShown);
        if (c.arrowShown)
        {
            // The choice still comes from the mouse even when there is only one facing: 30 to the
            // right selects it, and the click on the plan then builds.
            PointAt(30, 0);
            Click(CBattleTrapSlotsWindow::kClickArea);
            EXPECT_EQ(Traps(), 1) << "pointed out, the plan click builds";
        }
        window->Hide();
    }
}

TEST_F(TrapSlotsWin, ClicksOnThePlanWithoutAFacingBuildNothingAndARightClickCancels)
{
    Learn({u"arrows"});
    GiveParts(1);
    Open();
    Choose(0, {7, 7});
    // The test has not moved the mouse since the emplacement was chosen, so no facing is picked
    // and the click on the plan must be swallowed without building.
    Click(CBattleTrapSlotsWindow::kClickArea);
    EXPECT_EQ(Traps(), 0);
    // Cancelling steps back one level only: the emplacement, the anchor and the click area go, the
    // selected type and its emplacements remain.
    Click(CBattleTrapSlotsWindow::kClickArea, UIMSG_RIGHT_CLICK);
    EXPECT_EQ(window->GetSelectedEmplacement(), -1);
    EXPECT_EQ(window->GetAnchor(), C2Point(-1, -1));
    EXPECT_EQ(window->GetSelectedType(), 0) << "the type stays chosen";
    EXPECT_FALSE(At(CBattleTrapSlotsWindow::kClickArea)->IsVisible());

    const int32_t k = EmplacementOf({7, 7});
    Click(CBattleTrapSlotsWindow::kFirstMapIcon + k);
    Click(CBattleTrapSlotsWindow::kFirstMapIcon + k);
    EXPECT_EQ(window->GetSelectedEmplacement(), -1) << "a second click deselects";
}

TEST_F(TrapSlotsWin, HoveringABuiltTrapMarksItsAreaAndARightClickDismantlesIt)
{
    Learn({u"arrows"});
    GiveParts(1);
    // Built through the grid before the window opens, so the window has to find the trap by
    // itself. The build uses up the only part, which makes the later refund visible as a change
    // from 0 to 1.
    ASSERT_TRUE(grid->BuildTrap(Id(u"arrows"), {7, 7}, 1, true));
    ASSERT_EQ(Parts(), 0);
    Open();
    ASSERT_EQ(window->GetBuiltTraps().GetCount(), 1);
    // No row has been clicked, so the plan offers no emplacements and the first map icon is that
    // of the built trap, index 0.
    const uint32_t icon = CBattleTrapSlotsWindow::kFirstMapIcon;
    Click(icon, UIMSG_MOUSE_ENTER);
    EXPECT_EQ(window->GetHoveredTrap(), 0);
    const auto& marks = window->GetMinimap()->GetDynamicPois();
    ASSERT_EQ(marks.GetCount(), 2);
    EXPECT_EQ(marks[0].IconPath, C2String(u"UI\\Csapda\\TargetArea.tga"));
    Click(icon, UIMSG_MOUSE_LEAVE);
    EXPECT_TRUE(window->GetMinimap()->GetDynamicPois().IsEmpty());

    // As with building, the trap and the refund are settled in the click, while the icon's control
    // disappears only with the rebuild in the next frame.
    Click(icon, UIMSG_RIGHT_CLICK);
    EXPECT_EQ(Traps(), 0);
    EXPECT_EQ(Parts(), 1) << "the host refunds the machine part";
    Frame();
    EXPECT_TRUE(window->GetBuiltTraps().IsEmpty());
    EXPECT_EQ(At(icon), nullptr);
}

TEST_F(TrapSlotsWin, OnlyTheGatesOfTheWaveAreDrawnAtFullOpacity)
{
    Open();
    A2Array<int32_t> lairGates;
    lairGates.Add(1);
    A2Array<int32_t> monsterGates;
    monsterGates.Add(0);
    monsterGates.Add(3);
    window->SetActiveLairGates(lairGates);
    window->SetActiveMonsterGates(monsterGates);
    window->Refresh();
    // The seven gate icons are consecutive controls: lair gates take 0 to 2 and monster gates 3 to
    // 6. Lair gate 1 therefore lights icon 1, and monster gates 0 and 3 light icons 3 and 6.
    const float expected[7] = {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f};
    for (uint32_t gate = 0; gate < 7; ++gate)
        EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kLairGate + gate)->GetAlpha(), expected[gate]) << gate;
}

TEST_F(TrapSlotsWin, OtherWindowsAndWalkingAwayCloseIt)
{
    auto* sheet = new CTestWindow(&harness->UI(), 19);
    sheet->Show(false);
    Open();
    EXPECT_FALSE(sheet->IsVisible()) << "windows 18-26 close first";
    ASSERT_TRUE(window->IsVisible());
    struct Case
    {
        E2Event event;
        uint64_t parameter;
        bool open;
    };
    // 42 is this window's own id, so the announcement of its own opening must leave it open. Any
    // other window, here 19, closes it.
    const Case cases[] = {
        {E2EVENT_WINDOW_SHOWN, 42, true},
        {E2EVENT_WINDOW_SHOWN, 19, false},
        {E2EVENT_LEFT_INTERACTION_RANGE, 0, false},
    };
    for (const Case& c : cases)
    {
        // Reopened for each case, because the case before may have closed it. The event is raised
        // directly, so its effect is checked without a delayed update or a frame.
        Open();
        CEventHandler::RaiseEvent(c.event, c.parameter);
        EXPECT_EQ(window->IsVisible(), c.open) << c.event << " " << c.parameter;
    }
    Open();
    // Learned after the window was opened: the row click alone must pick up the new type and the
    // part.
    Learn({u"spikes"});
    GiveParts(1);
    Click(CBattleTrapSlotsWindow::kRowFrame);
    ASSERT_FALSE(window->GetEmplacements().IsEmpty());
    Click(CBattleTrapSlotsWindow::kPlanClose);
    EXPECT_FALSE(window->IsVisible());
    // Closing drops the list and removes the icon controls as well, so nothing stale is left on
    // the plan for the next opening.
    EXPECT_TRUE(window->GetEmplacements().IsEmpty());
    EXPECT_EQ(At(CBattleTrapSlotsWindow::kFirstMapIcon), nullptr);
}

TEST_F(TrapSlotsWin, AnOpenWindowFollowsCapacityPartsAndTrapsChangedElsewhere)
{
    enum EStep
    {
        BuildElsewhere,   // another user's build, announced to this machine
        DestroyElsewhere, // another user's removal, its parts refunded
        LoseGenerator,    // the second generator: 30 capacity fewer
        GainPart,
        SpendPart,
    };
    struct Case
    {
        const char* name;
        std::vector<EStep> steps;
    };
    // Each case is a sequence, and the window is compared with the game state after every step, so
    // a change that is missed is caught at the step that caused it. The hammer alone takes 40
    // capacity, more than the 30 left once the second generator is gone.
    const Case cases[] = {
        {"generator lost with the hammer standing", {LoseGenerator}},
        {"built elsewhere, then a generator lost", {BuildElsewhere, LoseGenerator}},
        {"parts refunded by a removal elsewhere", {DestroyElsewhere, BuildElsewhere}},
        {"parts spent and regained", {SpendPart, SpendPart, GainPart}},
    };
    const std::vector<lair_traps::SSlot> spikeSlots = lair_traps::SlotsOf(u"spikes");
    for (const Case& c : cases)
    {
        battle->Entities()->m_Traps.DeleteAll();
        battle->Entities()->NoteTrapsChanged();
        grid->Clear();
        // Empties the inventory of whatever the previous case left, so that each one starts from
        // the same three parts.
        profile->HeroInventory.RemoveItemsOfType(HashName(u"Machine_part"), Parts(), false);
        // Set again for every case, since earlier ones destroy this generator. Without it the
        // hammer's 40 would not fit and the build below would fail.
        state->lair.generators.slots[1].built = true; // 60 capacity in all
        state->knownTraps.Clear();
        Learn({u"spikes", u"hammer"});
        GiveParts(3);
        ASSERT_TRUE(grid->BuildTrap(Id(u"hammer"), {8, 1}, 0, true)) << c.name;
        ASSERT_TRUE(grid->BuildTrap(Id(u"spikes"), {1, 1}, 0, true)) << c.name;
        Open();
        Click(CBattleTrapSlotsWindow::kRowFrame); // spikes: its emplacements on the plan
        // Delivers what the setup itself posted, so that the first step is judged by its own
        // events only.
        CEventHandler::UpdateDelayedEvents(0.0f);
        Frame();
        int32_t step = 0;
        for (const EStep s : c.steps)
        {
            switch (s)
            {
            case BuildElsewhere:
                GiveParts(1);
                ASSERT_TRUE(grid->BuildTrap(Id(u"spikes"), {1, 5}, 0, true)) << c.name;
                break;
            case DestroyElsewhere:
                ASSERT_TRUE(grid->DestroyTrap(battle->Entities()->m_Traps.begin()->first, false, true)) << c.name;
                // Takes whichever trap comes first in the map. That is enough, because the
                // expected values below are read from the live state and do not assume which one
                // went.
                break;
            case LoseGenerator:
                ASSERT_TRUE(profile->DestroyGenerator(1, false)) << c.name;
                break;
            case GainPart:
                // A plain add announces nothing; a pickup or a trade does.
                GiveParts(1);
                CEventHandler::PostEvent(E2EVENT_INVENTORY_CHANGED);
                break;
            case SpendPart:
                // Unlike the gained part, no event is posted here by the test, so the parts text
                // has to follow from the removal itself.
                profile->HeroInventory.RemoveItemsOfType(HashName(u"Machine_part"), 1, false);
                break;
            }
            // Events first, then the frame: the window learns of the change from the delivered
            // event and brings its display up to date in its update.
            CEventHandler::UpdateDelayedEvents(0.0f);
            Frame();
            const std::string at = std::string(c.name) + ", step " + std::to_string(step++);
            // The expected text is built from the profile, not written out, so it stays right when
            // used capacity exceeds the total. Digits and the slash are plain ASCII, so widening
            // them character by character is enough.
            const std::string capacity =
                std::to_string(profile->GetUsedLairCapacity()) + "/" + std::to_string(profile->GetLairCapacity());
            EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kCapacity), std::u16string(capacity.begin(), capacity.end()))
                << at;
            const std::string parts = std::to_string(Parts());
            EXPECT_EQ(TextOf(CBattleTrapSlotsWindow::kParts), std::u16string(parts.begin(), parts.end())) << at;
            EXPECT_EQ(window->GetBuiltTraps().GetCount(), Traps()) << at;
            for (uint32_t row = 0; row < 2; ++row)
            {
                // With two learned types the list never scrolls, so the row number is also the
                // index into the learned list.
                const bool buildable = grid->CanBuildTrap(state->knownTraps[static_cast<int32_t>(row)]);
                EXPECT_FLOAT_EQ(At(CBattleTrapSlotsWindow::kRowName + row)->GetAlpha(), buildable ? 1.0f : 0.5f)
                    << at << ", row " << row;
            }
            // The grid is asked about every slot of the type, and the plan must offer exactly
            // those it accepts. If the type cannot be afforded the sum is expected to fall to 0
            // together with the list.
            int32_t free = 0;
            for (const lair_traps::SSlot& slot : spikeSlots)
                free += grid->CanBuildTrapAt(Id(u"spikes"), {slot.x, slot.y}) ? 1 : 0;
            EXPECT_EQ(window->GetEmplacements().GetCount(), free) << at;
        }
        window->Hide();
    }
}
