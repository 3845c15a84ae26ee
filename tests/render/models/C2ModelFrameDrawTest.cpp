// A model's frame down to the device: the LOD buffers it builds drawn by its
// groups through the mesh draws, stage by stage.
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/render/models/MeshDrawFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using MeshDrawTestSupport::SDraw;
using platform::D3DCall;

namespace
{
class C2ModelFrameDrawTest : public MeshDrawTest
{
protected:
    static constexpr int32_t kPhong = 2;
    static constexpr int32_t kDiffuse = 1;
    static constexpr int32_t kFlat = 0;

    void SetUp() override
    {
        MeshDrawTest::SetUp();
        // A frustum that sees x and y in [-50, 50] and z in [0, 100].
        D3DXMATRIX projection;
        D3DXMatrixOrthoLH(&projection, 100.0f, 100.0f, 0.0f, 100.0f);
        SetFrustumFromMatrix(projection);
        RenderShared().nBillboardDetail = 8; // LOD 0
        model = std::make_unique<C2Model>();
    }
    void TearDown() override
    {
        entities.clear();
        model.reset();
        MeshDrawTest::TearDown();
    }

    // A group of the model with one mesh of mesh type 3 and one subset of the kind, in `lods` LODs.
    C2MeshGroup* Group(int32_t kind, int32_t lods = 1)
    {
        auto* group = new C2MeshGroup(model.get());
        auto* mesh = new C2Mesh(group);
        FillMesh(*mesh, group->m_SubsetMaterials, 3, {kind}, lods);
        group->AddMesh(mesh);
        return group;
    }
    void Instances(int32_t n, int32_t animation = -1)
    {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, 0.0f, 0.0f, 10.0f);
        for (int32_t i = 0; i < n; ++i)
            model->AddInstance(0, &at, animation, 0, nullptr, nullptr, 0, 1.0f);
    }
    void Frame()
    {
        model->PrepareFrame();
        model->RebuildLODBuffers();
    }
    std::vector<SDraw> Render(int32_t stage, bool fadePass = false)
    {
        SetStage(stage, fadePass);
        Record();
        model->RenderInstances();
        return Draws();
    }
    // Draws per technique.
    static std::map<std::string, int32_t> Tally(const std::vector<SDraw>& draws)
    {
        std::map<std::string, int32_t> out;
        for (const SDraw& draw : draws)
            ++out[draw.technique];
        return out;
    }

    std::unique_ptr<C2Model> model;
    std::vector<std::unique_ptr<C2ModelEntity>> entities;
};
} // namespace

TEST_F(C2ModelFrameDrawTest, SevenRecordsUploadEightThenThreeKeepTheBufferAndDrawInstanced)
{
    model->SetMeshGroup(Group(kPhong), false);
    model->m_vBoxSize = D3DXVECTOR3(1, 1, 1);
    model->ReleaseLODBuffers(1);
    Instances(7);
    D3D()->ClearCallRecord();
    Frame();
    // One dynamic vertex buffer of eight records, then the one-record buffer of the identity.
    std::vector<uint32_t> created;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == D3DCall::CreateVertexBuffer)
            created.push_back(record.a);
    EXPECT_EQ(created, (std::vector<uint32_t>{8 * 64, 64})); // and the identity record
    const C2ModelLODBuffer& buffer = model->m_InstanceSets[0].Get(0).Get(0);
    const CGFXResource* kept = buffer.m_pVertexBuffer;
    std::vector<SDraw> draws = Render(RENDER_STAGE_LIT_SCENE);
    ASSERT_EQ(Names(draws), std::vector<std::string>{"Phong_Fw"});
    EXPECT_EQ(draws[0].streamFreq.at(0), platform::D3DSTREAMSOURCE_INDEXEDDATA | 7u);

    A2Array<int> drop;
    for (int index : {0, 1, 2, 3})
        drop.Add(index);
    model->RemoveInstances(drop);
    D3D()->ClearCallRecord();
    Frame();
    EXPECT_EQ(Count(D3DCall::CreateVertexBuffer), 0u);
    EXPECT_EQ(buffer.m_pVertexBuffer, kept);
    draws = Render(RENDER_STAGE_LIT_SCENE);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streamFreq.at(0), platform::D3DSTREAMSOURCE_INDEXEDDATA | 3u);
}

TEST_F(C2ModelFrameDrawTest, BucketsAreDrawnByTheGroupsThatTakeTheirType)
{
    // Entry 0 of type 5, entry 1 of type 99 (outside the 77 types); animation 2 names no entry.
    C2MeshGroup* main = Group(kPhong);
    model->SetMeshGroup(main, false);
    // After the group is set: a group of unskinned meshes loses its set there.
    C2AnimationSet::Create(&main->m_pAnimationSet);
    for (int32_t type : {5, 99})
    {
        S2AnimationEntry entry;
        entry.nAnimationType = type;
        entry.nLength = 1000;
        main->m_pAnimationSet->m_entries.Add(entry);
    }
    model->m_vBoxSize = D3DXVECTOR3(1, 1, 1);
    C2MeshGroup* typed = Group(kDiffuse);
    typed->m_aAnimationTypes.Add(static_cast<E2AnimationType>(5));
    model->AttachMeshGroup(3, typed);
    model->AttachMeshGroup(4, Group(kFlat)); // no type list: every run
    model->m_bHasBucketedAttachments = 1;
    Instances(1, 0);
    Instances(1, 1);
    Instances(1, 2);
    Frame();
    // The main group draws the whole list, the typed group type 5 only, the other type 5 and the unknown run.
    EXPECT_EQ(Tally(Render(RENDER_STAGE_LIT_SCENE)),
              (std::map<std::string, int32_t>{{"Phong_Fw", 3}, {"Diff_Fw", 1}, {"Flat_Fw", 3}}));

    // 2001 records of type 5: every one drawn by the main group and both attached groups.
    Instances(2000, 0);
    Frame();
    SetStage(RENDER_STAGE_LIT_SCENE);
    D3D()->ClearCallRecord();
    model->RenderInstances();
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 2003u + 2001u + 2003u);
}

TEST_F(C2ModelFrameDrawTest, AProxyGroupDrawsTheSunShadowAtItsLevelZeroWithoutAttachedGroups)
{
    model->SetMeshGroup(Group(kPhong), false);
    model->m_vBoxSize = D3DXVECTOR3(1, 1, 1);
    model->m_nModelKind = C2Model::kModelKindInstancedSkinned; // keeps shadow lists
    model->AttachMeshGroup(3, Group(kDiffuse));
    C2MeshGroup* proxy = Group(kFlat, 2);
    model->SetProxyMeshGroup(proxy);
    Instances(2);
    RenderShared().nShadowCascadeMode = 1; // every cascade is built
    Frame();
    RenderShared().nShadowCascade = 0;
    const std::vector<SDraw> shadow = Render(RENDER_STAGE_SHADOW);
    ASSERT_EQ(Names(shadow), (std::vector<std::string>{"Shadow_NonAlphaTested", "Shadow_NonAlphaTested"}));
    for (const SDraw& draw : shadow)
        EXPECT_EQ(draw.streamObject.at(0), proxy->GetMesh(0)->GetLOD(0)->m_pVertexBuffer->GetBuffer());
    RenderShared().nShadowCascade = 3;
    const std::map<std::string, int32_t> forward = Tally(Render(RENDER_STAGE_LIT_SCENE));
    EXPECT_EQ(forward, (std::map<std::string, int32_t>{{"Phong_Fw", 2}, {"Diff_Fw", 2}}));
}

TEST_F(C2ModelFrameDrawTest, AModelWithEntitiesDrawsOnlyItsEntities)
{
    model->SetMeshGroup(Group(kPhong), false);
    model->m_vBoxSize = D3DXVECTOR3(1, 1, 1);
    Instances(3);
    for (uint32_t id = 1; id <= 2; ++id)
    {
        auto entity = std::make_unique<C2ModelEntity>(id);
        entity->Initialise(model.get());
        model->AddEntity(entity.get());
        entities.push_back(std::move(entity));
    }
    Frame();
    EXPECT_EQ(Render(RENDER_STAGE_LIT_SCENE).size(), 2u);
    // The fade pass draws nothing and leaves stencil and scissor as they were.
    Render(RENDER_STAGE_LIT_SCENE, true);
    EXPECT_EQ(D3D()->GetCallRecord().size(), 0u);
}

TEST_F(C2ModelFrameDrawTest, AModelOfAnotherKindDrawsNothingInTheSunShadow)
{
    model->SetMeshGroup(Group(kPhong), false);
    model->m_vBoxSize = D3DXVECTOR3(1, 1, 1);
    model->m_nModelKind = 3;
    Instances(2);
    RenderShared().nShadowCascadeMode = 1;
    Frame();
    RenderShared().nShadowCascade = 0;
    EXPECT_TRUE(Render(RENDER_STAGE_SHADOW).empty());
    RenderShared().nShadowCascade = 3;
    EXPECT_EQ(Render(RENDER_STAGE_LIT_SCENE).size(), 2u);
}
