// One battle-camera frame following a soldier over a 256 x 256 net, beside
// the bare maths of the same view (look-at, perspective, product, three
// inverses, one ray). The camera's frame should stay within twice the maths.
#include "app/core/C2Mouse.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraPath.h"
#include "cameras/CCameraScripted.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds a flat net, one soldier and a camera world by hand, then times a step of the soldier
// together with the camera's update. The setup stays outside the timed loop.
void BattleCameraUpdate(benchmark::State& state)
{
    C2ConstArray::RegisterDebugSwitches();
    CQuadNetBuilder builder;
    // Every height is 10, the same z the soldier is given below, so he stands on the ground
    // wherever he is on the net.
    for (float& height : builder.AddSubNet({-8000, -8000}, {8000, 8000}, 256, 256).heights)
        height = 10.0f;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    CSoldierPropertiesMap properties{C2String()};
    CEntityManager entities(&properties);
    const uint32_t grunt = HashName(u"grunt");
    auto* unit = new CUnitProperties();
    auto* soldierProperties = new CSoldierProperties();
    soldierProperties->unit = unit;
    properties.objects.Set(grunt, new CUnitSoldierHeroProperties(unit, soldierProperties, nullptr, nullptr));
    CSoldier* soldier = entities.CreateUnitFromProperties(grunt);
    soldier->SetPosition(D3DXVECTOR3(100.0f, 200.0f, 10.0f));
    // The camera is never handed the soldier. The controlled id set here and world.entities are
    // what tie the two together, so both must be in place before the first update.
    C2Selector::GetInstance()->SetControlledSoldierId(soldier->id);

    C2Mouse mouse;
    SCameraWorld world;
    world.mouse = &mouse;
    world.quadNet = net.get();
    world.entities = &entities;
    world.screenWidth = 1280;
    world.screenHeight = 720;
    // The override takes the address of a local, so world and all it points to must stay alive
    // until the override is cleared at the end.
    SetCameraWorldOverride(&world);

    CCameraHalcyr camera;
    float x = 100.0f;
    for (auto _ : state)
    {
        // Half a unit a frame keeps the target moving, so the camera has a new position to follow
        // each time instead of settling.
        x += 0.5f;
        soldier->SetPosition(D3DXVECTOR3(x, 200.0f, 10.0f));
        camera.Update(16.0f);
        benchmark::DoNotOptimize(camera.GetCameraParams().cursorRay);
    }
    // Cleared while world still exists, so a later benchmark in the same process does not find a
    // pointer into this dead stack frame. The selector is dropped too, and with it the controlled
    // id.
    SetCameraWorldOverride(nullptr);
    C2Selector::DestroyInstance();
}
BENCHMARK(BattleCameraUpdate);

// The yardstick for the battle camera: the same kind of view built straight from the maths, with
// no net, entities or mouse. Field of view and up vector keep the defaults of S2CameraParams.
void BareViewMaths(benchmark::State& state)
{
    S2CameraParams params;
    params.fAspect = 1280.0f / 720.0f;
    float x = 0.0f;
    for (auto _ : state)
    {
        // Eye and target shift together, so the inputs change each frame while the viewing
        // direction stays the same.
        x += 0.5f;
        params.vEye = D3DXVECTOR3(x, -100.0f, 110.0f);
        params.vTarget = D3DXVECTOR3(x, 0.0f, 10.0f);
        D3DXMatrixLookAtLH(&params.mView, &params.vEye, &params.vTarget, &params.vUp);
        D3DXMatrixPerspectiveFovLH(&params.mProjection, params.fFieldOfView, params.fAspect, 10.0f, 80000.0f);
        // The order matters: the product needs both matrices finished, and the inverses below need
        // the product. The nullptr arguments skip the determinant output.
        D3DXMatrixMultiply(&params.mViewProjection, &params.mView, &params.mProjection);
        D3DXMatrixInverse(&params.mInverseView, nullptr, &params.mView);
        D3DXMatrixInverse(&params.mInverseProjection, nullptr, &params.mProjection);
        D3DXMatrixInverse(&params.mInverseViewProjection, nullptr, &params.mViewProjection);
        // With row vectors, the third row of the inverse view is the camera's forward axis in
        // world space. Here the target lies (0, 100, -100) from the eye, so the row is about (0,
        // 0.707, -0.707).
        const D3DXVECTOR3 row2(params.mInverseView.m[2][0], params.mInverseView.m[2][1], params.mInverseView.m[2][2]);
        FillCameraRay(params.cursorRay, params.vEye, row2, 0.0f, 1e18f);
        benchmark::DoNotOptimize(params.cursorRay);
    }
}
BENCHMARK(BareViewMaths);

// One frame of the scripted camera (twenty base updates) playing a path of
// 200 samples over the same net.
void ScriptedCameraFrame(benchmark::State& state)
{
    CQuadNetBuilder builder;
    for (float& height : builder.AddSubNet({-8000, -8000}, {8000, 8000}, 256, 256).heights)
        height = 10.0f;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    C2Mouse mouse;
    // No entities are set, since this camera follows its path and not a unit.
    SCameraWorld world;
    world.mouse = &mouse;
    world.quadNet = net.get();
    world.screenWidth = 1280;
    world.screenHeight = 720;
    SetCameraWorldOverride(&world);

    CCameraScripted camera;
    auto* path = new CCameraPath();
    // The eye table's count bounds the writes to all three tables, so target and field of view
    // must hold at least as many samples.
    for (uint32_t i = 0; i < path->m_Eye.count; ++i)
    {
        // Eye and target advance by the same 10 units a sample, 0 to 1990 over 200 samples, so the
        // camera glides sideways without turning.
        path->m_Eye.samples[i] = D3DXVECTOR3(static_cast<float>(i) * 10.0f, -100.0f, 200.0f);
        path->m_Target.samples[i] = D3DXVECTOR3(static_cast<float>(i) * 10.0f, 0.0f, 10.0f);
        path->m_FieldOfView.samples[i] = 0.8f;
    }
    // All four tables get the same range of 1000, so that eye, target, field of view and roll run
    // in step along the path.
    for (S2FloatTable* table : {&path->m_FieldOfView, &path->m_Roll})
        table->rangeLength = 1000.0f;
    path->m_Eye.rangeLength = 1000.0f;
    path->m_Target.rangeLength = 1000.0f;
    camera.m_Paths.Add(path);
    for (auto _ : state)
    {
        camera.Update(16.0f);
        benchmark::DoNotOptimize(camera.GetCameraParams().cursorRay);
    }
    SetCameraWorldOverride(nullptr);
}
BENCHMARK(ScriptedCameraFrame);
} // namespace
