// The loot labels' frame with 80 loot objects labelled, 40 of them on one
// spot (the longest separation), against its floor: projecting the same 80
// points and converting them to layout space alone (goal: within 5x). The
// frame counts its heap allocations: the wanted set does not change, so a
// frame should make none.
#include "bench/support/CountingAllocator.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3D9Types.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/CBattleLootLabel.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Both benchmarks build the same world and time one pass per iteration through
// LootBenchCountAllocations, which also reports heap allocations. The constructor fixes the
// camera's view and projection, creates the loot while recording each position in points, turns
// highlighting on and only then creates and updates the label window. The measured run updates
// that window again, while the floor's loop reads only the camera matrices and points. The camera
// manager is reached through a process-wide instance, so the destructor drops it and one run's
// camera does not reach the next.
struct SLootBenchWorld
{
    SLootBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        battle.Core()->SetScreenSize(1920, 1080);
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        CCameraManager* cameras = CCameraManager::GetInstance();
        cameras->SetCameraType(2);
        S2CameraParams& params = cameras->GetCamera()->GetCameraParams();
        const D3DXVECTOR3 eye(0.0f, -150.0f, 150.0f);
        const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtLH(&params.mView, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&params.mProjection, 0.8f, 1920.0f / 1080.0f, 1.0f, 1000.0f);
        objects = battle.Battle()->GetGameObjectManager();
        for (int32_t i = 0; i < 80; ++i)
        {
            // The first 40 share the origin. The rest step 4 along x, and since 37 and 60 have no
            // common factor their y values all differ: i = 40 gives (-80, 10) and i = 79 gives
            // (76, 13).
            const D3DXVECTOR3 at3 = i < 40 ? D3DXVECTOR3(0.0f, 0.0f, 0.0f)
                                           : D3DXVECTOR3(-80.0f + 4.0f * static_cast<float>(i - 40),
                                                         static_cast<float>((i * 37) % 60) - 30.0f, 0.0f);
            CLootObject* loot = objects->CreateLoot(SLootItem{LOOT_GOLD, 10 + i, 0, 0, 0},
                                                    D3DXVECTOR2(at3.x, at3.y), D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
            // Puts the loot exactly on the point recorded next, whatever CreateLoot made of the
            // place and direction it was given. The floor projects these recorded points, so the
            // two must agree.
            loot->SetPosition(at3);
            points.push_back(at3);
        }
        objects->ToggleItemHighlight();
        window = new CBattleLootLabel(battle.UseUI(), 46);
        battle.Battle()->AddWindow(window);
        // These two updates run untimed, so the labels' first creation stays out of the
        // measurement and the benchmark can check their count before its loop.
        window->Update(16.0f, &mouse, &mouse);
        window->Update(16.0f, &mouse, &mouse);
    }
    ~SLootBenchWorld()
    {
        // The call flips the state, so without this check it would turn the highlight on when it
        // was already off.
        if (objects->IsItemHighlightOn())
            objects->ToggleItemHighlight();
        CCameraManager::DestroyInstance();
    }

    CBattleFixture battle;
    CHero* hero = nullptr;
    CGameObjectManager* objects = nullptr;
    CBattleLootLabel* window = nullptr;
    C2MouseParams mouse;
    std::vector<D3DXVECTOR3> points;
};

template <class Body> void LootBenchCountAllocations(benchmark::State& state, Body&& body)
{
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        body();
        // Only the difference around the body is added, so the world's own setup does not count.
        // The sum is divided by the iterations below: 500 allocations over 1000 frames show as
        // 0.5.
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_LootLabelsUpdate80(benchmark::State& state)
{
    SLootBenchWorld world;
    // SkipWithError does not return from the function; it makes the timed loop that follows run no
    // iterations.
    if (world.window->GetLabels().GetCount() != 80)
        state.SkipWithError("not every loot is labelled");
    LootBenchCountAllocations(state, [&] { world.window->Update(16.0f, &world.mouse, &world.mouse); });
}
BENCHMARK(BM_LootLabelsUpdate80)->Unit(benchmark::kMicrosecond);

void BM_LootLabelsProjectionFloor(benchmark::State& state)
{
    SLootBenchWorld world;
    const S2CameraParams& params = CCameraManager::GetInstance()->GetCameraParams();
    platform::D3DVIEWPORT9 viewport;
    viewport.Width = 1920;
    viewport.Height = 1080;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    LootBenchCountAllocations(state, [&] {
        for (const D3DXVECTOR3& point : world.points)
        {
            D3DXVECTOR3 out;
            // The points are already in world space, hence no world matrix.
            D3DXVec3Project(&out, &point, &viewport, &params.mProjection, &params.mView, nullptr);
            float x = out.x;
            float y = out.y - 20.0f;
            C2UI::ScreenToLayout(x, y, 17);
            // Nothing else uses the results, so without these two calls the compiler could drop
            // the work being timed.
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    });
}
BENCHMARK(BM_LootLabelsProjectionFloor)->Unit(benchmark::kMicrosecond);
} // namespace
