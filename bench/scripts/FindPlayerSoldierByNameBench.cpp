// Finding a soldier by name over 1,000 soldiers of ten players, the one asked
// for standing last, against a loop comparing precomputed name hashes of the
// same soldiers.
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Ten players with 100 soldiers each make the 1,000 names to search.
constexpr int32_t kFindPlayers = 10;
constexpr int32_t kFindSoldiersPerPlayer = 100;

struct SFindWorld
{
    SFindWorld()
    {
        for (int32_t p = 0; p < kFindPlayers; ++p)
        {
            CPlayer* player = battle.AddPlayer(true);
            for (int32_t i = 0; i < kFindSoldiersPerPlayer; ++i)
            {
                CSoldier* soldier = battle.AddSoldier(
                    player, D3DXVECTOR3(static_cast<float>(i) * 30.0f, static_cast<float>(p) * 30.0f, 0.0f));
                C2String name;
                name.Format(u"Soldier_%d_%d", p, i);
                soldier->SetName(name);
                // Kept in creation order, player by player, so Soldier_9_99 is the last element,
                // at index 999.
                soldiers.push_back(soldier);
            }
        }
    }
    CBattleFixture battle{40, 40, 50.0f};
    std::vector<CSoldier*> soldiers;
};

void BM_FindPlayerSoldierByName(benchmark::State& state)
{
    SFindWorld world;
    // The soldier is named Soldier_9_99, so a match needs a comparison that ignores case. The hash
    // loop gets this from HashNameLower.
    const C2String wanted(u"SOLDIER_9_99");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPlayerSoldierByName(wanted));
    // An item is one whole search, not one soldier looked at; the other benchmark counts the same
    // way.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindPlayerSoldierByName);

void BM_ComparePrecomputedNameHashes(benchmark::State& state)
{
    SFindWorld world;
    std::vector<uint32_t> hashes;
    // The hashes are built before the timing. Index i in this list belongs to soldier i of the
    // world, which lets the loop return the soldier.
    for (CSoldier* soldier : world.soldiers)
        hashes.push_back(HashNameLower(soldier->GetName().GetBuffer()));
    const C2String wanted(u"SOLDIER_9_99");
    for (auto _ : state)
    {
        // The wanted name is hashed inside the timed loop, so each search pays for one hash of its
        // own.
        const uint32_t hash = HashNameLower(wanted.GetBuffer());
        CSoldier* found = nullptr;
        // Equal hashes count as a match without comparing the names themselves.
        for (size_t i = 0; i < hashes.size(); ++i)
            if (hashes[i] == hash)
            {
                found = world.soldiers[i];
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComparePrecomputedNameHashes);
} // namespace
