// The scenario scarecrow's fight update with three spawn points all due,
// against the ink scarecrow's on the same map (goal: at most 1.2 times). 25
// AI units live, so each due point is rescheduled and no harpy is made,
// keeping the map the same from one update to the next.
#include "ai/CSoldierAIBase.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch1_Scarecrow_Ink.h"
#include "scripts/chapters/CScript_Scenario_Scarecrow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

namespace
{
struct SScarecrowWaveField
{
    SScarecrowWaveField()
    {
        battle.BecomeRealmMaster({1});
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        CPlayer* owner = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, owner);
        battle.AddSoldier(owner, D3DXVECTOR3(1500.0f, 1500.0f, 0.0f))->SetName(C2String(u"Scarecrow"));
        for (float x : {300.0f, 900.0f, 1500.0f})
        {
            C2DummyData spawn;
            spawn.name = C2String(u"harpy_spawn");
            spawn.position = D3DXVECTOR2(x, 1800.0f);
            spawn.orient = D3DXVECTOR2(0.0f, -1.0f);
            map.dummy.Add(spawn);
        }
        battle.Battle()->SetMapDescription(&map);
        profile = battle.UseProfile();
    }
    ~SScarecrowWaveField() { battle.Battle()->SetMapDescription(nullptr); }
    // 25 living AI units: the waves' cap.
    void FillToTheCap()
    {
        for (int32_t i = 0; i < 25; ++i)
            SetSoldierAI(battle.AddMelee(local, D3DXVECTOR3(200.0f + 40.0f * static_cast<float>(i), 400.0f, 0.0f)), 24);
    }
    CBattleFixture battle{40, 40, 50.0f};
    C2MapData map;
    CPlayer* local = nullptr;
    CCharacterProfile* profile = nullptr;
};

C2ScriptData ScarecrowWaveRecord()
{
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 6);
    record.ints.Set(C2String(u"SpawnHarpies"), 0);
    return record;
}

template <class SCARECROW> void StartScarecrowFight(std::optional<SCARECROW>& script, SScarecrowWaveField& field)
{
    field.battle.Battle()->SetGameTimeMs(0);
    script.emplace();
    script->LoadState(ScarecrowWaveRecord());
    script->SetState(6);
}

template <class SCARECROW> void RunWaveUpdates(benchmark::State& state)
{
    SScarecrowWaveField field;
    field.FillToTheCap();
    std::optional<SCARECROW> script;
    StartScarecrowFight(script, field);
    if (script->GetSpawnGroups().GetCount() != 3)
        state.SkipWithError("three spawn groups expected");
    uint32_t now = 0;
    for (auto _ : state)
    {
        // Past every group's next wave (at most 10 s ahead).
        now += 10001;
        if (now > 2000000000u)
        {
            // The battle clock is 31 bits: a new fight before it runs out.
            state.PauseTiming();
            StartScarecrowFight(script, field);
            now = 10001;
            state.ResumeTiming();
        }
        field.battle.Battle()->SetGameTimeMs(static_cast<int32_t>(now));
        benchmark::DoNotOptimize(script->Update());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ScenarioScarecrowWaveUpdate(benchmark::State& state)
{
    RunWaveUpdates<CScript_Scenario_Scarecrow>(state);
}
BENCHMARK(BM_ScenarioScarecrowWaveUpdate);

void BM_InkScarecrowWaveUpdate(benchmark::State& state)
{
    RunWaveUpdates<CScript_Ch1_Scarecrow_Ink>(state);
}
BENCHMARK(BM_InkScarecrowWaveUpdate);

} // namespace
