// The bridge: who the explosion kills and throws, the way through the states
// when the level lacks a piece, and a user's skip decided by the realm master.
#include "scripts/chapters/CScript_Ch1_Bridge_Detonation.h"

#include "cameras/CCameraManager.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/ScriptSkipForwarding.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "render/device/RenderCoreCommands.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using side_quest_world::ScriptBlock;

namespace
{
C2TriggerData BridgeTriggerRecord()
{
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"bridge_reached");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), D3DXVECTOR2(300, 300)})
        record.points.Add(point);
    return record;
}

// A charge of the bridge, "papirkutya<number>", as the level file places one.
void BridgePlaceCharge(SideQuestWorld& world, int32_t number, float x)
{
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, x, 90.0f, 0.0f);
    std::u16string name = u"papirkutya";
    name.push_back(static_cast<char16_t>(u'0' + number));
    const uint32_t hash = HashName(name.c_str());
    world.battle.Battle()->GetGameObjectManager()->GetEffectObjects().Set(hash,
                                                                          new CEffectGameObject(hash, 1, 0, at, true));
}

// The charges' terrain effects posted since the last call.
int32_t BridgeTakeChargeEffects()
{
    int32_t count = 0;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        count += dynamic_cast<const CCTID_RC_PlayTerrainEffect*>(command.get()) != nullptr ? 1 : 0;
    return count;
}

D3DXVECTOR3 BridgeAtDistance(float d)
{
    return D3DXVECTOR3(CScript_Ch1_Bridge_Detonation::kCentreX + d, CScript_Ch1_Bridge_Detonation::kCentreY, 0.0f);
}
} // namespace

TEST(CScript_Ch1_Bridge_Detonation, TheExplosionKillsWithinItsReachAndOnlyThrowsHeroes)
{
    struct Case
    {
        float distance;
        bool hero;
        bool dies;
        float force; // the throw of one that dies
    };
    const Case cases[] = {
        {400.0f, false, true, 60.0f},
        {401.0f, false, false, 0.0f},
        {10.0f, false, true, 120.0f},
        {0.0f, true, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world;
        CPlayer* bandits = world.battle.AddPlayer();
        CSoldier* unit = c.hero ? world.own : world.battle.AddSoldier(bandits, BridgeAtDistance(c.distance));
        unit->SetPosition(BridgeAtDistance(c.distance));
        CScript_Ch1_Bridge_Detonation bridge;
        bridge.Explode();
        EXPECT_EQ(!unit->IsAlive(), c.dies) << c.distance;
        if (c.dies)
        {
            EXPECT_FLOAT_EQ(CScript_Ch1_Bridge_Detonation::ThrowForceAt(c.distance * c.distance), c.force)
                << c.distance;
        }
    }
}

TEST(CScript_Ch1_Bridge_Detonation, WithoutTheDetonatorTheCameraPathOrTheSecondPathTheSceneRunsOn)
{
    SideQuestWorld world;
    CTrigger trigger(BridgeTriggerRecord());
    trigger.Test(world.own, true);
    CScript_Ch1_Bridge_Detonation bridge;
    bridge.Update();
    bridge.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"bridge_reached"), &trigger);
    EXPECT_EQ(bridge.GetState(), 4) << "no detonator: 1, 3, 4 at once";
    EXPECT_EQ(bridge.GetHeroId(), world.own->id);
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 5);
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 6) << "no scripted camera: the path counts as over";
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 7) << "no window: the fade counts as over";
    EXPECT_FALSE(world.own->HasSoldierFlag(SOLDIERFLAG_INVULNERABLE));
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 8) << "no detonator: its squad counts as beaten";

    C2ScriptData saved;
    EXPECT_TRUE(bridge.SaveState(saved));
    EXPECT_EQ(saved.GetInt(u"ScriptState", -1), 8);
}

TEST(CScript_Ch1_Bridge_Detonation, WithTheDetonatorButNoCameraPathTheChargesAreSkipped)
{
    SideQuestWorld world;
    world.types.Add(u"bandit");
    CSoldier* detonator = world.battle.AddSoldier(world.battle.AddPlayer(), D3DXVECTOR3(900.0f, 900.0f, 0.0f));
    detonator->SetName(C2String(u"Detonator"));
    CTrigger trigger(BridgeTriggerRecord());
    trigger.Test(world.own, true);
    CScript_Ch1_Bridge_Detonation bridge;
    bridge.Update();
    bridge.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"bridge_reached"), &trigger);
    EXPECT_EQ(bridge.GetState(), 1);
    EXPECT_TRUE(world.own->HasSoldierFlag(SOLDIERFLAG_INVULNERABLE));
    EXPECT_TRUE(detonator->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 2) << "no path file: state 2 does nothing";
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 4) << "the detonator plays no animation: on to the explosion";
    bridge.Update();
    EXPECT_EQ(bridge.GetState(), 5);
    EXPECT_FALSE(detonator->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
}

TEST(CScript_Ch1_Bridge_Detonation, AUsersSkipGoesToTheRealmMasterWhichExplodesTheBridge)
{
    // The user's machine: its Escape in state 2 sends the skip and changes nothing.
    {
        SideQuestWorld user({}, {}, false);
        BridgePlaceCharge(user, 1, 470.0f);
        BridgePlaceCharge(user, 2, 480.0f);
        CScript_Ch1_Bridge_Detonation bridge;
        bridge.OnScriptMessage(ScriptBlock(2002, u"ScriptState", {2}).data(), 0); // too short: nothing
        EXPECT_EQ(bridge.GetState(), 0);
        const auto block = ScriptBlock(2002, u"ScriptState", {2});
        bridge.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
        EXPECT_EQ(bridge.GetState(), 2);
        user.network.calls.clear();
        EXPECT_TRUE(bridge.SkipCutscene());
        EXPECT_EQ(bridge.GetState(), 2);
        // Straight to the realm master (user 3), wrapped for its realm.
        const auto sent = user.network.CallsOf("SendToPeer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].user, 3u);
        const auto skip = ScriptBlock(2002, u"SkipCutscene", {});
        EXPECT_NE(std::search(sent[0].block.begin(), sent[0].block.end(), skip.begin(), skip.end()),
                  sent[0].block.end());
        // The master's answer: state 7; this machine shows the explosion it skipped.
        const auto seven = ScriptBlock(2002, u"ScriptState", {7});
        BridgeTakeChargeEffects();
        bridge.OnScriptMessage(seven.data(), static_cast<uint32_t>(seven.size()));
        EXPECT_EQ(bridge.GetState(), 7);
        EXPECT_EQ(BridgeTakeChargeEffects(), 2) << "each charge goes off once";
        bridge.OnScriptMessage(seven.data(), static_cast<uint32_t>(seven.size()));
        EXPECT_EQ(BridgeTakeChargeEffects(), 0) << "a repeated state shows nothing again";
    }
    // The realm master takes the skip only in a state that admits one.
    SideQuestWorld master;
    auto* bridge = static_cast<CScript_Ch1_Bridge_Detonation*>(master.Module().CreateScript(2002));
    ASSERT_NE(bridge, nullptr);
    master.FromUser(2, ScriptBlock(2002, u"SkipCutscene", {}));
    EXPECT_EQ(bridge->GetState(), 0) << "state 0 admits no skip";
    bridge->SetState(2);
    master.network.calls.clear();
    master.FromUser(2, ScriptBlock(2002, u"SkipCutscene", {}));
    EXPECT_EQ(bridge->GetState(), 7);
    EXPECT_FALSE(master.own->HasSoldierFlag(SOLDIERFLAG_INVULNERABLE));
    bool announced = false;
    for (const auto& call : master.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE))
        announced = announced || call.block == ScriptBlock(2002, u"ScriptState", {7});
    EXPECT_TRUE(announced);
}

TEST(CScript_Ch1_Bridge_Detonation, EscapeOnTheRealmMasterSkipsOnlyTheScenesStates)
{
    struct Case
    {
        int32_t state;
        bool consumed;
        int32_t after;
    };
    for (const Case& c : {Case{0, false, 0}, Case{1, true, 7}, Case{2, true, 7}, Case{4, false, 4}, Case{5, true, 7},
                          Case{7, false, 7}})
    {
        SideQuestWorld world;
        CScript_Ch1_Bridge_Detonation bridge;
        C2ScriptData record;
        record.ints.Set(C2String(u"ScriptState"), c.state);
        bridge.LoadState(record);
        EXPECT_EQ(bridge.SkipCutscene(), c.consumed) << c.state;
        EXPECT_EQ(bridge.GetState(), c.after) << c.state;
    }
}

TEST(CScript_Ch1_Bridge_Detonation, WithoutTheSecondPathFileTheExplosionGoesStraightToPlay)
{
    for (bool secondPath : {false, true})
    {
        SideQuestWorld world;
        world.folder.WriteFile("game/Cfg/Quests/gorgon_pass_bridge.QZR", "path");
        if (secondPath)
            world.folder.WriteFile("game/Cfg/Quests/gorgon_pass_bridge_c2.qzr", "path");
        CCameraManager::GetInstance();
        CSoldier* detonator = world.battle.AddSoldier(world.battle.AddPlayer(), D3DXVECTOR3(900.0f, 900.0f, 0.0f));
        detonator->SetName(C2String(u"Detonator"));
        CTrigger trigger(BridgeTriggerRecord());
        trigger.Test(world.own, true);
        CScript_Ch1_Bridge_Detonation bridge;
        bridge.Update();
        bridge.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"bridge_reached"), &trigger);
        bridge.Update();
        EXPECT_EQ(bridge.GetState(), 4) << "the first path plays; the detonator has no animation";
        EXPECT_EQ(CCameraManager::GetInstance()->GetCameraType(), 11);
        bridge.Update();
        EXPECT_EQ(bridge.GetState(), secondPath ? 5 : 7) << secondPath;
        CCameraManager::DestroyInstance();
    }
}
