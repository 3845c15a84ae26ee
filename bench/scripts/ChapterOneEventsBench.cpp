// The chapter-1 map events' costs: the ink scarecrow's fight update with three
// spawn groups among 200 soldiers against a plain loop counting the living AI
// soldiers of the same registry (goal: at most 2 times); the bridge explosion
// over 1,000 soldiers against a loop computing the same squared distances
// (goal: at most 3 times); and the fourteen scripts of these events, idle,
// through the scripting module's turn of five against the module's own idle
// test scripts (goal: at most 1.5 times).
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/CScript_Ch1_Bridge_Detonation.h"
#include "scripts/chapters/CScript_Ch1_Scarecrow_Ink.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Half of these soldiers go to each side. The number is also the item count of both ink
// benchmarks, so their per-item rates can be compared directly. The hero and the scarecrow, added
// besides, are not counted in it.
constexpr int32_t kInkSoldiers = 200;
constexpr int32_t kBridgeSoldiers = 1000;

// Both ink benchmarks build this same field, so the script's update and the plain counting loop
// face an identical registry. All setup happens in the constructor, outside the timed loops.
struct SInkFight
{
    SInkFight()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        CPlayer* enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        // Even indices go to the local player and odd ones to the enemy, 30 to a row and 60 apart.
        // Soldier 31, for example, is an enemy at x = 40 + 60 * 1 = 100 and y = 40 + 60 * 1 = 100;
        // the last, 199, stands at (1180, 400).
        for (int32_t i = 0; i < kInkSoldiers; ++i)
            battle.AddMelee(i % 2 == 0 ? local : enemy,
                            D3DXVECTOR3(40.0f + 60.0f * static_cast<float>(i % 30),
                                        40.0f + 60.0f * static_cast<float>(i / 30), 0.0f));
        battle.AddSoldier(enemy, D3DXVECTOR3(900.0f, 900.0f, 0.0f))->SetName(C2String(u"Scarecrow"));
        // The three dummies share one name and differ only in x, one for each of the three groups
        // that the record below announces.
        for (float x : {200.0f, 600.0f, 1000.0f})
        {
            C2DummyData spawn;
            spawn.name = C2String(u"harpy_spawn");
            spawn.position = D3DXVECTOR2(x, 1500.0f);
            spawn.orient = D3DXVECTOR2(0.0f, -1.0f);
            map.dummy.Add(spawn);
        }
        // The battle is given the address of the member map, so the map must outlive that use; the
        // destructor takes the pointer back.
        battle.Battle()->SetMapDescription(&map);
        // In the fight, with every group's next spawn far ahead: each update
        // counts the AI soldiers and looks at the groups.
        C2ScriptData record;
        // Loading a record puts the script straight into the wanted state, without playing the
        // scenes that lead there. The group count must agree with the number of group keys written
        // below.
        record.ints.Set(C2String(u"ScriptState"), 6);
        record.ints.Set(C2String(u"groupcount"), 3);
        // Builds the keys group[0].nextspawn to group[2].nextspawn. The index is written as a
        // single character, so this form of the key works only for indices 0 to 9. The value
        // 2000000000 still fits in an int32_t, whose maximum is 2147483647.
        for (int32_t i = 0; i < 3; ++i)
        {
            std::u16string key = u"group[" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"].nextspawn";
            record.ints.Set(C2String(key.c_str()), 2000000000);
        }
        ink.LoadState(record);
        // One untimed update after the load keeps any work done only on the first update out of
        // the measurement.
        ink.Update();
    }
    // The body runs before any member is destroyed. Members die in reverse order, the map before
    // the battle, so without this reset the battle would hold a dangling pointer during its own
    // destruction.
    ~SInkFight() { battle.Battle()->SetMapDescription(nullptr); }
    CBattleFixture battle{40, 40, 50.0f};
    C2MapData map;
    CScript_Ch1_Scarecrow_Ink ink;
};

void BM_InkScarecrowFightUpdate(benchmark::State& state)
{
    SInkFight fight;
    for (auto _ : state)
        benchmark::DoNotOptimize(fight.ink.Update());
    state.SetItemsProcessed(state.iterations() * kInkSoldiers);
}
BENCHMARK(BM_InkScarecrowFightUpdate);

void BM_CountLivingAISoldiers(benchmark::State& state)
{
    SInkFight fight;
    CEntityManager* entities = fight.battle.Entities();
    for (auto _ : state)
    {
        int32_t count = 0;
        // A null entry must be rejected before its soldier is asked anything. Only soldiers that
        // are alive and have an AI controller count, so the loop also pays for the controller
        // lookup on each living soldier.
        for (const auto& entry : entities->GetSoldiers())
            if (entry.second != nullptr && entry.second->IsAlive() && entry.second->GetAIController() != nullptr)
                ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kInkSoldiers);
}
BENCHMARK(BM_CountLivingAISoldiers);

// 1,000 soldiers beyond the explosion's reach, so that every run walks them all
// and none dies between runs.
struct SBridgeField
{
    SBridgeField()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* bandits = battle.AddPlayer(true);
        // The soldiers stand 40 to a row in 25 rows, 20 apart: x runs from 1000 to 1780 and y from
        // 20 to 500. Moving this block closer to the bridge centre could let soldiers die and so
        // change the work from run to run.
        for (int32_t i = 0; i < kBridgeSoldiers; ++i)
            units.push_back(battle.AddSoldier(bandits, D3DXVECTOR3(1000.0f + 20.0f * static_cast<float>(i % 40),
                                                                    20.0f + 20.0f * static_cast<float>(i / 40), 0.0f)));
    }
    CBattleFixture battle{80, 80, 50.0f};
    std::vector<CSoldier*> units;
    CScript_Ch1_Bridge_Detonation bridge;
};

void BM_BridgeExplosion(benchmark::State& state)
{
    SBridgeField field;
    // The explosion is called directly, so the timing covers neither the script's Update nor its
    // states.
    for (auto _ : state)
        field.bridge.Explode();
    state.SetItemsProcessed(state.iterations() * kBridgeSoldiers);
}
BENCHMARK(BM_BridgeExplosion);

void BM_BridgeSquaredDistanceLoop(benchmark::State& state)
{
    SBridgeField field;
    // This local constant is the square of the class constant of the same name. Comparing squares
    // spares the loop a square root per soldier.
    constexpr float kReach = CScript_Ch1_Bridge_Detonation::kReach * CScript_Ch1_Bridge_Detonation::kReach;
    for (auto _ : state)
    {
        int32_t inside = 0;
        for (CSoldier* unit : field.units)
        {
            const D3DXVECTOR3& at = unit->GetPosition();
            const float dx = CScript_Ch1_Bridge_Detonation::kCentreX - at.x;
            const float dy = CScript_Ch1_Bridge_Detonation::kCentreY - at.y;
            // A soldier exactly at the reach counts as inside. Adding 1 or 0 uses the result of
            // every comparison, and DoNotOptimize below then keeps the compiler from dropping the
            // loop.
            inside += dx * dx + dy * dy <= kReach ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kBridgeSoldiers);
}
BENCHMARK(BM_BridgeSquaredDistanceLoop);

// Both idle benchmarks create their scripts from this list in the same order, so the module
// handles the same type ids in the same sequence on each side.
constexpr int32_t kChapterOneTypes[] = {
    SCRIPTTYPE_STONE_IDOL,
    SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT,
    SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION,
    SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES,
    SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES_FOOTPRINT,
    SCRIPTTYPE_BATTLE_CH1_DEAL_WITH_THE_PRIEST,
    SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE,
    SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK,
    SCRIPTTYPE_BATTLE_CH1_BATTEFIELD,
    SCRIPTTYPE_BATTLE_CH1_DREADKNECHT_CAMP,
    SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH,
    SCRIPTTYPE_BATTLE_CH1_STONE_IDOL,
    SCRIPTTYPE_BATTLE_CH1_BODYGUARDING_GYPSY_FOLLOW,
    SCRIPTTYPE_BATTLE_CH1_CAVE,
};
constexpr int32_t kChapterOneCount = sizeof(kChapterOneTypes) / sizeof(kChapterOneTypes[0]);

// A level with what keeps every long-lived script waiting: the wagon's dummy
// and the ink scarecrow. The two interaction scripts end at their first turn,
// as they do in play.
struct SIdleLevel
{
    SIdleLevel()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.AddSoldier(battle.AddPlayer(true), D3DXVECTOR3(900.0f, 900.0f, 0.0f))->SetName(C2String(u"Scarecrow"));
        C2DummyData wagon;
        wagon.name = C2String(u"karavan_position");
        wagon.position = D3DXVECTOR2(1500.0f, 1500.0f);
        map.dummy.Add(wagon);
        battle.Battle()->SetMapDescription(&map);
        // The level keeps its own pointer beside the core's, so that the benchmarks can create
        // scripts and run updates on the module directly.
        battle.Core()->SetScriptingModule(module = new CScriptingModule());
    }
    // The module is taken from the core while the map description is still set and the battle
    // still exists; only then is the map withdrawn. Both steps come before the members are
    // destroyed.
    ~SIdleLevel()
    {
        battle.Core()->SetScriptingModule(nullptr);
        battle.Battle()->SetMapDescription(nullptr);
    }
    CBattleFixture battle{40, 40, 50.0f};
    C2MapData map;
    CScriptingModule* module = nullptr;
};

void BM_ChapterOneScriptsIdle(benchmark::State& state)
{
    SIdleLevel level;
    for (int32_t type : kChapterOneTypes)
        level.module->CreateScript(type);
    // Past the scenes' first steps, into their waiting states.
    for (int32_t i = 0; i < 16; ++i)
        level.module->Update(5);
    for (auto _ : state)
        level.module->Update(5);
    // Reported because the real scripts can end while the reference scripts do not ask to. A lower
    // number here means the five turns are shared among fewer scripts than in the reference run.
    state.counters["running"] = static_cast<double>(level.module->GetRunningCount());
    // An item is one script turn, five to each module update, whatever the number of scripts
    // created.
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ChapterOneScriptsIdle);

// A script with next to no work of its own, so that timing it shows mainly what the module spends
// on each turn. It reports the type id it was created for, which lets the module treat it as the
// real script of that type.
class CIdleReferenceScript : public CScriptBase
{
public:
    explicit CIdleReferenceScript(int32_t typeId) : m_typeId(static_cast<ESCRIPTTYPEID>(typeId)) {}
    bool Update() override
    {
        // A single member write is the whole work of a turn; nothing reads the counter.
        ++m_updates;
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return m_typeId; }

private:
    ESCRIPTTYPEID m_typeId;
    int32_t m_updates = 0;
};

CScriptBase* MakeIdleReferenceScript(int32_t typeId)
{
    return new CIdleReferenceScript(typeId);
}

void BM_IdleReferenceScripts(benchmark::State& state)
{
    SIdleLevel level;
    // The hook replaces what the factory makes, so it is set only around the creation calls. Left
    // in place, it would also turn the scripts of benchmarks run later in this process into idle
    // ones.
    SetScriptFactoryTestHook(&MakeIdleReferenceScript);
    for (int32_t type : kChapterOneTypes)
        level.module->CreateScript(type);
    SetScriptFactoryTestHook(nullptr);
    // The same 16 updates of five, 80 turns in all, precede the timing here as in the benchmark of
    // the real scripts, so both are measured from an equal start.
    for (int32_t i = 0; i < 16; ++i)
        level.module->Update(5);
    for (auto _ : state)
        level.module->Update(5);
    state.counters["running"] = static_cast<double>(level.module->GetRunningCount());
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_IdleReferenceScripts);
} // namespace
