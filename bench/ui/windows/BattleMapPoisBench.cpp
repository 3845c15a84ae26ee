// The map logic's refill of the minimap's points: 300 soldiers (a third the
// player's, a third hostile of which half are seen, a third of a neutral
// player), 60 world objects (exits and shrines) and 20 points of the profile,
// on the minimap (markers pulled to the edge). Reference: one loop over the
// same soldiers reading position, flags and hostility. Goal: within 3x, and
// no allocation in a frame where the point count did not grow.
#include "bench/support/CountingAllocator.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/game/C2UIMinimap.h"
#include "ui/windows/battle/CBattleMapBase.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CShrineObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

// The game's strings keep their text in the C heap, which the counting
// operator new does not see: blocks taken there are counted here too.
// Linked with the address sanitizer (this file itself is built without it),
// the blocks come from the sanitizer's heap, which frees them: taken from
// glibc's, the first (a loader message during the sanitizer's own start)
// stopped the program before main.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __interceptor_malloc(size_t size) __attribute__((weak));
extern "C" void* __interceptor_realloc(void* block, size_t size) __attribute__((weak));
extern "C" void* __interceptor_calloc(size_t count, size_t size) __attribute__((weak));
namespace
{
std::atomic<uint64_t> g_MapBenchCBlocks{0};
}
extern "C" void* malloc(size_t size) noexcept
{
    g_MapBenchCBlocks.fetch_add(1, std::memory_order_relaxed);
    return __interceptor_malloc != nullptr ? __interceptor_malloc(size) : __libc_malloc(size);
}
extern "C" void* realloc(void* block, size_t size) noexcept
{
    g_MapBenchCBlocks.fetch_add(1, std::memory_order_relaxed);
    return __interceptor_realloc != nullptr ? __interceptor_realloc(block, size) : __libc_realloc(block, size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept
{
    g_MapBenchCBlocks.fetch_add(1, std::memory_order_relaxed);
    return __interceptor_calloc != nullptr ? __interceptor_calloc(count, size) : __libc_calloc(count, size);
}

namespace
{
constexpr int32_t kMapBenchSoldiers = 300;
constexpr int32_t kMapBenchObjects = 60;
constexpr int32_t kMapBenchProfilePoints = 20;

class CMapBenchLogic : public CBattleMapBase
{
public:
    CMapBenchLogic() { m_bFullMap = false; }
};

D3DXVECTOR3 MapBenchPlace(int32_t i)
{
    return D3DXVECTOR3(100.0f + static_cast<float>(i % 20) * 40.0f, 100.0f + static_cast<float>(i / 20) * 40.0f, 0.0f);
}

struct SMapBenchWorld
{
    SMapBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        CCharacterProfile::SExploredArea area;
        int32_t width = 0, height = 0;
        if (CCharacterProfile::GetExploredArea(area) && CCharacterProfile::GetExploredGridSize(area, width, height))
        {
            profile->ExploredWidth = width;
            profile->ExploredHeight = height;
            profile->ExploredCellCount = width * height;
            profile->ExploredGrid.assign(static_cast<size_t>(width * height), 0);
        }
        profile->RevealExploredMap();
        CPlayer* human = battle.AddPlayer();
        battle.SetHumanPlayer(human);
        CPlayer* foes = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(human, foes);
        CPlayer* neutral = battle.AddPlayer(true);
        hero = battle.AddHero(human, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        for (int32_t i = 1; i < kMapBenchSoldiers; ++i)
        {
            CPlayer* owner = i % 3 == 0 ? human : (i % 3 == 1 ? foes : neutral);
            CSoldier* soldier = battle.AddSoldier(owner, MapBenchPlace(i));
            if (owner == foes && i % 2 == 0)
                soldier->SetSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP, true, -1.0f, true);
        }
        CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
        for (int32_t i = 0; i < kMapBenchObjects; ++i)
        {
            const D3DXVECTOR3 at = MapBenchPlace(i * 5 + 2);
            if (i % 2 == 0)
            {
                C2EntranceData door;
                door.instanceid = C2String::FromFormat(u"Door%d", i);
                door.target = u"terep_cave;door";
                auto* entrance = new CEntranceObject(door);
                entrance->SetPosition(at);
                objects->GetEntrances().Add(entrance);
            }
            else
            {
                auto* shrine = new CShrineObject(C2ShrineData());
                shrine->SetPosition(at);
                objects->GetShrines().Add(shrine);
            }
        }
        for (int32_t i = 0; i < kMapBenchProfilePoints; ++i)
        {
            const D3DXVECTOR3 at = MapBenchPlace(i * 13 + 7);
            profile->PointsOfInterest.Set(static_cast<uint32_t>(i + 1),
                                          CPoiData(9 + static_cast<uint32_t>(i % 5), D3DXVECTOR2(at.x, at.y),
                                                   C2String(u"quest"), C2String()));
        }
        battle.LevelProperties()->m_vViewDirection = D3DXVECTOR2(0.0f, 1.0f);
        minimap.SetViewHalfExtent(300.0f, 300.0f);
    }
    ~SMapBenchWorld() { C2Selector::GetInstance()->ClearControlledSoldier(); }
    SMapBenchWorld(const SMapBenchWorld&) = delete;
    SMapBenchWorld& operator=(const SMapBenchWorld&) = delete;

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UIMinimap minimap;
};

void BM_MapUpdatePois(benchmark::State& state)
{
    SMapBenchWorld world;
    CMapBenchLogic logic;
    logic.UpdatePois(world.minimap, true);
    const int32_t points = world.minimap.GetDynamicPois().GetCount();
    uint64_t allocations = 0;
    uint64_t blocks = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        const uint64_t blocksBefore = g_MapBenchCBlocks.load(std::memory_order_relaxed);
        logic.UpdatePois(world.minimap, true);
        allocations += bench::CountedAllocations() - before;
        blocks += g_MapBenchCBlocks.load(std::memory_order_relaxed) - blocksBefore;
        benchmark::DoNotOptimize(world.minimap.GetDynamicPois().GetCount());
    }
    if (world.minimap.GetDynamicPois().GetCount() != points)
        state.SkipWithError("the point count changed between frames");
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // Every operator new takes its block from malloc: this counts both.
    state.counters["heap blocks/frame"] = static_cast<double>(blocks) / static_cast<double>(state.iterations());
    state.counters["points"] = points;
}
BENCHMARK(BM_MapUpdatePois)->Unit(benchmark::kMicrosecond);

// Reference: the soldiers walked once, reading what the map logic reads first.
void BM_MapSoldierLoopReference(benchmark::State& state)
{
    SMapBenchWorld world;
    CEntityManager* entities = world.battle.Core()->GetEntityManager();
    for (auto _ : state)
    {
        float sum = 0.0f;
        int32_t count = 0;
        for (const auto& entry : entities->GetSoldiers())
        {
            CSoldier* soldier = entry.second;
            const D3DXVECTOR3& at = soldier->GetPosition();
            const bool shown = soldier->HasSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP) ||
                               !soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE);
            if (shown && !soldier->IsEnemy(world.hero))
            {
                sum += at.x + at.y;
                ++count;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_MapSoldierLoopReference)->Unit(benchmark::kMicrosecond);
} // namespace
