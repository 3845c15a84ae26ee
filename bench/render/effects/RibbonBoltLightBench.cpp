// Ribbons, bolts and lights against plain references in the same run: 10,000
// ribbon particles under Velocity, Colour and Size (update and vertex fill)
// against one loop over the same records with the same reads, sums and
// packing; a default bolt's per-frame passes and records against the same
// splits into preallocated arrays; and 2,000 light particles handed to the
// light set against copying 2,000 prepared lights into it.
#include "bench/render/device/BenchShaderFolder.h"
#include "platform/D3D9Device.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterLightning.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CResourceData.h"
#include "render/effects/EmitterKindShared.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kRibbonParticles = 10000;
constexpr uint32_t kLightParticles = 2000;
// The same unit as fAge and fLifetime. With a lifetime of 2000, a ribbon particle passes through
// its life in 125 frames. Both ribbon benchmarks use this step, so they age their particles alike.
constexpr float kBenchFrame = 16.0f;

// A kept-alive stripe of 10,000 particles whose set holds Velocity, Colour and Size.
struct SRibbonBench
{
    // The order of steps matters: the nodes and their tables are filled first, then
    // CreateRuntimeObjects runs, and only then is the parameter set looked up by its node id.
    SRibbonBench()
    {
        const uint32_t billboardId = effect.AddNode(PSNODE_BILLBOARD);
        const uint32_t setId = effect.AddNode(PSNODE_PARAMS);
        auto* set = static_cast<CParamsData*>(effect.FindNode(setId));
        auto* velocity = new CParamVelocity();
        auto* color = new CParamColor();
        auto* size = new CParamSize();
        // The count of the value table also bounds the writes to the jitter table, so the jitter
        // table must hold at least as many samples. The colour and size loops rely on the same
        // rule.
        for (uint32_t i = 0; i < velocity->m_Value.count; ++i)
        {
            velocity->m_Value.samples[i] = D3DXVECTOR3(0.01f * static_cast<float>(i), 0.5f, 0.25f);
            velocity->m_Jitter.samples[i] = D3DXVECTOR3(0.1f, 0.1f, 0.1f);
        }
        for (uint32_t i = 0; i < color->m_Color.count; ++i)
        {
            color->m_Color.samples[i] = D3DXVECTOR4(1.0f, 0.5f, 0.25f, 1.0f);
            color->m_Jitter.samples[i] = D3DXVECTOR4(0.1f, 0.1f, 0.1f, 0.1f);
        }
        for (uint32_t i = 0; i < size->m_Size.count; ++i)
        {
            size->m_Size.samples[i] = D3DXVECTOR3(1.0f, 2.0f, 1.0f);
            size->m_Jitter.samples[i] = D3DXVECTOR3(0.5f, 0.5f, 0.5f);
        }
        // Keep this order. BM_RibbonFlatLoop casts entries 0, 1 and 2 of the list to velocity,
        // colour and size with static_cast, which does not check the type.
        set->m_Params.Add(velocity);
        set->m_Params.Add(color);
        set->m_Params.Add(size);
        effect.CreateRuntimeObjects();
        system = std::make_unique<CParticleSystem>(&effect);
        CEmitterStripeData data(&effect);
        data.m_ParamsIds[0] = setId;
        data.m_nBillboardId = billboardId;
        data.m_fMaxLifetime = 2000.0f;
        emitter = new CEmitterStripe(system.get());
        emitter->InitFromData(data);
        emitter->m_bKeepAlive = true;
        system->AddEmitter(emitter);
        for (uint32_t i = 0; i < kRibbonParticles; ++i)
        {
            auto* p = emitter->GetParticles().Add(new SStripeParticle());
            p->fLifetime = 2000.0f;
            // Ages start spread over 0 to 999, the first half of the lifetime, so the table reads
            // fall at different places. Particle 1500, for example, starts at age 500 and relative
            // age 0.25.
            p->fAge = static_cast<float>(i % 1000);
            p->fRelativeAge = p->fAge / p->fLifetime;
            // The cast wraps the cursor at 65,536: particle 9,363 gives 65,541, which is stored as
            // 5. Neighbours start 7 entries apart.
            p->nBirthCursor = static_cast<uint16_t>(i * 7);
            p->vPosition = D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f);
            p->vCrossSection = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        }
        params = effect.GetParameterSets().FindValue(setId);
    }

    // Declared before the system, which is built with a pointer to it, so the effect is destroyed
    // after the system.
    CEffect effect;
    std::unique_ptr<CParticleSystem> system;
    CEmitterStripe* emitter = nullptr;
    CParams* params = nullptr;
};

void BM_RibbonUpdateAndFill(benchmark::State& state)
{
    SRibbonBench bench;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SPSInstance instance;
    for (auto _ : state)
    {
        // Update is passed no time, so the frame time has to be in this field before the call.
        bench.emitter->m_fFrameTime = kBenchFrame;
        bench.emitter->Update(bench.system.get(), identity);
        bench.emitter->PrepareRender(instance);
        benchmark::DoNotOptimize(bench.emitter->GetRibbon().GetStaging().data());
    }
    state.SetItemsProcessed(state.iterations() * kRibbonParticles);
}
BENCHMARK(BM_RibbonUpdateAndFill)->Unit(benchmark::kMicrosecond);

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The negated
// comparison also sends NaN to 0, so the cast never sees a value it cannot convert.
uint32_t FlatColorByte(float v)
{
    return v >= 1.0f ? 255u : !(v > 0.0f) ? 0u : static_cast<uint32_t>(v * 255.0f + 0.5f);
}

// The same work as one loop over the records: ageing, the same table reads
// with the same random entries, the sums, and the two packed vertices.
void BM_RibbonFlatLoop(benchmark::State& state)
{
    SRibbonBench bench;
    // Copies of the particles, laid out one after another. The loop changes only these copies and
    // leaves the emitter's own particles as they were.
    std::vector<SStripeParticle> records;
    for (const SStripeParticle* p : bench.emitter->GetParticles())
        records.push_back(*p);
    std::vector<SStripVertex> vertices(2 * records.size());
    const A2Array<CParamBase*>& list = bench.params->GetParams();
    const auto& velocity = static_cast<const CParamVelocity&>(*list[0]);
    const auto& color = static_cast<const CParamColor&>(*list[1]);
    const auto& size = static_cast<const CParamSize&>(*list[2]);
    const CEffectManager& manager = *CEffectManager::GetInstance();
    const float dt = kBenchFrame;
    for (auto _ : state)
    {
        for (size_t i = 0; i < records.size(); ++i)
        {
            SStripeParticle& p = records[i];
            p.fPrevAge = p.fAge;
            p.fAge += dt;
            p.fPrevRelativeAge = p.fRelativeAge;
            // Taken before the wrap below, so it can pass 1 for one frame: age 1999 goes to 2015,
            // the relative age is 1.0075 and the age wraps to 15. The texture coordinate further
            // down divides the wrapped age and gets 0.0075.
            p.fRelativeAge = p.fAge / p.fLifetime;
            if (p.fAge > p.fLifetime)
                p.fAge = std::fmod(p.fAge, p.fLifetime);
            const float rel = p.fRelativeAge;
            p.vPrevPosition = p.vPosition;
            // A local copy: the stored birth cursor stays unchanged, so a particle reads the same
            // random entries in each frame and its jitter does not flicker. The reads take one
            // direction, then four values for colour, then three for size. That order must stay.
            uint16_t c = p.nBirthCursor;
            const D3DXVECTOR3& r = manager.GetRandomDirection(c++);
            const D3DXVECTOR3 vj = SampleParamTable(velocity.m_Jitter, rel);
            p.vPosition += (SampleParamTable(velocity.m_Value, rel) + D3DXVECTOR3(vj.x * r.x, vj.y * r.y, vj.z * r.z)) * dt;
            // Each declarator is a full expression of its own, so the increments run from left to
            // right. As arguments of one call their order would not be fixed.
            const float k0 = manager.GetRandomFloat(c++), k1 = manager.GetRandomFloat(c++),
                        k2 = manager.GetRandomFloat(c++), k3 = manager.GetRandomFloat(c++);
            const D3DXVECTOR4 cv = SampleParamTable(color.m_Color, rel), cj = SampleParamTable(color.m_Jitter, rel);
            // Subtracting 0.5 centres the jitter on the sampled value: with a jitter of 0.1, a
            // random value of 0.5 adds nothing and 0.75 adds 0.025. Size works the same way.
            p.vColor = D3DXVECTOR4(cv.x + cj.x * (k0 - 0.5f), cv.y + cj.y * (k1 - 0.5f), cv.z + cj.z * (k2 - 0.5f),
                                   cv.w + cj.w * (k3 - 0.5f));
            const float s0 = manager.GetRandomFloat(c++), s1 = manager.GetRandomFloat(c++),
                        s2 = manager.GetRandomFloat(c++);
            const D3DXVECTOR3 sv = SampleParamTable(size.m_Size, rel), sj = SampleParamTable(size.m_Jitter, rel);
            p.vSize = D3DXVECTOR3(sv.x + sj.x * (s0 - 0.5f), sv.y + sj.y * (s1 - 0.5f), sv.z + sj.z * (s2 - 0.5f));
            // The offset is applied to both sides of the position, so vSize.x is half the ribbon's
            // width. A size of 1 along (0, 1, 0) puts the vertices at y - 1 and y + 1.
            const D3DXVECTOR3 side = p.vCrossSection * p.vSize.x;
            const float a = p.vColor.w;
            // Alpha goes in the top byte and is squared, while red, green and blue are multiplied
            // by it once. Colour (1, 0.5, 0.25, 1) packs to the bytes 255, 255, 128, 64.
            const uint32_t packed = FlatColorByte(a * a) << 24 | FlatColorByte(p.vColor.x * a) << 16 |
                                    FlatColorByte(p.vColor.y * a) << 8 | FlatColorByte(p.vColor.z * a);
            const float uv[3] = {p.fAge / p.fLifetime, 0.0f, 1.0f};
            // Three conversions serve both vertices: they share the first coordinate, and the
            // second is 0 on the left and 1 on the right.
            uint16_t half[3];
            D3DXFloat32To16Array(half, uv, 3);
            const D3DXVECTOR3 left = p.vPosition - side, right = p.vPosition + side;
            vertices[2 * i] = SStripVertex{left.x, left.y, left.z, packed, half[0], half[1]};
            vertices[2 * i + 1] = SStripVertex{right.x, right.y, right.z, packed, half[0], half[2]};
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kRibbonParticles);
}
BENCHMARK(BM_RibbonFlatLoop)->Unit(benchmark::kMicrosecond);

// A default-style bolt of 64 stored segments.
struct SBoltBench
{
    SBoltBench() : system(&effect)
    {
        bolt = new CEmitterLightning(&system);
        system.AddEmitter(bolt);
        // The seed is one straight segment of length 100 and width 3.8, with progress and
        // parameter both running from 0 to 1. The passes below split it into the stored bolt.
        bolt->GetBolt().assign(1, CEmitterLightning::SNode{D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(100, 0, 0), 3.8f, 0.0f,
                                                            1.0f, 0.0f, 1.0f, false});
        std::vector<CEmitterLightning::SNode> next;
        const CEmitterLightning::SStyle& style = CEmitterLightning::GetStyle(0);
        for (int32_t i = 0; i < style.nNewBoltPasses; ++i)
        {
            CEmitterLightning::SubdivideBolt(bolt->GetBolt(), next, style.pNewBolt[i].fOffsetScale,
                                             style.pNewBolt[i].nBranchDivisor);
            // The split list becomes the source of the next pass without copying any nodes.
            bolt->GetBolt().swap(next);
        }
    }
    // Must stay above the system, whose initialiser takes its address. Members are built in the
    // order of their declaration.
    CEffect effect;
    CParticleSystem system;
    CEmitterLightning* bolt = nullptr;
};

void BM_BoltFrame(benchmark::State& state)
{
    SBoltBench bench;
    for (auto _ : state)
    {
        bench.bolt->BuildFrame();
        benchmark::DoNotOptimize(bench.bolt->GetRecords());
    }
    // Read once after the loop, so this is the sprite count of the last frame built.
    state.counters["sprites"] = static_cast<double>(bench.bolt->GetSpriteCount());
}
BENCHMARK(BM_BoltFrame)->Unit(benchmark::kMicrosecond);

// The same splits and records into arrays made once, large enough for any frame.
void BM_BoltFlatSplits(benchmark::State& state)
{
    SBoltBench bench;
    using SNode = CEmitterLightning::SNode;
    // The loop writes without a bounds check, so these sizes must cover the worst case. A pass
    // turns one segment into two or three: six passes from 64 segments give at most 46,656 nodes,
    // which fits in 65,536. The records need twice the node count.
    std::vector<SNode> a(1 << 16), b(1 << 16);
    std::vector<SLightningInstance> records(1 << 17);
    CEffectManager& manager = *CEffectManager::GetInstance();
    const CEmitterLightning::SStyle& style = CEmitterLightning::GetStyle(0);
    for (auto _ : state)
    {
        // Each frame starts again from the stored bolt, which is only read here, so the segments
        // do not pile up from one iteration to the next.
        const SNode* from = bench.bolt->GetBolt().data();
        size_t count = bench.bolt->GetBolt().size();
        SNode* lists[2] = {a.data(), b.data()};
        for (int32_t pass = 0; pass < style.nFramePasses; ++pass)
        {
            // The two arrays take turns as target: pass 0 reads the bolt and writes a, pass 1
            // reads a and writes b, pass 2 reads b and writes a. A pass never writes to the list
            // it is reading.
            SNode* into = lists[pass & 1];
            size_t made = 0;
            // With the 0.1 added back below, a random value of 0 gives a scale of 0.1 and a value
            // of 1 gives fOffsetScale.
            const float x = style.pFrame[pass].fOffsetScale - 0.1f;
            // Only a random word divisible by this number adds a branch, so a larger divisor means
            // fewer branches. It must not be zero.
            const int32_t m = style.pFrame[pass].nBranchDivisor;
            for (size_t j = 0; j < count; ++j)
            {
                const SNode& n = from[j];
                // The split lies 70% of the way from start to end, and progress and parameter use
                // the same weights. A segment from x = 0 to x = 100 splits at x = 70 before the
                // sideways offset.
                D3DXVECTOR3 p = n.vStart * 0.3f + n.vEnd * 0.7f;
                const float up = 0.3f * n.fStartProgress + 0.7f * n.fEndProgress;
                const float tp = 0.3f * n.fStartParameter + 0.7f * n.fEndParameter;
                const D3DXVECTOR3 along = n.vStart - n.vEnd;
                const float length = D3DXVec3Length(&along);
                D3DXVECTOR3 d;
                // The cross product with a random direction gives a sideways direction at right
                // angles to the segment, so the point moves off the line and not along it.
                D3DXVec3Cross(&d, &manager.NextRandomDirection(), &along);
                D3DXVec3Normalize(&d, &d);
                const float h = manager.NextRandomFloat() * x + 0.1f;
                // The offset grows with the segment's length, so shorter segments get smaller
                // kinks. For a length of 100 with both random values at 0 it is 0.1 * 0.1 * 100 =
                // 1 unit.
                p += d * ((manager.NextRandomFloat() + 0.1f) * h * length);
                // Both halves use the same displaced point, which keeps the line connected.
                into[made++] = SNode{n.vStart, p, n.fWidth, n.fStartProgress, up, n.fStartParameter, tp, n.bBranch};
                into[made++] = SNode{p, n.vEnd, n.fWidth, up, n.fEndProgress, tp, n.fEndParameter, n.bBranch};
                if (manager.NextRandomWord() % m != 0)
                    continue;
                // Since along points from end to start, this averages the segment with a random
                // vector scaled to its length. A unit direction equal to the segment's own would
                // end the branch at vEnd, and the opposite one at vStart.
                const D3DXVECTOR3 end = n.vStart + (manager.NextRandomDirection() * length - along) * 0.5f;
                // Width is halved only from 2.0 upwards: a branch off a 3.8 segment gets 1.9, and
                // a branch off that one keeps 1.9.
                into[made++] = SNode{n.vStart, end, n.fWidth >= 2.0f ? n.fWidth / 2.0f : n.fWidth, n.fStartProgress,
                                     1.0f, n.fStartParameter, n.fEndParameter, true};
            }
            from = into;
            count = made;
        }
        for (size_t j = 0; j < count; ++j)
        {
            const SNode& n = from[j];
            const D3DXVECTOR3 along = n.vStart - n.vEnd;
            const float s = D3DXVec3Length(&along) * n.fWidth;
            // A segment gives two records, one at its start and one at its middle. A branch
            // carries 0 instead of length times width in the first, so that its start adds nothing
            // of size where it leaves its parent.
            records[2 * j] = SLightningInstance{n.vStart, n.fStartProgress, n.bBranch ? 0.0f : s, 0.0f, {1, 1, 1, 1}};
            records[2 * j + 1] = SLightningInstance{(n.vStart + n.vEnd) * 0.5f, n.fEndProgress, s, 0.0f, {1, 1, 1, 1}};
        }
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_BoltFlatSplits)->Unit(benchmark::kMicrosecond);

// A render core over the recording device, for its light set.
struct SLightBench
{
    SLightBench()
    {
        // There is no real window: the pointer merely holds the value 1 and must not be
        // dereferenced. The render core is fetched after the device has been built.
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(64, 64), true, false);
        core = CRenderCore::GetInstance();
        effect.CreateRuntimeObjects();
        system = std::make_unique<CParticleSystem>(&effect);
        CEmitterLightData data(&effect);
        emitter = new CEmitterLight(system.get());
        emitter->InitFromData(data);
        system->AddEmitter(emitter);
        for (uint32_t i = 0; i < kLightParticles; ++i)
        {
            auto* p = emitter->GetParticles().Add(new SLightParticle());
            // Lays the lights out as a grid of 100 by 20; the last one, 1999, lands at (99, 19,
            // 1).
            p->vPosition = D3DXVECTOR3(static_cast<float>(i % 100), static_cast<float>(i / 100), 1.0f);
            p->vColor = D3DXVECTOR4(1.0f, 0.5f, 0.25f, 1.0f);
        }
        D3DXMatrixScaling(&instance.mWorld, 2.0f, 2.0f, 2.0f);
        instance.fFadeFactor = 0.5f;
    }
    // Taken down by hand in this order: the system with its emitter, then the render core, then
    // the device while the shader folder still exists. The core and emitter pointers are not
    // usable after this.
    ~SLightBench()
    {
        system.reset();
        DestroyRenderCore();
        device.reset();
    }
    // Before the device, which reads the shaders from it.
    CBenchShaderFolder folder{"lightbench"};
    std::unique_ptr<CDevice> device;
    CRenderCore* core = nullptr;
    CEffect effect;
    std::unique_ptr<CParticleSystem> system;
    CEmitterLight* emitter = nullptr;
    SPSInstance instance;
};

void BM_LightPrepare(benchmark::State& state)
{
    SLightBench bench;
    A2Array<C2PointLight> collected;
    for (auto _ : state)
    {
        bench.emitter->PrepareRender(bench.instance);
        // Collecting the lights is kept off the clock, so the measure covers PrepareRender.
        // Pausing and resuming cost some time of their own, which both light benchmarks carry
        // alike.
        state.PauseTiming();
        collected.Clear();
        bench.core->GetDynamicLights().CollectPointLights(collected);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LightPrepare)->Unit(benchmark::kMicrosecond);

void BM_LightCopyPrepared(benchmark::State& state)
{
    SLightBench bench;
    std::vector<C2PointLight> prepared;
    prepared.reserve(kLightParticles);
    D3DXMATRIX t;
    // The matrix and the lights are worked out once, before the timed loop. That leaves only the
    // handing over of finished lights to be measured, with the same world scale and fade factor as
    // in BM_LightPrepare.
    bench.emitter->GetRenderWorld(bench.instance, t);
    for (const SLightParticle* p : bench.emitter->GetParticles())
    {
        C2PointLight light;
        bench.emitter->MakeLight(*p, t, bench.instance.fFadeFactor, light);
        prepared.push_back(light);
    }
    A2Array<C2PointLight> collected;
    CDynamicLightSet& set = bench.core->GetDynamicLights();
    for (auto _ : state)
    {
        for (const C2PointLight& light : prepared)
            set.AddPointLight(light);
        // The same untimed collecting step as in BM_LightPrepare; keep the two alike, or the
        // results no longer compare.
        state.PauseTiming();
        collected.Clear();
        set.CollectPointLights(collected);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LightCopyPrepared)->Unit(benchmark::kMicrosecond);

} // namespace
