// A level model of grass read in the level form and drawn in its frame: its
// instances come as records in one vertex buffer, drawn with one instanced
// draw per subset.
#include "foundation/C2Archive.h"
#include "render/models/C2Model.h"
#include "render/models/ModelLevelVersions.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/render/models/MeshDrawFixture.h"
#include "tests/render/models/MeshRecordWriter.h"

#include <gtest/gtest.h>

using MeshDrawTestSupport::SDraw;

namespace
{
class LevelGrassDrawTest : public MeshDrawTest
{
protected:
    static constexpr int32_t kGrassKind = 22;
    static constexpr int32_t kGrassVertexType = 13; // lightmapped, with an instanced declaration

    // The level form at 721 (product form): one group of one grass mesh, n instances in group 0 along x.
    static void WriteGrassLevelModel(C2Archive& a, int32_t n)
    {
        using namespace ModelLevelVersion;
        a.WriteBool(true);
        C2MeshSubsetMaterialMap materials;
        C2MeshSubsetMaterial* material = nullptr;
        materials.AddMaterial(material);
        material->m_nID = 2;
        material->m_nKind = kGrassKind;
        materials.Serialize(a);
        materials.DeleteAll();
        MeshRecordTest::SMeshSpec mesh;
        mesh.vertexType = kGrassVertexType;
        MeshRecordTest::SLODSpec lod;
        lod.vertexCount = 3;
        lod.triangleCount = 1;
        lod.subsets.push_back({0, 0, 1, 0, 3});
        mesh.lods.push_back(lod);
        mesh.materials.push_back({u"m", {2}});
        a.WriteInt32(1);
        MeshRecordTest::WriteMesh(a, mesh);
        a.WriteBool(false); // no animation set
        S2MeshGroupFrame root;
        root.m_sName = u"Root";
        root.Serialize(a);
        a.WriteInt32(0);                      // animation types
        a.WriteInt8(static_cast<uint8_t>(0)); // instance set
        a.WriteInt32(0);                      // bone segments
        a.WriteInt32(0);                      // segment lookup
        const float center[3] = {0.0f, 0.0f, 1.0f}, size[3] = {2.0f, 2.0f, 2.0f};
        a.Write(center, 12);
        a.Write(size, 12);
        a.WriteFloat(0.75f);
        a.WriteBool(false); // always visible
        a.WriteBool(false); // distance cull
        a.WriteInt32(n);
        for (int32_t i = 0; i < n; ++i)
        {
            D3DXMATRIX m;
            D3DXMatrixTranslation(&m, static_cast<float>(i), 0.0f, 0.0f);
            a.WriteMatrix(m);
        }
        for (int32_t i = 0; i < n * 6; ++i)
            a.WriteFloat(1.0f); // positions, scales
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(-1); // animations
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(0); // times
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(0); // groups
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(0); // ids
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt16(static_cast<uint16_t>(0)); // effect instances
        a.WriteInt32(0);                            // attached groups
        a.WriteInt32(0);                            // kind
        a.WriteFloat(1.0f);
        a.WriteBool(false); // blob shadow
        a.WriteBool(false); // physics
        a.WriteFloat(7.0f);
        a.WriteInt8(static_cast<uint8_t>(1));
        a.WriteString(C2String(u"Grass"));
        a.WriteInt32(0);    // effects
        a.WriteBool(false); // proxy
        a.WriteBool(false); // draw flag
    }
};
} // namespace

TEST_F(LevelGrassDrawTest, TwentyGrassInstancesDrawWithOneInstancedDraw)
{
    C2Archive a;
    a.SetVersion(721);
    a.RewindForStore();
    WriteGrassLevelModel(a, 20);
    a.RewindForLoad();
    C2Model model;
    ASSERT_TRUE(model.Serialize(a, true)) << GetMeshRecordError();
    ASSERT_EQ(model.m_bUseVertexBuffers, 1);

    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, 100.0f, 100.0f, 0.0f, 100.0f);
    SetFrustumFromMatrix(projection);
    model.PrepareFrame();
    model.RebuildLODBuffers();
    SetStage(RENDER_STAGE_LIT_SCENE);
    Record();
    model.RenderInstances();
    const std::vector<SDraw> draws = Draws();
    ASSERT_EQ(Names(draws), std::vector<std::string>{"Grass_Fw"});
    EXPECT_EQ(draws[0].streamFreq.at(0), platform::D3DSTREAMSOURCE_INDEXEDDATA | 20u);
    EXPECT_EQ(draws[0].streamFreq.at(1), platform::D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    EXPECT_EQ(draws[0].primitives, 1u);
    // Grass below the amount blends and writes colour only.
    EXPECT_EQ(draws[0].states.at(platform::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draws[0].states.at(platform::D3DRS_COLORWRITEENABLE), 7u);
    EXPECT_EQ(At(draws[0], u"g_fTransparency"), 1.0f);
    // The per-instance lightmap transforms come from the transform texture.
    EXPECT_NE(BoundTexture("g_tLightMapTransform"), nullptr);
    EXPECT_EQ(At(draws[0], u"g_nLightMapTransformWidth"), 16.0f);
}
