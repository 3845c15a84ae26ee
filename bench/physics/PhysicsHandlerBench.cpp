// The handler's step bookkeeping with many placed objects and many reports,
// against moving the same reports through two locked queues without handling
// them; and the cost of one heightfield over bumpy ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/A2Array.h"
#include "foundation/CCoreSemaphore.h"
#include "bench/physics/BenchGameLink.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "physics/PhysicsRecords.h"
#include "platform/PhysXRecordingBackend.h"

namespace
{
// The first benchmark lays these out in 25 columns and 20 rows, 3 units apart, so object 499
// stands at (72, 57).
constexpr int32_t kStepObjects = 500;
constexpr int32_t kStepReports = 500; // of each kind: 1,000 reports per step

// A flat or bumpy net of one 1000-unit sub-net.
class BenchNetLink final : public BenchGameLinkBase
{
public:
    // The defaults describe flat ground. The heightfield benchmark changes both fields before it
    // calls BuildTerrain.
    bool bumpy = false;
    float cell = 10.0f;
    void GetCellSize(float& x, float& y) const override { x = y = cell; }
    bool GetSubNet(int32_t index, S2PhysicsSubNetInfo& out) const override
    {
        // Any index but 0 is refused, so the net holds exactly one sub-net.
        if (index != 0)
            return false;
        out = {0.0f, 0.0f, 1000.0f, 1000.0f, true};
        return true;
    }
    float SampleHeight(int32_t, float x, float y) const override
    {
        // The bumps stay within 20 units above and below zero and repeat about every 42 units
        // along each axis (2 pi / 0.15).
        return bumpy ? 20.0f * std::sin(x * 0.15f) * std::sin(y * 0.15f) : 0.0f;
    }
};

// Makes a one-box object whose shape refers to its material by id. The caller receives a raw
// pointer, and both benchmarks pass it on to the handler through AddObject.
C2PhysicsObjectBase* BenchObject(float x, float y)
{
    auto* object = new C2PhysicsObjectBase();
    auto* material = new C2PhysicsMaterial();
    object->AddMaterial(material);
    auto* actor = new C2PhysicsActor();
    auto* shape = new C2PhysicsBoxShape();
    shape->SetMaterialId(material->GetId());
    actor->AddShape(shape);
    NxMat34 pose;
    pose.t = NxVec3(x, y, 5.0f);
    actor->SetPose(pose);
    object->AddActor(actor);
    return object;
}

struct BenchScene
{
    BenchScene()
    {
        // A handler left by an earlier benchmark goes first, so that the GetInstance below runs
        // after the recording back-end has been chosen.
        C2PhysicsHandler::DestroyInstance();
        platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::Recording);
        handler = C2PhysicsHandler::GetInstance();
        handler->SetGameLink(&link);
        // This lookup relies on the recording back-end chosen above. The scene it returns lets a
        // benchmark queue reports by hand.
        scene = platform::GetRecordingPhysicsSDK(handler->GetSDK())->GetScene();
    }
    ~BenchScene()
    {
        // The destructor body runs before the members are destroyed, so link is still alive while
        // the handler that was given its address goes away.
        C2PhysicsHandler::DestroyInstance();
        platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::None);
    }
    BenchNetLink link;
    C2PhysicsHandler* handler = nullptr;
    platform::CRecordingPhysicsScene* scene = nullptr;
};
} // namespace

static void BM_SimulateWithReports(benchmark::State& state)
{
    BenchScene bench;
    std::vector<NxActor*> actors;
    for (int32_t i = 0; i < kStepObjects; ++i)
    {
        C2PhysicsObjectBase* object = BenchObject(static_cast<float>(i % 25) * 3.0f, static_cast<float>(i / 25) * 3.0f);
        bench.handler->AddObject(object, false);
        // The timer is far larger than the 16 passed to each step, so the objects carry timers
        // that are not meant to run out while measuring.
        bench.handler->SetObjectTimer(object, 1.0e9f);
        actors.push_back(bench.handler->GetNxActor(object->GetActor(0)->GetId()));
    }
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kStepReports; ++i)
        {
            NxActor* a = actors[static_cast<size_t>(i) % actors.size()];
            // The partner is spread over the whole list: report 0 pairs actors 0 and 1, report 100
            // pairs 100 with 701 % 500 = 201. With 500 actors, i and i * 7 + 1 never meet at the
            // same index, so no actor is paired with itself.
            NxActor* b = actors[static_cast<size_t>(i * 7 + 1) % actors.size()];
            bench.scene->QueueTrigger(*a->getShapes()[0], *b->getShapes()[0], NX_TRIGGER_ON_ENTER);
            bench.scene->QueueContact(*a, *b, NX_NOTIFY_ON_START_TOUCH);
        }
        // Queueing the reports above is inside the timed loop too, so the result covers both
        // filling the scene's queues and the handler's step.
        bench.handler->Simulate(16.0f);
    }
    state.counters["objects"] = static_cast<double>(bench.handler->GetObjectCount());
}
BENCHMARK(BM_SimulateWithReports)->Unit(benchmark::kMicrosecond);

// The reference: the same reports appended and popped through two locked
// queues, with nothing done for them.
static void BM_ReportQueuesOnly(benchmark::State& state)
{
    // The scene only supplies real actors and shapes to point at; the handler is not stepped in
    // the timed loop.
    BenchScene bench;
    std::vector<NxActor*> actors;
    for (int32_t i = 0; i < kStepObjects; ++i)
    {
        C2PhysicsObjectBase* object = BenchObject(static_cast<float>(i), 0.0f);
        bench.handler->AddObject(object, false);
        actors.push_back(bench.handler->GetNxActor(object->GetActor(0)->GetId()));
    }
    A2Array<S2PhysicsTriggerInfo> triggers;
    A2Array<S2PhysicsContactInfo> contacts;
    CCoreSemaphore triggerLock;
    CCoreSemaphore contactLock;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kStepReports; ++i)
        {
            NxActor* a = actors[static_cast<size_t>(i) % actors.size()];
            NxActor* b = actors[static_cast<size_t>(i * 7 + 1) % actors.size()];
            // The lock is taken once per report, not once per batch, and the contact below is
            // filled in before its own lock is taken.
            triggerLock.Lock();
            triggers.Add({a->getShapes()[0], b->getShapes()[0], NX_TRIGGER_ON_ENTER});
            triggerLock.Unlock();
            S2PhysicsContactInfo contact;
            contact.pActors[0] = a;
            contact.pActors[1] = b;
            contact.nEvents = NX_NOTIFY_ON_START_TOUCH;
            contactLock.Lock();
            contacts.Add(contact);
            contactLock.Unlock();
        }
        // The count is read and the record copied under the same lock. The pass that finds the
        // queue empty locks as well, so 500 reports take 501 locks here.
        for (int32_t head = 0;; ++head)
        {
            triggerLock.Lock();
            const bool more = head < triggers.GetCount();
            S2PhysicsTriggerInfo info{};
            if (more)
                info = triggers[head];
            triggerLock.Unlock();
            benchmark::DoNotOptimize(info);
            if (!more)
                break;
        }
        // Reading by index removes nothing, so the array is emptied here; otherwise the next
        // iteration would start again at head 0 with the old reports.
        triggers.Clear();
        for (int32_t head = 0;; ++head)
        {
            contactLock.Lock();
            const bool more = head < contacts.GetCount();
            S2PhysicsContactInfo info{};
            if (more)
                info = contacts[head];
            contactLock.Unlock();
            benchmark::DoNotOptimize(info);
            if (!more)
                break;
        }
        contacts.Clear();
    }
}
BENCHMARK(BM_ReportQueuesOnly)->Unit(benchmark::kMicrosecond);

static void BM_BuildHeightFieldBumpy(benchmark::State& state)
{
    BenchScene bench;
    // Cells of 40: partitions of 160 units.
    bench.link.cell = 40.0f;
    bench.link.bumpy = true;
    bench.handler->BuildTerrain();
    // The first partition stands for the rest. The pointer is taken after BuildTerrain, which has
    // to have made at least one.
    S2HeightFieldPartitionInfo* partition = bench.handler->GetPartitions().begin()->second;
    const int32_t samples = bench.handler->ChooseSampleCount(*partition);
    for (auto _ : state)
    {
        // Only this build is timed. The terrain is then released and rebuilt with the clock
        // stopped, so that each build starts from a fresh partition, and the pointer is fetched
        // again because the old one belongs to the released terrain.
        benchmark::DoNotOptimize(bench.handler->BuildHeightField(partition));
        state.PauseTiming();
        bench.handler->ReleaseMeshes();
        bench.handler->BuildTerrain();
        partition = bench.handler->GetPartitions().begin()->second;
        state.ResumeTiming();
    }
    state.counters["samples_per_side"] = samples;
    state.counters["partition_size"] = bench.handler->GetPartitionSizeX();
}
BENCHMARK(BM_BuildHeightFieldBumpy)->Unit(benchmark::kMicrosecond);
