// The progress window: what each delayed action does when its time is up,
// what cancels it, the blocks it sends and the hold on the local hero.
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Starts delayed actions in the progress window, lets their time run out on a stepped clock or
// interrupts them, and then checks the window, the hold flag on the hero and the bytes that left.
// Outgoing blocks are caught by a recording network; Sent unwraps them and filters by message id.
// Start takes the action, its duration in milliseconds, a number whose meaning depends on the
// action, and a location text. The recordings pile up within a test, so a test that counts blocks
// after an earlier send clears them first.
class ProgressWindow : public ::testing::Test
{
protected:
    ProgressWindow() : clock(2000000LL * 1000)
    {
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        // The waypoint test compares its locations with this path.
        profile->SetCurrentMapPath(C2String(u"Maps\\Here"));
        battle.Core()->SetProfile(profile);
        player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        // The recorder is a member, so the control borrows it and the destructor has to detach it
        // again.
        control->SetNetwork(&network);
        // This machine is the realm's master before its realm is made: the
        // blocks for the realm go out through the network.
        control->SetRealmMasterId(1);
        ui = battle.UseUI();
        window = new C2BattleIdentifyProgressWindow(ui, 59);
        battle.Battle()->AddWindow(window);
    }
    ~ProgressWindow() override
    {
        // Members die in reverse order, the network before the battle, so the control must let go
        // of it first.
        control->SetNetwork(nullptr);
        platform::SetClockSource(nullptr);
    }
    void RunOut(uint32_t ms)
    {
        // One millisecond past the end, so the result does not hang on whether the limit itself
        // counts. The clock decides that the time is up: the 16 given to Update is far below the
        // durations used here.
        clock.AdvanceMilliseconds(ms + 1);
        window->Update(16.0f, nullptr, nullptr);
    }
    // The realm blocks of the id that left, unwrapped from their envelopes.
    std::vector<Bytes> Sent(uint16_t id)
    {
        std::vector<Bytes> out;
        for (const auto& call : network.calls)
        {
            SGCM_ClientToRealm envelope;
            // The recorded call is const and the reader is given a mutable buffer, so it works on
            // a copy.
            Bytes block = call.block;
            // Blocks that are no client-to-realm envelope are skipped, not treated as an error.
            if (!ReadClientToRealm(block.data(), static_cast<uint32_t>(block.size()), envelope))
                continue;
            Bytes inner(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
            // The size is tested before the id is read from the first two bytes, low byte first.
            if (inner.size() >= 2 && (inner[0] | (inner[1] << 8)) == id)
                out.push_back(inner);
        }
        return out;
    }
    bool Held(CHero* unit) { return unit->HasSoldierFlag(SOLDIERFLAG_HOLD); }
    void Damage(CHero* unit)
    {
        // The damaged unit is named by the holder and not by the event's parameter, which stays 0.
        // The holder lives on the stack, just long enough for the call.
        SIDHolder holder;
        holder.id = unit->id;
        holder.kind = static_cast<EID_HOLDER_TYPE>(3);
        window->OnEvent(static_cast<E2Event>(10), 0, &holder);
    }
    // Takes ints so that expressions such as id & 0xFF can stand in the list; a brace list of
    // uint8_t would reject them as narrowing. The caller writes the low byte first.
    static Bytes Le(std::initializer_list<int> bytes) { return Bytes(bytes.begin(), bytes.end()); }

    platform::SteppedClock clock;
    CBattleFixture battle;
    CRecordingNetwork network;
    CCharacterProfile* profile = nullptr;
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2UI* ui = nullptr;
    C2BattleIdentifyProgressWindow* window = nullptr;
};
} // namespace

TEST_F(ProgressWindow, LairTeleportReleasesTheHeroAndSendsItsFade)
{
    window->Start(C2BattleIdentifyProgressWindow::kToLair, 1400, 0, C2String());
    EXPECT_TRUE(window->IsModal());
    // The hold starts with the teleport, not when its time is up.
    EXPECT_TRUE(Held(hero));
    RunOut(1400);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(Held(hero));
    const std::vector<Bytes> fades = Sent(587);
    ASSERT_EQ(fades.size(), 1u);
    const auto id = static_cast<uint16_t>(hero->id);
    // 0x024B is 587, the message id. The hero's id sits at offset 8, and the four bytes from
    // offset 12 are 0x004C4B40 = 5 000 000, the long fade.
    EXPECT_EQ(fades[0], Le({0x4B, 0x02, 0, 0, 0x12, 0, 0, 0, id & 0xFF, id >> 8, 0, 0, 0x40, 0x4B, 0x4C, 0, 0, 0, 0, 0}));
}

TEST_F(ProgressWindow, ResurrectionSendsItsCancelOnEscapeAndItsRequestWhenDone)
{
    window->Start(C2BattleIdentifyProgressWindow::kResurrect, 5000, 12, C2String());
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    ASSERT_EQ(Sent(665).size(), 1u);
    // 0x0299 is 665, and 0x0C is the 12 handed to Start.
    EXPECT_EQ(Sent(665)[0], Le({0x99, 0x02, 0, 0, 0x0B, 0, 0, 0, 0x0C, 0, 0, 0}));

    // A fixed id makes the expected bytes constant: in the request below, 0x07 is this hero and
    // 0x0C again the 12 from Start.
    battle.Battle()->SetLocalHeroId(7);
    window->Start(C2BattleIdentifyProgressWindow::kResurrect, 5000, 12, C2String());
    RunOut(5000);
    ASSERT_EQ(Sent(671).size(), 1u);
    EXPECT_EQ(Sent(671)[0], Le({0x9F, 0x02, 0x07, 0, 0x0C, 0}));
}

TEST_F(ProgressWindow, WaypointTeleportFadesShortOnTheCurrentMapAndLongElsewhere)
{
    struct SCase
    {
        const char16_t* location;
        uint8_t fadeBytes[4];
    };
    // A location is a map path and a point, split by a semicolon. The first path differs from the
    // profile's in case alone and still counts as the current map.
    const SCase cases[] = {
        {u"maps\\here;Gate", {0x40, 0x42, 0x0F, 0x00}}, // 1 000 000
        {u"Maps\\There;Gate", {0x40, 0x4B, 0x4C, 0x00}}, // 5 000 000
    };
    for (const SCase& c : cases)
    {
        // Without this the second row would find the first row's fade as well and count two.
        network.calls.clear();
        window->Start(C2BattleIdentifyProgressWindow::kToWaypoint, 1000, 0, C2String(c.location));
        RunOut(1000);
        const std::vector<Bytes> fades = Sent(587);
        ASSERT_EQ(fades.size(), 1u);
        EXPECT_EQ(std::memcmp(fades[0].data() + 12, c.fadeBytes, 4), 0);
    }
}

TEST_F(ProgressWindow, ClickCancelsAnIdentificationResurrectedWaitsAndNoReturnPointSendsNothing)
{
    auto* item = new CArtifact(0);
    item->identified = false;
    // The window is given the item's id and not a pointer, so the item has to be registered before
    // Start.
    ASSERT_TRUE(battle.Entities()->AddArtifact(item));
    window->Start(C2BattleIdentifyProgressWindow::kIdentify, 1500, static_cast<int32_t>(item->id), C2String());
    window->ElementAt(C2BattleIdentifyProgressWindow::kCatcher)
        ->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(item->identified);
    // A cancelled identification leaves the item as it was, so the same item can be started again.
    window->Start(C2BattleIdentifyProgressWindow::kIdentify, 1500, static_cast<int32_t>(item->id), C2String());
    RunOut(1500);
    EXPECT_TRUE(item->identified);

    // With 0 as its number this action does not open the window at all; with 3 it opens, and
    // Escape neither closes it nor is used up.
    window->Start(C2BattleIdentifyProgressWindow::kResurrected, 5000, 0, C2String());
    EXPECT_FALSE(window->IsVisible());
    window->Start(C2BattleIdentifyProgressWindow::kResurrected, 5000, 3, C2String());
    EXPECT_FALSE(window->OnEscape());
    EXPECT_TRUE(window->IsVisible());

    network.calls.clear();
    // The profile has no return point. The hero is still held for the full time and then released,
    // but no fade goes out.
    window->Start(C2BattleIdentifyProgressWindow::kToReturnPoint, 1000, 0, C2String());
    EXPECT_TRUE(Held(hero));
    RunOut(1000);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(Held(hero));
    EXPECT_TRUE(Sent(587).empty());
}

TEST_F(ProgressWindow, HoldEndsWithANewNonTeleportActionOrDamageToTheHeroOnly)
{
    CHero* companion = battle.AddHero(player, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
    // Makes the second hero the local user's companion, so the test shows that belonging to the
    // same player is not enough to break the teleport.
    control->GetUsers()[1].m_CompanionId = static_cast<int32_t>(companion->id);
    window->Start(C2BattleIdentifyProgressWindow::kToLair, 1400, 0, C2String());
    // Replaces the running teleport. Identifying does not hold the hero, so the old hold has to be
    // dropped here or it would stay on.
    window->Start(C2BattleIdentifyProgressWindow::kIdentify, 1500, 1, C2String());
    EXPECT_FALSE(Held(hero));

    window->Start(C2BattleIdentifyProgressWindow::kToLair, 1400, 0, C2String());
    Damage(companion);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(Held(hero));
    Damage(hero);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(Held(hero));
    // Covers both teleports of this test: neither the replaced one nor the interrupted one may
    // send its fade.
    EXPECT_TRUE(Sent(587).empty());
}
