// A level with scripts, headless, on a host that is server and realm master
// with a second machine joined through the test transport: the level load
// makes the battle start and the map's listed script, the battle start hands
// over to move-and-destroy, a hero entering a map trigger runs its trap
// script on the realm master, and a script's new state reaches the second
// machine as a script message.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "render/models/S2ModelInstance.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
std::vector<std::vector<uint8_t>> g_scriptsEndToEndHeard;

void ScriptsEndToEndHeard(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    g_scriptsEndToEndHeard.emplace_back(block, block + length);
}

C2MapData ScriptsEndToEndMap()
{
    C2MapData map;
    map.name = C2String(u"Millbrook");
    map.scripts.Add(C2String(u"CH1_BANDITS_AT_BRIDGE"));
    C2TriggerData trap;
    trap.active = true;
    trap.name = C2String(u"Snare");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(100, 0), D3DXVECTOR2(100, 100), D3DXVECTOR2(0, 100)})
        trap.points.Add(point);
    trap.onenterscriptid = C2String(u"trigger_trap");
    trap.onenterscriptparam = C2String(u"25");
    map.trigger.Add(trap);
    return map;
}
} // namespace

TEST(ScriptsEndToEnd, ALevelRunsItsScriptsAndTheirStateReachesASecondMachine)
{
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = C2String(GAME_SOURCE_DIR "\\data\\");
    g_scriptsEndToEndHeard.clear();
    {
        CRecordingScriptFactory factory;
        factory.Add(2003, CRecordingScript::SSpec{"bandits"});
        CBattleFixture battle;
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        auto* profile = new CCharacterProfile();
        profile->SetCurrentMapPath(u"Millbrook");
        battle.Core()->SetProfile(profile);

        // The host: its own server, user 1, the realm of the map.
        CTestNetworkHub hub;
        auto* host = new CClientGameControl();
        battle.Core()->SetGameControl(host);
        CTestNetwork* a = hub.AddMachine(host);
        host->SetNetwork(a);
        CServerGameControl* server = host->CreateServerControl();
        host->ConnectToLocalServer();
        server->ResetForLocalGame();
        A2Array<uint32_t> users;
        users.Add(1);
        host->BecomeRealmMaster(u"Millbrook", users);
        ASSERT_TRUE(server->SetNetworkGameOpen(true));

        // The second machine joins and enters the realm.
        CClientGameControl guest;
        CTestNetwork* b = hub.AddMachine(&guest);
        guest.SetNetwork(b);
        const uint32_t user = hub.Join(b);
        ASSERT_EQ(user, 2u);
        ASSERT_TRUE(hub.Pump());
        CServerRealm* serverRealm = server->FindRealmOfUser(1);
        ASSERT_NE(serverRealm, nullptr);
        serverRealm->AddUser(user, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
        ASSERT_TRUE(hub.Pump());
        ASSERT_TRUE(host->GetLocalRealm()->IsRealmUser(user));
        guest.SetRealmMasterId(1);
        guest.GetMessageTable().Set(EGCM_SCRIPT_MESSAGE, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                    GAME_MESSAGE_FROM_ANYONE, ScriptsEndToEndHeard);
        // The guest shares the host's world here: a damage report it applied
        // would be the host's own unit taking the damage again, announced
        // again by the host's realm, without end.
        guest.GetMessageTable().Set(EGCM_SOLDIER_DAMAGE_TAKEN, 24, GAME_MESSAGE_FROM_ANYONE,
                                    [](CClientGameControl&, uint32_t, const uint8_t*, uint32_t) {});

        // The level load: the battle start, then the map's own list.
        C2MapData map = ScriptsEndToEndMap();
        CGLBattleCore* core = battle.Battle();
        core->SetMapDescription(&map);
        core->LoadLevel();
        ASSERT_NE(module->FindScript(SCRIPTTYPE_BATTLESTART), nullptr);
        auto* bandits = static_cast<CRecordingScript*>(module->FindScript(2003));
        ASSERT_NE(bandits, nullptr);
        EXPECT_EQ(factory.Log.Take(), (std::vector<std::string>{"bandits:preloads"}));

        // The first turn: the battle start hands over to move-and-destroy and ends.
        module->Update(5);
        EXPECT_EQ(module->FindScript(SCRIPTTYPE_BATTLESTART), nullptr);
        EXPECT_TRUE(module->IsTypeFinished(SCRIPTTYPE_BATTLESTART));
        EXPECT_NE(module->FindScript(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS), nullptr);

        // The host's hero steps into the snare: the realm master's trigger
        // pass starts the trap script, whose turn hurts the hero.
        CPlayer* side = battle.AddPlayer();
        battle.SetLocalPlayer(side);
        CHero* hero = battle.AddHero(side, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        hero->SetBaseMaxHealth(100);
        hero->SetHealth(100.0f);
        core->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (uint32_t id : {1u, user})
        {
            SUser record = host->FindUser(id) != nullptr ? *host->FindUser(id) : SUser();
            record.m_UserId = id;
            record.m_HeroId = id == 1 ? static_cast<int32_t>(hero->id) : 0;
            record.m_UserState = SUser::kStatePlaying;
            host->GetUsers().Set(id, record);
        }
        A2Array<S2ModelInstance> instances;
        core->GetGameObjectManager()->Update(200.0f, nullptr, instances);
        ASSERT_NE(module->FindScript(SCRIPTTYPE_TRIGGER_TRAP), nullptr);
        module->Update(5);
        EXPECT_EQ(module->FindScript(SCRIPTTYPE_TRIGGER_TRAP), nullptr);
        EXPECT_FLOAT_EQ(hero->GetHealth(), 75.0f);

        // A state change on the master reaches the second machine.
        hub.Pump();
        g_scriptsEndToEndHeard.clear();
        bandits->SetState(3);
        ASSERT_TRUE(hub.Pump());
        ASSERT_EQ(g_scriptsEndToEndHeard.size(), 1u);
        C2Archive archive;
        const std::vector<uint8_t>& block = g_scriptsEndToEndHeard[0];
        UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
        int32_t typeId = 0;
        C2String key;
        int32_t state = 0;
        archive.ReadInt32(typeId);
        archive.SerializeString(key);
        archive.ReadInt32(state);
        EXPECT_FALSE(archive.HasOverrun());
        EXPECT_EQ(typeId, 2003);
        EXPECT_TRUE(key == C2String(u"ScriptState"));
        EXPECT_EQ(state, 3);

        server->SetNetworkGameOpen(false);
        core->SetMapDescription(nullptr);
    }
    GetBaseDirectory() = savedBase;
    CBattleFixture::DiscardRenderCommands();
}
