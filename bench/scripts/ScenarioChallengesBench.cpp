// The scenario challenges' strong-monster recount over 2,000 soldiers, against
// a plain loop over the same soldiers that tests life, quality and an
// enemy-player bitset (goal: at most 2 times, and under 50 us, as it runs on
// every death); and the twelve scenario and chapter-3 map scripts idle
// through the module's turn of five, against as many idle scripts of the
// framework's own (goal: at most 1.5 times). The outflow's script finishes
// after its one update by design and cannot idle: the scripts still running
// after their first update are counted as "scripts", on both sides.
#include "app/main/CMainCore.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"

#include <benchmark/benchmark.h>

#include <bitset>
#include <vector>

namespace
{
constexpr int32_t kScenarioBenchSoldiers = 2000;

// 2,000 soldiers of three players (hostile, friendly, the local one), of every
// quality in turn, a tenth of them dead.
struct SScenarioRecountField
{
    SScenarioRecountField()
    {
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hostile = battle.AddPlayer(true);
        CPlayer* friendly = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, hostile);
        const char16_t* types[] = {u"bench_common",   u"bench_veteran", u"bench_minion",
                                   u"bench_champion", u"bench_elite",   u"bench_boss"};
        for (int32_t quality = 0; quality < 6; ++quality)
            battle.SoldierType(types[quality]).quality = static_cast<ESoldierQuality>(quality);
        CPlayer* owners[] = {hostile, friendly, hostile, local};
        for (int32_t i = 0; i < kScenarioBenchSoldiers; ++i)
        {
            CBattleFixture::SSoldierOptions options;
            options.typeName = types[i % 6];
            options.alive = i % 10 != 0;
            const float x = 25.0f + 45.0f * static_cast<float>(i % 40);
            const float y = 25.0f + 45.0f * static_cast<float>(i / 40);
            battle.AddSoldier(owners[i % 4], D3DXVECTOR3(x, y, 0.0f), options);
        }
    }

    CBattleFixture battle{50, 60, 50.0f};
    CPlayer* local = nullptr;
    CPlayer* hostile = nullptr;
};

void BM_StrongMonsterRecount(benchmark::State& state)
{
    SScenarioRecountField field;
    int32_t strong = 0;
    for (auto _ : state)
    {
        strong = CountHostileStrongMonsters().strong;
        benchmark::DoNotOptimize(strong);
    }
    state.counters["strong"] = strong;
    state.counters["soldiers"] = kScenarioBenchSoldiers;
}
BENCHMARK(BM_StrongMonsterRecount);

void BM_StrongMonsterPlainLoop(benchmark::State& state)
{
    SScenarioRecountField field;
    CEntityManager* entities = field.battle.Entities();
    const auto localId = static_cast<uint32_t>(field.battle.Battle()->GetLocalPlayerId());
    std::bitset<256> enemies;
    for (const auto& [id, player] : entities->GetPlayers())
        if (player != nullptr && id < enemies.size() && player->IsEnemyId(localId))
            enemies.set(id);
    int32_t strong = 0;
    for (auto _ : state)
    {
        strong = 0;
        for (const CEntityManager::SoldierEntry* entry : entities->GetSoldierEntries())
        {
            CSoldier* soldier = entry->second;
            const uint32_t player = soldier->GetPlayerId();
            const int32_t quality = soldier->GetSoldierProperties()->quality;
            if (soldier->IsAlive() && player < enemies.size() && enemies.test(player) &&
                quality >= SOLDIER_QUALITY_CHAMPION && quality <= SOLDIER_QUALITY_BOSS)
                ++strong;
        }
        benchmark::DoNotOptimize(strong);
    }
    state.counters["strong"] = strong;
    state.counters["soldiers"] = kScenarioBenchSoldiers;
}
BENCHMARK(BM_StrongMonsterPlainLoop);

constexpr int32_t kScenarioIdleTypes[] = {
    SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT,       SCRIPTTYPE_BATTLE_CH3_THE_INVENTOR,
    SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_INK,      SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY,
    SCRIPTTYPE_BATTLE_CH3_LIGHTNING_COLLECTORS, SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_URBAN,
    SCRIPTTYPE_BATTLE_CH3_TETOK_BRIDGE,         SCRIPTTYPE_BATTLE_SCENARIO_CAVE,
    SCRIPTTYPE_BATTLE_SCENARIO_NAGYERDO,        SCRIPTTYPE_BATTLE_SCENARIO_FENYVES,
    SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW,       SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1,
};

// The map the scripts wait on: a hostile champion alive (the challenges run),
// the cave's exit, the scarecrow and its spawn points (it fights, no wave
// due), the realm master of one user.
struct SScenarioIdleField
{
    SScenarioIdleField()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.PlayAsLocalUser(battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f)));
        CPlayer* hostile = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, hostile);
        battle.SoldierType(u"bench_champion").quality = SOLDIER_QUALITY_CHAMPION;
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"bench_champion";
        battle.AddSoldier(hostile, D3DXVECTOR3(1500.0f, 1500.0f, 0.0f), options);
        battle.AddSoldier(hostile, D3DXVECTOR3(1600.0f, 1500.0f, 0.0f))->SetName(C2String(u"Scarecrow"));
        for (float x : {300.0f, 900.0f, 1500.0f})
        {
            C2DummyData spawn;
            spawn.name = C2String(u"harpy_spawn");
            spawn.position = D3DXVECTOR2(x, 1800.0f);
            spawn.orient = D3DXVECTOR2(0.0f, -1.0f);
            map.dummy.Add(spawn);
        }
        battle.Battle()->SetMapDescription(&map);
        C2EntranceData record;
        record.instanceid = u"cave_exit";
        auto* exit = new CEntranceObject(record);
        battle.Battle()->GetGameObjectManager()->GetEntrances().Add(exit);
        exit->SetInteractionEnabled(false);
        profile = battle.UseProfile();
    }
    ~SScenarioIdleField()
    {
        battle.Core()->SetScriptingModule(nullptr);
        battle.Battle()->SetMapDescription(nullptr);
    }
    // Creates the types through a new module and runs each once; the types
    // still running afterwards.
    std::vector<int32_t> Start(const std::vector<int32_t>& types)
    {
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        for (int32_t type : types)
            module->CreateScript(type);
        // The scarecrow's scene passes a state an update (no window) into
        // its fight.
        for (int32_t turn = 0; turn < 8; ++turn)
            module->Update(static_cast<int32_t>(types.size()));
        std::vector<int32_t> running;
        for (int32_t type : types)
            if (module->FindScript(type) != nullptr)
                running.push_back(type);
        return running;
    }

    CBattleFixture battle{40, 40, 50.0f};
    C2MapData map;
    CCharacterProfile* profile = nullptr;
    CScriptingModule* module = nullptr;
};

const std::vector<int32_t>& ScenarioIdleRunning()
{
    static const std::vector<int32_t> types = [] {
        SScenarioIdleField field;
        return field.Start(std::vector<int32_t>(std::begin(kScenarioIdleTypes), std::end(kScenarioIdleTypes)));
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
    const std::vector<int32_t>& types = ScenarioIdleRunning();
    SScenarioIdleField field;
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
    const std::vector<int32_t>& types = ScenarioIdleRunning();
    SScenarioIdleField field;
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
