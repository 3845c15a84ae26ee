// The waypoint list: which entries it holds and how they read, the slider
// past ten entries, the icon paths built from saved and peer texts, and what
// a choice sends with and without the progress window.
#include "ui/windows/battle/CBattleWaypointWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "units/hero/CHero.h"
#include "world/objects/CWaypointObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using WaypointEntry = CBattleWaypointWindow::SWaypoint;

// Counts how often event 49 is raised from its construction on. A test creates it just before the
// action it wants to measure, so earlier events do not enter the count.
class WaypointCounter : public CEventHandler
{
public:
    WaypointCounter() { CEventHandler::Register(this, static_cast<E2Event>(49)); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

// Sets up a local player's battle on the map "Mb" with an empty waypoint list. Tests fill the
// three sources of the list through Known, AddUser and RememberPortal, then call Show, which
// builds the entries, and finally choose or scroll.
class WaypointWindow : public ::testing::Test
{
protected:
    WaypointWindow()
    {
        C2ConstArray::RegisterGameConstants();
        // Cleared before the window is built, because the constructor is where the flag takes
        // effect. The gamepad test relies on this too.
        g_bGamepadEnabled = false;
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        profile->SetCurrentMapPath(C2String(u"Mb"));
        battle.Core()->SetProfile(profile);
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        ui = battle.UseUI();
        window = new CBattleWaypointWindow(ui, 38);
        battle.Battle()->AddWindow(window);
    }
    // The gate is the last member and is destroyed before the battle, so the hero must let go of
    // it first. The recording network is local to a test body and has already ended, so the
    // control must not keep its pointer during teardown.
    ~WaypointWindow() override
    {
        hero->SetInteractionObject(nullptr);
        control->SetNetwork(nullptr);
    }

    // Goes from the button's index to a control key, then to the element id the UI gave it. Null
    // means that no element is registered under that key.
    C2UIElement* Element(uint32_t index)
    {
        const uint32_t id = ui->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // Replaces the whole list instead of adding to it. Each text is a map and a waypoint joined by
    // ';', as in "Mb;Gate".
    void Known(std::initializer_list<const char16_t*> locations)
    {
        profile->GameState->waypoints.Clear();
        for (const char16_t* location : locations)
            profile->GameState->waypoints.Add(C2String(location));
    }
    // The hero stands at the waypoint "Gate" of the map "Mb".
    void StandAtGate()
    {
        C2WaypointData record;
        record.instanceid = C2String(u"Gate");
        record.enabled = true;
        gate = std::make_unique<CWaypointObject>(record);
        // This is how the window learns where the hero is. The fixture keeps ownership of the gate
        // and the hero only points to it.
        hero->SetInteractionObject(gate.get());
    }
    void AddUser(uint32_t id, const char16_t* name)
    {
        SUser user;
        user.m_UserId = id;
        user.m_Name = C2String(name);
        control->GetUsers().Set(id, user);
    }
    void RememberPortal(const char16_t* map)
    {
        auto* point = new C2ReturnPoint();
        point->mapName = C2String(map);
        point->position = D3DXVECTOR2(12.0f, 34.0f);
        // The game state takes ownership of the new point, and any earlier one is deleted.
        profile->GameState->returnPoint.reset(point);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2UI* ui = nullptr;
    CBattleWaypointWindow* window = nullptr;
    std::unique_ptr<CWaypointObject> gate;
};
} // namespace

// The entries come in a fixed order: waypoints (kind 0), other users (kind 2), then the portal
// (kind 3). The place where the hero stands is left out, and the comparison ignores case, so
// "mB;gATE" matches the gate on "Mb" and gives no entry.
TEST_F(WaypointWindow, ListsOtherWaypointsUsersAndPortalInOrder)
{
    CLairWindowTexts texts("<battle><gui><map><m><name><eng>Moor</eng></name></m><town><name><eng>Town</eng></name>"
                           "</town></map><waypointwindow><teleporttouser><eng>To %s</eng></teleporttouser>"
                           "</waypointwindow></gui><gameobject><info><m><w><eng>Well</eng></w></m></info>"
                           "</gameobject></battle>");
    StandAtGate();
    Known({u"mB;gATE", u"Scenario\\Scenario\\m;w", u"Other"});
    AddUser(2, u"Ann");
    AddUser(5, u"[ffff0000]Bob");
    RememberPortal(u"Maps\\town");
    window->Show(false);
    struct SCase
    {
        int32_t kind;
        const char16_t* text;
        uint32_t user;
    };
    // The local user (1) has no entry; "Other" has no ';' and an empty waypoint part.
    const std::vector<SCase> expected = {
        {0, u"Moor (Well)", 0}, {0, u"Battle.GUI.map.Other.name (Battle.GameObject.Info.Other.)", 0},
        {2, u"To Ann", 2},      {2, u"To [\u200Bffff0000]Bob", 5},
        {3, u"Town", 0},
    };
    // A text that cannot be found shows its key, which is how "Other" reads. In the name of user 5
    // a zero-width space follows the bracket, so a name sent by a peer is shown letter for letter
    // and not taken as markup. The portal is named after the last part of its path, "Maps\town"
    // giving "Town".
    const A2Array<WaypointEntry>& entries = window->GetEntries();
    ASSERT_EQ(entries.GetCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const WaypointEntry& entry = entries[static_cast<int32_t>(i)];
        EXPECT_EQ(entry.kind, expected[i].kind) << i;
        EXPECT_EQ(std::u16string(UnitsOf(entry.text)), std::u16string(expected[i].text)) << i;
        EXPECT_EQ(entry.userId, expected[i].user) << i;
    }
    // The entry keeps the location exactly as saved, although its text uses only the last part of
    // the path. The choice later needs the full form.
    EXPECT_TRUE(entries[0].location.Equals(u"Scenario\\Scenario\\m;w"));
    // Past the entries the buttons are hidden.
    EXPECT_TRUE(Element(CBattleWaypointWindow::kFirstButton + 4)->IsVisible());
    EXPECT_FALSE(Element(CBattleWaypointWindow::kFirstButton + 5)->IsVisible());
}

// There are ten buttons, so the slider's maximum is the number of entries minus ten: 11 gives 1
// and 15 gives 5. Exactly ten still fit without it. The buttons give up 20 units of width, 468 to
// 448, while it is shown.
TEST_F(WaypointWindow, MoreThanTenEntriesShowTheSliderAndNarrowTheButtons)
{
    struct SCase
    {
        int32_t count;
        bool slider;
        float maximum;
        int32_t width;
    };
    const SCase cases[] = {{10, false, 0.0f, 468}, {11, true, 1.0f, 448}, {15, true, 5.0f, 448}};
    for (const SCase& c : cases)
    {
        profile->GameState->waypoints.Clear();
        for (int32_t i = 0; i < c.count; ++i)
            profile->GameState->waypoints.Add(C2String::FromFormat(u"m%d;w", i));
        window->Show(false);
        C2UIElement* slider = Element(CBattleWaypointWindow::kSlider);
        EXPECT_EQ(slider->IsVisible(), c.slider) << c.count;
        if (c.slider)
        {
            // Starts at -1, which no row expects, so a slider that does not answer the request
            // fails the check.
            float maximum = -1.0f;
            slider->GetProperty(UIProp::GetMaximum, &maximum, nullptr, 0, nullptr);
            EXPECT_EQ(maximum, c.maximum) << c.count;
        }
        const C2Rect& rect = Element(CBattleWaypointWindow::kFirstButton)->GetLayoutRect();
        EXPECT_EQ(rect.right - rect.left, c.width) << c.count;
        window->Hide();
    }
}

TEST_F(WaypointWindow, SliderAndWheelScrollWithinTheList)
{
    profile->GameState->waypoints.Clear();
    for (int32_t i = 0; i < 15; ++i)
        profile->GameState->waypoints.Add(C2String::FromFormat(u"m%d;w", i));
    window->Show(false);
    struct SCase
    {
        const char* what;
        EUIMsgType type;
        float value;
        int32_t offset;
    };
    const SCase cases[] = {
        {"slider at 3.7", UIMSG_VALUE_CHANGED, 3.7f, 3},
        {"slider past the end", UIMSG_VALUE_CHANGED, 99.0f, 5},
        {"slider below 0", UIMSG_VALUE_CHANGED, -2.0f, 0},
        {"wheel down", UIMSG_WHEEL_DOWN, 0.0f, 1},
        {"wheel up", UIMSG_WHEEL_UP, 0.0f, 0},
        {"wheel up at the top", UIMSG_WHEEL_UP, 0.0f, 0},
    };
    // The rows build on each other: the wheel rows start from the 0 left by "slider below 0", go
    // to 1, return to 0 and stay there.
    for (const SCase& c : cases)
    {
        // Wheel messages go to a button, not to the slider, since the list has to scroll while the
        // pointer is over an entry.
        const uint32_t control =
            c.type == UIMSG_VALUE_CHANGED ? CBattleWaypointWindow::kSlider : CBattleWaypointWindow::kFirstButton + 2;
        Element(control)->DispatchMessage(nullptr, c.type, c.value, nullptr, 0);
        EXPECT_EQ(window->GetScrollOffset(), c.offset) << c.what;
    }
}

// The ';' becomes '_' and the result is used as a path below the icon folder. Locations and map
// names can come from outside, so one that would lead out of the folder gets the generic icon: a
// parent step, a drive letter or a leading backslash. "..;w" passes, because ".._w" is an ordinary
// file name and not a parent step.
TEST_F(WaypointWindow, IconPathsComeFromTheLocationOrFallBackToTheGenericIcon)
{
    struct SCase
    {
        int32_t kind;
        const char16_t* location;
        const char16_t* portal; // null: none remembered
        const char16_t* stem;
    };
    const char16_t* generic = u"UI\\WaypointWindow\\Waypoint_ikon";
    const SCase cases[] = {
        {0, u"Mb;Gate", nullptr, u"UI\\WaypointWindow\\Icons\\Mb_Gate"},
        {0, u"Scenario\\m;w", nullptr, u"UI\\WaypointWindow\\Icons\\Scenario\\m_w"},
        {0, u"", nullptr, generic},
        {0, u"..;w", nullptr, u"UI\\WaypointWindow\\Icons\\.._w"},
        {0, u"..\\..\\up;w", nullptr, generic},
        {0, u"C:\\x;w", nullptr, generic},
        {0, u"\\root;w", nullptr, generic},
        {2, u"", nullptr, generic},
        {3, u"", nullptr, generic},
        {3, u"", u"Maps\\town", u"UI\\WaypointWindow\\Icons\\TP_town"},
        {3, u"", u"town", u"UI\\WaypointWindow\\Icons\\TP_town"},
        {3, u"", u"Maps\\..", generic},
        {3, u"", u"Maps\\c:x", generic},
    };
    int32_t row = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(row++);
        WaypointEntry entry;
        entry.kind = c.kind;
        entry.location = C2String(c.location);
        const C2String portal(c.portal != nullptr ? c.portal : u"");
        // A null portal means that none is remembered, which is why the third column keeps null
        // apart from a text. For kind 3 only the part after the last backslash is used, so
        // "Maps\town" and "town" give the same icon.
        const C2String stem = CBattleWaypointWindow::GetIconStem(entry, c.portal != nullptr ? &portal : nullptr);
        EXPECT_EQ(std::u16string(UnitsOf(stem)), std::u16string(c.stem));
    }
}

// Without a progress window in the battle there is nothing to run the delay, so the choice is sent
// at once and the delay travels inside the message.
TEST_F(WaypointWindow, ChoiceWithoutProgressWindowSendsTheTeleportAndRaisesEvent49)
{
    CRecordingNetwork network;
    control->SetNetwork(&network);
    Known({u"Scenario\\m;w"});
    window->Show(false);
    WaypointCounter teleports;
    // The list has one entry, so index 1 is just past its end. It must neither close the window
    // nor send anything.
    window->UseEntry(1); // outside the list
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(teleports.count, 0);
    Element(CBattleWaypointWindow::kFirstButton)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(teleports.count, 1);
    ASSERT_EQ(network.calls.size(), 1u);
    const std::vector<uint8_t>& block = network.calls[0].block;
    ASSERT_GE(block.size(), 2u);
    // The message id is in the first two bytes, low byte first.
    EXPECT_EQ(block[0] | (block[1] << 8), EGCM_TELEPORT_TO_WAYPOINT);
    C2Archive archive;
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
    C2String map;
    C2String waypoint;
    float delay = 0.0f;
    // The fields must be read in the order they were written: map, waypoint, delay. The saved text
    // was split at ';', and the map part keeps its "Scenario\" prefix. The overrun check confirms
    // that all three were really there.
    archive.SerializeString(map);
    archive.SerializeString(waypoint);
    archive.ReadFloat(delay);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_TRUE(map.Equals(u"Scenario\\m"));
    EXPECT_TRUE(waypoint.Equals(u"w"));
    EXPECT_EQ(delay, 1000.0f);
}

// With no waypoints known and no other user present, the portal is the only entry. Using it clears
// the record at once, so a portal can be used a single time.
TEST_F(WaypointWindow, PortalChoiceWithoutProgressWindowChangesMapAndForgetsThePortal)
{
    RememberPortal(u"Maps\\town");
    window->Show(false);
    ASSERT_EQ(window->GetEntries().GetCount(), 1);
    window->UseEntry(0);
    EXPECT_FALSE(profile->GameState->returnPoint);
    const CClientGameControl::SMapChange* change = control->GetPendingMapChange();
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->m_Map.Equals(u"Maps\\town"));
    // No entry point is named, because the arrival is given by the stored position, 12 and 34.
    EXPECT_EQ(change->m_Entry.GetLength(), 0);
    EXPECT_EQ(change->m_Position.x, 12.0f);
    EXPECT_EQ(change->m_Position.y, 34.0f);
    EXPECT_EQ(change->m_Delay, 1000.0f);
}

// When a progress window exists, the choice only starts it, with 1000 ms to run. Waypoint, user
// and portal become actions 3, 2 and 4. The number carries the user's id, 4 here, and the text
// carries the waypoint's location; whichever is not needed stays 0 or empty.
TEST_F(WaypointWindow, ChoiceWithProgressWindowStartsItsDelayedAction)
{
    auto* progress = new C2BattleIdentifyProgressWindow(ui, 59);
    battle.Battle()->AddWindow(progress);
    Known({u"Mb;Gate"});
    AddUser(4, u"Cid");
    RememberPortal(u"Maps\\town");
    struct SCase
    {
        int32_t index;
        int32_t action;
        int32_t value;
        const char16_t* text;
    };
    const SCase cases[] = {{0, 3, 0, u"Mb;Gate"}, {1, 2, 4, u""}, {2, 4, 0, u""}};
    for (const SCase& c : cases)
    {
        window->Show(false);
        window->UseEntry(c.index);
        EXPECT_EQ(progress->GetActionKind(), c.action) << c.index;
        EXPECT_EQ(progress->GetDurationMs(), 1000u) << c.index;
        EXPECT_EQ(progress->GetActionValue(), c.value) << c.index;
        EXPECT_TRUE(progress->GetActionText().Equals(c.text)) << c.index;
        progress->Hide();
    }
    // The progress window carries the portal out: the record stays until then.
    EXPECT_TRUE(profile->GameState->returnPoint);
}

// Event 22 hides the list even with a null pointer. Event 51 hides it for windows 40 and 28, but
// not for its own id 38, since showing itself must not close it again, and not for 45.
TEST_F(WaypointWindow, WalkingAwayOrAnotherServiceWindowHidesIt)
{
    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        bool hides;
    };
    const SCase cases[] = {{22, 0, true}, {51, 40, true}, {51, 28, true}, {51, 38, false}, {51, 45, false}};
    for (const SCase& c : cases)
    {
        window->Show(false);
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter, nullptr);
        EXPECT_EQ(window->IsVisible(), !c.hides) << c.event << " " << c.parameter;
        window->Hide();
    }
}

// Twelve entries on ten buttons give offsets from 0 to 2. The entry meant is the offset plus the
// button, so button 9 is the last entry only at offset 2.
TEST_F(WaypointWindow, GamepadMovesWrapAroundTheListAndTakeTheFocus)
{
    // The flag is on only while this second window is built, and it is switched off again at once
    // so that other tests are not affected. The window has its own id, 138, next to the fixture's
    // 38.
    g_bGamepadEnabled = true;
    auto* pad = new CBattleWaypointWindow(ui, 138);
    battle.Battle()->AddWindow(pad);
    g_bGamepadEnabled = false;
    profile->GameState->waypoints.Clear();
    for (int32_t i = 0; i < 12; ++i)
        profile->GameState->waypoints.Add(C2String::FromFormat(u"m%d;w", i));
    pad->Show(false);
    auto button = [&](int32_t i) {
        const uint32_t id = ui->GetElementId(MakeControlKey(138, CBattleWaypointWindow::kFirstButton + i));
        return pad->FindElement(id);
    };
    struct SCase
    {
        const char* what;
        int32_t from;
        int32_t message;
        int32_t offset;
        int32_t focus;
    };
    const SCase cases[] = {
        {"up from the top wraps to the end", 0, 193, 2, 9},
        {"down inside the page moves the focus", 8, 196, 2, 9},
        {"down from the end wraps to the top", 9, 196, 0, 0},
        {"down from the last button scrolls", 9, 196, 1, 9},
        {"up from the first button scrolls", 0, 193, 0, 0},
    };
    // Each row continues from the offset the row before left. Message 193 moves up and 196 moves
    // down. After the wrap to offset 0, down from button 9 means entry 9, so the list scrolls to
    // offset 1 and the focus stays on button 9, which now shows entry 10.
    for (const SCase& c : cases)
    {
        button(c.from)->DispatchMessage(nullptr, static_cast<EUIMsgType>(c.message), 0.0f, nullptr, 0);
        EXPECT_EQ(pad->GetScrollOffset(), c.offset) << c.what;
        EXPECT_EQ(ui->GetFocus(), button(c.focus)) << c.what;
    }
}
