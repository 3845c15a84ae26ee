// Applying a game slice of 200 soldiers with effects, 50 loot items and 20
// squads to a world that already matches it, as a client does with each
// newer slice of its realm master, against copying the same SGameSlice
// records (the goal is at most eight times the copy).
#include "ai/CAISquad.h"
#include "ai/SoldierAIFactory.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int32_t kSoldiers = 200;
constexpr int32_t kLoot = 50;
constexpr int32_t kSquads = 20;

// A client of a map whose master is another machine, holding the map's
// units, loot and squads, and the slice its master would send of them.
struct SSliceWorld
{
    SSliceWorld()
    {
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        CHero* hero = battle.AddHero(own, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        CPlayer* foes = battle.AddPlayer(true);
        CEntityManager& entities = *battle.Entities();
        A2Array<uint32_t> ids;
        for (int32_t i = 0; i < kSoldiers; ++i)
        {
            const D3DXVECTOR3 at(100.0f + static_cast<float>(i % 20) * 40.0f, 100.0f + static_cast<float>(i / 20) * 40.0f,
                                 0.0f);
            CSoldier* soldier = battle.AddMelee(foes, at);
            soldier->SetAIController(CreateSoldierAI(soldier, 0));
            soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, true);
            if (auto* effects = static_cast<CComponent_Effect*>(soldier->GetComponent(COMPONENT_EFFECT)))
            {
                for (int32_t e = 0; e < 2; ++e)
                    effects->AddEffect(0x1000 + e, 1, 0, true, true, true, D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                                       D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, true, 0.0f, 0.0f, 0, 250, false, false,
                                       false, true);
            }
            ids.Add(soldier->id);
        }
        for (int32_t s = 0; s < kSquads; ++s)
        {
            CAISquad* squad = entities.CreateSquad();
            for (int32_t m = 0; m < kSoldiers / kSquads; ++m)
                squad->AddSoldier(ids[s * (kSoldiers / kSquads) + m]);
        }
        CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
        for (int32_t i = 0; i < kLoot; ++i)
        {
            CLootObject* loot = objects->CreateLoot(SLootItem{LOOT_GOLD, 10 + i, 0, 0, 0},
                                                    D3DXVECTOR2(20.0f + static_cast<float>(i) * 15.0f, 900.0f),
                                                    D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
            if (loot != nullptr)
                loot->SetOwner(0);
        }
        control = battle.PlayAsLocalUser(hero);
        control->SetRealmMasterId(2);
        control->SetNetwork(&network);
        network.known.insert(2);
        control->BuildGameSlice(slice, true);
        int32_t units = 0;
        for (const SGameSlicePlayers& player : slice.m_Players)
            units += player.m_Units.GetCount();
        // The measure is of this composition; a fixture that made less would measure something else.
        if (units != kSoldiers + 1 || slice.m_Loots.GetCount() != kLoot || slice.m_Squads.GetCount() != kSquads)
            std::abort();
    }

    CRecordingNetwork network; // outlives the game control the core deletes
    CBattleFixture battle{40, 40, 50.0f};
    CClientGameControl* control = nullptr;
    SGameSlice slice;
};

void BM_GameSliceApplyToMatchingWorld(benchmark::State& state)
{
    SSliceWorld world;
    int64_t effects = 0;
    for (const SGameSlicePlayers& player : world.slice.m_Players)
        for (const SGameSliceSoldiers& unit : player.m_Units)
            effects += unit.m_Effects.GetCount();
    for (auto _ : state)
    {
        // Each slice is newer than the last, so every part of every unit is taken.
        ++world.slice.m_TimeStamp;
        world.control->BuildGameSlice(world.slice, false);
        benchmark::ClobberMemory();
    }
    if (world.network.calls.size() != 0)
        state.SkipWithError("a matching world asked for units");
    state.counters["effects"] = static_cast<double>(effects);
}
BENCHMARK(BM_GameSliceApplyToMatchingWorld);

void BM_GameSliceCopyOfTheSameRecords(benchmark::State& state)
{
    SSliceWorld world;
    for (auto _ : state)
    {
        SGameSlice copy = world.slice;
        benchmark::DoNotOptimize(copy.m_TimeStamp);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GameSliceCopyOfTheSameRecords);
} // namespace
