// Waypoints: the profile key, activation by a realm user's hero within 100
// units, ACTIVATE_WAYPOINT to the server, the portal effect and the record.
#include "world/objects/CWaypointObject.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Supplies the "Gate" half of the key. The record is given no position here, so tests that depend
// on distance call SetPosition themselves.
C2WaypointData WaypointRecord(bool enabled)
{
    C2WaypointData record;
    record.instanceid = C2String(u"Gate");
    record.enabled = enabled;
    return record;
}

class WaypointObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map path "Mb" becomes the first half of the waypoint's key, so the profile is filled
        // and handed to the core before a test builds a waypoint.
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        profile->SetCurrentMapPath(C2String(u"Mb"));
        battle.Core()->SetProfile(profile);
    }

    // A two-user realm whose users' heroes stand at the points; 569 goes out
    // through the recording transport, since this machine hosts no server.
    void TwoUsers(const D3DXVECTOR3& own, const D3DXVECTOR3& other)
    {
        // The realm comes first because the lines below write hero ids into its users 1 and 2. A
        // user refers to its hero by id, not by pointer.
        battle.BecomeRealmMaster({1, 2});
        battle.Control()->SetNetwork(&network);
        battle.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(battle.AddSoldier(nullptr, own)->id);
        battle.Control()->GetUsers()[2].m_HeroId = static_cast<int32_t>(battle.AddSoldier(nullptr, other)->id);
    }

    // Copies the blocks of the "Send" calls alone, so the size of the result is the number of
    // messages sent so far.
    std::vector<std::vector<uint8_t>> ServerBlocks()
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (const CRecordingNetwork::SCall& call : network.CallsOf("Send"))
            blocks.push_back(call.block);
        return blocks;
    }

    CBattleFixture battle;
    CRecordingNetwork network;
    CCharacterProfile* profile = nullptr; // the core owns it
};

// 569 with the key "Mb;Gate" as a wide archive text.
const std::vector<uint8_t> kActivateGate = {0x39, 0x02, 7,   0, 0, 0, 'M', 0, 'b', 0, ';', 0, 'G',
                                            0,    'a',  0,   't', 0, 'e', 0, 0,   0};
} // namespace

TEST_F(WaypointObjectTest, KeyEffectsAndRecord)
{
    CWaypointObject waypoint(WaypointRecord(true));
    EXPECT_EQ(waypoint.kind, EID_WAYPOINT);
    EXPECT_EQ(waypoint.GetKey(), C2String(u"Mb;Gate"));
    EXPECT_EQ(waypoint.GetNameHash(), HashName(u"Gate"));
    const auto* effects = static_cast<CComponent_Effect*>(waypoint.GetComponent(COMPONENT_EFFECT));
    ASSERT_NE(effects, nullptr);
    // Slot 0 is the activation effect and slot 1 the lasting portal; the activation test relies on
    // this order when it expects effect 1.
    EXPECT_EQ(static_cast<uint32_t>(effects->GetObjectEffects().Get(0)), HashName(u"Portal\\portal_activate.QZE"));
    EXPECT_EQ(static_cast<uint32_t>(effects->GetObjectEffects().Get(1)), HashName(u"Portal\\portal.QZE"));

    C2WaypointData stored;
    // Starts as true, the opposite of the waypoint's flag, so the false below proves that
    // StoreToData wrote it.
    stored.enabled = true;
    CWaypointObject(WaypointRecord(false)).StoreToData(stored);
    EXPECT_EQ(stored.instanceid, C2String(u"Gate"));
    EXPECT_FALSE(stored.enabled);
}

TEST_F(WaypointObjectTest, AnyUsersHeroWithinAHundredActivatesItOnce)
{
    // User 1's hero stays about 566 units away throughout, so the activation below can come only
    // from user 2's hero. At first that one is off by 70 and 80: the root of 11300, about 106.
    TwoUsers(D3DXVECTOR3(500, 500, 0), D3DXVECTOR3(170, 180, 0));
    CWaypointObject waypoint(WaypointRecord(true));
    waypoint.SetPosition(D3DXVECTOR3(100, 100, 0));

    waypoint.Update();
    EXPECT_FALSE(waypoint.IsActivated()) << "(170,180) is 106 away";

    CSoldier* other = battle.Entities()->GetSoldier(static_cast<uint32_t>(battle.Control()->GetUsers()[2].m_HeroId));
    // Now off by 60 and 20: the root of 4000, about 63, which is inside the limit.
    other->SetPosition(D3DXVECTOR3(160, 80, 0)); // 63 away
    waypoint.Update();
    EXPECT_TRUE(waypoint.IsActivated());
    // Asked in lower case although the key is "Mb;Gate": the profile must find it whatever the
    // case.
    EXPECT_TRUE(profile->HasWaypoint(C2String(u"mb;gate")));
    const auto* effects = static_cast<CComponent_Effect*>(waypoint.GetComponent(COMPONENT_EFFECT));
    EXPECT_EQ(effects->GetCurrentObjectEffect(), 1) << "the portal runs";
    // Stops the test on an empty list, before the next line reads the first block.
    ASSERT_EQ(ServerBlocks().size(), 1u);
    // 0x39 0x02 is 569 with the low byte first. The four-byte length 7 counts the characters of
    // "Mb;Gate" without the two-byte zero that ends the text, making 22 bytes in all.
    EXPECT_EQ(ServerBlocks()[0], kActivateGate);

    // The hero is still in range, so this tries the automatic path again and the next line the
    // direct one; neither may send a second message.
    waypoint.Update();
    waypoint.Activate();
    EXPECT_EQ(ServerBlocks().size(), 1u) << "activated once";
}

TEST_F(WaypointObjectTest, ExactlyAHundredAwayCountsADisabledWaypointNever)
{
    // User 1's hero is exactly 100 from (100, 100), which pins the limit as inclusive. User 2's is
    // far outside it.
    TwoUsers(D3DXVECTOR3(100, 200, 0), D3DXVECTOR3(900, 900, 0));
    CWaypointObject disabled(WaypointRecord(false));
    disabled.SetPosition(D3DXVECTOR3(100, 100, 0));
    // The same hero is in range here as for the enabled waypoint below, so the record's flag alone
    // makes the difference.
    disabled.Update();
    EXPECT_FALSE(disabled.IsActivated());

    CWaypointObject waypoint(WaypointRecord(true));
    waypoint.SetPosition(D3DXVECTOR3(100, 100, 0));
    waypoint.Update();
    EXPECT_TRUE(waypoint.IsActivated());
}

TEST_F(WaypointObjectTest, AnActivationCalledByTheInteractionNeedsNoRealm)
{
    CWaypointObject waypoint(WaypointRecord(true));
    waypoint.Update();
    EXPECT_FALSE(waypoint.IsActivated()) << "without a realm nobody comes near";
    // Activate itself checks neither distance nor users; that search belongs to Update.
    waypoint.Activate();
    EXPECT_TRUE(waypoint.IsActivated());
}
