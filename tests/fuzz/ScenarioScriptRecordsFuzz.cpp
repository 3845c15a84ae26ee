// The scenario challenges' saved records, peer messages and events on a small
// map whose machine is the realm master of three users, with a hostile and a
// friendly computer player whose soldiers come, die and go: random records
// through LoadState, SaveState, LoadState and SaveState of each class (the
// second save must equal the first); random records loaded into live scripts,
// which then count the map afresh; random SCRIPT_MESSAGE blocks, deaths (real
// ones, and stray death events), soldiers removed without a death, new
// soldiers of any quality, type and player, hits, picked-up items, loots,
// clock steps, uses of the outflow and updates (a script that ends is made
// anew). After every step each live script's state lies in its table; a
// loaded cave timer lies within the 15 minutes and a counting one passes them
// only into the time-out; after a load and an update, and after each death,
// a running challenge's counts are the map's recount; the elite group of
// Nagyerdo comes once at most; the master's own bombs go one per use at most.
// The scenario scarecrow, the lightning collectors and the allied wolf pack
// save records too: the scarecrow's spawn groups stay within the map's bound,
// at real places, and a loaded wave is at most one interval off; the
// collectors' list holds each collector once; after an update every pack
// member is a living soldier, listed once. Their events come too: uses of
// event interactions (collectors, another object, a stray address), story
// data, the wolves' territory entered and left.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/Random.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScriptOutflowInteract.h"
#include "scripts/chapters/CScript_Ch3_Lightning_Collectors.h"
#include "scripts/chapters/CScript_Ch3_Werewolf_Company.h"
#include "scripts/chapters/CScript_Scenario_Cave.h"
#include "scripts/chapters/CScript_Scenario_Fenyves.h"
#include "scripts/chapters/CScript_Scenario_Nagyerdo.h"
#include "scripts/chapters/CScript_Scenario_Scarecrow.h"
#include "scripts/chapters/CScript_Scenario_Viztisztito_1.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "tests/fuzz/ScriptRecordFuzzInput.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
#define ScenarioRequire(condition) ScenarioRequireAt((condition), __LINE__)

void ScenarioRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "scenario_script_records: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr int32_t kScenarioTypes[] = {
    SCRIPTTYPE_BATTLE_SCENARIO_CAVE,        SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO,
    SCRIPTTYPE_BATTLE_SCENARIO_FENYVES,     SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1,
    SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW,   SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS,
    SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY,
};
constexpr size_t kScenarioTypeCount = sizeof(kScenarioTypes) / sizeof(kScenarioTypes[0]);

// The keys the classes read, and near misses.
const char16_t* const kScenarioIntKeys[] = {
    u"ScriptState",    u"Timer",        u"OutflowDestroyed", u"scriptstate",        u"timer",
    u"State",          u"SpawnHarpies", u"groupcount",       u"group[0].nextspawn", u"group[1].nextspawn",
    u"TurnedOffCount", u"TurnedOff_0",  u"TurnedOff_1",      u"TurnedOff_4",        u"LastSpawnTime",
    u"Started",        u"SpawnWolfs"};
// The scarecrow's float keys, any bit pattern.
const char16_t* const kScenarioFloatKeys[] = {u"group[0].pos.x", u"group[0].pos.y", u"group[0].ori.x",
                                              u"group[1].pos.y", u"group[1].ori.y", u"group[-1].pos.x"};
const char16_t* const kScenarioCollectors[] = {u"Lightning_collector_1", u"Lightning_collector_2",
                                               u"Lightning_collector_3", u"Lightning_collector_4"};
// Story data the scripts wait for, and one they do not.
const char16_t* const kScenarioStories[] = {u"Attack_together", u"tetok_hid_open", u"Collector1_turnoff",
                                            u"Unrelated_story"};
const char16_t* const kScenarioMessageKeys[] = {u"ScriptState", u"scriptstate", u"InventoryCount", u"Timer"};
// Unit types of the map's soldiers: the axe lesoviks among them.
const char16_t* const kScenarioUnitTypes[] = {u"scen2_lesovik_axe", u"scen2_veteran_lesovik_axe", u"scen_monster",
                                              u"scen_other"};
const char16_t* const kScenarioElites[] = {u"scen2_elite_lesovik_axe_b", u"scen2_elite_harpy_b",
                                           u"scen2_elite_mutant_dog_b", u"scen2_elite_ruszalka_b",
                                           u"scen2_elite_vodyanoi_b"};

C2ScriptData ScenarioRecord(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    for (size_t at = 0; at + 5 <= length; at += 5)
    {
        const uint32_t word = FuzzReadWord(payload, length, at + 1);
        const uint8_t key = payload[at];
        if ((key & 0xC0) == 0xC0)
        {
            float value = 0.0f;
            std::memcpy(&value, &word, sizeof(value));
            record.floats.Set(
                C2String(kScenarioFloatKeys[key % (sizeof(kScenarioFloatKeys) / sizeof(kScenarioFloatKeys[0]))]),
                value);
        }
        else if ((key & 0xC0) == 0x80)
            // A collector's own hash, as a save lists it.
            record.ints.Set(C2String::FromFormat(u"TurnedOff_%d", static_cast<int32_t>(key % 6)),
                            static_cast<int32_t>(HashName(kScenarioCollectors[word % 4])));
        else
            record.ints.Set(C2String(kScenarioIntKeys[key % (sizeof(kScenarioIntKeys) / sizeof(kScenarioIntKeys[0]))]),
                            static_cast<int32_t>(word));
    }
    return record;
}

bool ScenarioSameRecords(const C2ScriptData& a, const C2ScriptData& b)
{
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount() ||
        a.strings.GetCount() != b.strings.GetCount())
        return false;
    for (const auto& [key, value] : a.ints)
        if (!b.ints.Contains(key) || b.ints.Get(key) != value)
            return false;
    for (const auto& [key, value] : a.floats)
        if (!b.floats.Contains(key) || std::memcmp(&b.floats.Get(key), &value, sizeof(value)) != 0)
            return false;
    return true;
}

int32_t ScenarioStateOf(int32_t typeId, CScriptBase* script)
{
    switch (typeId)
    {
    case SCRIPTTYPE_BATTLE_SCENARIO_CAVE:
        return static_cast<CScript_Scenario_Cave*>(script)->GetState();
    case SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO:
        return static_cast<CScript_Scenario_Nagyerdo*>(script)->GetState();
    case SCRIPTTYPE_BATTLE_SCENARIO_FENYVES:
        return static_cast<CScript_Scenario_Fenyves*>(script)->GetState();
    case SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1:
        return static_cast<CScript_Scenario_Viztisztito_1*>(script)->GetState();
    case SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW:
        return static_cast<CScript_Scenario_Scarecrow*>(script)->GetState();
    default:
        return 0; // no numbered states
    }
}

// The state lies in the class's table.
void ScenarioCheckState(int32_t typeId, CScriptBase* script)
{
    const int32_t state = ScenarioStateOf(typeId, script);
    const int32_t last = typeId == SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1 ? 4
                         : typeId == SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW   ? CScript_Scenario_Scarecrow::kLastState
                                                                            : 3;
    ScenarioRequire(state >= 0 && state <= last);
}

// A running challenge's counts are the map's own.
void ScenarioCheckCounts(int32_t typeId, CScriptBase* script)
{
    const uint32_t lesoviks[] = {HashName(u"scen2_lesovik_axe"), HashName(u"scen2_veteran_lesovik_axe")};
    const SStrongMonsterCount count = CountHostileStrongMonsters(lesoviks, 2);
    switch (typeId)
    {
    case SCRIPTTYPE_BATTLE_SCENARIO_CAVE:
        ScenarioRequire(static_cast<CScript_Scenario_Cave*>(script)->GetMonstersLeft() == count.strong);
        break;
    case SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO:
        ScenarioRequire(static_cast<CScript_Scenario_Nagyerdo*>(script)->GetMonstersLeft() == count.strong);
        ScenarioRequire(static_cast<CScript_Scenario_Nagyerdo*>(script)->GetLesoviksLeft() == count.ofTypes);
        break;
    case SCRIPTTYPE_BATTLE_SCENARIO_FENYVES:
        ScenarioRequire(static_cast<CScript_Scenario_Fenyves*>(script)->GetMonstersLeft() == count.strong);
        break;
    case SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1:
        ScenarioRequire(static_cast<CScript_Scenario_Viztisztito_1*>(script)->GetMonstersLeft() == count.strong);
        break;
    default:
        break; // counts nothing
    }
}

// A cave that counted on and still runs is within its 15 minutes.
void ScenarioCheckCaveClock(int32_t typeId, CScriptBase* script)
{
    if (typeId != SCRIPTTYPE_BATTLE_SCENARIO_CAVE)
        return;
    auto* cave = static_cast<CScript_Scenario_Cave*>(script);
    if (cave->GetState() == CScript_Scenario_Cave::kStateRunning)
        ScenarioRequire(cave->GetElapsed() <= CScript_Scenario_Cave::kTimeLimitMs);
}

bool ScenarioIsChallenge(int32_t typeId)
{
    return typeId == SCRIPTTYPE_BATTLE_SCENARIO_CAVE || typeId == SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO ||
           typeId == SCRIPTTYPE_BATTLE_SCENARIO_FENYVES || typeId == SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1;
}

bool ScenarioRunning(int32_t typeId, CScriptBase* script)
{
    return ScenarioIsChallenge(typeId) && ScenarioStateOf(typeId, script) == 1;
}

// The saving map scripts' own rules; justLoaded: LoadState was the last call.
void ScenarioCheckMapScript(int32_t typeId, CScriptBase* script, bool justLoaded)
{
    if (typeId == SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW)
    {
        const auto& groups = static_cast<CScript_Scenario_Scarecrow*>(script)->GetSpawnGroups();
        ScenarioRequire(groups.GetCount() <= CScript_Scenario_Scarecrow::MaxSavedGroups());
        const uint32_t now = ScriptGameTimeMs();
        for (const auto& group : groups)
        {
            ScenarioRequire(std::isfinite(group.positionX) && std::isfinite(group.positionY) &&
                            std::isfinite(group.orientationX) && std::isfinite(group.orientationY));
            if (justLoaded)
                ScenarioRequire(static_cast<int32_t>(group.nextSpawn - now) <= 10000);
        }
    }
    else if (typeId == SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS)
    {
        const auto& off = static_cast<CScript_Ch3_Lightning_Collectors*>(script)->GetTurnedOff();
        ScenarioRequire(off.GetCount() <= 4);
        for (int32_t i = 0; i < off.GetCount(); ++i)
        {
            bool collector = false;
            for (const char16_t* name : kScenarioCollectors)
                collector = collector || off[i] == HashName(name);
            ScenarioRequire(collector && off.Find(off[i]) == i);
        }
    }
}

// After an update every pack member lives, listed once.
void ScenarioCheckPack(int32_t typeId, CScriptBase* script, CEntityManager& entities)
{
    if (typeId != SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY)
        return;
    auto* company = static_cast<CScript_Ch3_Werewolf_Company*>(script);
    if (!company->IsStarted())
        return;
    const auto& pack = company->GetPack();
    for (int32_t i = 0; i < pack.GetCount(); ++i)
    {
        CSoldier* member = entities.GetSoldier(pack[i]);
        ScenarioRequire(member != nullptr && member->IsAlive() && pack.Find(pack[i]) == i);
    }
}

CInteractableObject* ScenarioPlace(CBattleFixture& battle, const char16_t* name, float x, float y)
{
    C2InteractableObjectData record;
    record.model = u"Prop";
    record.instanceid = name;
    record.position = D3DXVECTOR2(x, y);
    record.orient = D3DXVECTOR2(0.0f, 1.0f);
    auto* object = new CInteractableObject(record);
    object->SetPosition(D3DXVECTOR3(x, y, 0.0f));
    battle.Battle()->GetGameObjectManager()->GetInteractables().Add(object);
    return object;
}

int32_t ScenarioEliteCount(CBattleFixture& battle)
{
    int32_t elites = 0;
    for (const auto& entry : battle.Entities()->GetSoldiers())
        for (const char16_t* name : kScenarioElites)
            if (entry.second != nullptr && entry.second->GetName() == C2String(name))
                ++elites;
    return elites;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    platform::SeedRandom(1);
    CTestUnitTypes unitTypes; // outlives the battle's soldiers
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    unitTypes.Attach(battle);
    for (const char16_t* elite : kScenarioElites)
        unitTypes.Add(elite);
    battle.Core()->SetScriptingModule(new CScriptingModule());
    battle.BecomeRealmMaster({1, 2, 3});
    CPlayer* local = battle.AddPlayer();
    CPlayer* hostile = battle.AddPlayer(true);
    CPlayer* friendly = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(local, hostile);
    battle.SetLocalPlayer(local);
    CHero* hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CHero* companion = battle.AddHero(local, D3DXVECTOR3(120.0f, 100.0f, 0.0f), true);
    battle.PlayAsLocalUser(hero);

    // The bombs of the master's own hero.
    auto* definitions = new CArtifactPropertiesMap();
    SArtifactProperties* bombType = definitions->CreateDefinition(C2String(u"Rusty_bomb"));
    bombType->type = ARTIFACT_TYPE_COMPONENT;
    bombType->subType = ARTIFACT_SUBTYPE_COMPONENT;
    bombType->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
    bombType->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
    bombType->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
    battle.Core()->SetArtifactPropertiesMap(definitions);
    auto* profile = battle.UseProfile();
    if (CArtifact* bombs = CArtifact::Create(bombType->id))
    {
        bombs->stackCount = 3;
        if (!profile->HeroInventory.AddItem(bombs, SInventoryIndex(), false, false, false, false))
            delete bombs;
    }

    C2MapData mapData;
    C2DummyData dummy;
    dummy.name = C2String(u"bossfight");
    dummy.position = D3DXVECTOR2(600.0f, 600.0f);
    mapData.dummy.Add(dummy);
    battle.Battle()->SetMapDescription(&mapData);
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    for (const char16_t* name : {u"cave_exit", u"scarecrow"})
    {
        C2EntranceData record;
        record.instanceid = name;
        auto* entrance = new CEntranceObject(record);
        entrance->SetPosition(D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        objects->GetEntrances().Add(entrance);
        entrance->SetInteractionEnabled(false);
    }
    for (const char16_t* name : {u"cave_exit_door", u"villamgep", u"villamoszlop2", u"outflow2"})
        ScenarioPlace(battle, name, 300.0f, 300.0f);
    CInteractableObject* outflow = ScenarioPlace(battle, u"outflow", 320.0f, 300.0f);
    // The scarecrow's map, the collectors and the wolf pack with its boss.
    for (const char16_t* type : {u"harpy_scarecrow", u"scen3_harpy_scarecrow", u"ally_werewolf"})
        unitTypes.Add(type);
    for (float x : {100.0f, 500.0f})
    {
        C2DummyData spawn;
        spawn.name = C2String(u"harpy_spawn");
        spawn.position = D3DXVECTOR2(x, 700.0f);
        spawn.orient = D3DXVECTOR2(0.0f, -1.0f);
        mapData.dummy.Add(spawn);
    }
    dummy.name = C2String(u"spawn_werewolf");
    dummy.position = D3DXVECTOR2(700.0f, 200.0f);
    mapData.dummy.Add(dummy);
    battle.Battle()->SetMapDescription(&mapData);
    std::vector<CActor*> used;
    for (const char16_t* name : kScenarioCollectors)
        used.push_back(ScenarioPlace(battle, name, 400.0f, 500.0f));
    used.push_back(outflow);
    // An address that is no object: compared, never followed.
    static int32_t strayObject = 0;
    used.push_back(reinterpret_cast<CActor*>(&strayObject));
    CPlayer* pack = battle.AddPlayer(true);
    pack->SetName(C2String(u"allyfarkasok"));

    // The soldiers that may die, be hit or hit, heroes among them.
    std::vector<uint32_t> soldiers = {0, hero->id, companion->id};
    CSoldier* scarecrow = battle.AddSoldier(hostile, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    scarecrow->SetName(C2String(u"Scarecrow"));
    soldiers.push_back(scarecrow->id);
    for (const char16_t* name : {u"ally_wolf_boss", u"ally_wolf"})
    {
        CSoldier* wolf = battle.AddSoldier(pack, D3DXVECTOR3(650.0f, 250.0f, 0.0f));
        wolf->SetName(C2String(name));
        soldiers.push_back(wolf->id);
    }
    // The wolves' territory, holding the hero.
    C2TriggerData territoryRecord;
    territoryRecord.active = true;
    territoryRecord.name = C2String(u"Werewolf_territory");
    for (const D3DXVECTOR2& corner : {D3DXVECTOR2(80.0f, 80.0f), D3DXVECTOR2(120.0f, 80.0f),
                                      D3DXVECTOR2(120.0f, 120.0f), D3DXVECTOR2(80.0f, 120.0f)})
        territoryRecord.points.Add(corner);
    CTrigger territory(territoryRecord);
    territory.Test(hero, true);
    CPlayer* players[] = {hostile, friendly, local};

    std::vector<std::unique_ptr<CScriptBase>> live;
    for (int32_t typeId : kScenarioTypes)
        live.emplace_back(CreateScriptOfType(typeId));
    int32_t gameTime = 0;

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        const size_t take = length <= size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += take;
        const size_t slot = argument % kScenarioTypeCount;
        const int32_t typeId = kScenarioTypes[slot];
        const uint8_t pick = take > 0 ? payload[0] : 0;
        const uint8_t which = take > 1 ? payload[1] : 0;
        switch (operation % 10)
        {
        case 0: {
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(typeId));
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(typeId));
            ScenarioRequire(first != nullptr && second != nullptr);
            first->LoadState(ScenarioRecord(payload, take));
            ScenarioCheckState(typeId, first.get());
            ScenarioCheckMapScript(typeId, first.get(), true);
            if (typeId == SCRIPTTYPE_BATTLE_SCENARIO_CAVE)
                ScenarioRequire(static_cast<CScript_Scenario_Cave*>(first.get())->GetElapsed() <=
                                CScript_Scenario_Cave::kTimeLimitMs);
            C2ScriptData saved;
            const bool running = first->SaveState(saved);
            second->LoadState(saved);
            C2ScriptData again;
            ScenarioRequire(second->SaveState(again) == running);
            ScenarioRequire(ScenarioSameRecords(saved, again));
            break;
        }
        case 1: {
            // A load into a live script: the next update counts the map again.
            live[slot]->LoadState(ScenarioRecord(payload, take));
            ScenarioCheckMapScript(typeId, live[slot].get(), true);
            if (typeId == SCRIPTTYPE_BATTLE_SCENARIO_CAVE)
                ScenarioRequire(static_cast<CScript_Scenario_Cave*>(live[slot].get())->GetElapsed() <=
                                CScript_Scenario_Cave::kTimeLimitMs);
            if (!live[slot]->Update())
                live[slot].reset(CreateScriptOfType(typeId));
            else
                ScenarioCheckCounts(typeId, live[slot].get());
            ScenarioCheckCaveClock(typeId, live[slot].get());
            break;
        }
        case 2: {
            const std::vector<uint8_t> block =
                FuzzScriptMessageBlock(typeId, argument, payload, take, kScenarioMessageKeys);
            live[slot]->OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        case 3:
            if (!live[slot]->Update())
                live[slot].reset(CreateScriptOfType(typeId));
            else
                ScenarioCheckPack(typeId, live[slot].get(), *battle.Entities());
            ScenarioCheckCaveClock(typeId, live[slot].get());
            break;
        case 4: {
            // A real death, raised to every script.
            bool running[kScenarioTypeCount] = {};
            for (size_t i = 0; i < kScenarioTypeCount; ++i)
                running[i] = ScenarioRunning(kScenarioTypes[i], live[i].get());
            CSoldier* unit = battle.Entities()->GetSoldier(soldiers[pick % soldiers.size()]);
            if (unit == nullptr || !unit->IsAlive())
                break;
            unit->Die(nullptr, 0);
            // A challenge that ran and runs on has the map's counts.
            for (size_t i = 0; i < kScenarioTypeCount; ++i)
                if (running[i] && ScenarioRunning(kScenarioTypes[i], live[i].get()))
                    ScenarioCheckCounts(kScenarioTypes[i], live[i].get());
            break;
        }
        case 5: {
            // Gone without a death: a map change, a despawn.
            const uint32_t id = soldiers[pick % soldiers.size()];
            if (id != hero->id && id != companion->id)
                if (CSoldier* unit = battle.Entities()->GetSoldier(id))
                    battle.Entities()->DeleteSoldier(unit);
            break;
        }
        case 6: {
            if (soldiers.size() >= 24)
                break;
            CBattleFixture::SSoldierOptions options;
            options.typeName = kScenarioUnitTypes[which % (sizeof(kScenarioUnitTypes) / sizeof(kScenarioUnitTypes[0]))];
            battle.SoldierType(options.typeName).quality = static_cast<ESoldierQuality>(pick % 6);
            CPlayer* player = players[(which >> 4) % 3];
            soldiers.push_back(
                battle
                    .AddSoldier(player, D3DXVECTOR3(200.0f + 10.0f * static_cast<float>(soldiers.size()), 400.0f, 0.0f),
                                options)
                    ->id);
            break;
        }
        case 7: {
            // A hit (source << 32 | victim), a health to be left at, or a stray event.
            const uint32_t victim = soldiers[pick % soldiers.size()];
            const uint32_t source = soldiers[which % soldiers.size()];
            if (CSoldier* unit = battle.Entities()->GetSoldier(victim))
                unit->SetHealth(static_cast<float>(take > 2 ? payload[2] % 120 : 0));
            const auto event = (operation & 0x10) != 0 ? E2EVENT_DAMAGE_TAKEN : E2EVENT_DEATH;
            const uint64_t parameter = event == E2EVENT_DAMAGE_TAKEN ? (static_cast<uint64_t>(source) << 32) | victim
                                                                     : (static_cast<uint64_t>(victim) << 32) | source;
            live[slot]->OnEvent(event, parameter, nullptr);
            break;
        }
        case 8: {
            if ((operation & 0x20) != 0)
            {
                // An event interaction used, a story datum, the territory
                // entered or left.
                switch (which % 4)
                {
                case 0:
                    live[slot]->OnEvent(static_cast<E2Event>(43), hero->id, used[pick % used.size()]);
                    break;
                case 1:
                    live[slot]->OnEvent(
                        E2EVENT_STORY_DATA_ADDED,
                        HashName(kScenarioStories[pick % (sizeof(kScenarioStories) / sizeof(kScenarioStories[0]))]),
                        nullptr);
                    break;
                default:
                    live[slot]->OnEvent((which & 1) != 0 ? E2EVENT_TRIGGER_LEFT : E2EVENT_TRIGGER_ENTERED,
                                        (pick & 1) != 0 ? HashName(u"Werewolf_territory") : HashName(u"elsewhere"),
                                        &territory);
                    break;
                }
                break;
            }
            // An item picked up, a chest looted.
            const auto event = (operation & 0x10) != 0 ? E2EVENT_ITEM_ADDED : static_cast<E2Event>(50);
            live[slot]->OnEvent(event, FuzzReadWord(payload, take, 0), nullptr);
            break;
        }
        default: {
            if ((operation & 0x10) != 0)
            {
                // A use of the outflow by the master's own hero.
                const int32_t before = profile->HeroInventory.CountItemsOfType(HashName(u"Rusty_bomb"));
                CScriptOutflowInteract use;
                use.SourceActor = outflow;
                use.Activator = (pick & 1) != 0 ? hero : nullptr;
                ScenarioRequire(!use.Update());
                const int32_t after = profile->HeroInventory.CountItemsOfType(HashName(u"Rusty_bomb"));
                ScenarioRequire(after == before || after == before - 1);
                break;
            }
            // The clock moves, any way a saved or a wrapping clock may.
            gameTime = static_cast<int32_t>(FuzzReadWord(payload, take, 0));
            battle.Battle()->SetGameTimeMs(gameTime);
            break;
        }
        }
        for (size_t i = 0; i < kScenarioTypeCount; ++i)
        {
            ScenarioCheckState(kScenarioTypes[i], live[i].get());
            ScenarioCheckMapScript(kScenarioTypes[i], live[i].get(), false);
        }
        ScenarioRequire(ScenarioEliteCount(battle) <= 5);
    }
    live.clear();
    battle.Battle()->SetMapDescription(nullptr);
    battle.Core()->SetScriptingModule(nullptr);
    return 0;
}
