// The scenario and chapter-3 map scripts' costs: the scenario scarecrow's
// fight update with three spawn points all due against the ink scarecrow's
// on the same map (goal: at most 1.2 times; 25 AI units live, so each due
// point is rescheduled and no harpy is made, keeping the map the same from
// one update to the next); and the twelve scenario and chapter-3 scripts idle
// through the module's turn of five against as many idle scripts of the
// framework's own (goal: at most 1.5 times). The map has the scarecrow, its
// spawn points and the cave's exit; types without a class, or that end on
// this map (the outflow ends after one update by design), are left out of
// both sides; the count idling is reported as "scripts".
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
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/objects/CEntranceObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace
{
constexpr int32_t kScenarioTypes[] = {
    SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT,       SCRIPTTYPE_BATTLE_CH3_THE_INVENTOR,
    SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_INK,      SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY,
    SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS, SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_URBAN,
    SCRIPTTYPE_BATTLE_CH3_TETOK_BRIDGE,         SCRIPTTYPE_BATTLE_SCENARIO_CAVE,
    SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO,        SCRIPTTYPE_BATTLE_SCENARIO_FENYVES,
    SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW,       SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1,
};

struct SScenarioBattle
{
    SScenarioBattle()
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
        // The cave's challenge runs while its exit is on the map.
        C2EntranceData exitRecord;
        exitRecord.instanceid = u"cave_exit";
        auto* exit = new CEntranceObject(exitRecord);
        exit->SetInteraction(new CInteraction_Entrance(C2String(u"Maps\\out"), 0, false, false, false));
        battle.Battle()->GetGameObjectManager()->GetEntrances().Add(exit);
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        profile->SetGameState(new C2GameStateData());
    }
    ~SScenarioBattle()
    {
        battle.Core()->SetScriptingModule(nullptr);
        battle.Battle()->SetMapDescription(nullptr);
    }
    // 25 living AI units: the waves' cap.
    void FillToTheCap()
    {
        for (int32_t i = 0; i < 25; ++i)
            SetSoldierAI(battle.AddMelee(local, D3DXVECTOR3(200.0f + 40.0f * static_cast<float>(i), 400.0f, 0.0f)), 24);
    }
    // Creates the types through a new module and runs each once; the types
    // still running afterwards.
    std::vector<int32_t> Start(const std::vector<int32_t>& types)
    {
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        for (int32_t type : types)
            module->CreateScript(type);
        // The scarecrow plays its scene (no window: a state an update) into
        // the fight, where it idles until a wave is due.
        for (int32_t i = 0; i < 8; ++i)
            module->Update(static_cast<int32_t>(types.size()));
        std::vector<int32_t> running;
        for (int32_t type : types)
            if (module->FindScript(type) != nullptr)
                running.push_back(type);
        return running;
    }

    CBattleFixture battle{40, 40, 50.0f};
    C2MapData map;
    CPlayer* local = nullptr;
    CCharacterProfile* profile = nullptr;
    CScriptingModule* module = nullptr;
};

C2ScriptData ScenarioBenchFight()
{
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 6);
    record.ints.Set(C2String(u"SpawnHarpies"), 0);
    return record;
}

template <class SCARECROW> void StartScarecrowFight(std::optional<SCARECROW>& script, SScenarioBattle& field)
{
    field.battle.Battle()->SetGameTimeMs(0);
    script.emplace();
    script->LoadState(ScenarioBenchFight());
    script->SetState(6);
}

template <class SCARECROW> void RunWaveUpdates(benchmark::State& state)
{
    SScenarioBattle field;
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

// The types that idle on the map above, found once.
const std::vector<int32_t>& ScenarioIdleTypes()
{
    static const std::vector<int32_t> types = [] {
        SScenarioBattle field;
        return field.Start(std::vector<int32_t>(std::begin(kScenarioTypes), std::end(kScenarioTypes)));
    }();
    return types;
}

class CScenarioIdleBenchScript : public CScriptBase
{
public:
    explicit CScenarioIdleBenchScript(int32_t typeId) : m_typeId(static_cast<ESCRIPTTYPEID>(typeId)) {}
    bool Update() override
    {
        ++m_updates;
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return m_typeId; }

private:
    ESCRIPTTYPEID m_typeId;
    int32_t m_updates = 0;
};

CScriptBase* MakeScenarioIdleBenchScript(int32_t typeId)
{
    return new CScenarioIdleBenchScript(typeId);
}

void BM_ScenarioScriptsIdle(benchmark::State& state)
{
    const std::vector<int32_t>& types = ScenarioIdleTypes();
    SScenarioBattle field;
    if (field.Start(types).size() != types.size())
        state.SkipWithError("a script ended while idle");
    for (auto _ : state)
        field.module->Update(5);
    state.counters["scripts"] = static_cast<double>(types.size());
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ScenarioScriptsIdle);

void BM_FrameworkIdleScriptsScenario(benchmark::State& state)
{
    const std::vector<int32_t>& types = ScenarioIdleTypes();
    SScenarioBattle field;
    SetScriptFactoryTestHook(&MakeScenarioIdleBenchScript);
    field.Start(types);
    SetScriptFactoryTestHook(nullptr);
    for (auto _ : state)
        field.module->Update(5);
    state.counters["scripts"] = static_cast<double>(types.size());
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FrameworkIdleScriptsScenario);
} // namespace
