// The mesh render manager: what AddMesh takes and refuses, the draw key, and
// the stage draw through the instanced mesh draw.
#include "render/models/C2MeshRenderManager.h"

#include "render/models/C2Model.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/models/MeshDrawFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Supplies what AddMesh needs besides a mesh: a model with four instances and a LOD buffer that
// holds as many instance records and points back at that model. Tests add meshes to the manager,
// then look at its nested tables or count the draw calls that RenderStage issues.
class C2MeshRenderManagerTest : public MeshDrawTest
{
protected:
    static constexpr int32_t kPhong = 2;
    void SetUp() override
    {
        MeshDrawTest::SetUp();
        // The manager is a single shared instance, so it is dropped before and after each test to
        // keep entries from passing between them.
        C2MeshRenderManager::DestroyInstance();
        std::vector<S2InstanceRecord> records(4);
        for (S2InstanceRecord& r : records)
            D3DXMatrixIdentity(&r);
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutStatic;
        // Four records of 64 bytes, one 4 x 4 float matrix each. The count set next must agree
        // with the buffer's size, because instanced draws fetch that many records.
        buffer.m_pVertexBuffer = CreateMeshVertexBuffer(records.data(), 4 * 64, 64);
        buffer.m_nCount = 4;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (int k = 0; k < 4; ++k)
            model.AddInstance(0, &identity, -1, 0, nullptr, nullptr, 0, 1.0f);
        buffer.m_pOwner = &model;
        // AddMesh takes no stage argument: it files its entries under the stage that is current
        // when it is called. Tests that want another stage must set it before adding.
        SetStage(RENDER_STAGE_LIT_SCENE);
    }
    void TearDown() override
    {
        C2MeshRenderManager::DestroyInstance();
        buffer.Release();
        MeshDrawTest::TearDown();
    }
    static C2MeshRenderManager& Manager() { return *C2MeshRenderManager::GetInstance(); }
    // Counts the entries over the full nesting: stage, then technique, then vertex declaration,
    // then draw key, then the list of entries. It goes through GetInstance, so calling it creates
    // the manager when there is none.
    static int32_t Entries()
    {
        int32_t n = 0;
        for (const auto& [stage, techniques] : Manager().GetStages())
            for (const auto& [technique, declarations] : techniques)
                for (const auto& [declaration, keys] : declarations)
                    for (const auto& [key, list] : keys)
                        n += list.GetCount();
        return n;
    }
    // Starts a new call record before rendering, so the result is the number of draws of this one
    // call.
    size_t DrawStage(int32_t stage)
    {
        Record();
        Manager().RenderStage(stage);
        return Draws().size();
    }

    C2Model model;
    C2ModelLODBuffer buffer;
};

// Checks both an entirely empty manager and one whose entries belong to a different stage. Neither
// may touch the device, not even to set state.
TEST_F(C2MeshRenderManagerTest, AnEmptyStageMakesNoCall)
{
    Record();
    Manager().RenderStage(RENDER_STAGE_LIT_SCENE);
    EXPECT_TRUE(D3D()->GetCallRecord().empty());
    ASSERT_TRUE(Manager().AddMesh(0, 0, -1, &buffer, MakeMesh(3, {kPhong}), 0, -1));
    Record();
    Manager().RenderStage(RENDER_STAGE_AFTER_TONE_CURVE);
    EXPECT_TRUE(D3D()->GetCallRecord().empty());
}

TEST_F(C2MeshRenderManagerTest, EverySubsetAddedIsDrawnOnceAndTwiceWhenAddedTwice)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong, kPhong});
    ASSERT_TRUE(Manager().AddMesh(0, 0, 2, &buffer, mesh, 0, -1));
    EXPECT_EQ(Entries(), 2);
    EXPECT_EQ(DrawStage(RENDER_STAGE_LIT_SCENE), 2u);
    ASSERT_TRUE(Manager().AddMesh(0, 0, 2, &buffer, mesh, 0, -1));
    // Rendering does not use up the entries: the two from the first AddMesh are still there after
    // being drawn, and the second call adds two more without merging. Reset is what empties the
    // lists.
    EXPECT_EQ(DrawStage(RENDER_STAGE_LIT_SCENE), 4u);
    Manager().Reset();
    EXPECT_EQ(Entries(), 0);
    EXPECT_EQ(DrawStage(RENDER_STAGE_LIT_SCENE), 0u);
}

// The key packs three bytes: LOD in bits 16-23, variant in bits 8-15 and group in bits 0-7, so (3,
// 2, 1) gives 0x030201. A group of -1 becomes 0xFF in its byte and thus equals group 255. Values
// that do not fit a byte would spill into a neighbouring field, so AddMesh refuses them and adds
// nothing.
TEST_F(C2MeshRenderManagerTest, KeysAndRefusals)
{
    EXPECT_EQ(C2MeshRenderManager::MakeDrawKey(3, 2, -1), C2MeshRenderManager::MakeDrawKey(3, 2, 255));
    EXPECT_EQ(C2MeshRenderManager::MakeDrawKey(3, 2, 1), 0x030201u);
    struct Case
    {
        int32_t lod, variant, group;
        bool taken;
    };
    // LOD and variant accept 0 to 255. The group also accepts -1, but not -2.
    const Case cases[] = {{0, 0, -1, true}, {255, 255, 255, true}, {256, 0, 0, false}, {-1, 0, 0, false},
                          {0, 256, 0, false}, {0, -1, 0, false}, {0, 0, 256, false}, {0, 0, -2, false}};
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    for (const Case& c : cases)
    {
        Manager().Reset();
        EXPECT_EQ(Manager().AddMesh(c.lod, c.variant, c.group, &buffer, mesh, 0, -1), c.taken)
            << c.lod << " " << c.variant << " " << c.group;
        EXPECT_EQ(Entries(), c.taken ? 1 : 0);
    }
    // -1 and 255 share one key.
    Manager().Reset();
    Manager().AddMesh(0, 0, -1, &buffer, mesh, 0, -1);
    Manager().AddMesh(0, 0, 255, &buffer, mesh, 0, -1);
    // One mesh with one material gives one technique and one declaration, so taking the first of
    // each reaches the table of keys.
    const auto& keys = Manager().GetStages().Get(RENDER_STAGE_LIT_SCENE).begin()->second.begin()->second;
    EXPECT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(Entries(), 2);
}

// Subsets are filtered when they are added, not when they are drawn, so a material change made
// after AddMesh needs a Reset and a new AddMesh to take effect here. Subset 1 has no triangles and
// is left out in all three stages.
TEST_F(C2MeshRenderManagerTest, SubsetsThatAStageDoesNotDrawAreNotAdded)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong, kPhong, kPhong});
    mesh->GetLOD(0)->m_pSubsets[1].FaceCount = 0;
    Material(*mesh, 2)->m_bCastsShadow = false;
    Manager().AddMesh(0, 0, 0, &buffer, mesh, 0, -1);
    EXPECT_EQ(Entries(), 2); // the subset without triangles is passed over
    Manager().Reset();
    SetStage(RENDER_STAGE_SHADOW);
    Manager().AddMesh(0, 0, 0, &buffer, mesh, 0, -1);
    // Subset 0 is the one left: 1 is empty and 2 casts no shadow.
    EXPECT_EQ(Entries(), 1); // nor the one that casts no shadow, in the shadow stage
    Manager().Reset();
    Material(*mesh, 0)->m_bInReflection = false;
    SetStage(RENDER_STAGE_REFLECTION);
    Manager().AddMesh(0, 0, 0, &buffer, mesh, 0, -1);
    // Subset 2 is the one left this time. Its cleared shadow flag has no say in the reflection
    // stage.
    EXPECT_EQ(Entries(), 1); // nor, in the reflection stage, one not drawn in reflections
}

TEST_F(C2MeshRenderManagerTest, TheEntryKeepsTheMeshPositionInItsGroup)
{
    C2MeshSubsetMaterialMap materials; // before the group: the meshes' lists point at it
    C2MeshGroup group;
    auto* first = new C2Mesh(&group);
    auto* second = new C2Mesh(&group);
    FillMesh(*first, materials, 3, {kPhong});
    FillMesh(*second, materials, 3, {kPhong});
    group.AddMesh(first);
    group.AddMesh(second);
    // The mesh given is the second of its group, so the entry must record position 1. The last two
    // arguments, first instance 1 and count 2, are stored as passed.
    Manager().AddMesh(0, 0, 0, &buffer, second, 1, 2);
    const auto& list = Manager().GetStages().Get(RENDER_STAGE_LIT_SCENE).begin()->second.begin()->second.begin()->second;
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].m_nMeshPosition, 1);
    EXPECT_EQ(list[0].m_nFirstInstance, 1);
    EXPECT_EQ(list[0].m_nInstanceCount, 2);
    C2MeshRenderManager::DestroyInstance();
    // Has to come before the Entries() call below, which creates a new, empty manager.
    EXPECT_FALSE(C2MeshRenderManager::Exists());
    EXPECT_EQ(Entries(), 0);
}
} // namespace
