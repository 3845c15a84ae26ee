// The sieges' cost. A lair frame with the chapter-2 siege in its wave state
// (200 monsters on three points of the last wave, every point done spawning),
// the lair upkeep and the lair generator quest running, against the same frame
// with the three scripts suspended (goal: at most 1.3 times). And the scenario
// siege's wave step over 300 units on one way, against a loop reading the same
// units' positions and their distances to the way point (goal: at most 3
// times). The units have no AI controller, so that they stand where they were
// put and both frames do the same unit work.
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_Lair_Siege.h"
#include "scripts/chapters/CScript_Scenario_Siege.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t kSiegeLairUnits = 200;
constexpr int32_t kSiegeWayUnits = 300;

void SiegeAddDummy(C2MapData& description, const char16_t* name, float x, float y)
{
    C2DummyData dummy;
    dummy.name = C2String(name);
    dummy.position = D3DXVECTOR2(x, y);
    dummy.orient = D3DXVECTOR2(1.0f, 0.0f);
    description.dummy.Add(dummy);
}

struct SSiegeLairFrame
{
    explicit SSiegeLairFrame(bool suspended)
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        profile = battle.UseProfile();
        SiegeAddDummy(description, u"Siege_start_position", 1000.0f, 1000.0f);
        for (int32_t i = 1; i <= 4; ++i)
            SiegeAddDummy(description, UnitsOf(C2String::FromFormat(u"Siege_spawn_%d", i)), 100.0f,
                          400.0f * static_cast<float>(i));
        SiegeAddDummy(description, u"Enemy_in_Lair", 1900.0f, 400.0f);
        SiegeAddDummy(description, u"Enemy_in_Lair2", 1900.0f, 1000.0f);
        SiegeAddDummy(description, u"Enemy_in_Lair3", 1900.0f, 1600.0f);
        battle.Battle()->SetMapDescription(&description);
        // The two gates' trigger areas, empty.
        for (const char16_t* name : {u"Gate_trofeaterem", u"Gate_dolgozoszoba"})
        {
            C2TriggerData record;
            record.name = C2String(name);
            for (const D3DXVECTOR2& point : {D3DXVECTOR2(1500.0f, 1500.0f), D3DXVECTOR2(1600.0f, 1500.0f),
                                             D3DXVECTOR2(1600.0f, 1600.0f), D3DXVECTOR2(1500.0f, 1600.0f)})
                record.points.Add(point);
            battle.Battle()->GetGameObjectManager()->GetTriggers().Add(new CTrigger(record));
        }
        // The monsters of the last wave's first three points, as a load finds
        // them again by their names.
        for (int32_t i = 0; i < kSiegeLairUnits; ++i)
        {
            const int32_t point = i % 3;
            CSoldier* unit = battle.AddMelee(enemy, D3DXVECTOR3(300.0f + 10.0f * static_cast<float>(i / 3),
                                                                 400.0f * static_cast<float>(point + 1), 0.0f));
            unit->SetName(C2String::FromFormat(u"Wave_2_%d", point));
        }
        battle.MarkLevelRunning();
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        C2ScriptData record;
        record.ints.Set(C2String(u"State"), 2);
        record.ints.Set(C2String(u"CurrentWave"), 2);
        for (int32_t i = 0; i < 4; ++i)
            record.ints.Set(C2String::FromFormat(u"Wave_%d_SpawnIndex", i), 1000);
        for (int32_t type : {SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE, SCRIPTTYPE_BATTLE_CH2_LAIR,
                             SCRIPTTYPE_BATTLE_CH2_START_THE_LAIR_GENERATOR})
            if (CScriptBase* script = module->CreateScript(type))
            {
                if (type == SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE)
                    script->LoadState(record);
                script->Suspended = suspended;
            }
        siege = dynamic_cast<CScript_Ch2_Lair_Siege*>(module->FindScript(SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE));
    }
    ~SSiegeLairFrame() { battle.Core()->SetScriptingModule(nullptr); }
    CBattleFixture battle{40, 40, 50.0f};
    C2MapData description;
    CCharacterProfile* profile = nullptr; // owned by the main core
    CScriptingModule* module = nullptr;
    CScript_Ch2_Lair_Siege* siege = nullptr;
};

void SiegeCheckLairFrame(benchmark::State& state, const SSiegeLairFrame& frame)
{
    int32_t units = 0;
    if (frame.siege != nullptr && frame.siege->GetCurrentWave() == 2)
        for (const SLairSiegeWavePoint& point : frame.siege->GetWaves()[2].points)
            units += point.units.GetCount();
    if (frame.siege == nullptr || frame.siege->GetState() != 2 || units != kSiegeLairUnits)
        state.SkipWithError("the siege is not in its wave state with its units");
}

void BM_SiegeLairFrameRunning(benchmark::State& state)
{
    SSiegeLairFrame frame(false);
    for (auto _ : state)
    {
        frame.battle.RunUnitFrame(16.0f);
        // Five scripts a frame, as the battle frame updates them.
        frame.module->Update(5);
    }
    SiegeCheckLairFrame(state, frame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SiegeLairFrameRunning)->Unit(benchmark::kMicrosecond);

// The module wakes a suspended script whose side this machine hosts (every
// side here), so the suspended frame leaves the module's turn out.
void BM_SiegeLairFrameSuspended(benchmark::State& state)
{
    SSiegeLairFrame frame(true);
    for (auto _ : state)
        frame.battle.RunUnitFrame(16.0f);
    SiegeCheckLairFrame(state, frame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SiegeLairFrameSuspended)->Unit(benchmark::kMicrosecond);

// One way of three points; one group of 300 units spawned at its start and
// walking to its second point.
struct SSiegeWay
{
    SSiegeWay()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        A2Array<D3DXVECTOR2> way;
        way.Add(D3DXVECTOR2(100.0f, 1000.0f));
        way.Add(D3DXVECTOR2(1000.0f, 1000.0f));
        way.Add(D3DXVECTOR2(1900.0f, 1000.0f));
        description.SiegeWay.Add(way);
        A2Array<CWaveGroupData> wave;
        CWaveGroupData group;
        group.WayIndex = 0;
        wave.Add(group);
        description.SiegeWave.Add(wave);
        battle.Battle()->SetMapDescription(&description);
        siege = new CScript_Scenario_Siege();
        CScript_Scenario_Siege::SWaveGroup& walking = siege->GetWaves()[0][0];
        walking.spawned = true;
        for (int32_t i = 0; i < kSiegeWayUnits; ++i)
        {
            CSoldier* unit = battle.AddSoldier(enemy, D3DXVECTOR3(200.0f + 2.0f * static_cast<float>(i % 100),
                                                                  900.0f + 2.0f * static_cast<float>(i / 100), 0.0f));
            units.push_back(unit);
            walking.units.Add(CScript_Scenario_Siege::SWaveGroup::SUnit{static_cast<int32_t>(unit->id), 1});
        }
    }
    ~SSiegeWay() { delete siege; }
    CBattleFixture battle{40, 40, 50.0f};
    C2MapData description;
    CPlayer* enemy = nullptr;
    CScript_Scenario_Siege* siege = nullptr;
    std::vector<CSoldier*> units;
};

void BM_ScenarioSiegeWaveStep(benchmark::State& state)
{
    SSiegeWay field;
    for (auto _ : state)
        field.siege->Update();
    if (field.siege->GetState() != 0 || field.siege->GetWaves()[0][0].units.GetCount() != kSiegeWayUnits)
        state.SkipWithError("the wave ended or lost units");
    state.SetItemsProcessed(state.iterations() * kSiegeWayUnits);
}
BENCHMARK(BM_ScenarioSiegeWaveStep);

void BM_SiegeWayDistanceLoop(benchmark::State& state)
{
    SSiegeWay field;
    const D3DXVECTOR2 point(1000.0f, 1000.0f);
    for (auto _ : state)
    {
        int32_t reached = 0;
        for (CSoldier* unit : field.units)
        {
            const D3DXVECTOR3& at = unit->GetPosition();
            const float dx = at.x - point.x;
            const float dy = at.y - point.y;
            reached += dx * dx + dy * dy < 2500.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(reached);
    }
    state.SetItemsProcessed(state.iterations() * kSiegeWayUnits);
}
BENCHMARK(BM_SiegeWayDistanceLoop);
} // namespace
