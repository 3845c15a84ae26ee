// A unit's model loaded by the render core from its file and fed by frame
// records: its entity animates and crossfades, and the scene pass draws it in
// the sun shadow, the lit scene and after the scene with its bones and its
// frozen overlay.
#include "foundation/C2Archive.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelFile.h"
#include "render/models/S2ModelInstance.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/render/models/AnimationRig.h"
#include "tests/render/models/MeshDrawFixture.h"
#include "tests/render/models/MeshRecordWriter.h"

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
        AimCameraAtOrigin();
        // The unit's model file: one skinned mesh of "Phong" over the small rig (three bones, two clips).
        // By its full path: a relative one resolves against the graphics thread's folder, which other tests move.
        const C2String path = shaders.Folder().GamePath(u"unit.qzm");
        ASSERT_TRUE(WriteUnitModelFile(path));
        core->AddModel(path, kUnitModel, A2Array<uint32_t>(), false, u"");
        C2Model* model = core->GetModels().Get(kUnitModel);
        ASSERT_NE(model->GetMeshGroup(), nullptr);
        ASSERT_NE(model->GetMeshGroup()->GetAnimationSet(), nullptr);
        viewport.width = 64;
        viewport.height = 32;
    }

    static bool WriteUnitModelFile(const C2String& path)
    {
        C2Archive a;
        a.SetVersion(721);
        a.WriteString(C2String(C2ModelFile::kProductFormText));
        C2MeshSubsetMaterialMap materials;
        C2MeshSubsetMaterial* material = nullptr;
        materials.AddMaterial(material);
        material->m_nID = 2;
        material->m_nKind = 2;
        material->m_bCastsShadow = true;
        materials.Serialize(a);
        materials.DeleteAll();
        MeshRecordTest::SMeshSpec mesh;
        mesh.vertexType = 9; // skinned: two weights
        MeshRecordTest::SLODSpec lod;
        lod.vertexCount = 3;
        lod.triangleCount = 1;
        lod.subsets.push_back({0, 0, 1, 0, 3});
        mesh.lods.push_back(lod);
        mesh.materials.push_back({u"m", {2}});
        mesh.boneCount = AnimationRig::kBones;
        mesh.palettes.assign(C2Mesh::kPaletteEntries, 0);
        mesh.palettes[0] = AnimationRig::kBones;
        for (uint16_t b = 0; b < AnimationRig::kBones; ++b)
            mesh.palettes[1 + b] = b;
        mesh.boxSize = D3DXVECTOR3(10, 10, 10);
        a.WriteInt32(1);
        MeshRecordTest::WriteMesh(a, mesh);
        a.WriteBool(true);
        std::unique_ptr<C2AnimationSet> set = AnimationRig::Build(true);
        set->Serialize(a);
        S2MeshGroupFrame root = AnimationRig::Frames();
        root.Serialize(a);
        a.WriteInt32(0);                      // animation types
        a.WriteInt8(static_cast<uint8_t>(0)); // instance set
        a.WriteInt32(0);                      // bone segments
        a.WriteInt32(0);                      // segment lookup
        a.WriteInt32(0);                      // attached groups
        const float center[3] = {0, 0, 5}, size[3] = {10, 10, 10};
        a.WriteVector3(center);
        a.WriteVector3(size);
        a.WriteFloat(0.5f);
        a.WriteBool(false);
        a.WriteBool(false);
        a.WriteInt32(4);
        a.WriteFloat(7.0f);
        a.WriteInt8(static_cast<uint8_t>(0));
        a.WriteInt32(0);    // effects
        a.WriteBool(false); // physics
        return a.SaveToFile(path, false, true);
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
    EXPECT_EQ(At(after[0], u"g_fFrozenModelHeight"), 10.0f); // the model box from the file
}
