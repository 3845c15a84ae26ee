// The skinned mesh draw of 500 entities of a mesh of three subsets in the
// forward stage on the recording device, against making the same device calls
// for the same entities directly (lighting, stencil mark, per subset the cull,
// blend and depth states, the material values, the matrices, the reused pass
// and the draw), in the same run.
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/HashName.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MeshBuffers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kDrawBenchEntities = 500;
constexpr uint32_t kDrawBenchSubsets = 3;
constexpr int32_t kDrawBenchMeshType = 3;
constexpr int32_t kDrawBenchKind = 2; // "Phong"

// The order matters: the constructor hands out registers by walking this list.
const char16_t* const kDrawBenchParams[] = {u"g_nInfluence",         u"g_vSHCoeffs",        u"g_fHaloShadowValue",
                                            u"g_vLightMapTransform", u"g_vLightMapMul",     u"g_vLightMapAdd",
                                            u"g_fMaterialAmounts",   u"g_fMaterialPowers",  u"g_vDiffuseColor",
                                            u"g_vTextureSizes",      u"g_vCharacterColor1", u"g_vCharacterColor2",
                                            u"g_matLocal",           u"g_matWorld"};

// Builds a shader description, a device, one mesh of three small subsets and 500 entities, shared
// by the engine's draw and the direct calls so that both submit the same geometry, materials and
// entities.
struct SDrawBench
{
    SDrawBench()
    {
        {
            // The surrounding braces end the descriptor's life before the device is made.
            C2QZSDDataIO descriptor(folder.ShaderFolder() + u"Standard_Forward.QZSD", false);
            // BM_DrawEntitiesDirect hashes the same text to pick its technique, so the two names
            // must stay equal.
            const uint32_t key = HashNameA("Phong_Fw");
            descriptor.AddTechnique(u"Phong_Fw", key);
            A2Array<SShaderParameterDesc> parameters;
            // Next free register. The first three parameters take 0 to 2, 3 to 9 and 10 to 12; the
            // whole list takes 54.
            int32_t reg = 0;
            for (const char16_t* name : kDrawBenchParams)
            {
                SShaderParameterDesc desc;
                desc.Name = name;
                desc.Stage = 0;
                desc.Kind = 2;
                const std::u16string text(name);
                // True when the name starts with g_mat: searching backwards from position 0 can
                // match only at the start.
                const bool matrix = text.rfind(u"g_mat", 0) == 0;
                // Must hold what the direct benchmark uploads, four floats to a register: 28
                // floats of SH coefficients need 7, 36 of texture sizes need 9, and 12 of amounts
                // or powers need 3.
                const int32_t registers = matrix ? 4 : text == u"g_vSHCoeffs" ? 7 : text == u"g_vTextureSizes" ? 9 : 3;
                desc.Components = 4;
                desc.ArraySize = static_cast<uint8_t>(registers);
                desc.Register = reg;
                reg += registers;
                parameters.Add(desc);
            }
            // The vertex type given here is the one the direct benchmark passes to
            // ApplyShaderPass.
            descriptor.AddPass(key, VITX_P3_N_T1, u"", u"", parameters);
        }
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        // Called once the device exists; the destructor destroys the loader before the device.
        C2TextureLoader::GetInstance();
        mesh.m_nVertexType = kDrawBenchMeshType;
        mesh.m_vBoxSize = D3DXVECTOR3(1, 1, 1);
        uint32_t stride = 0;
        GetVertexTypeDesc(VITX_P3_N_T1, nullptr, nullptr, &stride);
        auto* lod = new C2MeshLOD();
        // One triangle with three vertices of its own per subset, 9 vertices in all. The geometry
        // is tiny because the cost of the calls is measured, not that of the vertices.
        lod->m_nVertexCount = kDrawBenchSubsets * 3;
        lod->m_nTriangleCount = kDrawBenchSubsets;
        lod->m_nSubsetCount = kDrawBenchSubsets;
        lod->m_pSubsets = new S2SubsetRange[kDrawBenchSubsets];
        std::vector<uint8_t> vertices(static_cast<size_t>(stride) * kDrawBenchSubsets * 3, 0);
        std::vector<uint16_t> indices;
        for (uint32_t s = 0; s < kDrawBenchSubsets; ++s)
        {
            // Subset 2, for example, is one face starting at face 2, with vertices 6 to 8,
            // matching the indices 6, 7, 8 added below.
            lod->m_pSubsets[s] = {s, s, 1, s * 3, 3};
            for (uint16_t k = 0; k < 3; ++k)
                indices.push_back(static_cast<uint16_t>(s * 3 + k));
            C2MeshSubsetMaterial* material = nullptr;
            // AddMaterial sets the null pointer passed to it; the lines below write through it.
            const uint32_t id = materials.AddMaterial(material);
            material->m_nKind = kDrawBenchKind;
            // One list for each subset with a single variant, which is why the direct benchmark
            // reads m_apVariants[0].
            auto* list = new C2MeshMaterial(&materials);
            list->m_aIDs.Add(id);
            list->m_apVariants.Add(material);
            mesh.m_aMaterials.Add(list);
        }
        // Needs the device made above. The sizes are in bytes, so the nine 16-bit indices come to
        // 18.
        lod->m_pVertexBuffer = CreateMeshVertexBuffer(vertices.data(), static_cast<uint32_t>(vertices.size()), stride);
        lod->m_pIndexBuffer = CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 2), false);
        mesh.AddLOD(lod);
        for (int i = 0; i < kDrawBenchEntities; ++i)
        {
            auto entity = std::make_unique<C2ModelEntity>(static_cast<uint32_t>(i + 1));
            // Rows of 25: entity 37 stands at (12, 1, 0), and 500 entities fill 20 rows.
            D3DXMatrixTranslation(&entity->m_matWorld, static_cast<float>(i % 25), static_cast<float>(i / 25), 0.0f);
            entity->SetCharacterColor(i % 30);
            entity->SetCharacterColorIntensity(0.5f);
            // The plain pointer stays valid after the move below, since moving a unique_ptr
            // doesn't move the entity it owns.
            list.Add(entity.get());
            entities.push_back(std::move(entity));
        }
        RenderShared().nRenderStage = RENDER_STAGE_LIT_SCENE;
        RenderShared().nCharacterDetail = 3;
        // The scene stays open for all iterations and is closed in the destructor.
        device->BeginScene();
    }
    // The shared render values are put back to their defaults so that a later benchmark doesn't
    // inherit the stage and detail set here. The mesh and the texture loader are emptied while the
    // device still exists.
    ~SDrawBench()
    {
        device->EndScene();
        RenderShared() = S2RenderCoreShared();
        mesh.Clear();
        C2TextureLoader::DestroyInstance();
        device.reset();
    }

    CBenchShaderFolder folder{"meshdrawbench"};
    std::unique_ptr<CDevice> device;
    // Declared before the mesh, so the map outlives the mesh, whose material lists were built with
    // a pointer to it.
    C2MeshSubsetMaterialMap materials;
    C2Mesh mesh;
    std::vector<std::unique_ptr<C2ModelEntity>> entities;
    A2Array<C2ModelEntity*> list;
};

SDrawBench& DrawBench()
{
    return BenchFixture<SDrawBench>();
}

void BM_DrawEntities(benchmark::State& state)
{
    SDrawBench& bench = DrawBench();
    for (auto _ : state)
    {
        bench.mesh.DrawEntities(bench.list, 0, -1);
        // Without this the record would grow with every iteration. The direct benchmark clears it
        // too, so both pay the same cost.
        bench.device->GetD3D()->ClearCallRecord();
    }
    // Worked out from the constants, 500 * 3 = 1,500 for each iteration, not counted from the
    // record.
    state.counters["draws"] = kDrawBenchEntities * kDrawBenchSubsets;
}
BENCHMARK(BM_DrawEntities)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same device calls made directly: cached handles, no tables, no checks.
CShaderParamHandle g_benchInfluence("g_nInfluence"), g_benchSH("g_vSHCoeffs"), g_benchHalo("g_fHaloShadowValue"),
    g_benchLMTransform("g_vLightMapTransform"), g_benchLMMul("g_vLightMapMul"), g_benchLMAdd("g_vLightMapAdd"),
    g_benchLMRGB("g_tLightMapRGB"), g_benchLMASX("g_tLightMapASX"), g_benchAmounts("g_fMaterialAmounts"),
    g_benchPowers("g_fMaterialPowers"), g_benchDiffuse("g_vDiffuseColor"), g_benchSizes("g_vTextureSizes"),
    g_benchColor1("g_vCharacterColor1"), g_benchColor2("g_vCharacterColor2"), g_benchLocal("g_matLocal"),
    g_benchWorld("g_matWorld");

void BM_DrawEntitiesDirect(benchmark::State& state)
{
    SDrawBench& bench = DrawBench();
    CDevice& device = *bench.device;
    platform::D3D9Device* d3d = device.GetD3D();
    // Hashed once, outside the measured loop.
    const uint32_t technique = HashNameA("Phong_Fw");
    const C2MeshLOD* lod = bench.mesh.GetLOD(0);
    for (auto _ : state)
    {
        CDevice::SetFloat(g_benchInfluence, 1.0f);
        CGFXTexture2D* white = C2TextureLoader::GetInstance()->GetWhiteTexture();
        CDevice::SetTexture(g_benchLMRGB, white);
        CDevice::SetTexture(g_benchLMASX, white);
        CDevice::SetVector4(g_benchLMTransform, D3DXVECTOR4(0, 0, 0.5f, 0.5f));
        CDevice::SetVector4(g_benchLMMul, D3DXVECTOR4(0, 0, 0, 1));
        CDevice::SetVector4(g_benchLMAdd, D3DXVECTOR4(0, 0, 0, 0));
        CDevice::SetMatrix(g_benchLocal, bench.mesh.m_mLocal);
        // Streams, indices and topology are the same for all entities and subsets, so they are set
        // once for each iteration, ahead of the entity loop.
        uint32_t stride = 0;
        GetVertexTypeDesc(VITX_P3_N_T1, nullptr, nullptr, &stride);
        const uint32_t offset = 0;
        CGFXVertexBuffer* vertices = lod->m_pVertexBuffer;
        device.SetStreamSources(0, 1, &vertices, &stride, &offset);
        // Has to agree with the uint16_t indices the fixture stored.
        device.SetIndexBuffer(lod->m_pIndexBuffer, platform::D3DFMT_INDEX16);
        device.SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
        for (C2ModelEntity* entity : bench.list)
        {
            CDevice::SetFloatArray(g_benchSH, entity->m_SHCoefficients.m_aValues, 28);
            CDevice::SetFloat(g_benchHalo, entity->m_fHaloShadowValue);
            SetStencilMarkMode(entity->m_nHighlightIndex);
            // A constant colour for each entity, so this side has no colour lookup to pay for.
            CDevice::SetLinearColor(g_benchColor1, D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.9f), 1.0f);
            CDevice::SetLinearColor(g_benchColor2, D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.9f), 1.0f);
            for (uint32_t n = 0; n < kDrawBenchSubsets; ++n)
            {
                const C2MeshSubsetMaterial* material =
                    bench.mesh.m_aMaterials[static_cast<int32_t>(n)]->m_apVariants[0];
                const S2SubsetRange& range = lod->m_pSubsets[n];
                // Set again for each subset without comparing with the last value, so the states
                // cost three rounds of calls for each entity.
                d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
                d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
                device.SetAlphaTest(true);
                device.SetAlphaRef(material->m_nAlphaRef);
                d3d->SetRenderState(platform::D3DRS_SEPARATEALPHABLENDENABLE, 0);
                d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
                d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
                // Nine registers of four floats, all 1.
                float sizes[36];
                for (float& size : sizes)
                    size = 1.0f;
                CDevice::SetFloatArray(g_benchAmounts, material->m_afAmounts, 12);
                CDevice::SetFloatArray(g_benchPowers, material->m_afPowers, 12);
                CDevice::SetLinearColor(g_benchDiffuse, material->m_vDiffuseColor, 1.0f);
                CDevice::SetFloatArray(g_benchSizes, sizes, 36);
                CDevice::SetMatrix(g_benchLocal, bench.mesh.m_mLocal);
                CDevice::SetMatrix(g_benchWorld, entity->m_matWorld);
                // Comes after the values of this subset are set and before the draw that uses
                // them.
                device.ApplyShaderPass(9, technique, VITX_P3_N_T1, true);
                // Faces become indices by a factor of 3: subset 2 draws 3 indices from index 6.
                // The stored indices already count from the start of the vertex buffer, so the
                // offset between them is 0.
                device.CommitAndDrawIndexed(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart,
                                            range.VertexCount, false);
            }
        }
        // Puts the write masks of all four render targets back to 15, which is red, green, blue
        // and alpha (1 + 2 + 4 + 8), so the next iteration starts from full colour writes.
        for (platform::D3DRENDERSTATETYPE s : {platform::D3DRS_COLORWRITEENABLE, platform::D3DRS_COLORWRITEENABLE1,
                                               platform::D3DRS_COLORWRITEENABLE2, platform::D3DRS_COLORWRITEENABLE3})
            d3d->SetRenderState(s, 15);
        SetStencilMarkMode(0);
        d3d->ClearCallRecord();
    }
    state.counters["draws"] = kDrawBenchEntities * kDrawBenchSubsets;
}
BENCHMARK(BM_DrawEntitiesDirect)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
