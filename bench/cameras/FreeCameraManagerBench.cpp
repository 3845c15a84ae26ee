// The manager's frame with the flying camera and two movement keys held,
// beside the same frame with the classic camera: the flying camera should
// stay within one and a half times the classic one and allocate nothing.
#include "app/core/C2Mouse.h"
#include "bench/support/CountingAllocator.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2ConstArray.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void ManagerFrameWithKeysHeld(benchmark::State& state, int32_t type)
{
    C2ConstArray::RegisterDebugSwitches();
    C2ConstArray::RegisterGameConstants();
    CQuadNetBuilder builder;
    for (float& height : builder.AddSubNet({-8000, -8000}, {8000, 8000}, 256, 256).heights)
        height = 10.0f;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    C2Mouse mouse;
    C2MouseParams* newest = mouse.m_history[mouse.m_history.GetCount() - 1];
    newest->x = 640.0f;
    newest->y = 360.0f;
    SCameraWorld world;
    world.mouse = &mouse;
    world.quadNet = net.get();
    world.screenWidth = 1280;
    world.screenHeight = 720;
    SetCameraWorldOverride(&world);

    CCameraManager* manager = CCameraManager::GetInstance();
    manager->SetCameraType(type);
    // Forward and strafe, turning: the camera moves every frame.
    for (int32_t key : {0, 2, 4})
        manager->SetControlKey(key, true);
    int32_t frame = 0;
    bench::MeasureCountingAllocations(
        state,
        [&]
        {
            // Back to the middle now and then, so the flight stays over the net.
            if (++frame % 1000 == 0)
                manager->GetCamera()->m_vWantedEye = D3DXVECTOR3(0.0f, 0.0f, 500.0f);
            manager->Update(16.0f);
            benchmark::DoNotOptimize(manager->GetCameraParams().cursorRay);
        },
        "allocs/frame");
    CCameraManager::DestroyInstance();
    SetCameraWorldOverride(nullptr);
}

void FreeCameraManagerFrame(benchmark::State& state)
{
    ManagerFrameWithKeysHeld(state, 3);
}
BENCHMARK(FreeCameraManagerFrame);

void ClassicCameraManagerFrame(benchmark::State& state)
{
    ManagerFrameWithKeysHeld(state, 2);
}
BENCHMARK(ClassicCameraManagerFrame);
} // namespace
