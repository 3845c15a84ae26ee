// The billboard emitter's update of 50,000 particles under six parameters
// against a flat loop that does the same table reads and sums over an array
// of the same records; building the draw calls of 50,000 staged records in
// 500 groups against a memcpy of the same bytes; and one whole billboard
// frame (update, submission, sort, draw calls, drawing on the recording
// device).
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CResourceData.h"
#include "platform/D3DXTexture.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameSourceDir.h"

namespace
{
// Must stay a multiple of kBBGroups: BM_BuildDrawCalls stages 50,000 / 500 = 100 records per group
// but reports its bytes from this total, so a remainder would be counted without being staged.
constexpr uint32_t kBBParticles = 50000;
constexpr int32_t kBBGroups = 500;
// The step of both update benchmarks, in the same unit as a particle's age and lifetime. The
// emitter gets it as m_fFrameTime and the flat loop as dt, so the two age their particles alike.
constexpr float kBBFrame = 16.0f;

// An effect whose parameter set holds Velocity, Force, Size, Color, Rotate XYZ and Texture Frame.
struct SBBBenchEffect
{
    // With a folder holding "a.dds", the emitter draws with a billboard of it.
    explicit SBBBenchEffect(const C2String* folder = nullptr)
    {
        // Stays 0 when no folder is given, and that 0 is what the emitter data then receives as
        // its billboard id.
        uint32_t billboardId = 0;
        if (folder)
        {
            effect.SetFolder(*folder);
            billboardId = effect.AddNode(PSNODE_BILLBOARD);
            static_cast<CPSBillboardData*>(effect.FindNode(billboardId))->m_TextureNames.Add(C2String(u"a.dds"));
        }
        // The id is used twice more below: the emitter data names its parameter set by it, and the
        // runtime set for the flat loop is looked up with it.
        const uint32_t setId = effect.AddNode(PSNODE_PARAMS);
        auto* set = static_cast<CParamsData*>(effect.FindNode(setId));
        auto* velocity = new CParamVelocity();
        auto* force = new CParamForce();
        auto* size = new CParamSize();
        auto* color = new CParamColor();
        auto* rotate = new CParamRotateXYZ();
        auto* frame = new CParamTextureFrame();
        // The three parameters share one base with a value table and a jitter table, so one loop
        // fills them. The casts give the initializer list a single element type.
        for (CParamVectorJitter* v : {static_cast<CParamVectorJitter*>(velocity), static_cast<CParamVectorJitter*>(force),
                                      static_cast<CParamVectorJitter*>(rotate)})
            for (uint32_t i = 0; i < v->m_Value.count; ++i)
            {
                // x rises with the index (sample 10 holds 0.1) while y and z are constant, so what
                // a read returns depends on the particle's relative age.
                v->m_Value.samples[i] = D3DXVECTOR3(0.01f * static_cast<float>(i), 0.5f, 0.25f);
                v->m_Jitter.samples[i] = D3DXVECTOR3(0.1f, 0.1f, 0.1f);
            }
        for (uint32_t i = 0; i < size->m_Size.count; ++i)
        {
            size->m_Size.samples[i] = D3DXVECTOR3(1.0f, 2.0f, 1.0f);
            size->m_Jitter.samples[i] = D3DXVECTOR3(0.5f, 0.5f, 0.5f);
        }
        for (uint32_t i = 0; i < color->m_Color.count; ++i)
        {
            color->m_Color.samples[i] = D3DXVECTOR4(1.0f, 0.5f, 0.25f, 1.0f);
            color->m_Jitter.samples[i] = D3DXVECTOR4(0.1f, 0.1f, 0.1f, 0.1f);
        }
        for (uint32_t i = 0; i < frame->m_Table.count; ++i)
            frame->m_Table.samples[i] = 0.001f * static_cast<float>(i);
        // The order is a contract with BM_BillboardUpdateFlatLoop, which picks the parameters by
        // position: velocity is 0, force 1, size 2, color 3, rotate 4 and frame 5. Change both
        // places together.
        for (CParamBase* param : std::initializer_list<CParamBase*>{velocity, force, size, color, rotate, frame})
            set->m_Params.Add(param);
        // Comes after the nodes are filled in, and before the particle system is built on the
        // effect and the runtime set is looked up by setId.
        effect.CreateRuntimeObjects();
        system = std::make_unique<CParticleSystem>(&effect);
        CEmitterBBData data(&effect);
        data.m_ParamsIds[0] = setId;
        data.m_nBillboardId = billboardId;
        emitter = new CEmitterBB(system.get());
        emitter->InitFromData(data);
        emitter->m_bKeepAlive = true;
        system->AddEmitter(emitter);
        for (uint32_t i = 0; i < kBBParticles; ++i)
        {
            SBBParticle& p = emitter->AddParticle();
            // Lifetimes run from 1000 to 1996 and ages from 0 to 499, so each particle starts in
            // the first half of its life, at its own place in the tables. Particle 1499 has
            // lifetime 1502 and age 499, a relative age of about 0.33.
            p.fLifetime = 1000.0f + static_cast<float>(i % 997);
            p.fAge = static_cast<float>(i % 500);
            p.fRelativeAge = p.fAge / p.fLifetime;
            // The cast wraps at 65536: particle 10,000 gets 70,000 - 65,536 = 4,464. Steps of 7
            // start neighbouring particles at different random entries.
            p.nBirthCursor = static_cast<uint16_t>(i * 7);
            D3DXMatrixIdentity(&p.mBirth);
        }
        params = effect.GetParameterSets().FindValue(setId);
    }

    // Declared before the system, which is built on its address: members are destroyed in reverse
    // order, so the system goes first.
    CEffect effect;
    std::unique_ptr<CParticleSystem> system;
    CEmitterBB* emitter = nullptr;
    CParams* params = nullptr;
};

void BM_BillboardUpdate(benchmark::State& state)
{
    SBBBenchEffect bench;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (auto _ : state)
    {
        bench.emitter->m_fFrameTime = kBBFrame;
        bench.emitter->Update(bench.system.get(), identity);
        // Reading one result keeps the compiler from treating the update as unused work. The
        // particles are not reset between iterations, so each one carries on from the ages and
        // positions the last one left.
        benchmark::DoNotOptimize(bench.emitter->GetParticles()[0].vPosition.x);
    }
    state.SetItemsProcessed(state.iterations() * kBBParticles);
}
BENCHMARK(BM_BillboardUpdate)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same work written as one loop over the records: the ageing, the same
// table reads with the same random entries, and the same sums.
void BM_BillboardUpdateFlatLoop(benchmark::State& state)
{
    SBBBenchEffect bench;
    // Copies the emitter's particles right after setup, so the loop starts from the same ages,
    // lifetimes and cursors as BM_BillboardUpdate and then works on its own contiguous array.
    std::vector<SBBParticle> records(bench.emitter->GetParticles(), bench.emitter->GetParticles() + kBBParticles);
    const A2Array<CParamBase*>& list = bench.params->GetParams();
    // These casts are unchecked. They hold just as long as the list keeps the order in which
    // SBBBenchEffect added the parameters.
    const auto& velocity = static_cast<const CParamVelocity&>(*list[0]);
    const auto& force = static_cast<const CParamForce&>(*list[1]);
    const auto& size = static_cast<const CParamSize&>(*list[2]);
    const auto& color = static_cast<const CParamColor&>(*list[3]);
    const auto& rotate = static_cast<const CParamRotateXYZ&>(*list[4]);
    const auto& frame = static_cast<const CParamTextureFrame&>(*list[5]);
    const CEffectManager& manager = *CEffectManager::GetInstance();
    const float dt = kBBFrame;
    for (auto _ : state)
    {
        for (SBBParticle& p : records)
        {
            // The previous age, relative age and position are each saved before the line that
            // advances them; saved later, they would equal the new values.
            p.fPrevAge = p.fAge;
            p.fAge += dt;
            p.fPrevRelativeAge = p.fRelativeAge;
            p.fRelativeAge += dt / p.fLifetime;
            // A particle past its end starts over instead of dying, so the amount of work stays at
            // 50,000 records. With lifetime 1000 a step adds 0.016: from 0, the 63rd step reaches
            // 1.008 and goes back to 0. fAge is not reset and keeps growing.
            if (p.fRelativeAge > 1.0f)
                p.fRelativeAge = 0.0f;
            // The check above lets exactly 1.0 through; the clamp keeps the position used for the
            // table reads below 1.0.
            const float rel = std::min(p.fRelativeAge, 0.99999f);
            p.vPrevPosition = p.vPosition;
            // A local copy, so each frame starts again from the birth cursor and a particle meets
            // the same random entries every time. A frame takes ten: one for velocity, one for
            // force, three for size, four for color and one for rotation. Being 16 bits wide it
            // wraps, so a cursor of 65,530 reads up to 65,535 and goes on at 0.
            uint16_t c = p.nBirthCursor;
            const D3DXVECTOR3& r0 = manager.GetRandomDirection(c++);
            const D3DXVECTOR3 v = SampleParamTable(velocity.m_Value, rel) +
                                  D3DXVECTOR3(SampleParamTable(velocity.m_Jitter, rel).x * r0.x, 0.0f, 0.0f);
            // The velocity table moves the position directly and is not added to vVelocity, which
            // gathers the force alone and is applied at the end of the loop body.
            p.vPosition += v * dt;
            const D3DXVECTOR3& r1 = manager.GetRandomDirection(c++);
            const D3DXVECTOR3 f = SampleParamTable(force.m_Value, rel) +
                                  D3DXVECTOR3(SampleParamTable(force.m_Jitter, rel).x * r1.x, 0.0f, 0.0f);
            p.vVelocity += f * dt;
            // Each c++ sits in a declarator of its own, which fixes the order from left to right.
            // Written as arguments of one constructor call, the order of the reads would be
            // unspecified.
            const float s0 = manager.GetRandomFloat(c++), s1 = manager.GetRandomFloat(c++),
                        s2 = manager.GetRandomFloat(c++);
            const D3DXVECTOR3 sv = SampleParamTable(size.m_Size, rel), sj = SampleParamTable(size.m_Jitter, rel);
            // Subtracting 0.5 centres the jitter on the table value: with size 1.0, jitter 0.5 and
            // a random value of 0.8, x becomes 1.0 + 0.5 * 0.3 = 1.15. Color works the same way,
            // while velocity, force and rotation use the random direction as it is.
            p.vSize = D3DXVECTOR3(sv.x + sj.x * (s0 - 0.5f), sv.y + sj.y * (s1 - 0.5f), sv.z + sj.z * (s2 - 0.5f));
            const float k0 = manager.GetRandomFloat(c++), k1 = manager.GetRandomFloat(c++),
                        k2 = manager.GetRandomFloat(c++), k3 = manager.GetRandomFloat(c++);
            const D3DXVECTOR4 cv = SampleParamTable(color.m_Color, rel), cj = SampleParamTable(color.m_Jitter, rel);
            p.vColor = D3DXVECTOR4(cv.x + cj.x * (k0 - 0.5f), cv.y + cj.y * (k1 - 0.5f), cv.z + cj.z * (k2 - 0.5f),
                                   cv.w + cj.w * (k3 - 0.5f));
            const D3DXVECTOR3& r2 = manager.GetRandomDirection(c++);
            const D3DXVECTOR3 rj = SampleParamTable(rotate.m_Jitter, rel);
            p.vRotation = SampleParamTable(rotate.m_Value, rel) + D3DXVECTOR3(rj.x * r2.x, rj.y * r2.y, rj.z * r2.z);
            p.fTextureFrame = SampleParamTable(frame.m_Table, rel);
            // Uses the vVelocity already raised by this frame's force, so a force moves the
            // particle in the same frame.
            p.vPosition += p.vVelocity * dt;
        }
        benchmark::DoNotOptimize(records[0].vPosition.x);
    }
    state.SetItemsProcessed(state.iterations() * kBBParticles);
}
BENCHMARK(BM_BillboardUpdateFlatLoop)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

// A recording device over the repository's shaders, for the container.
struct SBBBenchDevice
{
    SBBBenchDevice()
    {
        // Set before the device is made, because the device finds its shaders through the base
        // directory.
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        // The window pointer is the made-up value 1. There is no window behind it, so nothing may
        // dereference it.
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // Four rows of 16 bytes, matching the 4 x 4 size and the row pitch passed below.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        std::vector<uint8_t> bytes;
        if (device->CreateTexture2D(&desc, &initial, &texture) == platform::D3D_OK)
            device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes);
        // The texture was needed just to produce the DDS bytes. Deleting it is harmless if
        // creation failed, as the pointer is then still null.
        delete texture;
        // mkdtemp writes the final name over the X characters in place, so it needs a writable
        // string, and root is taken from it after the call.
        std::string templ = (std::filesystem::temp_directory_path() / "bbbenchXXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        const std::string path = root + "/bb_bench_a.dds";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before an effect loads it. Its name is the folder prefix "bb_bench_" followed
        // by "a.dds".
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        // The shaders are loaded: from here on the benchmark's own folder is
        // the base, as textures load only from inside the game's folders.
        GetBaseDirectory() = HostGamePath(root + "/");
        folder = GetBaseDirectory() + u"bb_bench_";
    }
    ~SBBBenchDevice()
    {
        // The device goes first, while the base directory and the folder it worked with still
        // exist.
        device.reset();
        GetBaseDirectory() = saved;
        // With an error code remove_all reports a failed removal here, where it is ignored,
        // instead of throwing out of a destructor.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    // Initialised before the constructor body runs, so it holds the directory from before the body
    // replaces it.
    C2String saved = GetBaseDirectory();
    std::string root;
    std::unique_ptr<CDevice> device;
    C2String folder; // the file name is "a.dds" after this prefix
};

SBBBenchDevice& BBBenchDevice()
{
    return BenchFixture<SBBBenchDevice>();
}

void BM_BuildDrawCalls(benchmark::State& state)
{
    // Called for its effect: the device has to exist before the container is used.
    BBBenchDevice();
    CPSBBRenderContainer container;
    container.BeginFrame();
    const int32_t perGroup = static_cast<int32_t>(kBBParticles) / kBBGroups;
    for (int32_t g = 0; g < kBBGroups; ++g)
    {
        int32_t first = 0;
        // Returns the place to write the records and sets first to where the run begins, which the
        // group needs to find its records again.
        SBBParticleVertex* records = container.AllocateVertices(static_cast<uint32_t>(perGroup), first);
        std::fill(records, records + perGroup, SBBParticleVertex{});
        auto* group = new SBBRenderGroup();
        group->nFirst = first;
        group->nCount = perGroup;
        // Cycles through 0, 1 and 2, so neighbouring groups differ in blend kind as submitted;
        // groups 0, 3 and 6 share kind 0.
        group->nBlendKind = static_cast<uint32_t>(g % 3);
        container.AddGroup(group);
    }
    // Sorting is done once, outside the timing. Each iteration rebuilds the draw calls from the
    // same sorted groups.
    container.Sort();
    for (auto _ : state)
    {
        container.BuildDrawCalls();
        benchmark::DoNotOptimize(container.GetDrawCalls().GetCount());
    }
    // The same byte count as BM_BuildDrawCallsMemcpy reports, so the two rates can be compared
    // directly.
    state.SetBytesProcessed(state.iterations() * int64_t{kBBParticles} * int64_t{sizeof(SBBParticleVertex)});
}
BENCHMARK(BM_BuildDrawCalls)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_BuildDrawCallsMemcpy(benchmark::State& state)
{
    const size_t bytes = size_t{kBBParticles} * sizeof(SBBParticleVertex);
    // Both buffers are written here, so the first touch of their memory falls outside the timed
    // loop.
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_BuildDrawCallsMemcpy)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// One frame of the billboard path for the 50,000 particles: update, two
// instances' submission, sort, draw calls and the three passes.
void BM_BillboardFrame(benchmark::State& state)
{
    // Evaluating the argument creates the device before the effect that loads a texture through
    // it. The effect is a local, so it is gone before the teardown releases the device.
    SBBBenchEffect bench(&BBBenchDevice().folder);
    // The manager's own container, not a local one: PrepareRender is given no container, and its
    // records are expected here by the check after the loop.
    CPSBBRenderContainer& container = CEffectManager::GetInstance()->GetBBRenderContainer();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SPSInstance instance;
    for (auto _ : state)
    {
        // Empties the container each frame; otherwise the records of earlier frames would add to
        // the work and to the staged count.
        container.Clear();
        container.BeginFrame();
        bench.emitter->m_fFrameTime = kBBFrame;
        bench.emitter->Update(bench.system.get(), identity);
        // Called once per frame with a default instance, so a frame stages one record per
        // particle.
        bench.emitter->PrepareRender(instance);
        // Sorting needs all groups submitted, the draw calls are built from the sorted groups, and
        // the passes draw what was built, so these steps cannot change places.
        container.Sort();
        container.BuildDrawCalls();
        for (int32_t pass = 0; pass < 3; ++pass)
            container.Render(pass);
    }
    // Looks at the last frame. Any count other than 50,000 marks the run as failed, since its time
    // would stand for a different amount of work.
    if (container.GetStagedCount() != kBBParticles)
        state.SkipWithError("nothing staged");
    state.SetItemsProcessed(state.iterations() * kBBParticles);
}
BENCHMARK(BM_BillboardFrame)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

} // namespace
