// A unit's model in the render core's scene, fed by frame records: its entity
// animates and crossfades, and the scene pass draws it in the sun shadow, the
// lit scene and after the scene with its bones and its frozen overlay.
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/S2ModelInstance.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/render/models/AnimationRig.h"
#include "tests/render/models/MeshDrawFixture.h"

#include <gtest/gtest.h>

using MeshDrawTestSupport::SDraw;

namespace
{
class UnitModelSceneDrawTest : public MeshDrawTest
{
protected:
    static constexpr uint32_t kUnitModel = 41;
    static constexpr uint32_t kUnit = 7;

    void SetUp() override
    {
        MeshDrawTest::SetUp();
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = D3DXVECTOR3(0.0f, -200.0f, 100.0f);
        camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        camera.fAspect = 2.0f;
        camera.fNearPlane = 10.0f;
        camera.fFarPlane = 5000.0f;
        camera.DeriveView(0.0f, 0.0f, 64.0f, 32.0f);
        core->CullAndPrepareModels(camera.mViewProjection, camera);
        // The render core registers the unit's model; its group is the small rig: three bones, two clips.
        core->AddModel(u"unit.qzm", kUnitModel, A2Array<uint32_t>(), false, u"");
        C2Model* model = core->GetModels().Get(kUnitModel);
        auto* group = new C2MeshGroup(model);
        group->m_pAnimationSet = AnimationRig::Build(true).release();
        group->SetRootFrame(AnimationRig::Frames());
        auto* mesh = new C2Mesh(group);
        FillMesh(*mesh, group->m_SubsetMaterials, 9, {2}); // skinned, "Phong"
        mesh->m_nBoneCount = AnimationRig::kBones;
        mesh->BuildDefaultBonePalettes();
        mesh->m_vBoxSize = D3DXVECTOR3(10, 10, 10);
        group->AddMesh(mesh);
        model->SetMeshGroup(group, false);
        model->m_vBoxSize = D3DXVECTOR3(10.0f, 10.0f, 10.0f);
        viewport.width = 64;
        viewport.height = 32;
    }

    void Feed(int32_t animation, int32_t time, int32_t overlay, float milliseconds)
    {
        auto* records = new S2ModelInstance[1];
        records[0].nModelId = kUnitModel;
        records[0].nInstanceId = kUnit;
        D3DXMatrixIdentity(&records[0].mWorld);
        records[0].nAnimation = animation;
        records[0].nAnimationTime = time;
        records[0].bLooping = 1;
        records[0].nOverlayEffect = overlay;
        records[0].fOverlayLength = 2.0f;
        frame.SetRecordArray(records, 1);
        core->ApplyEntityRecords(&frame, milliseconds, viewport);
    }
    std::vector<SDraw> Scene(int32_t stage)
    {
        SetStage(stage);
        RenderShared().nShadowCascade = stage == RENDER_STAGE_SHADOW ? 0 : 3;
        Record();
        core->RenderScene();
        return Draws();
    }

    CGameToGraphicsInterchangeData frame;
    S2Viewport viewport;
};
} // namespace

TEST_F(UnitModelSceneDrawTest, AFedUnitAnimatesCrossfadesAndDrawsWithItsBonesAndOverlay)
{
    // Clip 0 at 250 ms of 1000: frame 1 of four.
    Feed(0, 250, 1, 16.0f);
    C2ModelEntity* entity = core->FindModelEntity(kUnitModel, kUnit);
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->GetBoneCount(), AnimationRig::kBones);
    EXPECT_EQ(entity->GetBoneMatrix(2)._41, 0.0f); // clip 0
    EXPECT_EQ(entity->GetBoneMatrix(2)._43, 2.0f); // bone 2
    EXPECT_EQ(entity->m_fBlendFactor, 1.0f);       // a new entity does not crossfade

    // The walk: a crossfade from the pose shown.
    Feed(1, 250, 1, 16.0f);
    Feed(1, 300, 1, 300.0f);
    EXPECT_GT(entity->m_fBlendRemaining, 0.0f);
    EXPECT_GT(entity->m_fBlendFactor, 0.0f);
    EXPECT_LT(entity->m_fBlendFactor, 1.0f);
    const float x = entity->GetBoneMatrix(2)._41;
    EXPECT_GT(x, 0.0f); // on its way from clip 0 to clip 1
    EXPECT_LT(x, 1.0f);

    const D3DXMATRIX* palette = nullptr;
    uint16_t count = 0;
    entity->GetBonePalette(0, 0, palette, count);
    ASSERT_EQ(count, AnimationRig::kBones);

    // Sun shadow, lit scene and after the scene: the material, then the frozen overlay on top.
    EXPECT_EQ(Names(Scene(RENDER_STAGE_SHADOW)), std::vector<std::string>{"Shadow"});
    EXPECT_EQ(MatrixValue("g_mBones", 2), palette[2]);
    EXPECT_EQ(Names(Scene(RENDER_STAGE_LIT_SCENE)), std::vector<std::string>{"Phong_Fw"});
    EXPECT_EQ(MatrixValue("g_mBones", 2), palette[2]);
    EXPECT_EQ(Value("g_nInfluence"), 3.0f);
    const std::vector<SDraw> after = Scene(RENDER_STAGE_AFTER_TONE_CURVE);
    ASSERT_EQ(Names(after), std::vector<std::string>{"Frozen"});
    EXPECT_EQ(after[0].group, 9);
    EXPECT_GT(At(after[0], u"g_fFrozenTimer"), 0.0f);
    EXPECT_EQ(At(after[0], u"g_fFrozenModelHeight"), 10.0f);
}
