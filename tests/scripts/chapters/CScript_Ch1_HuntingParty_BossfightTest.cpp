// The hunting party's fight: the waypoint trigger starts it, a skip lines the
// party up for the fight, the fight ends when the area is empty, the fight's
// end brings the closing scene, and users outside the area are sent away.
#include "scripts/chapters/CScript_Ch1_HuntingParty_Bossfight.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The forest's waypoint on the realm master of two users: user 1's hero
// inside the fenced area, user 2's hero outside it.
struct SForest
{
    // The flag decides where requests end up: with a server control they are handled here, without
    // one they go out through the recording network, where a test can read them.
    explicit SForest(bool withServer = true)
    {
        battle.UseOpenNet(20, 20, 50.0f);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.BecomeRealmMaster({1, 2});
        battle.Control()->SetNetwork(&network);
        if (withServer)
            battle.Control()->CreateServerControl(); // story data is kept where the server runs
        // Both heroes belong to the local player; what tells them apart is their place and the
        // user record that names them below.
        inside = battle.AddHero(local, D3DXVECTOR3(200.0f, 200.0f, 0.0f));
        outside = battle.AddHero(local, D3DXVECTOR3(800.0f, 800.0f, 0.0f));
        for (uint32_t user : {1u, 2u})
        {
            SUser record;
            record.m_UserId = user;
            record.m_UserState = SUser::kStatePlaying;
            // The user record ties user 1 to the hero inside and user 2 to the one outside. The
            // script's choice of whom to send away depends on this link.
            record.m_HeroId = static_cast<int32_t>((user == 1 ? inside : outside)->id);
            battle.Control()->GetUsers().Set(user, record);
        }
        // The local hero is the one inside, which the respawn check in the skip test relies on.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(inside->id));
        profile = battle.UseProfile();
        // The square runs from 100 to 300 on both axes, so the hero at 200 is in it and the one at
        // 800 is not.
        AddTrigger(u"ancient_waypoint_trigger", 100.0f, 300.0f);
        AddTrigger(u"hunting_party_preparing", 100.0f, 300.0f);
        // The fenced area holds the line-up spots near (-1050, -1515).
        AddTrigger(u"hunting_party_area", -1800.0f, 300.0f);
        // A round starting time makes deadlines easy to read: the two seconds after the fight's
        // end fall at 52000.
        battle.Battle()->SetGameTimeMs(50000);
    }
    // The control holds a plain pointer to the recording network, so it is cleared before the
    // members are torn down.
    ~SForest() { battle.Control()->SetNetwork(nullptr); }

    CTrigger* AddTrigger(const char16_t* name, float low, float high)
    {
        C2TriggerData record;
        record.name = name;
        // The corners are listed in order around the square; swapping two neighbours would make
        // the outline cross itself.
        for (D3DXVECTOR2 corner : {D3DXVECTOR2(low, low), D3DXVECTOR2(high, low), D3DXVECTOR2(high, high),
                                   D3DXVECTOR2(low, high)})
            record.points.Add(corner);
        auto* trigger = new CTrigger(record);
        battle.Battle()->GetGameObjectManager()->GetTriggers().Add(trigger);
        return trigger;
    }
    CTrigger* Trigger(const char16_t* name)
    {
        return battle.Battle()->GetGameObjectManager()->FindTriggerByName(C2String(name));
    }
    // The script messages sent to the realm's users, as {key, value}.
    std::vector<std::pair<C2String, int32_t>> TakeScriptMessages()
    {
        std::vector<std::pair<C2String, int32_t>> out;
        // Taking the sent blocks also empties the list, so each call returns just what was sent
        // since the one before.
        for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
        {
            // Other kinds of message have a different layout and would be misread by the code
            // below.
            if (block.Id() != EGCM_SCRIPT_MESSAGE)
                continue;
            C2Archive archive;
            UnpackGameMessageArchive(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), archive);
            int32_t type = 0;
            C2String key;
            int32_t value = 0;
            // The type comes first in the block and is read only to reach the key and the value.
            archive.ReadInt32(type);
            archive.SerializeString(key);
            archive.ReadInt32(value);
            out.emplace_back(key, value);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the network, declared before the fixture,
    // outlives the control that points to it.
    CRecordingNetwork network;
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CHero* inside = nullptr;
    CHero* outside = nullptr;
    CCharacterProfile* profile = nullptr;
};

// The record holds just the state and the timer, so a test can enter the scene at any point
// without playing what leads up to it.
C2ScriptData HuntingRecord(int32_t state, int32_t timer)
{
    C2ScriptData data;
    data.ints.Set(C2String(u"ScriptState"), state);
    data.ints.Set(C2String(u"CutsceneTimer"), timer);
    return data;
}
} // namespace

TEST(CScript_Ch1_HuntingParty_Bossfight, TheWaypointTriggerStartsTheSceneAndNamesTheHero)
{
    SForest forest;
    CScript_Ch1_HuntingParty_Bossfight script;
    CTrigger* waypoint = forest.Trigger(u"ancient_waypoint_trigger");
    ASSERT_NE(waypoint, nullptr);
    // The hero has to be in the trigger before the event arrives: the script is handed only the
    // trigger and must find the hero through it.
    waypoint->Test(forest.inside, true);
    // The result is dropped on purpose, so that the count below covers only what the event sends.
    forest.battle.TakeSent();
    // The pointer is the waypoint's but the hash names another trigger, so this shows that the
    // hash decides.
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"hunting_party_area"), waypoint);
    EXPECT_EQ(script.GetState(), 0) << "another trigger in state 0";
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"ancient_waypoint_trigger"), waypoint);
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_EQ(script.GetHeroId(), static_cast<int32_t>(forest.inside->id));
    const auto messages = forest.TakeScriptMessages();
    ASSERT_EQ(messages.size(), 2u);
    // The hero is told before the state, so a peer entering state 2 already knows whom the scene
    // is about.
    EXPECT_EQ(messages[0].first, C2String(u"HeroID"));
    EXPECT_EQ(messages[0].second, static_cast<int32_t>(forest.inside->id));
    EXPECT_EQ(messages[1].first, C2String(u"ScriptState"));
    EXPECT_EQ(messages[1].second, 2);
}

TEST(CScript_Ch1_HuntingParty_Bossfight, ASkipLinesThePartyUpAndStartsTheFightSendingAwayWhoIsOutside)
{
    SForest forest(false); // the server is elsewhere: REQUEST_TELEPORT goes out
    CScript_Ch1_HuntingParty_Bossfight script;
    script.LoadState(HuntingRecord(4, 0));
    EXPECT_TRUE(script.SkipCutscene());
    EXPECT_EQ(script.GetState(), 9);
    // Teleported at once, or still to go: either way toward the line-up spot.
    const bool toTheSpot = forest.inside->GetCommand().Kind == SBattleCommand::KIND_TELEPORT_MOVE
                               ? forest.inside->GetCommand().Point.x == -1050.0f
                               : forest.inside->GetPosition().x < 0.0f;
    // The hero started at x = 200 and the spot lies at -1050, so a negative x is enough to show
    // that he was moved there.
    EXPECT_TRUE(toTheSpot) << forest.inside->GetPosition().x;
    EXPECT_EQ(forest.outside->GetCommand().Kind, SBattleCommand::KIND_LAST) << "not in the preparing area";

    // REQUEST_TELEPORT for user 2 alone, laid out as the server reads it.
    C2Archive expected;
    // The fields are written in the order the server reads them, beginning with the user; changing
    // the order would change the bytes compared below.
    expected.WriteInt32(2);
    expected.WriteString(C2String(u"terep_nagyerdo"));
    expected.WriteString(C2String(u"hunting_party_dummy"));
    expected.WriteInt32(30000);
    expected.WriteInt32(9);
    uint32_t length = 0;
    uint8_t* block = PackGameMessageArchive(570, expected, length);
    // The packed block is an array the caller must free, so its bytes are copied out before the
    // delete.
    const std::vector<uint8_t> bytes(block, block + length);
    delete[] block;
    int32_t teleports = 0;
    // The message id 570 is 0x023A, stored low byte first, so the block begins with 0x3A, 0x02.
    // The size is checked before these bytes are read.
    for (const CRecordingNetwork::SCall& call : forest.network.CallsOf("Send"))
        if (call.block.size() >= 2 && call.block[0] == 0x3A && call.block[1] == 0x02)
        {
            ++teleports;
            EXPECT_EQ(call.block, bytes);
        }
    EXPECT_EQ(teleports, 1);

    // It starts as true so that the false written through the event's pointer can be seen.
    bool paidRespawn = true;
    script.OnEvent(static_cast<E2Event>(45), 0, &paidRespawn);
    EXPECT_FALSE(paidRespawn) << "the local hero fights inside the area";
    EXPECT_FALSE(script.SkipCutscene()) << "nothing to skip in the fight";
}

TEST(CScript_Ch1_HuntingParty_Bossfight, TheFightEndsWhenTheAreaEmptiesOrItsEndIsTold)
{
    {
        SForest forest;
        CScript_Ch1_HuntingParty_Bossfight script;
        script.LoadState(HuntingRecord(9, 0));
        // The area ends at 300, so at 700 this hero is out of it. The other stands at 800, which
        // leaves the area empty.
        forest.inside->SetPosition(D3DXVECTOR3(700.0f, 700.0f, 0.0f));
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), 10);
        EXPECT_EQ(script.GetHeroId(), 0);
    }
    {
        SForest forest;
        CScript_Ch1_HuntingParty_Bossfight script;
        script.LoadState(HuntingRecord(9, 0));
        // The story data is added to the profile first and the event sent by hand after it, since
        // the script is expected to remove the entry when it hears of it.
        forest.profile->AddStoryData(C2String(u"hunting_party_fight_end"), false, false);
        script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"hunting_party_fight_end"), nullptr);
        EXPECT_FALSE(forest.profile->HasStoryData(C2String(u"hunting_party_fight_end")));
        // The timer holds a deadline, not a duration: 50000 + 2000.
        EXPECT_EQ(script.GetCutsceneTimer(), 52000u);
        // At exactly 52000 nothing happens yet; the time must be past the deadline, which 52001
        // is. The hero is still in the area, so the fight does not end by the other way, state 10.
        forest.battle.Battle()->SetGameTimeMs(52000);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), 9);
        forest.battle.Battle()->SetGameTimeMs(52001);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), 11);
    }
}

TEST(CScript_Ch1_HuntingParty_Bossfight, RecordsRoundTripAndAnUnusedStateOneLoadsAsZero)
{
    CScript_Ch1_HuntingParty_Bossfight script;
    // Only the state is corrected on loading; the timer beside it must come through unchanged.
    script.LoadState(HuntingRecord(1, 1234));
    EXPECT_EQ(script.GetState(), 0);
    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(saved.GetInt(u"ScriptState", -1), 0);
    EXPECT_EQ(saved.GetInt(u"CutsceneTimer", -1), 1234);
    // Loading the script's own record again shows that the corrected state is stable and that
    // saving loses nothing.
    CScript_Ch1_HuntingParty_Bossfight again;
    again.LoadState(saved);
    C2ScriptData second;
    again.SaveState(second);
    EXPECT_EQ(second.GetInt(u"ScriptState", -1), 0);
    EXPECT_EQ(second.GetInt(u"CutsceneTimer", -1), 1234);
}
