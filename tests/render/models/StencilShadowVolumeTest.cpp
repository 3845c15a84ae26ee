// The stencil-shadow stage's volume draws: the shadow direction, the record
// ranges of both paths, bone palettes, the group's clip types, and the edge lookup.
#include "render/environment/S2WeatherSetting.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/draw/StencilShadowVolumes.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/models/AnimationRig.h"
#include "tests/render/models/MeshDrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using MeshDrawTestSupport::SDraw;

namespace
{
TEST(StencilShadowDirection, NearbyPointLightsTiltTheDirection)
{
    S2WeatherSetting weather;
    C2PointLight light;
    light.Range = 100.0f;
    struct Case
    {
        const char* what;
        D3DXVECTOR3 light;
        bool lit;
        D3DXVECTOR3 expected;
    };
    // The range is 100, so the light at 250 lies beyond 200 and has no effect. A light at the
    // object gives no direction to push in; a division by that zero length would give NaN, which
    // EXPECT_NEAR rejects.
    const Case cases[] = {
        {"no light", {0, 0, 0}, false, {0, 0, -1}},
        {"beyond twice the range", {250, 0, 0}, true, {0, 0, -1}},
        {"straight below: the clamp keeps it downwards", {0, 0, -50}, true, {0, 0, -1}},
        {"at the object", {0, 0, 0}, true, {0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        // The weather is shared by the cases, so a light from the previous one has to go first.
        weather.PointLights.Clear();
        if (c.lit)
        {
            light.Position = c.light;
            weather.PointLights.Add(light);
        }
        const D3DXVECTOR3 d = StencilShadowDirection(D3DXVECTOR3(0, 0, 0), nullptr, &weather);
        EXPECT_NEAR(d.x, c.expected.x, 1e-6f) << c.what;
        EXPECT_NEAR(d.y, c.expected.y, 1e-6f) << c.what;
        EXPECT_NEAR(d.z, c.expected.z, 1e-6f) << c.what;
    }
    // A light to the side at its range (weight 2) pushes the direction away from it, z held at -0.3.
    weather.PointLights.Clear();
    light.Position = D3DXVECTOR3(-100, 0, 0);
    light.PositionOffset = D3DXVECTOR3(0, 0, 0);
    weather.PointLights.Add(light);
    const D3DXVECTOR3 d = StencilShadowDirection(D3DXVECTOR3(0, 0, 0), nullptr, &weather);
    // Here x is 2 / sqrt(4.16), about 0.981. With z at -0.3 the length becomes about 1.025, so the
    // second normalisation gives roughly (0.956, 0, -0.293).
    const float expectedX = 2.0f / std::sqrt(4.0f + 0.16f);
    const float scale = std::sqrt(expectedX * expectedX + 0.09f);
    EXPECT_NEAR(d.x, expectedX / scale, 1e-5f);
    EXPECT_NEAR(d.z, -0.3f / scale, 1e-5f);
    EXPECT_LT(d.z, 0.0f);
}

// Looking for (1, 2), record 0 has the same direction and does not count, and the free record 1 is
// taken before the reversed edge in record 2. Looking for (2, 1), record 0 is already the reverse.
// With neither a reversed nor a free record the result is -1, and a count of 0 allows a null
// array.
TEST(StencilShadowVolumes, FindShadowEdgeTakesTheFirstReversedOrFreeRecord)
{
    const int32_t records[3][6] = {{1, 2, 0, 0, 0, 0}, {-1, -1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}};
    EXPECT_EQ(FindShadowEdge(1, 2, records, 3), 1);
    EXPECT_EQ(FindShadowEdge(2, 1, records, 3), 0);
    const int32_t full[2][6] = {{3, 4, 0, 0, 0, 0}, {4, 5, 0, 0, 0, 0}};
    EXPECT_EQ(FindShadowEdge(1, 2, full, 2), -1);
    EXPECT_EQ(FindShadowEdge(1, 2, nullptr, 0), -1);
}

// Fixture for drawing shadow volumes through a mesh. A test makes a mesh, gives it a volume with
// AddVolume, fills the instance buffer with Records if it draws instances, and then reads back the
// recorded draws.
class StencilShadowVolumeTest : public MeshDrawTest
{
protected:
    static constexpr uint32_t kWorldRegister = 204; // vertex registers: 200 bones, 4 local, then the world
    void SetUp() override
    {
        MeshDrawTest::SetUp();
        STechniques t;
        t.shadow.push_back("StencilShadow");
        Declare(t);
        SetStage(RENDER_STAGE_STENCIL_SHADOW);
    }
    void TearDown() override
    {
        // The buffer and the entities are let go before the base class takes down its own part.
        buffer.Release();
        entities.clear();
        MeshDrawTest::TearDown();
    }
    // A volume of `subsets` one-triangle subsets in the mesh's layout, on the mesh's LOD 0.
    SStencilShadowVolume& AddVolume(C2Mesh& mesh, uint32_t subsets)
    {
        auto* volume = new SStencilShadowVolume();
        volume->m_nVertexType = mesh.m_nVertexType;
        uint32_t stride = 0;
        // The stride comes from the mesh's vertex type, so the zeroed vertex data has the size the
        // layout expects: stride x 3 bytes for each subset.
        GetVertexTypeDesc(GetVertexLayout(mesh.m_nVertexType)->vertexType, nullptr, nullptr, &stride);
        std::vector<uint8_t> vertices(static_cast<size_t>(stride) * subsets * 3, 0);
        std::vector<uint16_t> indices;
        volume->m_nSubsetCount = subsets;
        volume->m_pSubsets = new S2SubsetRange[subsets];
        for (uint32_t s = 0; s < subsets; ++s)
        {
            // Subset 1, for example, gets {1, 1, 1, 3, 3}: one triangle, number 1, over the three
            // vertices from 3 on, matching the indices 3, 4, 5 pushed below.
            volume->m_pSubsets[s] = {s, s, 1, s * 3, 3};
            for (uint16_t k = 0; k < 3; ++k)
                indices.push_back(static_cast<uint16_t>(s * 3 + k));
        }
        volume->m_nVertexCount = subsets * 3;
        volume->m_nTriangleCount = subsets;
        volume->m_pVertexBuffer = CreateMeshVertexBuffer(vertices.data(), static_cast<uint32_t>(vertices.size()), stride);
        // The size is in bytes, two for each 16-bit index.
        volume->m_pIndexBuffer = CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 2), false);
        mesh.m_bCastsStencilShadow = true;
        // LOD 0 has to exist already. The volume stays reachable through it, and the returned
        // reference points to the same object.
        mesh.GetLOD(0)->m_pStencilShadowVolume = volume;
        return *volume;
    }
    // n records with k in the second element of the first row (read back from the world), clip 0 at time 0.
    void Records(int32_t n, bool instanced)
    {
        std::vector<S2InstanceRecord> records;
        for (int32_t k = 0; k < n; ++k)
        {
            S2InstanceRecord r;
            D3DXMatrixIdentity(&r);
            // This element arrives as the second float of the world register, where RecordsOf
            // reads it to tell which record a draw used.
            r._12 = static_cast<float>(k);
            r._14 = 0.0f;
            r._24 = 0.0f;
            records.push_back(r);
        }
        // A test may call Records several times, so the previous contents are released before the
        // pointers are overwritten.
        buffer.Release();
        // The layout and the storage go together: static records sit in a vertex buffer with a
        // 64-byte stride, animated ones in system memory.
        buffer.m_nRecordLayout = instanced ? C2ModelLODBuffer::kRecordLayoutStatic : C2ModelLODBuffer::kRecordLayoutAnimated;
        if (instanced)
            buffer.m_pVertexBuffer = CreateMeshVertexBuffer(records.data(), static_cast<uint32_t>(n * 64), 64);
        else
        {
            // Comes from malloc, so it has to be given back with free and not with delete.
            buffer.m_pSystemRecords = std::malloc(records.size() * sizeof(S2InstanceRecord));
            std::memcpy(buffer.m_pSystemRecords, records.data(), records.size() * sizeof(S2InstanceRecord));
        }
        buffer.m_nCount = n;
        // The model gets one instance for each record. Dropping the old ones first keeps its count
        // equal to the buffer's on repeated calls.
        model.DestroyInstances();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (int32_t k = 0; k < n; ++k)
            model.AddInstance(0, &identity, -1, 0, nullptr, nullptr, 0, 1.0f);
        buffer.m_pOwner = &model;
    }
    std::vector<SDraw> DrawInstancesOf(C2Mesh& mesh, int32_t first, int32_t count)
    {
        Record();
        mesh.DrawInstances(0, 0, 0, &buffer, -1, first, count, -1);
        return Draws();
    }
    // Turns draws back into record numbers, in drawing order. It suits the path with one draw per
    // record; an instanced draw covers several records at once.
    static std::vector<int32_t> RecordsOf(const std::vector<SDraw>& draws)
    {
        std::vector<int32_t> out;
        for (const SDraw& draw : draws)
            out.push_back(static_cast<int32_t>(draw.vertex.at(kWorldRegister)[1]));
        return out;
    }

    C2Model model;
    C2ModelLODBuffer buffer;
    std::vector<std::unique_ptr<C2ModelEntity>> entities;
};

TEST_F(StencilShadowVolumeTest, RecordRangesOnBothPaths)
{
    C2Mesh* mesh = MakeMesh(3, {2});
    AddVolume(*mesh, 1);
    struct Case
    {
        int32_t first, count;
        std::vector<int32_t> records;
    };
    // With six records, a count of -1 means up to the end, {5, 4} is cut to the one record left,
    // and a start of 6 is already past the last and draws nothing.
    const Case cases[] = {{2, 3, {2, 3, 4}}, {2, -1, {2, 3, 4, 5}}, {5, 4, {5}}, {6, -1, {}}};
    for (const Case& c : cases)
    {
        Records(6, false);
        EXPECT_EQ(RecordsOf(DrawInstancesOf(*mesh, c.first, c.count)), c.records) << c.first << " " << c.count;
        Records(6, true);
        const std::vector<SDraw> draws = DrawInstancesOf(*mesh, c.first, c.count);
        // The instanced path makes a single draw for the whole range, so the range shows in the
        // stream settings instead: {2, 3} gives an offset of 2 x 64 = 128 bytes and an instance
        // count of 3. An empty range must make no draw at all.
        ASSERT_EQ(draws.size(), c.records.empty() ? 0u : 1u) << c.first << " " << c.count;
        if (draws.empty())
            continue;
        EXPECT_EQ(draws[0].technique, "StencilShadow");
        EXPECT_EQ(draws[0].streamOffset.at(1), static_cast<uint32_t>(c.first) * 64u);
        EXPECT_EQ(draws[0].streamFreq.at(0), platform::D3DSTREAMSOURCE_INDEXEDDATA | c.records.size());
        // Two-sided counting in the lower six bits.
        EXPECT_EQ(draws[0].states.at(platform::D3DRS_TWOSIDEDSTENCILMODE), 1u);
        EXPECT_EQ(draws[0].states.at(platform::D3DRS_STENCILMASK), 63u);
    }
}

TEST_F(StencilShadowVolumeTest, SkinnedRecordsUploadAtMostFiftyBonesAndSkipSubsetsWithoutAPalette)
{
    C2MeshGroup group;
    C2AnimationSet* set = AnimationRig::Build(false).release();
    group.SetAnimationSet(set);
    set->Release(); // the group holds the one reference left
    C2Mesh* mesh = MakeMesh(9, {2, 2});
    mesh->m_pMeshGroup = &group;
    mesh->m_nBonePaletteCount = 1; // a palette for subset 0 only
    // A palette starts with its bone count, followed by the bone numbers. The count of 60 is above
    // the limit of 50, and the numbers repeat 0, 1, 2 so that they stay within the few bones used
    // here.
    mesh->m_pBonePalettes = new uint16_t[C2Mesh::kPaletteEntries]();
    mesh->m_pBonePalettes[0] = 60;
    for (int32_t k = 0; k < 60; ++k)
        mesh->m_pBonePalettes[1 + k] = static_cast<uint16_t>(k % 3);
    AddVolume(*mesh, 2);
    Records(1, false);
    const std::vector<SDraw> draws = DrawInstancesOf(*mesh, 0, -1);
    // The volume has two subsets but only subset 0 has a palette. A draw of subset 1 would start
    // at index 3.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].startIndex, 0u);
    CDevice::CShaderParam* bones = device->GetShaderParam("g_mBones");
    ASSERT_NE(bones, nullptr);
    // Of the 60 bones listed, 50 matrices of 64 bytes are uploaded, 3200 bytes in all.
    EXPECT_EQ(bones->m_nUploadSize, 50u * 64u);
    // Slot 1 is bone 1 of clip 0 at frame 0: the rig's key (0, 0, 1), without offsets.
    const D3DXMATRIX slot = MatrixValue("g_mBones", 1);
    EXPECT_EQ(slot._43, 1.0f);
    // The group is a local of this test, so the mesh must not keep pointing to it afterwards.
    mesh->m_pMeshGroup = nullptr;
}

TEST_F(StencilShadowVolumeTest, EntitiesWhoseClipTypeTheGroupDoesNotListCastNothing)
{
    C2MeshGroup group;
    C2Mesh* mesh = MakeMesh(3, {2});
    mesh->m_pMeshGroup = &group;
    AddVolume(*mesh, 1);
    entities.push_back(std::make_unique<C2ModelEntity>(1u));
    entities.push_back(std::make_unique<C2ModelEntity>(2u));
    // The list holds plain pointers; the fixture's `entities` owns the objects and keeps them
    // alive during the draws.
    A2Array<C2ModelEntity*> list;
    for (const auto& e : entities)
        list.Add(e.get());
    Record();
    mesh->DrawEntities(list, 0, -1);
    // An empty type list sets no limit, so both entities cast a shadow, with one draw each.
    EXPECT_EQ(Draws().size(), 2u);
    // Once the list has an entry it works as a filter. Type 0 is not the type of these entities,
    // so both drop out.
    group.m_aAnimationTypes.Add(static_cast<E2AnimationType>(0));
    Record();
    mesh->DrawEntities(list, 0, -1);
    EXPECT_EQ(Draws().size(), 0u);
    Record();
    mesh->DrawEntities(A2Array<C2ModelEntity*>(), 0, -1);
    EXPECT_TRUE(Draws().empty());
    mesh->m_pMeshGroup = nullptr;
}
} // namespace
