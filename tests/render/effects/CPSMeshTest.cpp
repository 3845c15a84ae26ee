// The mesh resource loading its models from the effect's folder.
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSMesh.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CResourceData.h"
#include "render/models/C2Model.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/render/models/MeshTestFixture.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

namespace
{

// Builds a mesh description with one detail level holding one triangle, which is enough for a
// written model file to load. The counts, the subset and the vertex bytes have to agree with one
// another.
MeshRecordTest::SMeshSpec EffectMeshTriangle()
{
    using namespace MeshRecordTest;
    SMeshSpec spec;
    spec.vertexType = 3;
    SLODSpec lod;
    lod.vertexCount = 3;
    lod.triangleCount = 1;
    lod.subsets.push_back({0, 0, 1, 0, 3});
    // The stride is worked out for vertex type 3 and version 721, so it must match `vertexType`
    // above and the version given to `WriteModelFile`.
    lod.vertices = VertexBytes({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}, StoredStride(3, 721));
    spec.lods.push_back(lod);
    spec.materials.push_back({u"m", {}});
    return spec;
}

class CPSMeshTest : public MeshRecordTestBase
{
protected:
    // The model map and the effect manager are global and would carry over into the next test, so
    // both are emptied before the base fixture shuts down.
    void TearDown() override
    {
        ClearModelGlobalMap();
        CEffectManager::DestroyInstance();
        MeshRecordTestBase::TearDown();
    }
};

} // namespace

TEST_F(CPSMeshTest, LoadedModelsFollowTheirInstancesTransparency)
{
    folder.MakeFolder("fx");
    ModelFileTest::SModelSpec spec;
    spec.main.meshes.push_back(EffectMeshTriangle());
    spec.main.meshes.push_back(EffectMeshTriangle());
    ASSERT_TRUE(ModelFileTest::WriteModelFile(Path(u"fx\\Rock.QZM"), 721, spec));
    CEffect effect;
    effect.SetFolder(Path(u"fx\\"));
    CPSMeshData data(&effect);
    data.m_ModelNames.Add(C2String(u"Nothing.QZM"));
    // This path leads back to the file just written, so a count of 2 below would mean that it had
    // been followed.
    data.m_ModelNames.Add(C2String(u"..\\fx\\Rock.QZM")); // names may not climb out of the folder
    data.m_ModelNames.Add(C2String(u"Rock.QZM"));
    CPSMesh mesh(&effect);
    mesh.Create(data);
    ASSERT_EQ(mesh.GetModels().GetCount(), 1) << GetMeshRecordError();
    const C2MeshGroup* group = mesh.GetModels()[0]->GetMeshGroup();
    ASSERT_EQ(group->GetMeshCount(), 2);
    for (int32_t i = 0; i < group->GetMeshCount(); ++i)
        EXPECT_TRUE(group->GetMesh(i)->m_bEffectMesh) << i;
    // Built again, it starts from nothing.
    mesh.Create(data);
    // A second `Create` that appended to the list would give 2 here.
    EXPECT_EQ(mesh.GetModels().GetCount(), 1);
    mesh.ClearInstances();
}

TEST(CPSMeshResource, SkipsModelsThatFailRestoresTheReaderSwitchAndCopiesTheSettings)
{
    CEffect effect;
    CPSMeshData data(&effect);
    data.m_ModelNames.Add(C2String(u"missing.qzm"));
    data.m_bGround = true;
    data.m_nAlignment = 1;
    data.m_vFirst = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    CPSMesh mesh(&effect);
    // Both starting values are tried, because a `Create` that simply left the switch at a fixed
    // value would pass with one of them.
    for (const bool editorData : {false, true})
    {
        g_bEditorData = editorData;
        mesh.Create(data);
        EXPECT_EQ(g_bEditorData, editorData);
    }
    // The switch is global, so it is put back to false for the tests that follow.
    g_bEditorData = false;
    EXPECT_EQ(mesh.GetModels().GetCount(), 0);
    EXPECT_TRUE(mesh.m_bGround);
    EXPECT_EQ(mesh.m_nAlignment, 1u);
    EXPECT_EQ(mesh.m_vFirst, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
}
