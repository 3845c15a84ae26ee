// The instanced mesh draw: record ranges in both modes, fading, per-record
// transparency, the subset filter, the shadow cascades, the material arrays
// by kind, record values from outside and the occlusion wireframe.
#include "render/device/resources/C2TextureLoader.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/models/MeshDrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using MeshDrawTestSupport::SDraw;
using platform::D3DCall;

namespace
{
class C2MeshDrawInstancesTest : public MeshDrawTest
{
protected:
    static constexpr int32_t kPhong = 2;
    static constexpr int32_t kDiffuse = 1;
    static constexpr int32_t kSkyDome = 15;
    static constexpr uint32_t kWorldRegister = 204; // vertex registers: 200 bones, 4 local, then the world
    void SetUp() override
    {
        MeshDrawTest::SetUp();
        C2MeshFaderManager::DestroyTable();
    }
    void TearDown() override
    {
        buffer.Release();
        C2MeshFaderManager::DestroyTable();
        MeshDrawTest::TearDown();
    }

    // Record k: the identity with k in its second element (read back from the world's first row).
    static S2InstanceRecord MakeRecord(int32_t k, float e3, float e7)
    {
        S2InstanceRecord r;
        D3DXMatrixIdentity(&r);
        r._12 = static_cast<float>(k);
        r._14 = e3;
        r._24 = e7;
        r._34 = static_cast<float>(k) + 0.1f;
        r._44 = 1.0f;
        return r;
    }
    // n records in system memory (animated layout) and n instances in the model that owns them.
    void SystemRecords(int32_t n, float e3 = 1.0f, float e7 = 0.0f)
    {
        std::vector<S2InstanceRecord> records;
        for (int32_t k = 0; k < n; ++k)
            records.push_back(MakeRecord(k, e3, e7));
        buffer.Release();
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutAnimated;
        buffer.m_pSystemRecords = std::malloc(records.size() * sizeof(S2InstanceRecord));
        std::memcpy(buffer.m_pSystemRecords, records.data(), records.size() * sizeof(S2InstanceRecord));
        buffer.m_nCount = n;
        Instances(n);
    }
    // n records in a vertex buffer (static layout).
    void StaticRecords(int32_t n)
    {
        std::vector<S2InstanceRecord> records;
        for (int32_t k = 0; k < n; ++k)
            records.push_back(MakeRecord(k, 1.0f, 1.0f));
        buffer.Release();
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutStatic;
        buffer.m_pVertexBuffer = CreateMeshVertexBuffer(records.data(), static_cast<uint32_t>(n * 64), 64);
        buffer.m_nCount = n;
        Instances(n);
    }
    void Instances(int32_t n)
    {
        model.DestroyInstances();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (int32_t k = 0; k < n; ++k)
            model.AddInstance(0, &identity, -1, 0, nullptr, nullptr, 0, 1.0f);
        buffer.m_pOwner = &model;
    }
    std::vector<SDraw> DrawIn(C2Mesh& mesh, int32_t stage, int32_t first = 0, int32_t count = -1,
                              int32_t subsetFilter = -1, bool fadePass = false)
    {
        SetStage(stage, fadePass);
        Record();
        mesh.DrawInstances(0, 0, 0, &buffer, -1, first, count, subsetFilter);
        return Draws();
    }
    static std::vector<int32_t> RecordsOf(const std::vector<SDraw>& draws)
    {
        std::vector<int32_t> out;
        for (const SDraw& draw : draws)
            out.push_back(static_cast<int32_t>(draw.vertex.at(kWorldRegister)[1]));
        return out;
    }

    C2Model model;
    C2ModelLODBuffer buffer;
};
} // namespace

TEST_F(C2MeshDrawInstancesTest, RangesOfRecordsInBothModes)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    // Per instance: one draw per record of the range.
    SystemRecords(10);
    EXPECT_EQ(RecordsOf(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 0, -1)),
              (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(RecordsOf(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 5, 3)), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(RecordsOf(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 8, 0)), (std::vector<int32_t>{}));
    EXPECT_EQ(RecordsOf(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 8, 5)), (std::vector<int32_t>{8, 9}));

    // Instanced: one draw, the record stream from the range's first record.
    StaticRecords(10);
    std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 0, -1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streamFreq.at(0), platform::D3DSTREAMSOURCE_INDEXEDDATA | 10u);
    EXPECT_EQ(draws[0].streamFreq.at(1), platform::D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    EXPECT_EQ(draws[0].streamOffset.at(1), 0u);
    EXPECT_EQ(At(draws[0], u"g_fTransparency"), 1.0f);
    draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 5, 3);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streamFreq.at(0), platform::D3DSTREAMSOURCE_INDEXEDDATA | 3u);
    EXPECT_EQ(draws[0].streamOffset.at(1), 320u);
    // The stream frequencies are back to 1 when the call returns.
    EXPECT_EQ(D3D()->GetCallRecord().back().call, D3DCall::SetRenderState);
    uint32_t lastFreq[2] = {0, 0};
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == D3DCall::SetStreamSourceFreq && record.a < 2)
            lastFreq[record.a] = record.b;
    EXPECT_EQ(lastFreq[0], 1u);
    EXPECT_EQ(lastFreq[1], 1u);
}

TEST_F(C2MeshDrawInstancesTest, TheFadePassDrawsOnlyFadingInstances)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    SystemRecords(2);
    // A mesh that does not fade draws nothing in the fade pass.
    EXPECT_TRUE(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 0, -1, -1, true).empty());

    // Instance 0 half way through fading out, instance 1 opaque.
    mesh->m_bFades = true;
    mesh->m_bAllOpaque = false;
    mesh->m_fFadeMinOpacity = 0.2f;
    C2MeshFaderManager::SetFader(mesh, 0, C2MeshFaderManager::kFadingOut, 300.0f);
    C2MeshFaderManager::Update(150.0f);
    ASSERT_FLOAT_EQ(C2MeshFaderManager::GetOpacity(mesh, 0), 0.5f);
    std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    EXPECT_EQ(RecordsOf(draws), std::vector<int32_t>{1});
    draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 0, -1, -1, true);
    ASSERT_EQ(RecordsOf(draws), std::vector<int32_t>{0});
    EXPECT_NEAR(At(draws[0], u"g_fTransparency"), 0.6f, 1e-6f);
    EXPECT_EQ(draws[0].states.at(platform::D3DRS_ALPHABLENDENABLE), 1u);
}

TEST_F(C2MeshDrawInstancesTest, RecordTransparencyBlendsOnlyUnlitTypes)
{
    struct Case
    {
        int32_t meshType;
        uint32_t blended;
    } cases[] = {{3, 1u}, {15, 0u}};
    for (const Case& c : cases)
    {
        C2Mesh* mesh = MakeMesh(c.meshType, {kPhong});
        SystemRecords(1, 0.5f);
        const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
        ASSERT_EQ(draws.size(), 1u) << c.meshType;
        EXPECT_EQ(At(draws[0], u"g_fTransparency"), 0.5f) << c.meshType;
        EXPECT_EQ(draws[0].states.at(platform::D3DRS_ALPHABLENDENABLE), c.blended) << c.meshType;
    }
}

TEST_F(C2MeshDrawInstancesTest, TheSubsetFilterDrawsOneSubset)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong, kPhong});
    SystemRecords(1);
    EXPECT_TRUE(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 0, -1, 2).empty());
    std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE, 0, -1, 1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].startIndex, 3u);
    EXPECT_EQ(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE).size(), 2u);
}

TEST_F(C2MeshDrawInstancesTest, AShadowCascadeDrawsItsOwnRecords)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    SystemRecords(5);
    std::vector<S2InstanceRecord> cascade = {MakeRecord(20, 1, 0), MakeRecord(21, 1, 0), MakeRecord(22, 1, 0)};
    buffer.m_apCascadeSystemRecords[1] = std::malloc(3 * sizeof(S2InstanceRecord));
    std::memcpy(buffer.m_apCascadeSystemRecords[1], cascade.data(), 3 * sizeof(S2InstanceRecord));
    buffer.m_anCascadeCounts[1] = 3;
    RenderShared().nShadowCascade = 1;
    EXPECT_EQ(RecordsOf(DrawIn(*mesh, RENDER_STAGE_SHADOW)), (std::vector<int32_t>{20, 21, 22}));
    RenderShared().nShadowCascade = 0; // nothing built for cascade 0
    EXPECT_TRUE(DrawIn(*mesh, RENDER_STAGE_SHADOW).empty());
    RenderShared().nShadowCascade = 3;
    EXPECT_EQ(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE).size(), 5u);
}

TEST_F(C2MeshDrawInstancesTest, MaterialArraysGoOnlyWhereTheKindLabelsThem)
{
    struct Case
    {
        int32_t kind;
        bool amounts;
        bool powers;
    } cases[] = {{kSkyDome, true, false}, {kDiffuse, false, false}, {kPhong, true, true}};
    for (const Case& c : cases)
    {
        C2Mesh* mesh = MakeMesh(3, {c.kind});
        Material(*mesh, 0)->m_afAmounts[0] = 5.0f;
        Material(*mesh, 0)->m_afPowers[0] = 6.0f;
        SystemRecords(1);
        CDevice::SetFloat(device->GetShaderParam("g_fMaterialAmounts"), -1.0f);
        CDevice::SetFloat(device->GetShaderParam("g_fMaterialPowers"), -1.0f);
        SetStage(RENDER_STAGE_REFLECTION);
        mesh->DrawInstances(0, 0, 0, &buffer, -1, 0, -1, -1);
        EXPECT_EQ(Value("g_fMaterialAmounts"), c.amounts ? 5.0f : -1.0f) << c.kind;
        EXPECT_EQ(Value("g_fMaterialPowers"), c.powers ? 6.0f : -1.0f) << c.kind;
    }
}

TEST_F(C2MeshDrawInstancesTest, RecordValuesFromOutsideAreCheckedBeforeUse)
{
    // Lightmap rows and occlusion bytes are looked up only for instances the model has.
    C2Mesh* mesh = MakeMesh(15, {kPhong});
    SLightMapData::SInstanceData row;
    row.m_vMul = D3DXVECTOR4(9, 9, 9, 9);
    mesh->m_LightMap.m_aInstances.Add(row);
    mesh->m_pLightMapRGB = C2TextureLoader::GetInstance()->GetWhiteTexture();
    mesh->m_OcclusionMesh.m_bOccludee = true;
    SystemRecords(1);
    uint8_t extra[1] = {0xFF};
    buffer.m_pExtraData = extra;
    buffer.m_nExtraBytesPerInstance = 1;
    auto* records = static_cast<S2InstanceRecord*>(buffer.m_pSystemRecords);
    const float strange[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e20f,
                             -3.0f, 1.5f};
    for (float value : strange)
    {
        records[0]._14 = value;
        records[0]._24 = value;
        records[0]._34 = value;
        CDevice::SetVector4(device->GetShaderParam("g_vLightMapMul"), D3DXVECTOR4(1, 1, 1, 1));
        const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
        ASSERT_EQ(draws.size(), 1u) << value;
        EXPECT_EQ(At(draws[0], u"g_vLightMapMul"), 1.0f) << value; // no row
        const float transparency = At(draws[0], u"g_fTransparency");
        EXPECT_TRUE(std::isfinite(transparency)) << value;
    }
    // Instance 0 hidden by the occlusion pass: the record is skipped.
    records[0]._34 = 0.1f;
    extra[0] = 0;
    EXPECT_TRUE(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE).empty());
    // With one byte per instance, mesh position 1 would read the next instance's byte: it is not read.
    SetStage(RENDER_STAGE_LIT_SCENE);
    D3D()->ClearCallRecord();
    mesh->DrawInstances(1, 0, 0, &buffer, -1, 0, -1, -1);
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 1u);
    mesh->m_pLightMapRGB = nullptr;
    buffer.m_pExtraData = nullptr;
}

TEST_F(C2MeshDrawInstancesTest, TheOcclusionWireframeDrawsEveryRecordFromTheFirst)
{
    DeclareCurvePass();
    SOcclusionMesh occlusion;
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    occlusion.m_pVertexBuffer = CreateMeshVertexBuffer(positions, sizeof(positions), 12);
    occlusion.m_pIndexBuffer = CreateMeshIndexBuffer(indices, sizeof(indices), false);
    occlusion.m_nTriangleCount = 1;
    occlusion.m_nVertexCount = 3;
    SystemRecords(4);
    SetStage(RENDER_STAGE_LIT_SCENE);

    D3D()->ClearCallRecord();
    occlusion.DrawWireframe(&buffer, -1, 1, false); // not forced, no shots: nothing
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 0u);
    occlusion.DrawWireframe(&buffer, -1, 1, true);
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 3u);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_FILLMODE), platform::D3DFILL_WIREFRAME);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), platform::D3DCULL_NONE);
    // The last record's placement without its instance data.
    D3DXMATRIX last = MatrixValue("g_matTransform");
    EXPECT_EQ(last._12, 3.0f);
    EXPECT_EQ(last._14, 0.0f);
    EXPECT_EQ(last._34, 0.0f);
    EXPECT_EQ(last._44, 1.0f);
}
