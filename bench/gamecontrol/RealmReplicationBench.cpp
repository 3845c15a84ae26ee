// The realm master's per-frame replication of 200 soldiers, 50 of which
// have a flag noted since the last frame that ended as it was last sent (so
// nothing goes out), against a loop that reads the same hit points, mana and
// flags and keeps the same list of noted flags (the goal is at most twice
// the loop).
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kReplicatedSoldiers = 200;
constexpr int32_t kNotedFlags = 50;

struct SReplicationWorld
{
    SReplicationWorld()
    {
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        for (int32_t i = 0; i < kReplicatedSoldiers; ++i)
        {
            const D3DXVECTOR3 at(100.0f + static_cast<float>(i % 20) * 40.0f, 100.0f + static_cast<float>(i / 20) * 40.0f,
                                 0.0f);
            CSoldier* soldier = battle.AddMelee(own, at);
            soldier->SetActivated(true);
            soldier->SetHealth(20.0f);
            ids.push_back(soldier->id);
        }
        realm = battle.BecomeRealmMaster({1, 2});
        for (uint32_t user : {1u, 2u})
            battle.Control()->GetUsers().GetOrAdd(user).m_UserState = SUser::kStatePlaying;
        for (uint32_t id : ids)
            realm->GetSoldierMessageInfo(id);
        // The first frame sends every soldier's hit points and the noted
        // flags' values; from then on they stand.
        NoteFlags();
        realm->UpdateReplication();
        battle.TakeSent();
    }

    void NoteFlags()
    {
        for (int32_t i = 0; i < kNotedFlags; ++i)
        {
            const int32_t values[2] = {static_cast<int32_t>(ids[static_cast<size_t>(i)]), SOLDIERFLAG_GHOST};
            realm->OnSoldierEvent(4, values);
        }
    }

    CBattleFixture battle{40, 40, 50.0f};
    CRealmControl* realm = nullptr;
    std::vector<uint32_t> ids;
};

void BM_RealmUpdateReplication(benchmark::State& state)
{
    SReplicationWorld world;
    for (auto _ : state)
    {
        world.NoteFlags();
        world.realm->UpdateReplication();
        benchmark::ClobberMemory();
    }
    if (!world.battle.TakeSent().empty())
        state.SkipWithError("a standing world sent something");
}
BENCHMARK(BM_RealmUpdateReplication);

void BM_RealmReadingTheSameState(benchmark::State& state)
{
    SReplicationWorld world;
    CEntityManager& entities = *world.battle.Entities();
    std::vector<float> lastHealth(world.ids.size(), 20.0f);
    std::vector<std::pair<uint32_t, int32_t>> noted;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kNotedFlags; ++i)
            noted.emplace_back(world.ids[static_cast<size_t>(i)], SOLDIERFLAG_GHOST);
        int32_t changed = 0;
        for (size_t i = 0; i < world.ids.size(); ++i)
        {
            CSoldier* soldier = entities.GetSoldier(world.ids[i]);
            if (soldier == nullptr || !soldier->IsActivated())
                continue;
            changed += std::fabs(soldier->GetHealth() - lastHealth[i]) > 1.0f ? 1 : 0;
            if (soldier->IsHero())
                changed += std::fabs(static_cast<CHero*>(soldier)->GetMana()) > 1.0f ? 1 : 0;
        }
        for (const auto& [id, flag] : noted)
            changed += entities.GetSoldier(id)->GetFlag(flag).on ? 1 : 0;
        noted.clear();
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RealmReadingTheSameState);
} // namespace
