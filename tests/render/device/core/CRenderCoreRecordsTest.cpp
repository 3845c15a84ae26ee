/*
 * Feeds hand-made frame records to the render core and checks the entities, bone poses, mark
 * rectangles and physics answers that come out. The fixture registers one model and gives it a
 * mesh and a two-bone animation set in code; Apply then hands an array of records to the frame and
 * has the core work through it. Records create entities on demand, so a test looks an entity up
 * after Apply and not before. The scissor table and the bone matrix texture pool are shared beyond
 * a single test, which is why they are cleared or counted here.
 */
#include "render/deferred/ClipFrustum.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/environment/C2Terrain.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/BoneMatrixTextures.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/S2ModelInstance.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "tests/render/models/AnimationRig.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A pool index taken as the render core would.
int32_t TakeRecordsTestPoolSlot()
{
    int32_t index = -1;
    TakeBoneMatrixTexture(&index);
    return index;
}
class CRenderCoreRecordsTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // The view has to contain the origin: records placed there count as visible, those at y =
        // -10000 as outside.
        AimCameraAtOrigin();
        core->AddModel(u"unit.qzm", kModel, A2Array<uint32_t>(), false, u"");
        C2Model* model = core->GetModels().Get(kModel);
        model->m_vBoxSize = D3DXVECTOR3(10.0f, 10.0f, 10.0f);
        model->m_pMeshGroup = new C2MeshGroup();
        model->m_pMeshGroup->m_pAnimationSet = new C2AnimationSet();
        // An entity takes its bone count from here, so a pose with more bones is cut to two.
        model->m_pMeshGroup->m_pAnimationSet->m_nBoneCount = 2;
        auto* mesh = new C2Mesh();
        // One subset skinned by both bones, so that a pose shows in the palettes.
        mesh->m_pBonePalettes = new uint16_t[C2Mesh::kPaletteEntries]{2, 0, 1};
        // The palette entries begin with their number: 2, followed by bones 0 and 1.
        mesh->m_nBonePaletteCount = 1;
        mesh->AddLOD(new C2MeshLOD());
        mesh->GetLOD(0)->m_nSubsetCount = 1;
        model->m_pMeshGroup->m_meshes.Add(mesh);
        // Mark rectangles are cut to this size, hence the bounds of 64 and 32 in the first test.
        viewport.width = 64;
        viewport.height = 32;
    }
    void TearDown() override
    {
        // The table outlives the render core, so marks left in it would show up in the next test.
        ClearScissorTable();
        RenderCoreTest::TearDown();
    }

    static S2ModelInstance Record(uint32_t entity, float y, int32_t outline)
    {
        S2ModelInstance record;
        record.nModelId = kModel;
        record.nInstanceId = entity;
        D3DXMatrixTranslation(&record.mWorld, 0.0f, y, 0.0f);
        // The outline number is also the scissor table entry to look at: a record with outline 2
        // leaves its rectangle in entry 2.
        record.nOutline = outline;
        return record;
    }
    static S2BoneMatrixSet* Pose(int32_t bones)
    {
        auto* block = new S2BoneMatrixSet();
        block->nCount = bones;
        // The block is zeroed and laid out at the full bone stride, although just the first 48
        // bytes (12 floats) of each bone are filled in below.
        block->pMatrices = new uint8_t[static_cast<size_t>(bones) * S2BoneMatrixSet::kFullBoneBytes]();
        for (int32_t i = 0; i < bones; ++i)
        {
            // A translation by (i + 1, 0, 0) in the 4x3 rows.
            const float rows[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, static_cast<float>(i + 1), 0, 0};
            std::memcpy(block->pMatrices + i * S2BoneMatrixSet::kFullBoneBytes, rows, sizeof rows);
        }
        // The pose holds a real pool slot, which has to return to the pool once the core is done
        // with the record.
        block->nPoolIndex = TakeRecordsTestPoolSlot();
        return block;
    }
    void Apply(std::initializer_list<S2ModelInstance> records)
    {
        // The records are copied into a heap array because the frame keeps working with it after
        // this call; it is not deleted here.
        auto* array = new S2ModelInstance[records.size()];
        std::copy(records.begin(), records.end(), array);
        frame.SetRecordArray(array, static_cast<int32_t>(records.size()));
        core->ApplyEntityRecords(&frame, 16.0f, viewport);
    }

    static constexpr uint32_t kModel = 40;
    CGameToGraphicsInterchangeData frame;
    S2Viewport viewport;
};
} // namespace

TEST_F(CRenderCoreRecordsTest, ARecordBehindAPlaneMakesNoEntityAndNoMarkRectangle)
{
    // The two records differ in place: the first lies outside the view and leaves no trace, the
    // second gets an entity and a rectangle in entry 2.
    Apply({Record(1, -10000.0f, 1), Record(2, 0.0f, 2)});
    EXPECT_EQ(core->FindModelEntity(kModel, 1), nullptr);
    EXPECT_EQ(GetScissorTableEntry(1).right, 0);
    ASSERT_NE(core->FindModelEntity(kModel, 2), nullptr);
    const C2Rect mark = GetScissorTableEntry(2);
    EXPECT_GT(mark.right, mark.left);
    EXPECT_GE(mark.left, 0);
    EXPECT_LE(mark.right, 64);
    EXPECT_LE(mark.bottom, 32);
    EXPECT_EQ(core->GetModels().Get(kModel)->GetEntities().GetCount(), 1);
}

TEST_F(CRenderCoreRecordsTest, ARecordWithABonePoseIsAppliedOutsideTheFrustumWithoutARectangle)
{
    ResetBoneMatrixTexturePool();
    // Counted before the two Pose calls below each take a slot. The same number after Apply shows
    // that both came back, including the one whose model is unknown.
    const int32_t slotsBefore = GetBoneMatrixTextureFreeCount();
    // Stands where the previous test's record was dropped. The pose alone makes the difference:
    // the entity is created and updated, but still gets no mark rectangle.
    S2ModelInstance posed = Record(3, -10000.0f, 1);
    posed.pBones = Pose(4); // more bones than the entity holds: the extra ones are not written
    S2ModelInstance unknown = Record(4, 0.0f, 0);
    unknown.nModelId = 999;
    unknown.pBones = Pose(1); // freed with its record
    Apply({posed, unknown});
    const C2ModelEntity* entity = core->FindModelEntity(kModel, 3);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetBoneCount(), 2);
    // Bone i is moved by i + 1 along x, so bone 1 reads 2.
    EXPECT_EQ(entity->GetBoneMatrix(1)._41, 2.0f);
    const D3DXMATRIX* palette = nullptr;
    uint16_t paletteCount = 0;
    entity->GetBonePalette(0, 0, palette, paletteCount);
    ASSERT_EQ(paletteCount, 2); // rebuilt from the pose
    EXPECT_EQ(palette[1]._41, 2.0f);
    EXPECT_EQ(GetScissorTableEntry(1).right, 0);
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), slotsBefore);
    D3DXMATRIX world;
    ASSERT_TRUE(core->GetEntityBoneWorldMatrix(kModel, 3, 1, world));
    // The bone's own offset (x = 2) and the entity's place (y = -10000) are combined in one
    // matrix.
    EXPECT_EQ(world._41, 2.0f);
    EXPECT_EQ(world._42, -10000.0f);
}

TEST_F(CRenderCoreRecordsTest, AnAuxiliaryInstanceKeepsItsLastElementAsItsValue)
{
    auto* model = new C2Model();
    // Scene models come from files, which fail to load for now: the test registers one by hand.
    const_cast<A2Map<E2AuxModelType, C2Model*>&>(core->GetSceneModels()).Set(AUX_MODEL_NONE, model);
    C2AuxModelInstanceBuffer* buffer = frame.GetAuxModelBuffer(AUX_MODEL_NONE);
    // Makes room first; the arrays are written by index below, and the count is raised by hand
    // afterwards.
    buffer->Grow();
    D3DXMatrixIdentity(&buffer->m_pMatrices[0]);
    // The last matrix element carries an extra value. Applying the instances moves the 0.5 into
    // the instance values and puts 1 back, so the world matrix is an ordinary one again.
    buffer->m_pMatrices[0]._44 = 0.5f;
    buffer->m_pValues[0] = 9;
    buffer->m_nCount = 1;
    core->ApplyAuxModelInstances(&frame);
    ASSERT_EQ(model->GetInstanceCount(), 1);
    EXPECT_EQ(model->GetInstances().m_pWorldMatrices[0]._44, 1.0f);
    EXPECT_EQ(model->GetInstances().m_pInstanceValues[0], 0.5f);
    EXPECT_EQ(model->GetInstances().m_pSets[0], 9);
}

TEST_F(CRenderCoreRecordsTest, PhysicsLinksAnswerBonePosesAndGiveUpTheirVertices)
{
    core->SetTerrain(new C2Terrain()); // links apply only with a terrain
    // Entity 7 comes before 5 on purpose: the answer must come from the lowest id, not from the
    // record that arrived first.
    Apply({Record(7, 0.0f, 0), Record(5, 0.0f, 0)});
    S2PhysicsActorLink request;
    request.nKind = S2PhysicsActorLink::kBone;
    request.nModelId = static_cast<int32_t>(kModel);
    request.nEntityId = 99; // absent: the lowest entity id answers
    request.nBoneIndex = 1;
    frame.AddPhysicsUpdate(request);
    S2PhysicsActorLink cloth;
    cloth.nKind = S2PhysicsActorLink::kClothMesh;
    cloth.nModelId = static_cast<int32_t>(kModel);
    cloth.nFrameIndex = 0;
    cloth.pPositions = new float[3]{1, 2, 3};
    frame.AddPhysicsActorLink(cloth);
    C2ModelEntity* lowest = core->FindModelEntity(kModel, 5);
    D3DXMATRIX bone;
    D3DXMatrixTranslation(&bone, 0.0f, 0.0f, 42.0f);
    // Set after Apply, because that call creates the entity. The 42 marks bone 1 of entity 5, so
    // the answer shows which entity and bone were read.
    lowest->SetBoneMatrix(1, bone);
    core->ApplyPhysicsLinks(&frame);
    auto answers = PostedOf<CCTID_MC_Physics_Data>(133);
    ASSERT_EQ(answers.size(), 1u);
    S2PhysicsActorLink answer;
    ASSERT_TRUE(answers[0]->PopRecord(answer));
    EXPECT_EQ(answer.mCurrent._43, 42.0f);
    EXPECT_EQ(frame.GetPhysicsActorLinks()[0].pPositions, nullptr);
    // Drawn again: nothing left to write, and the answer is posted again.
    core->ApplyPhysicsLinks(&frame);
    EXPECT_EQ(PostedOf<CCTID_MC_Physics_Data>(133).size(), 2u);
}

TEST_F(CRenderCoreRecordsTest, FrameRecordsAnimateAndCrossfadeAnEntity)
{
    C2Model* model = core->GetModels().Get(kModel);
    // The two-bone set is replaced before the first Apply creates the entity, since the checks
    // below read bone 2.
    model->m_pMeshGroup->SetAnimationSet(nullptr);
    model->m_pMeshGroup->m_pAnimationSet = AnimationRig::Build(true).release();
    S2ModelInstance walk = Record(6, 0.0f, 2);
    walk.nAnimation = 1;
    walk.nCustomColor = 4;
    // The byte is scaled to 0..1 as the colour intensity: 51 / 255 = 0.2.
    walk.bCustomColorFlag = 51;
    // Despite its name the field is used: it arrives as the entity's light map index.
    walk.nReserved = 3;
    Apply({walk});
    C2ModelEntity* entity = core->FindModelEntity(kModel, 6);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetBoneMatrix(2)._41, 1.0f); // the walk's key, unblended: the first animation
    EXPECT_EQ(entity->m_nHighlightIndex, 2);
    EXPECT_EQ(entity->GetCharacterColor(), 4);
    EXPECT_FLOAT_EQ(entity->GetCharacterColorIntensity(), 0.2f);
    EXPECT_EQ(entity->GetLightMapIndex(), 3);

    S2ModelInstance idle = walk;
    idle.nAnimation = 0;
    Apply({idle});
    // The change of animation starts a 600 ms blend, and the same frame already takes its 16 ms
    // off, leaving 584.
    EXPECT_EQ(entity->m_fBlendRemaining, 600.0f - 16.0f);
    const float x = entity->GetBoneMatrix(2)._41;
    // After 16 of 600 ms the blend is less than 3 percent done, so the bone has left 1.0 but is
    // still close to it.
    EXPECT_GT(x, 0.9f); // on its way from the walk to the idle key
    EXPECT_LT(x, 1.0f);
    S2ModelInstance frozen = idle;
    frozen.bPhysicsDriven = 1; // the pose is kept
    Apply({frozen});
    // Another 16 ms have gone by, yet the value is exactly the same: a physics-driven record does
    // not advance the pose.
    EXPECT_EQ(entity->GetBoneMatrix(2)._41, x);
}
