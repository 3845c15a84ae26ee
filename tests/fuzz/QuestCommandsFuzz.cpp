// Quest command lines from random key words and value lists: each line that
// the parser takes is executed on a battle with a loaded map ("Here"), stored
// descriptions of other maps and live objects, as a local game, a client or a
// realm master, mixed with updates of the scripts. After every step: every
// soldier a player lists is registered once, under its own id; the battle's
// description is still the one loaded; a pending map change names a safe map
// other than the one being played; every stored NPC and soldier record added
// by a command stands at a dummy of its map.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestCommand.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CWaypointObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{
#define QuestCommandsRequire(condition) QuestCommandsRequireAt((condition), __LINE__)

void QuestCommandsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "quest_commands: the rule at line %d is broken\n", line);
    std::abort();
}

const char16_t* const kQuestCommandsWords[] = {
    u"Here", u"there", u"Far", u"Nowhere", u"..\\x", u"C:y", u"Guide", u"hermit", u"spot", u"arrive", u"wp",
    u"door", u"gate", u"edge", u"add", u"true", u"name", u"NONE", u"new", u"target", u"npc", u"dummy", u"5",
    u"-3", u"99999999999", u"x", u"Here;wp", u"There;wp", u"There;", u"a", u"c", u"TestSoldier", u"stone_idol",
    u"frog_statue_interact", u"campaign_move_and_destroy_soldiers", u"Completed", u"bogus", u"soldier", u"loot"};
constexpr size_t kQuestCommandsWordCount = sizeof(kQuestCommandsWords) / sizeof(kQuestCommandsWords[0]);

C2MapData* QuestCommandsMap(CCharacterProfile& profile, const char16_t* name)
{
    auto* map = new C2MapData();
    map->name = name;
    const D3DXVECTOR2 spot(300.0f, 300.0f);
    map->dummy.AddInPlace().name = u"spot";
    map->dummy[0].position = spot;
    map->dummy.AddInPlace().name = u"Arrive";
    map->dummy[1].position = D3DXVECTOR2(500.0f, 200.0f);
    C2PlayerData& friends = map->player.AddInPlace();
    friends.ally.Add(-1);
    friends.soldier.AddInPlace().name = u"Guide";
    C2NPCData& hermit = map->npc.AddInPlace();
    hermit.type = HashName(u"hermit");
    hermit.position = spot;
    C2EntranceData& door = map->entrance.AddInPlace();
    door.instanceid = u"door";
    door.target = u"Far;in";
    C2InteractableObjectData& gate = map->interactableobject.AddInPlace();
    gate.instanceid = u"gate";
    C2InteractionData& multi = gate.interaction.AddInPlace();
    multi.type = INTERACTION_MULTI_ENTRANCE;
    multi.param = u"a,,There;in";
    C2TriggerData& edge = map->trigger.AddInPlace();
    edge.name = u"edge";
    edge.onenterscriptid = u"trigger_change_map";
    edge.onenterscriptparam = u"Here;in";
    map->waypoint.AddInPlace().instanceid = u"wp";
    profile.SetMapState(C2String(name), map);
    return map;
}

// Every NPC record stands at a dummy of its map (the records a command adds
// take a dummy's place; the ones made above stand at "spot").
bool QuestCommandsRecordsAtDummies(const C2MapData& map)
{
    for (const C2NPCData& npc : map.npc)
    {
        bool atDummy = false;
        for (const C2DummyData& dummy : map.dummy)
            atDummy = atDummy || (dummy.position.x == npc.position.x && dummy.position.y == npc.position.y);
        if (!atDummy)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CRecordingScriptFactory factory;
    CRecordingScript::SSpec done;
    done.name = "done";
    done.finishAfter = 1;
    CRecordingScript::SSpec going;
    going.name = "going";
    factory.Add(SCRIPTTYPE_STONE_IDOL, done);
    factory.Add(SCRIPTTYPE_FROG_STATUE_INTERACT, going);
    {
        CBattleForInput inputBattle;
        CBattleFixture& battle = inputBattle.Battle();
        CMainCore* core = battle.Core();
        auto* profile = new CCharacterProfile();
        core->SetProfile(profile);
        profile->SetGameState(new C2GameStateData());
        profile->SetCurrentMapPath(C2String(u"Here"));
        auto* module = new CScriptingModule();
        core->SetScriptingModule(module);
        module->CreateScript(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS);

        C2MapData* there = QuestCommandsMap(*profile, u"There");
        C2MapData* far = QuestCommandsMap(*profile, u"Far");
        {
            C2MapData here;
            here.name = u"Here";
            battle.Battle()->SetMapDescription(&here);
        }
        const C2MapData* here = battle.Battle()->GetMapDescription();
        QuestCommandsMap(*profile, u"Here"); // stored and handed to the battle as its description
        here = battle.Battle()->GetMapDescription();

        switch (data[0] % 3)
        {
        case 0:
            break; // a local game: host and realm master
        case 1:
            battle.PlayAsLocalUser(nullptr); // a client
            break;
        default:
            battle.BecomeRealmMaster({1, 2});
            break;
        }
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* villagers = battle.AddPlayer();
        battle.AddSoldier(villagers, D3DXVECTOR3(100.0f, 100.0f, 0.0f))->SetName(C2String(u"Guide"));
        battle.AddSoldier(villagers, D3DXVECTOR3(150.0f, 100.0f, 0.0f))->SetName(C2String(u"hermit"));
        CPlayer* enemies = battle.AddPlayer();
        CBattleFixture::MakeEnemies(local, enemies);
        battle.AddSoldier(enemies, D3DXVECTOR3(200.0f, 300.0f, 0.0f))->SetName(C2String(u"Guide"));
        C2EntranceData doorRecord;
        doorRecord.instanceid = u"door";
        doorRecord.target = u"There;in";
        auto* door = new CEntranceObject(doorRecord);
        door->SetPosition(D3DXVECTOR3(400.0f, 100.0f, 0.0f));
        battle.Battle()->GetGameObjectManager()->GetEntrances().Add(door);
        C2WaypointData waypointRecord;
        waypointRecord.instanceid = u"wp";
        auto* waypoint = new CWaypointObject(waypointRecord);
        waypoint->SetPosition(D3DXVECTOR3(700.0f, 700.0f, 0.0f));
        battle.Battle()->GetGameObjectManager()->GetWaypoints().Add(waypoint);
        battle.TakeSent();

        CQuest quest;
        quest.SetId(C2String(u"Q1"));
        CEntityManager* entities = battle.Entities();
        // A run's cost is mostly the fuzzer's bookkeeping of the code it
        // reached: about a hundred commands per input find what more would.
        for (size_t at = 1; at + 1 < size && at < 256;)
        {
            const uint8_t head = data[at++];
            const uint8_t shape = data[at++];
            if (head >= 250)
            {
                module->Update(module->GetRunningCount());
            }
            else
            {
                A2Array<C2String> values;
                const int32_t count = shape % 6;
                for (int32_t v = 0; v < count && at < size; ++v)
                    values.Add(C2String(kQuestCommandsWords[data[at++] % kQuestCommandsWordCount]));
                CQuestCommand* command = ParseQuestCommand(head % 21, values);
                if (command != nullptr)
                {
                    QuestCommandsRequire(command->GetType() == head % 21);
                    command->SetQuest((shape & 0x80) != 0 ? nullptr : &quest);
                    if ((shape & 0x40) != 0)
                    {
                        A2Array<int32_t> types;
                        A2Array<C2String> names;
                        command->CollectPreloads(types, names);
                    }
                    else
                        command->Execute();
                    delete command;
                }
            }
            // Ownership: each listed soldier is registered under its id and listed once.
            std::map<uint32_t, int32_t> listed;
            for (const auto& entry : entities->GetPlayers())
                for (CSoldier* soldier : entry.second->GetHeroes())
                {
                    QuestCommandsRequire(soldier != nullptr && entities->GetSoldier(soldier->id) == soldier);
                    QuestCommandsRequire(++listed[soldier->id] == 1);
                }
            QuestCommandsRequire(battle.Battle()->GetMapDescription() == here);
            if (CClientGameControl* control = CMainCore::FindGameControl())
                if (const CClientGameControl::SMapChange* change = control->GetPendingMapChange())
                    QuestCommandsRequire(IsSafeGamePath(change->m_Map) && !change->m_Map.EqualsNoCase(u"Here"));
            QuestCommandsRequire(QuestCommandsRecordsAtDummies(*there) && QuestCommandsRecordsAtDummies(*far) &&
                                 QuestCommandsRecordsAtDummies(*here));
        }
        // The module goes with the battle while the factory's log still lives.
        core->SetScriptingModule(nullptr);
    }
    return 0;
}
