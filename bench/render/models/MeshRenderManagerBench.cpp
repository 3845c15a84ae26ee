// The mesh render manager on the recording device: 1,000 meshes of two
// subsets (2,000 subsets) added under eight draw keys and the lit stage drawn,
// against calling C2Mesh::DrawInstances directly for the same subsets in the
// order the manager draws them, in the same run.
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/HashName.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/models/C2MeshRenderManager.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MeshBuffers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Measures what queuing and ordering meshes in the render manager adds to the cost of the draws. A
// shared fixture describes one shader pass, creates the device, builds the meshes with buffers and
// materials, and begins a scene that stays open until the fixture is destroyed. One benchmark
// refills the manager and renders the stage in each iteration; the other walks the same meshes
// itself. Both take their draw count from the device's call record, so equal counters show that
// equal work was compared.
constexpr int kManagerBenchMeshes = 1000;
constexpr uint32_t kManagerBenchSubsets = 2;
constexpr int32_t kManagerBenchGroups = 8;
constexpr int32_t kManagerBenchMeshType = 3;
constexpr int32_t kManagerBenchKind = 2; // "Phong"

const char16_t* const kManagerBenchParams[] = {u"g_nInfluence",       u"g_vSHCoeffs",       u"g_fHaloShadowValue",
                                               u"g_fMaterialAmounts", u"g_fMaterialPowers", u"g_vDiffuseColor",
                                               u"g_vTextureSizes",    u"g_matLocal",        u"g_fTransparency",
                                               u"g_vVertexBB000",     u"g_vVertexBB111"};

struct SManagerBenchMesh
{
    C2MeshSubsetMaterialMap materials; // before the mesh: its lists point at it
    C2Mesh mesh;
};

struct SManagerBench
{
    SManagerBench()
    {
        {
            C2QZSDDataIO descriptor(folder.ShaderFolder() + u"Standard_Forward.QZSD", false);
            const uint32_t key = HashNameA("Phong_Fw");
            descriptor.AddTechnique(u"Phong_Fw", key);
            A2Array<SShaderParameterDesc> parameters;
            int32_t reg = 0;
            for (const char16_t* name : kManagerBenchParams)
            {
                SShaderParameterDesc desc;
                desc.Name = name;
                desc.Stage = 0;
                desc.Kind = 2;
                const std::u16string text(name);
                // Registers are packed without gaps in list order: names that start with g_mat
                // take 4, two named arrays take 7 and 9, the rest 3. So g_nInfluence sits at 0,
                // g_vSHCoeffs at 3, g_fHaloShadowValue at 10, and the last parameter ends just
                // before 44.
                const int32_t registers = text.rfind(u"g_mat", 0) == 0 ? 4
                                          : text == u"g_vSHCoeffs"     ? 7
                                          : text == u"g_vTextureSizes" ? 9
                                                                       : 3;
                desc.Components = 4;
                desc.ArraySize = static_cast<uint8_t>(registers);
                desc.Register = reg;
                reg += registers;
                parameters.Add(desc);
            }
            descriptor.AddPass(key, VITX_P3_N_T1_INST, u"", u"", parameters);
        }
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        C2TextureLoader::GetInstance();
        uint32_t stride = 0;
        GetVertexTypeDesc(VITX_P3_N_T1, nullptr, nullptr, &stride);
        for (int m = 0; m < kManagerBenchMeshes; ++m)
        {
            auto owned = std::make_unique<SManagerBenchMesh>();
            C2Mesh& mesh = owned->mesh;
            mesh.m_nVertexType = kManagerBenchMeshType;
            mesh.m_vBoxSize = D3DXVECTOR3(1, 1, 1);
            auto* lod = new C2MeshLOD();
            lod->m_nVertexCount = kManagerBenchSubsets * 3;
            lod->m_nTriangleCount = kManagerBenchSubsets;
            lod->m_nSubsetCount = kManagerBenchSubsets;
            lod->m_pSubsets = new S2SubsetRange[kManagerBenchSubsets];
            std::vector<uint8_t> vertices(static_cast<size_t>(stride) * kManagerBenchSubsets * 3, 0);
            std::vector<uint16_t> indices;
            for (uint32_t s = 0; s < kManagerBenchSubsets; ++s)
            {
                // Subset 1 becomes {1, 1, 1, 3, 3}: one triangle, on three vertices from vertex 3.
                // Its indices are 3, 4 and 5, counted from the start of the mesh's vertices and
                // not of the subset.
                lod->m_pSubsets[s] = {s, s, 1, s * 3, 3};
                for (uint16_t k = 0; k < 3; ++k)
                    indices.push_back(static_cast<uint16_t>(s * 3 + k));
                C2MeshSubsetMaterial* material = nullptr;
                // AddMaterial takes the null pointer by reference and sets it to the new material,
                // so the next line can use it. Id and pointer go into the list at the same
                // position, and the list's place in m_aMaterials matches the subset number.
                const uint32_t id = owned->materials.AddMaterial(material);
                material->m_nKind = kManagerBenchKind;
                auto* list = new C2MeshMaterial(&owned->materials);
                list->m_aIDs.Add(id);
                list->m_apVariants.Add(material);
                mesh.m_aMaterials.Add(list);
            }
            lod->m_pVertexBuffer =
                CreateMeshVertexBuffer(vertices.data(), static_cast<uint32_t>(vertices.size()), stride);
            lod->m_pIndexBuffer =
                CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 2), false);
            mesh.AddLOD(lod);
            meshes.push_back(std::move(owned));
        }
        std::vector<S2InstanceRecord> records(4);
        for (S2InstanceRecord& r : records)
            D3DXMatrixIdentity(&r);
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutStatic;
        buffer.m_pVertexBuffer = CreateMeshVertexBuffer(records.data(), 4 * 64, 64);
        buffer.m_nCount = 4;
        buffer.m_pOwner = &model;
        // The stage is also set in the shared state, because the direct benchmark does not go
        // through RenderStage.
        RenderShared().nRenderStage = RENDER_STAGE_LIT_SCENE;
        device->BeginScene();
    }
    ~SManagerBench()
    {
        // The order matters: the scene is closed and the manager destroyed while the meshes still
        // exist, and the buffers are released before the device they were created under. Assigning
        // a fresh S2RenderCoreShared also clears the lit stage for benchmarks that run later.
        device->EndScene();
        C2MeshRenderManager::DestroyInstance();
        RenderShared() = S2RenderCoreShared();
        buffer.Release();
        meshes.clear();
        C2TextureLoader::DestroyInstance();
        device.reset();
    }

    CBenchShaderFolder folder{"managerbench"};
    std::unique_ptr<CDevice> device;
    // Held by pointer because the material lists keep the address of their mesh's material map;
    // structs stored by value would move when the vector grows.
    std::vector<std::unique_ptr<SManagerBenchMesh>> meshes;
    C2Model model;
    C2ModelLODBuffer buffer;
};

SManagerBench& ManagerBench()
{
    return BenchFixture<SManagerBench>();
}

void BM_MeshRenderManagerStage(benchmark::State& state)
{
    SManagerBench& bench = ManagerBench();
    C2MeshRenderManager* manager = C2MeshRenderManager::GetInstance();
    platform::D3D9Device* d3d = bench.device->GetD3D();
    uint64_t draws = 0;
    for (auto _ : state)
    {
        // The queue is refilled inside the timed loop, so adding and ordering are measured along
        // with drawing. The group changes from one mesh to the next: meshes 0, 8 and 16 share a
        // key but arrive apart, and the manager has to bring them together.
        manager->Reset();
        for (int m = 0; m < kManagerBenchMeshes; ++m)
            manager->AddMesh(0, 0, m % kManagerBenchGroups, &bench.buffer, &bench.meshes[m]->mesh, 0, -1);
        manager->RenderStage(RENDER_STAGE_LIT_SCENE);
        // Read before the record is cleared, so the counter holds the draws of one iteration and
        // not a running total. One call per subset gives 2,000.
        draws = d3d->CountCalls(platform::D3DCall::DrawIndexedPrimitive);
        d3d->ClearCallRecord();
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_MeshRenderManagerStage)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The manager's order: keys ascending (the group byte here), meshes in the order added, subsets in order.
void BM_MeshDrawInstancesDirect(benchmark::State& state)
{
    SManagerBench& bench = ManagerBench();
    platform::D3D9Device* d3d = bench.device->GetD3D();
    uint64_t draws = 0;
    for (auto _ : state)
    {
        // Group 0 takes meshes 0, 8, 16 up to 992, which is 125 meshes, and the eight groups
        // together visit each of the 1,000 once. This stride must follow the m %
        // kManagerBenchGroups used for AddMesh above.
        for (int32_t group = 0; group < kManagerBenchGroups; ++group)
            for (int m = group; m < kManagerBenchMeshes; m += kManagerBenchGroups)
                for (uint32_t s = 0; s < kManagerBenchSubsets; ++s)
                    bench.meshes[m]->mesh.DrawInstances(0, 0, 0, &bench.buffer, group, 0, -1, static_cast<int32_t>(s));
        draws = d3d->CountCalls(platform::D3DCall::DrawIndexedPrimitive);
        d3d->ClearCallRecord();
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_MeshDrawInstancesDirect)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
