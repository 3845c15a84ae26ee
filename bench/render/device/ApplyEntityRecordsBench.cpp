// The frame record's entity records applied by the render core: 2,000
// records over ten models, 200 of them with 60-bone pose blocks and a
// pivot, against a flat loop that makes the same frustum tests and expands
// the same bones into preallocated arrays, in the same run. Building the
// records is not timed in either.
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2Model.h"
#include "render/models/S2ModelInstance.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The posed records are the first 200 of the 2000, which makes 200 * 60 = 12000 bones in an
// iteration.
constexpr int32_t kRecords = 2000;
constexpr int32_t kPosed = 200;
constexpr int32_t kBones = 60;
constexpr int32_t kModels = 10;

// A scene of ten models seen by a fixed camera. Both benchmarks need it, the flat loop for its
// view alone.
struct SBenchScene
{
    SBenchScene()
    {
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        core = CRenderCore::GetInstance();
        COptionParams options = core->GetOptions();
        options.OrganicPhysics = false;
        core->ApplyGraphicsOptions(options);
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = D3DXVECTOR3(0.0f, -2000.0f, 1500.0f);
        camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        camera.fFarPlane = 20000.0f;
        camera.DeriveView(0.0f, 0.0f, 64.0f, 64.0f);
        // The culling pass is run once with the finished camera, so that the later box tests have
        // a view to test against; DeriveView must come before it, as it supplies the matrix.
        core->CullAndPrepareModels(camera.mViewProjection, camera);
        // Ids run from 1 to 10, the same range that MakeRecords hands out.
        for (uint32_t id = 1; id <= kModels; ++id)
        {
            core->AddModel(u"bench.qzm", id, A2Array<uint32_t>(), false, u"");
            C2Model* model = core->GetModels().Get(id);
            model->m_vBoxSize = D3DXVECTOR3(50.0f, 50.0f, 100.0f);
            // The mesh group and animation set are made by hand to give the model a bone count
            // equal to that of the pose blocks.
            model->m_pMeshGroup = new C2MeshGroup();
            model->m_pMeshGroup->m_pAnimationSet = new C2AnimationSet();
            model->m_pMeshGroup->m_pAnimationSet->m_nBoneCount = kBones;
        }
    }
    ~SBenchScene()
    {
        // The core is destroyed before the device, and the folder, declared first, goes last.
        DestroyRenderCore();
        device.reset();
    }

    CBenchShaderFolder folder{"recordbench"};
    std::unique_ptr<CDevice> device;
    CRenderCore* core = nullptr;
};

SBenchScene& Scene()
{
    return BenchFixture<SBenchScene>();
}

// Returns an array from new[] that the caller has to pass on or free: one benchmark gives it to
// SetRecordArray, the other deletes it itself.
S2ModelInstance* MakeRecords()
{
    auto* records = new S2ModelInstance[kRecords];
    for (int32_t i = 0; i < kRecords; ++i)
    {
        // Record 123, for example, uses model 1 + 123 % 10 = 4 and stands in column 23 of row 2,
        // at x = 4600 - 5000 = -400 and y = 400 - 4000 = -3600.
        S2ModelInstance& record = records[i];
        record.nModelId = static_cast<uint32_t>(1 + i % kModels);
        record.nInstanceId = static_cast<uint32_t>(i);
        // A grid around the target; about half of it is outside the view.
        D3DXMatrixTranslation(&record.mWorld, static_cast<float>((i % 50) * 200 - 5000),
                              static_cast<float>((i / 50) * 200 - 4000), 0.0f);
        record.bPhysicsDriven = 1;
        if (i < kPosed)
        {
            auto* block = new S2BoneMatrixSet();
            block->nCount = kBones;
            block->pMatrices = new uint8_t[kBones * S2BoneMatrixSet::kFullBoneBytes];
            for (int32_t b = 0; b < kBones; ++b)
            {
                // Four rows of three floats: an identity rotation and then a translation of b
                // along x, so every bone of a block differs.
                const float rows[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, static_cast<float>(b), 0, 0};
                std::memcpy(block->pMatrices + b * S2BoneMatrixSet::kFullBoneBytes, rows, sizeof rows);
            }
            block->vRootPosition = D3DXVECTOR3(0.0f, 0.0f, 50.0f);
            record.pBones = block;
            record.bPoseLocked = 1;
        }
    }
    return records;
}

void BM_ApplyEntityRecords(benchmark::State& state)
{
    SBenchScene& scene = Scene();
    CGameToGraphicsInterchangeData record;
    S2Viewport viewport;
    viewport.width = 64;
    viewport.height = 64;
    for (auto _ : state)
    {
        // Fresh records are built for every iteration with the clock stopped, so only their
        // application is timed.
        state.PauseTiming();
        record.SetRecordArray(MakeRecords(), kRecords);
        state.ResumeTiming();
        scene.core->ApplyEntityRecords(&record, 16.0f, viewport);
    }
}
BENCHMARK(BM_ApplyEntityRecords)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same box tests and bone expansion with pivot into arrays made once.
void BM_FlatRecordLoop(benchmark::State& state)
{
    // Called for its effect: the box test below takes no camera and relies on the view that the
    // scene's constructor set up.
    Scene();
    std::vector<D3DXMATRIX> worlds(kRecords);
    // Bone b of record i lies at i * 60 + b. This fits only because the posed records come first:
    // the last one, 199 * 60 + 59 = 11999, is the final element.
    std::vector<D3DXMATRIX> bones(static_cast<size_t>(kPosed) * kBones);
    const D3DXVECTOR3 center(0.0f, 0.0f, 0.0f), size(100.0f, 100.0f, 400.0f);
    int64_t visible = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        S2ModelInstance* records = MakeRecords();
        state.ResumeTiming();
        for (int32_t i = 0; i < kRecords; ++i)
        {
            S2ModelInstance& entry = records[i];
            // Records without a pose are tested against the view and a hidden one is skipped;
            // posed records go on to the expansion without a test.
            if (!entry.pBones)
            {
                C2ClipBox box;
                box.SetBox(center, size, 0.0f, entry.mWorld);
                if (!box.IsVisible())
                    continue;
                ++visible;
                worlds[static_cast<size_t>(i)] = entry.mWorld;
                continue;
            }
            const S2BoneMatrixSet& block = *entry.pBones;
            D3DXMATRIX t, tInverse, s, r, rInverse, sr, m;
            D3DXMatrixTranslation(&t, block.vRootPosition.x, block.vRootPosition.y, block.vRootPosition.z);
            D3DXMatrixInverse(&tInverse, nullptr, &t);
            D3DXVECTOR3 scale, translation;
            D3DXQUATERNION rotation;
            D3DXMatrixDecompose(&scale, &rotation, &translation, &entry.mWorld);
            D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
            D3DXMatrixRotationQuaternion(&r, &rotation);
            D3DXMatrixInverse(&rInverse, nullptr, &r);
            D3DXMatrixMultiply(&sr, &s, &r);
            // The matrix is scale, then rotation, then the pivot's translation; the translation
            // comes from the pivot block and not from mWorld.
            D3DXMatrixMultiply(&m, &sr, &t);
            worlds[static_cast<size_t>(i)] = m;
            for (int32_t b = 0; b < block.nCount; ++b)
            {
                D3DXMATRIX bone = GetMatrixFromArray(block.pMatrices, b), turned;
                // Each bone is moved by the inverse pivot and then turned by the inverse rotation.
                // With pivot (0, 0, 50) and no rotation, bone 3 at (3, 0, 0) is stored at (3, 0,
                // -50), and the matrix above brings it back to (3, 0, 0).
                D3DXMatrixMultiply(&turned, &bone, &tInverse);
                D3DXMatrixMultiply(&bones[static_cast<size_t>(i) * kBones + static_cast<size_t>(b)], &turned,
                                   &rInverse);
            }
            // The block is released and the pointer cleared before the array goes, so no record is
            // deleted while pointing at a released block. Both this and the delete[] below fall
            // inside the timed part.
            ReleaseBoneMatrixSet(entry.pBones);
            entry.pBones = nullptr;
        }
        delete[] records;
        // Keeps the compiler from dropping the results, which nothing else reads.
        benchmark::DoNotOptimize(worlds.data());
        benchmark::DoNotOptimize(bones.data());
    }
    benchmark::DoNotOptimize(visible);
}
BENCHMARK(BM_FlatRecordLoop)->Unit(benchmark::kMillisecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
