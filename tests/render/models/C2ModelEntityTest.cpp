/*
 * Binds entities to a small hand-built model and checks the poses, skinning palettes, status
 * overlay and bone queries that come out. The fixture builds one mesh group with an animation set
 * and one mesh; the tests then change those parts or the entity's state directly. Posing takes two
 * steps: SetAnimationFrame records a clip and a time, and UpdateAnimation evaluates them and
 * advances the crossfade by the milliseconds given. Palettes follow the bones through
 * UpdateMeshMatrices. Because the rig's keys are plain translations, a bone's position tells which
 * clip and frame it came from.
 */
#include "render/models/C2ModelEntity.h"

#include "foundation/TransformMath.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/models/C2Model.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "tests/render/models/AnimationRig.h"

#include <gtest/gtest.h>

namespace
{
// A model over the three-bone rig with six clips: 0, 2 and 5 play the rig's
// clip 0, 1, 3 and 4 its clip 1 (keys are translations to (clip, frame, bone)).
// Its one mesh has one subset skinned by bones 2, 1 and 0.
class C2ModelEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The smoothing flag lives in state shared beyond this fixture, so it is saved here and
        // put back in TearDown. Off, a time picks a whole frame, which lets the tests compare keys
        // exactly.
        smoothBefore = RenderShared().bSmoothAnimationsModels;
        RenderShared().bSmoothAnimationsModels = false;
        group = new C2MeshGroup(&model);
        model.m_pMeshGroup = group;
        C2AnimationSet* set = AnimationRig::Build(true).release();
        // The entry is copied into a temporary first, so the argument does not refer into the
        // array that Add is growing.
        for (int32_t clip = 2; clip < 6; ++clip)
            set->m_entries.Add(S2AnimationEntry(set->m_entries[clip == 2 || clip == 5 ? 0 : 1]));
        group->m_pAnimationSet = set;
        mesh = new C2Mesh(group);
        // Entry 0 is the number of slots and the entries after it name their bones; the
        // initialiser zeroes the rest of the array.
        mesh->m_pBonePalettes = new uint16_t[C2Mesh::kPaletteEntries]{3, 2, 1, 0};
        mesh->m_nBonePaletteCount = 1;
        mesh->AddLOD(new C2MeshLOD());
        mesh->GetLOD(0)->m_nSubsetCount = 1;
        group->AddMesh(mesh);
    }
    void TearDown() override { RenderShared().bSmoothAnimationsModels = smoothBefore; }

    C2AnimationSet& Set() { return *group->m_pAnimationSet; }
    // Translation x of a rig key is its clip number; y is the frame and z the bone.
    static float X(const D3DXMATRIX& m) { return m._41; }

    // Entities are locals of the test bodies, so they are destroyed before this model, which they
    // point to.
    C2Model model;
    C2MeshGroup* group = nullptr;
    C2Mesh* mesh = nullptr;
    bool smoothBefore = true;
};

TEST_F(C2ModelEntityTest, BindingSizesThePoseMeshesAndPalettes)
{
    C2ModelEntity entity(7);
    EXPECT_EQ(entity.GetId(), 7u);
    EXPECT_EQ(entity.m_fBlendElapsed, 5000.0f);
    EXPECT_EQ(entity.m_nCharacterColorIndex, 30);
    entity.Initialise(&model);
    EXPECT_EQ(entity.GetBoneCount(), AnimationRig::kBones);
    EXPECT_EQ(entity.GetMeshMatrixCount(), 1);
    EXPECT_EQ(entity.m_nSkinPaletteCount, 1);
    const D3DXMATRIX* palette = nullptr;
    uint16_t count = 0;
    entity.GetBonePalette(0, 0, palette, count);
    EXPECT_NE(palette, nullptr);
    EXPECT_EQ(count, 3);
    // A failed lookup must overwrite both outputs, which still hold the result of the call before.
    entity.GetBonePalette(0, 1, palette, count); // no such subset
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(count, 0);

    // Without an animation set the frame tree is the pose, each frame at its bone.
    group->SetAnimationSet(nullptr);
    S2MeshGroupFrame root = AnimationRig::Frames();
    D3DXMatrixTranslation(&root.m_matLocal, 1.0f, 0.0f, 0.0f);
    D3DXMatrixTranslation(&root.m_aChildren[0].m_matLocal, 0.0f, 2.0f, 0.0f);
    group->SetRootFrame(root);
    // The entity has to be bound again to take up the frame tree; its bone count then comes from
    // the three frames instead of the animation set.
    entity.Initialise(&model);
    ASSERT_EQ(entity.GetBoneCount(), 3);
    EXPECT_EQ(entity.GetBoneMatrix(0)._41, 1.0f);
    EXPECT_EQ(entity.GetBoneMatrix(0)._42, 0.0f);
    EXPECT_EQ(entity.GetBoneMatrix(1)._41, 1.0f); // the head: its own and the root's translation
    EXPECT_EQ(entity.GetBoneMatrix(1)._42, 2.0f);
}

TEST_F(C2ModelEntityTest, TheFirstAnimationShowsUnblendedAndAChangeCrossfades)
{
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    // There is no earlier clip to fade from, so the blend starts out finished and the first update
    // shows clip 1's key in full.
    entity.SetAnimationFrame(3, 0, true);
    EXPECT_EQ(entity.m_fBlendRemaining, 0.0f);
    EXPECT_EQ(entity.m_fBlendFactor, 1.0f);
    entity.UpdateAnimation(16.0f);
    EXPECT_EQ(X(entity.GetBoneMatrix(2)), 1.0f); // clip 1's key
    EXPECT_EQ(entity.GetBoneMatrix(2)._43, 2.0f);
    EXPECT_EQ(entity.m_fBlendElapsed, 0.0f);

    entity.SetAnimationFrame(5, 0, true);
    EXPECT_EQ(entity.m_fBlendRemaining, 600.0f);
    entity.UpdateAnimation(300.0f);
    EXPECT_EQ(entity.m_fBlendRemaining, 300.0f);
    // The fade is not linear: with 300 of 600 ms left the weight is already 0.75, so x has gone
    // from clip 1's 1.0 to 0.25 on its way to 0.
    EXPECT_EQ(entity.m_fBlendFactor, 0.75f);
    EXPECT_NEAR(X(entity.GetBoneMatrix(2)), 0.25f, 1e-6f); // three quarters of the way to clip 0's key
    entity.UpdateAnimation(300.0f);
    EXPECT_EQ(entity.m_fBlendRemaining, 0.0f);
    EXPECT_EQ(entity.m_fBlendFactor, 1.0f);
    EXPECT_EQ(X(entity.GetBoneMatrix(2)), 0.0f);
    // A new time within the same clip starts no crossfade: frame 1 shows in full after 16 ms.
    entity.SetAnimationFrame(5, 400, true);
    entity.UpdateAnimation(16.0f);
    EXPECT_EQ(entity.m_fBlendElapsed, 0.0f);
    EXPECT_EQ(entity.GetBoneMatrix(2)._42, 1.0f); // frame 1 of clip 0
}

TEST_F(C2ModelEntityTest, AClipWithoutCrossfadeIsLeftAtOnce)
{
    // The flag is cleared on the clip being left, not on clip 5, which is entered. With a
    // crossfade, the 300 ms update below would leave x at 0.25 instead of 0.
    Set().m_entries[3].bCrossfade = 0;
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    entity.SetAnimationFrame(3, 0, true);
    entity.UpdateAnimation(16.0f);
    entity.SetAnimationFrame(5, 0, true);
    EXPECT_EQ(entity.m_bBlendAllowed, 0);
    entity.UpdateAnimation(300.0f);
    EXPECT_EQ(entity.m_fBlendFactor, 1.0f);
    EXPECT_EQ(entity.m_fBlendRemaining, 0.0f);
    EXPECT_EQ(X(entity.GetBoneMatrix(2)), 0.0f);
}

TEST_F(C2ModelEntityTest, TheSameAnimationAndTimeLeaveThePoseAlone)
{
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    entity.SetAnimationFrame(1, 500, true);
    entity.UpdateAnimation(16.0f);
    EXPECT_EQ(entity.m_bDirty, 0);
    // A bone that physics wrote stays while nothing changes.
    D3DXMATRIX written;
    D3DXMatrixTranslation(&written, 9.0f, 9.0f, 9.0f);
    entity.SetBoneMatrix(0, written);
    entity.SetAnimationFrame(1, 500, true);
    EXPECT_EQ(entity.m_bDirty, 0);
    // The pose is evaluated only when dirty. Evaluating here would put clip 1's key back and x
    // would read 1.
    entity.UpdateAnimation(16.0f);
    EXPECT_EQ(X(entity.GetBoneMatrix(0)), 9.0f);
    entity.SetAnimationFrame(1, 600, true);
    EXPECT_EQ(entity.m_bDirty, 1);
    entity.SetAnimationFrame(1, 600, true);
    EXPECT_EQ(entity.m_bDirty, 1); // a repeat does not clear it either
}

TEST_F(C2ModelEntityTest, InterpolationBlendsTheFramesAroundTheTime)
{
    RenderShared().bSmoothAnimationsModels = true;
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    // Clip 1 lasts 2000 ms over three steps: 1000 ms is half way from frame 1 to 2.
    entity.SetAnimationFrame(1, 1000, true);
    entity.UpdateAnimation(0.0f);
    D3DXMATRIX expected;
    const D3DXMATRIX a = AnimationRig::Key(1, 1, 1), b = AnimationRig::Key(1, 2, 1);
    BlendTransforms(&expected, &a, &b, 0.5f, false);
    EXPECT_NEAR(entity.GetBoneMatrix(1)._42, expected._42, 1e-6f);
    // The check above relies on BlendTransforms for its expected value; this one compares with the
    // plain midpoint of the key heights 1 and 2.
    EXPECT_NEAR(entity.GetBoneMatrix(1)._42, 1.5f, 1e-3f);
}

TEST_F(C2ModelEntityTest, StatusOverlayStatesAndTimer)
{
    struct Case
    {
        int32_t firstKind;
        float firstSeconds;
        int32_t secondKind;
        float secondSeconds;
        // Expected after the second call. Durations go in as seconds, but the remaining time is
        // kept in milliseconds, so 0.5 becomes 500.
        int32_t state;
        int32_t kind;
        float remaining;
    };
    const Case cases[] = {
        {1, 2.0f, 0, 0.5f, 2, 0, 500.0f},   // fade-out of the frozen look
        {5, 1.0f, 9, 0.25f, 4, 9, 250.0f},  // fade-out of state 3
        {2, 1.0f, 0, 1.0f, 5, 2, 1000.0f},  // states 5 to 10 ignore other kinds
        {4, 1.0f, 8, 2.0f, 10, 8, 2000.0f}, // a listed kind replaces any state
        {0, 3.0f, 0, 1.0f, 0, 0, 0.0f},     // the same kind again: nothing
    };
    for (const Case& c : cases)
    {
        // What a kind does depends on the state it meets, so each case starts from a fresh entity.
        // No model is bound; the overlay does not need one.
        C2ModelEntity entity(1);
        entity.ChangeAnimation(c.firstKind, c.firstSeconds);
        entity.ChangeAnimation(c.secondKind, c.secondSeconds);
        EXPECT_EQ(entity.GetStatusOverlay(), c.state) << c.firstKind << " then " << c.secondKind;
        EXPECT_EQ(entity.m_nStatusKind, c.kind) << c.firstKind << " then " << c.secondKind;
        EXPECT_EQ(entity.m_fStatusRemaining, c.remaining) << c.firstKind << " then " << c.secondKind;
    }

    C2ModelEntity entity(1);
    entity.ChangeAnimation(1, 2.0f);
    entity.UpdateFadeTimer(500.0f);
    // 500 of 2000 ms have passed, giving 0.25.
    EXPECT_FLOAT_EQ(entity.GetStatusOverlayFactor(), 0.25f); // state 1 grows
    entity.ChangeAnimation(0, 0.5f);
    // The fade-out ignores how far state 1 had grown: the factor jumps from 0.25 to 1 and then
    // falls with the time left, to 0.5 at 250 of 500 ms.
    EXPECT_FLOAT_EQ(entity.GetStatusOverlayFactor(), 1.0f); // state 2 fades from full
    entity.UpdateFadeTimer(250.0f);
    EXPECT_FLOAT_EQ(entity.GetStatusOverlayFactor(), 0.5f);
    entity.UpdateFadeTimer(250.0f);
    EXPECT_EQ(entity.GetStatusOverlay(), 0);
    EXPECT_EQ(entity.GetStatusOverlayFactor(), 0.0f);
    // A zero duration is a finished overlay, not a division by zero.
    entity.ChangeAnimation(2, 0.0f);
    EXPECT_EQ(entity.GetStatusOverlayFactor(), 1.0f);
}

TEST_F(C2ModelEntityTest, MaterialVariantWrapsByTheModelsVariants)
{
    C2ModelEntity unbound(1);
    // Without a model there is no variant count to wrap by, so the value is stored as given.
    unbound.SetMaterialVariant(7);
    EXPECT_EQ(unbound.GetMaterialVariant(), 7);
    C2ModelEntity entity(2);
    entity.Initialise(&model);
    // The highest index is 1, so there are two variants: 7 % 2 is 1, and -3 % 2 is -1 because the
    // remainder takes the sign of the dividend.
    model.m_nMaxMaterialIndex = 1;
    entity.SetMaterialVariant(7);
    EXPECT_EQ(entity.GetMaterialVariant(), 1);
    entity.SetMaterialVariant(-3);
    EXPECT_EQ(entity.GetMaterialVariant(), -1); // the sign stays; the draws take variant 0
}

TEST_F(C2ModelEntityTest, BoneQueriesPlaceIdsAndIndices)
{
    C2ModelEntity unbound(1);
    EXPECT_EQ(unbound.FindBoneMatrix(0), nullptr);
    // GetBoneMatrix returns a reference and so needs a fallback: identity with no bones, bone 0
    // for an index out of range. FindBoneMatrix can answer null instead.
    EXPECT_TRUE(D3DXMatrixIsIdentity(&unbound.GetBoneMatrix(0)));

    model.m_BoneIndicesByID.Set(400, 2);
    model.m_BoneIndicesByID.Set(401, 9);
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    // Bone i gets x = i + 1, which keeps 0 free to mean null in the table below.
    for (int32_t i = 0; i < 3; ++i)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, static_cast<float>(i + 1), 0.0f, 0.0f);
        entity.SetBoneMatrix(i, m);
    }
    entity.SetBoneMatrix(3, AnimationRig::Key(7, 7, 7)); // past the bones: ignored
    struct Case
    {
        uint32_t id;
        float x; // 0: null
    };
    // Small ids are bone indices themselves, null from 3 on. Larger ones go through the model's
    // map: 400 gives bone 2, 401 maps to bone 9, which does not exist, and the unmapped 300 ends
    // at bone 0.
    const Case cases[] = {{0, 1.0f}, {2, 3.0f}, {3, 0.0f}, {254, 0.0f}, {300, 1.0f}, {400, 3.0f}, {401, 0.0f}};
    for (const Case& c : cases)
    {
        const D3DXMATRIX* bone = entity.FindBoneMatrix(c.id);
        if (c.x == 0.0f)
            EXPECT_EQ(bone, nullptr) << c.id;
        else
            EXPECT_EQ(bone ? X(*bone) : -1.0f, c.x) << c.id;
    }
    EXPECT_EQ(X(entity.GetBoneMatrix(99)), 1.0f);
    EXPECT_EQ(X(entity.GetBoneMatrix(-1)), 1.0f);
}

TEST_F(C2ModelEntityTest, PalettesTakeBoneZeroPastSixtyThreeSlotsAndScale)
{
    // Seventy bones used: slots 0-62 name bone 2, the rest draw bone 0.
    mesh->m_pBonePalettes[0] = 70;
    for (int32_t k = 1; k < C2Mesh::kPaletteEntries; ++k)
        mesh->m_pBonePalettes[k] = 2;
    // Entry 0 is the count, so entry 5 is slot 4, the one the check below excepts.
    mesh->m_pBonePalettes[5] = 40; // past the entity's bones: bone 0
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    entity.SetBoneMatrix(0, AnimationRig::Key(1, 0, 0));
    entity.SetBoneMatrix(2, AnimationRig::Key(3, 0, 0));
    entity.UpdateMeshMatrices();
    const D3DXMATRIX* palette = nullptr;
    uint16_t count = 0;
    entity.GetBonePalette(0, 0, palette, count);
    ASSERT_EQ(count, 70);
    for (int32_t k = 0; k < 70; ++k)
        EXPECT_EQ(X(palette[k]), k < 63 && k != 4 ? 3.0f : 1.0f) << k;

    D3DXMATRIX turned;
    D3DXMatrixRotationZ(&turned, 0.5f);
    turned._41 = 3.0f;
    turned._42 = -2.0f;
    entity.SetBoneMatrix(2, turned);
    entity.UpdateMeshMatrices();
    // Taken by value, because palette points into the entity's own storage and the next update
    // rewrites it in place.
    const D3DXMATRIX before = palette[0];
    entity.SetScale(2.0f);
    entity.UpdateMeshMatrices();
    for (int32_t row = 0; row < 4; ++row)
    {
        // Scale multiplies the x, y and z columns, translation row included, so the skinned result
        // grows about the model's origin. The fourth column must stay as it is to keep w
        // unchanged.
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(palette[0].m[row][column], 2.0f * before.m[row][column]) << row << column;
        EXPECT_EQ(palette[0].m[row][3], before.m[row][3]);
    }
}

TEST_F(C2ModelEntityTest, ResetAndAttachingKeepWhatThePartsSay)
{
    C2ModelEntity entity(1);
    entity.AttachMeshGroup(u"Models\\none.qzm", 400, false); // no model: nothing
    entity.Initialise(&model);
    // Left without an update, so the pose is still pending when the attach below evaluates it.
    entity.SetAnimationFrame(3, 250, true);
    entity.SetLightMapIndex(4);
    entity.SetScale(3.0f);
    entity.m_nHighlightIndex = 2;
    // The file does not exist: nothing attaches, yet the entity is bound again
    // and its animation evaluated at once.
    entity.AttachMeshGroup(u"Models\\none.qzm", 400, false);
    int32_t animation = 0, time = 0;
    entity.GetAnimation(animation, time);
    EXPECT_EQ(animation, 3);
    EXPECT_EQ(time, 250);
    EXPECT_EQ(entity.m_bDirty, 0);
    EXPECT_EQ(X(entity.GetBoneMatrix(1)), 1.0f); // clip 1's key: evaluated
    // 250 / 2000 * 3 = 0.375, which without smoothing is frame 0.
    EXPECT_EQ(entity.GetBoneMatrix(1)._42, 0.0f); // frame 0 at 250 of 2000 ms
    // Binding again drops the light map index, while scale, highlight, clip and time carry over.
    EXPECT_EQ(entity.GetLightMapIndex(), -1);
    EXPECT_EQ(entity.GetScale(), 3.0f);
    EXPECT_EQ(entity.m_nHighlightIndex, 2);
    // Reset drops the pose and mesh matrices but keeps the model pointer.
    entity.Reset();
    EXPECT_EQ(entity.GetBoneCount(), 0);
    EXPECT_EQ(entity.GetMeshMatrices(), nullptr);
    EXPECT_EQ(entity.GetModel(), &model);
}

TEST_F(C2ModelEntityTest, BoneSegmentsFallBackToThePosition)
{
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 5.0f, 6.0f, 7.0f);
    entity.m_matWorld = world;
    D3DXVECTOR3 a, b;
    entity.SampleBonePoint(0.5f, a, b); // no segments
    EXPECT_EQ(a, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(b, a);

    group->m_nBoneSegmentCount = 1;
    // One segment from bone 1 to bone 99, reached through the lookup table's single entry. The
    // entity is not bound again, so it reads the segments from the group when asked.
    group->m_pBoneSegments = new S2MeshBoneSegment[1]{{1, 99, {}}};
    group->m_nBoneSegmentLookupCount = 1;
    group->m_pBoneSegmentLookup = new uint16_t[1]{0};
    entity.SetBoneMatrix(1, AnimationRig::Key(0, 1, 0));
    entity.SetBoneMatrix(2, AnimationRig::Key(0, 2, 0));
    entity.SampleBonePoint(0.5f, a, b);
    EXPECT_EQ(a.y, 1.0f);
    EXPECT_EQ(b.y, 2.0f); // bone 99 clamped to the last bone
    // This call applies the world matrix: (0, 1, 0) moved by (5, 6, 7) is (5, 7, 7).
    // SampleBonePoint above gave bone 1's y as a bare 1.
    entity.GetBoneSegmentWorldPoint(0, a, b);
    EXPECT_EQ(a, D3DXVECTOR3(5.0f, 7.0f, 7.0f));
    EXPECT_EQ(entity.GetBoneSegmentCount(), 1);
}
} // namespace
