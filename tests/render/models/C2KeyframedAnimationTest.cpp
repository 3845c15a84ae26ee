// The keyframed copy of one animation: built from the frame tree and the set,
// bones of constant motion folded into their children, written back.
#include "render/models/animation/C2KeyframedAnimation.h"

#include "tests/render/models/AnimationRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

bool IsIdentity(const D3DXMATRIX& m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return std::memcmp(&m, &identity, sizeof(m)) == 0;
}

// The rig's chain pelvis (bone 0) > head (1) > sword (2), with the pelvis at rest (its keys equal its local
// matrix, the identity) and the keys of head and sword in clip 0 given per frame.
class C2KeyframedAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set = AnimationRig::Build(false, false);
        tree = AnimationRig::Frames();
        for (uint32_t f = 0; f < AnimationRig::kFrames; ++f)
            for (int32_t clip = 0; clip < 2; ++clip)
                set->SetKeyMatrix(0, clip, static_cast<int32_t>(f), Translation(0, 0, 0));
    }
    void SetKeys(int32_t bone, D3DXMATRIX (*key)(float frame))
    {
        for (uint32_t f = 0; f < AnimationRig::kFrames; ++f)
            set->SetKeyMatrix(bone, 0, static_cast<int32_t>(f), key(static_cast<float>(f)));
    }
    D3DXMATRIX Key(int32_t bone, int32_t frame) const { return *set->GetKeyMatrix(bone, 0, frame); }

    std::unique_ptr<C2AnimationSet> set;
    S2MeshGroupFrame tree;
    C2KeyframedAnimation keyframes;
};

TEST_F(C2KeyframedAnimationTest, BuildThenApplyChangesNothing)
{
    ASSERT_TRUE(keyframes.Build(tree, *set, 1));
    EXPECT_EQ(keyframes.GetRoot().m_nKeyCount, 4);
    ASSERT_EQ(keyframes.GetRoot().m_aChildren.GetCount(), 1);
    EXPECT_EQ(keyframes.GetRoot().m_aChildren[0].m_nBone, 1);
    EXPECT_TRUE(keyframes.GetRoot().m_aChildren[0].m_sName == C2String(u"Model::head"));
    D3DXMATRIX before[3][4];
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t f = 0; f < 4; ++f)
            before[b][f] = *set->GetKeyMatrix(b, 1, f);
    const S2MeshGroupFrame copy = tree;
    keyframes.Apply(tree, *set, 1);
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t f = 0; f < 4; ++f)
            ExpectNear(*set->GetKeyMatrix(b, 1, f), before[b][f], 1e-5f, "key");
    ExpectNear(tree.m_aChildren[0].m_aChildren[0].m_matLocal, copy.m_aChildren[0].m_aChildren[0].m_matLocal, 1e-5f,
               "local");

    // An animation the set does not hold builds nothing.
    EXPECT_FALSE(keyframes.Build(tree, *set, 2));
    EXPECT_EQ(keyframes.GetRoot().m_nKeyCount, 0);
    EXPECT_EQ(keyframes.GetRoot().m_aChildren.GetCount(), 0);
}

// The head moves; the sword keeps one place relative to it: the head stays, the sword is folded.
TEST_F(C2KeyframedAnimationTest, AMovingBoneStaysAndItsChildrenAreStillExamined)
{
    SetKeys(1, [](float f) { return Translation(0, f, 1); });
    SetKeys(2, [](float f) { return Translation(2, f + 3, 5); });
    ASSERT_TRUE(keyframes.Build(tree, *set, 0));
    keyframes.Optimize();
    const SKeyframedAnimFrame& head = keyframes.GetRoot().m_aChildren[0];
    const SKeyframedAnimFrame& sword = head.m_aChildren[0];
    for (int32_t k = 0; k < 4; ++k)
        ExpectNear(head.m_pRelative[k], Translation(0, static_cast<float>(k), 1), 0.0f, "head");
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(IsIdentity(sword.m_pRelative[k])) << k;
    EXPECT_TRUE(IsIdentity(sword.m_matLocal));
}

// A bone of constant motion is folded into its children: their model-space keys stay, the folded bone
// takes its parent's. The pelvis (no parent: its relative keys are its local matrix) is always folded.
TEST_F(C2KeyframedAnimationTest, AConstantBoneFoldsIntoItsChildren)
{
    SetKeys(1, [](float) { return Translation(7, 0, 0); });
    SetKeys(2, [](float f) { return Translation(1, 2 * f, 3); });
    D3DXMATRIX swordBefore[4];
    for (int32_t f = 0; f < 4; ++f)
        swordBefore[f] = Key(2, f);
    const D3DXMATRIX swordLocal = tree.m_aChildren[0].m_aChildren[0].m_matLocal;
    ASSERT_TRUE(keyframes.Build(tree, *set, 0));
    keyframes.Optimize();
    const SKeyframedAnimFrame& head = keyframes.GetRoot().m_aChildren[0];
    EXPECT_TRUE(IsIdentity(head.m_matLocal));
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(IsIdentity(head.m_pRelative[k])) << k;
    D3DXMATRIX expectedLocal;
    D3DXMATRIX seven = Translation(7, 0, 0);
    D3DXMatrixMultiply(&expectedLocal, &swordLocal, &seven);
    ExpectNear(head.m_aChildren[0].m_matLocal, expectedLocal, 1e-6f, "sword local");

    keyframes.Apply(tree, *set, 0);
    for (int32_t f = 0; f < 4; ++f)
    {
        ExpectNear(Key(2, f), swordBefore[f], 1e-4f, "sword");
        ExpectNear(Key(1, f), Key(0, f), 1e-4f, "head takes the pelvis's keys");
    }
    ExpectNear(tree.m_aChildren[0].m_aChildren[0].m_matLocal, expectedLocal, 1e-6f, "tree local");
}

TEST_F(C2KeyframedAnimationTest, ABoneWithOneKeyIsFolded)
{
    SetKeys(1, [](float f) { return Translation(0, f, 1); });
    set->m_entries[0].nFrameCount = 1;
    ASSERT_TRUE(keyframes.Build(tree, *set, 0));
    EXPECT_EQ(keyframes.GetRoot().m_nKeyCount, 1);
    keyframes.Optimize();
    const SKeyframedAnimFrame& head = keyframes.GetRoot().m_aChildren[0];
    EXPECT_TRUE(IsIdentity(head.m_pRelative[0]));
    // Copies are deep.
    SKeyframedAnimFrame copy = head;
    ASSERT_NE(copy.m_pRelative, head.m_pRelative);
    ASSERT_EQ(copy.m_aChildren.GetCount(), 1);
    EXPECT_NE(copy.m_aChildren[0].m_pAbsolute, head.m_aChildren[0].m_pAbsolute);
    keyframes.Reset();
    EXPECT_EQ(keyframes.GetRoot().m_nBone, -1);
    EXPECT_EQ(keyframes.GetRoot().m_aChildren.GetCount(), 0);
}
} // namespace
