// The simulating back-end: 200 boxes falling onto four terrain partitions, the
// handler's step against a bare Bullet world of the same boxes on the same
// ground, stepped in the same run (each iteration is a whole two-second fall,
// so both meet the same contacts and the same sleeping); and the comparison of
// 1,000 overlapping pairs that turns a step's contacts into reports.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/physics/BenchGameLink.h"
#include "bench/platform/BulletWorldReference.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsGameLink.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXSdk.h"

namespace
{
constexpr int kFallBoxes = 200;
constexpr int kFallSteps = 120; // 16 ms each: about two seconds
constexpr float kFallHalf = 2.0f;
constexpr float kFallMass = 4.0f;

// One flat sub-net of 320 x 320 on cell 40: four 160-unit partitions.
class FallNetLink final : public BenchGameLinkBase
{
public:
    void GetCellSize(float& x, float& y) const override { x = y = 40.0f; }
    bool GetSubNet(int32_t index, S2PhysicsSubNetInfo& out) const override
    {
        if (index != 0)
            return false;
        out = {0.0f, 0.0f, 320.0f, 320.0f, true};
        return true;
    }
    float SampleHeight(int32_t, float, float) const override { return 0.0f; }
};

std::vector<float> FallPositions()
{
    std::vector<float> positions;
    for (int i = 0; i < kFallBoxes; ++i)
        positions.insert(positions.end(), {10.0f + 20.0f * static_cast<float>(i % 15),
                                           10.0f + 20.0f * static_cast<float>(i / 15),
                                           20.0f + 6.0f * static_cast<float>(i % 3)});
    return positions;
}

C2PhysicsObjectBase* FallBox(float x, float y, float z)
{
    auto* object = new C2PhysicsObjectBase();
    auto* material = new C2PhysicsMaterial();
    object->AddMaterial(material);
    auto* actor = new C2PhysicsActor();
    actor->SetMass(kFallMass);
    actor->SetSleepLinearVelocity(1.0f);
    actor->SetSleepAngularVelocity(1.0f);
    auto* shape = new C2PhysicsBoxShape();
    shape->SetHalfExtents(NxVec3(kFallHalf, kFallHalf, kFallHalf));
    shape->SetMaterialId(material->GetId());
    actor->AddShape(shape);
    NxMat34 pose;
    pose.t = NxVec3(x, y, z);
    actor->SetPose(pose);
    object->AddActor(actor);
    // Kept to the end: a collected box would leave the reference with more work.
    object->SetCollectFlag(false);
    return object;
}
} // namespace

static void BM_BulletHandlerFall(benchmark::State& state)
{
    const std::vector<float> positions = FallPositions();
    FallNetLink link;
    for (auto _ : state)
    {
        state.PauseTiming();
        C2PhysicsHandler::DestroyInstance();
        platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::Bullet);
        C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
        handler->SetGameLink(&link);
        handler->BuildTerrain();
        for (int i = 0; i < kFallBoxes; ++i)
            handler->AddObject(FallBox(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]), false);
        state.ResumeTiming();
        for (int step = 0; step < kFallSteps; ++step)
            handler->Simulate(16.0f);
        benchmark::DoNotOptimize(handler->GetObjectCount());
        state.PauseTiming();
        C2PhysicsHandler::DestroyInstance();
        state.ResumeTiming();
    }
    state.counters["steps"] = kFallSteps;
}
BENCHMARK(BM_BulletHandlerFall)->Unit(benchmark::kMillisecond);

// The reference: the same boxes on four flat heightfields, stepped by Bullet alone.
static void BM_BareBulletFall(benchmark::State& state)
{
    const std::vector<float> positions = FallPositions();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<BulletWorldReference>(positions.data(), kFallBoxes, kFallHalf, kFallMass);
        state.ResumeTiming();
        for (int step = 0; step < kFallSteps; ++step)
            world->Step(0.016f);
        benchmark::DoNotOptimize(world->FirstHeight());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = kFallSteps;
}
BENCHMARK(BM_BareBulletFall)->Unit(benchmark::kMillisecond);

namespace
{
class PairSink final : public NxUserTriggerReport
{
public:
    void onTrigger(NxShape&, NxShape&, uint32_t) override { ++count; }
    int64_t count = 0;
};
} // namespace

// 1,000 spheres inside one trigger box: 1,000 overlapping pairs compared with
// the last step's and reported (stay) in each fetch.
static void BM_BulletPairDiffing(benchmark::State& state)
{
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::Bullet);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, NxPhysicsSDKDesc{}, nullptr);
    NxScene* scene = sdk->createScene(NxSceneDesc{});
    scene->setTiming(0.0f, 0, NX_TIMESTEP_VARIABLE);
    PairSink sink;
    scene->setUserTriggerReport(&sink);
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(100, 100, 100);
    box.shapeFlags |= NX_TRIGGER_ENABLE;
    NxActorDesc trigger;
    trigger.shapes = {&box};
    scene->createActor(trigger);
    NxSphereShapeDesc sphere;
    sphere.radius = 1.0f;
    NxBodyDesc body;
    body.mass = 1.0f;
    for (int i = 0; i < 1000; ++i)
    {
        NxActorDesc desc;
        desc.shapes = {&sphere};
        desc.body = &body;
        desc.globalPose.t = NxVec3(-90.0f + 9.0f * static_cast<float>(i % 20), -90.0f + 9.0f * static_cast<float>((i / 20) % 20),
                                   -90.0f + 9.0f * static_cast<float>(i / 400));
        scene->createActor(desc);
    }
    scene->simulate(0.016f);
    scene->fetchResults();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene->simulate(0.016f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene->fetchResults());
    }
    state.counters["reports_per_fetch"] =
        static_cast<double>(sink.count) / static_cast<double>(state.iterations() + 1);
    NxReleasePhysicsSDK(sdk);
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::None);
}
BENCHMARK(BM_BulletPairDiffing)->Unit(benchmark::kMicrosecond);
