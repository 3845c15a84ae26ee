// The samplers of both owners of baked animation data, the bone-matrix set
// and the texture pool, over the 3-bone, 2-clip rig.
#include "foundation/C2Archive.h"
#include "render/models/BoneMatrixTextures.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/S2ModelInstance.h"
#include "render/models/animation/C2AnimationSet.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/render/models/AnimationRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The key a matrix names: its translation (clip, frame, bone).
void ExpectKey(const D3DXMATRIX& m, float clip, float frame, float bone, const char* what)
{
    EXPECT_NEAR(m._41, clip, 1e-3f) << what;
    EXPECT_NEAR(m._42, frame, 1e-3f) << what;
    EXPECT_NEAR(m._43, bone, 1e-3f) << what;
    EXPECT_NEAR(m._11, 1.0f, 1e-3f) << what;
    // The fourth column is not among the twelve values a bone stores, so whoever reads a key has
    // to fill in _44 itself. That is why it is compared exactly, while the stored values get a
    // tolerance for halves and blending.
    EXPECT_EQ(m._44, 1.0f) << what;
}

// The helper reads the set's own matrix block rather than a copy. Each caller here keeps the set
// in a local declared before the helper, so the block outlives it.
std::unique_ptr<C2AnimHelper> RigHelper(const C2AnimationSet& set, int32_t outputBones)
{
    return std::unique_ptr<C2AnimHelper>(C2AnimHelper::Load(&set, AnimationRig::Frames(), outputBones));
}
} // namespace

// The helper's nearest frame is trunc((time mod length) / length x frame count), held to at most
// frame count - 2. At 250 ms that is 0.25 x 4 = 1, where counting the three spans instead would
// give 0; 1499 wraps to 499, and trunc(1.996) = 1.
TEST(AnimationSampling, NearestFrameIsClampedBelowTheLastAndWrapsAtTheLength)
{
    for (bool half : {false, true})
    {
        auto set = AnimationRig::Build(half);
        auto helper = RigHelper(*set, 3);
        ASSERT_NE(helper, nullptr);
        struct Case
        {
            uint32_t time;
            float frame;
        } cases[] = {{0, 0}, {250, 1}, {999, 2} /* trunc(3.996) = 3, clamped to 2 */, {1000, 0}, {1499, 1}};
        for (const Case& c : cases)
            ExpectKey(*helper->SampleSkeletalAnimation(1, 0, c.time, -1, 0, 0.0f), 0, c.frame, 1,
                      half ? "half" : "float");
    }
}

TEST(AnimationSampling, TheBlendClipIsBlendedInOnlyAboveAThousandth)
{
    auto set = AnimationRig::Build(false);
    auto helper = RigHelper(*set, 3);
    ExpectKey(*helper->SampleSkeletalAnimation(1, 0, 0, 1, 0, 0.001f), 0, 0, 1, "0.001 does not blend");
    // Copied by value, because the sampler returns a pointer and the next call may hand back the
    // same storage.
    const D3DXMATRIX blended = *helper->SampleSkeletalAnimation(1, 0, 0, 1, 0, 0.0011f);
    EXPECT_NEAR(blended._41, 0.0011f, 1e-5f) << "towards clip 1 by 0.0011";
    const D3DXMATRIX half = *helper->SampleSkeletalAnimation(2, 0, 0, 1, 1000, 0.5f);
    // Blend clip 1 at 1000 of 2000 ms: trunc(0.5 x 3) = frame 1.
    EXPECT_NEAR(half._41, 0.5f, 1e-4f);
    // Bone 2 gives (0, 0, 2) in clip 0 and (1, 1, 2) in clip 1, and half of each is (0.5, 0.5, 2).
    // A blend frame counted over four frames would be 2 and make this 1.0, so the check also pins
    // the blend clip's factor of frame count - 1.
    EXPECT_NEAR(half._42, 0.5f, 1e-4f);
    EXPECT_NEAR(half._43, 2.0f, 1e-4f);
}

// Interpolation divides the length by the spans between frames, not by the frames: position = time
// / length x 3 for four frames. So 999 ms gives 2.997, between frames 2 and 3, and the last key is
// approached here although the helper's nearest sampler stops at frame 2.
TEST(AnimationSampling, InterpolationRunsBetweenTheFramesAroundTheTime)
{
    for (bool half : {false, true})
    {
        auto set = AnimationRig::Build(half);
        auto helper = RigHelper(*set, 3);
        // t 500 of 1000: 1.5 spans of 333.3 ms: halfway between frames 1 and 2.
        ExpectKey(*helper->SampleAnimationFrame(1, 0, 500), 0, 1.5f, 1, "helper");
        ExpectKey(*set->SampleBoneInterpolated(1, 0, 500), 0, 1.5f, 1, "set");
        // Near the end it runs from frame 2 towards frame 3.
        EXPECT_GT(helper->SampleAnimationFrame(0, 0, 999)->_42, 2.9f);
    }
}

TEST(AnimationSampling, TheSetsNearestFrameReachesTheLastWhateverTheBlend)
{
    // The set's own nearest sampler has no clamp to the frame before the last: at 999 of 1000 ms
    // it takes trunc(3.996) = 3, where the helper takes 2.
    auto set = AnimationRig::Build(true);
    ExpectKey(*set->SampleBone(2, 0, 999, -1, 0, 0.0f), 0, 3, 2, "no blend");
    ExpectKey(*set->SampleBone(2, 0, 999, 1, 1500, 0.9f), 0, 3, 2, "blend arguments ignored");
    // Time 1000 of clip 1's 2000 ms is trunc(0.5 x 4) = frame 2. A full weight towards clip 0
    // would turn the first component into 0 if the blend were applied.
    ExpectKey(*set->SampleBone(2, 1, 1000, 0, 0, 1.0f), 1, 2, 2, "clip 1");
}

TEST(AnimationSampling, BoneMatricesFillTheOutputSkeletonWithIdentityPastTheClipsBones)
{
    auto set = AnimationRig::Build(true);
    auto helper = RigHelper(*set, 5);
    D3DXMATRIX post;
    D3DXMatrixScaling(&post, 2.0f, 2.0f, 2.0f);
    // The caller owns the returned set. ReleaseBoneMatrixSet is the deleter because it also gives
    // back a pool index when the set holds one.
    std::unique_ptr<S2BoneMatrixSet, void (*)(S2BoneMatrixSet*)> bones(
        helper->SampleBoneMatrices(0, 999, -1, 0, 0.0f, &post), ReleaseBoneMatrixSet);
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->nCount, 5);
    // The source block holds halves, but the sampled matrices come out as floats. No pool index or
    // texture is attached until an upload asks for one.
    EXPECT_EQ(bones->bHalf, 0);
    EXPECT_EQ(bones->nPoolIndex, -1);
    EXPECT_EQ(bones->pTexture, nullptr);
    for (int32_t i = 0; i < 5; ++i)
    {
        D3DXMATRIX m;
        GetMatrixFromArray(reinterpret_cast<const float*>(bones->pMatrices), static_cast<uint32_t>(i), &m);
        EXPECT_NEAR(m._11, 2.0f, 1e-3f) << i;
        // Frame 3 (no clamp) for the clip's bones, times the post-matrix; identity x post past them.
        EXPECT_NEAR(m._42, i < 3 ? 6.0f : 0.0f, 1e-3f) << i;
        EXPECT_NEAR(m._43, i < 3 ? 2.0f * static_cast<float>(i) : 0.0f, 1e-3f) << i;
    }
    // The rig has clips 0 and 1, so -1 and 2 lie just outside either end. The result is null
    // instead of a set filled with identities.
    EXPECT_EQ(helper->SampleBoneMatrices(-1, 0, -1, 0, 0.0f, nullptr), nullptr);
    EXPECT_EQ(helper->SampleBoneMatrices(2, 0, -1, 0, 0.0f, nullptr), nullptr);
    // A weight with a blend clip outside the set blends nothing.
    std::unique_ptr<S2BoneMatrixSet, void (*)(S2BoneMatrixSet*)> unblended(
        helper->SampleBoneMatrices(0, 0, 7, 0, 0.5f, nullptr), ReleaseBoneMatrixSet);
    D3DXMATRIX first;
    GetMatrixFromArray(reinterpret_cast<const float*>(unblended->pMatrices), 1, &first);
    ExpectKey(first, 0, 0, 1, "unblended");
}

TEST(AnimationSampling, FrameBoxesOfTheHelperReadOneRowFurtherThanTheSets)
{
    auto set = AnimationRig::Build(true);
    auto helper = RigHelper(*set, 3);
    // The helper copies the box into the caller's six floats and reports success, while the set
    // returns a pointer to its own row. In the rig's boxes the first value names the clip and the
    // second the row within it, which shows the row each one read.
    float box[6] = {};
    ASSERT_TRUE(helper->GetFrameBox(1, 0, box));
    EXPECT_EQ(box[0], 1.0f);
    EXPECT_EQ(box[1], 1.0f) << "row base + 1";
    EXPECT_EQ(box[5], 3.0f);
    const float* own = set->GetFrameBox(1, 0);
    EXPECT_EQ(own[0], 1.0f);
    EXPECT_EQ(own[1], 0.0f) << "row base";
    // At 1999 of 2000 ms the frame is trunc(3.998) = 3, so the set's box lookup reaches the last
    // row, as its nearest sampler does.
    EXPECT_EQ(set->GetFrameBox(1, 1999)[1], 3.0f);
}

TEST(AnimationSampling, AClipOutsideTheSetLeavesEveryResultAlone)
{
    auto set = AnimationRig::Build(true);
    auto helper = RigHelper(*set, 3);
    // The reference is clip 1 at 500 of 2000 ms, frame trunc(0.25 x 4) = 1, key (1, 1, 1). It is
    // copied so that later results are compared with a snapshot and not with themselves.
    const D3DXMATRIX before = *helper->SampleSkeletalAnimation(1, 1, 500, -1, 0, 0.0f);
    for (int32_t clip : {2, -1, 1000})
    {
        // A refused clip still yields a readable matrix: the pointer returned shows the previous
        // sample unchanged, so callers get no null to test for.
        EXPECT_EQ(std::memcmp(helper->SampleSkeletalAnimation(1, clip, 0, -1, 0, 0.0f), &before, sizeof before), 0);
        // A bad blend clip is not read either.
        EXPECT_EQ(std::memcmp(helper->SampleSkeletalAnimation(1, 1, 500, clip, 0, 1.0f), &before, sizeof before),
                  0);
        // The sevens show that a refused lookup does not write to the caller's box.
        float box[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(helper->GetFrameBox(clip, 0, box));
        EXPECT_EQ(box[0], 7.0f);
        // Unlike the helper, the set answers a bad clip with a default box from 0 to 10.
        const float* defaultBox = set->GetFrameBox(clip, 0);
        EXPECT_EQ(defaultBox[0], 0.0f);
        EXPECT_EQ(defaultBox[3], 10.0f);
        EXPECT_EQ(defaultBox[5], 10.0f);
        // The row pointer starts out non-null, so finding null afterwards proves that the call
        // cleared it. The other outputs may be null.
        const uint8_t* row = reinterpret_cast<const uint8_t*>(&before);
        set->GetFrameRows(clip, 0, &row, nullptr, nullptr, true, nullptr);
        EXPECT_EQ(row, nullptr);
    }
    // Bones outside the skeleton, too.
    const D3DXMATRIX last = *set->SampleBone(0, 0, 0, -1, 0, 0.0f);
    // Time 500 would select another frame than the sample at 0 did, so equal bytes mean that bones
    // 3 and -1 were not sampled.
    EXPECT_EQ(std::memcmp(set->SampleBone(3, 0, 500, -1, 0, 0.0f), &last, sizeof last), 0);
    EXPECT_EQ(std::memcmp(set->SampleBone(-1, 0, 500, -1, 0, 0.0f), &last, sizeof last), 0);
}

TEST(AnimationSampling, FrameRowsPointIntoTheBlock)
{
    auto set = AnimationRig::Build(true);
    const uint8_t* row = nullptr;
    const uint8_t* next = nullptr;
    float fraction = -1.0f;
    uint8_t crossfade = 7;
    struct Case
    {
        uint32_t time;
        bool whole;
        uint32_t frame;
        uint32_t nextFrame;
        float fraction;
    } cases[] = {
        {999, true, 3, 0, 0.996f},  // trunc(0.999 x 4); next wraps to 0; step 250
        {500, true, 2, 3, 0.0f},    // trunc(0.5 x 4)
        {500, false, 1, 2, 0.5f},   // trunc(0.5 x 3); step 333.3
        {999, false, 2, 3, 0.997f}, // trunc(0.999 x 3)
    };
    for (const Case& c : cases)
    {
        // The table is written for a length of 1000 ms and clip 1 lasts 2000, hence the doubling.
        // The fractions stay the same: 1998 ms is 498 into a step of 500, again 0.996.
        set->GetFrameRows(1, c.time * 2, &row, &next, &fraction, c.whole, &crossfade);
        const uint8_t* base = set->GetBoneMatrixBlock();
        const uint32_t firstRow = set->m_entries[1].nFirstRow;
        // A frame takes 9 rows, three for each of the 3 bones, and a half row is 8 bytes. With
        // clip 1 starting at row 36, frame 3 lies at (36 + 27) x 8 = 504 bytes and the wrapped
        // frame 0 at 288.
        EXPECT_EQ(row, base + (firstRow + 9 * c.frame) * 8) << c.time << " " << c.whole;
        EXPECT_EQ(next, base + (firstRow + 9 * c.nextFrame) * 8) << c.time << " " << c.whole;
        EXPECT_NEAR(fraction, c.fraction, 2e-3f) << c.time << " " << c.whole;
        EXPECT_EQ(crossfade, 1);
    }
    // No row output: nothing at all.
    crossfade = 9;
    set->GetFrameRows(0, 0, nullptr, &next, &fraction, true, &crossfade);
    EXPECT_EQ(crossfade, 9);
}

TEST(AnimationSampling, ShortClipsSampleWhatTheyHave)
{
    auto set = AnimationRig::Build(false);
    // With one frame the clamp to frame count - 2 would be -1, so the samplers must fall back to
    // frame 0.
    set->m_entries[1].nFrameCount = 1;
    set->m_entries[0].nLength = 0; // counts as 1 ms
    auto helper = RigHelper(*set, 3);
    ExpectKey(*helper->SampleSkeletalAnimation(2, 1, 1234, -1, 0, 0.0f), 1, 0, 2, "one frame, nearest");
    ExpectKey(*helper->SampleAnimationFrame(2, 1, 1234), 1, 0, 2, "one frame, interpolated");
    ExpectKey(*set->SampleBone(2, 1, 1234, -1, 0, 0.0f), 1, 0, 2, "one frame, set");
    // A length of 1 keeps the wrap from dividing by zero: 5 mod 1 = 0, which selects frame 0.
    ExpectKey(*helper->SampleAnimationFrame(0, 0, 5), 0, 0, 0, "length 0");
    const D3DXMATRIX before = *helper->SampleAnimationFrame(0, 0, 5);
    set->m_entries[1].nFrameCount = 0;
    // A clip without frames has no row to read, so the sampler must return before it touches the
    // block.
    auto empty = RigHelper(*set, 3);
    EXPECT_EQ(std::memcmp(empty->SampleAnimationFrame(0, 1, 5), &before, sizeof before), 0) << "no frames";
}

TEST(AnimationSampling, KeysAreReadAndWrittenInTheSetsForm)
{
    auto set = AnimationRig::Build(true);
    // Arguments are bone, clip and frame. A frame index is clamped into the clip here, not wrapped
    // as a time is.
    ExpectKey(*set->GetKeyMatrix(1, 1, 99), 1, 3, 1, "frame clamped to the last");
    ExpectKey(*set->GetKeyMatrix(1, 1, -4), 1, 0, 1, "frame clamped to 0");
    ASSERT_NE(set->GetFrameBoxTable(), nullptr);
    set->SetKeyMatrix(1, 1, 2, AnimationRig::Key(5, 6, 7));
    ExpectKey(*set->GetKeyMatrix(1, 1, 2), 5, 6, 7, "stored as halves");
    EXPECT_EQ(set->GetFrameBoxTable(), nullptr) << "boxes dropped";
    // Row 36 + 18 = 54 is frame 2 of clip 1, the key just written. If the second row were mixed in
    // at 0.7, the first component would fall from 5 to 1.5.
    ExpectKey(*set->SampleBonePair(1, set->m_entries[1].nFirstRow + 18, 0, 0.7f), 5, 6, 7, "row 1 only");
}

TEST(BoneMatrixSet, TheHalfFlagIsStoredFrom377)
{
    for (uint32_t version : {376u, 377u})
    {
        S2BoneMatrixSet set;
        set.nCount = 2;
        set.bHalf = 1;
        // A half bone takes 24 bytes, so two take 48. The buffer is allocated and deleted by the
        // test, for the stored set and the loaded one alike.
        set.pMatrices = new uint8_t[2 * S2BoneMatrixSet::kHalfBoneBytes];
        for (uint32_t i = 0; i < 2 * S2BoneMatrixSet::kHalfBoneBytes; ++i)
            set.pMatrices[i] = static_cast<uint8_t>(i);
        C2Archive out;
        out.SetVersion(version);
        set.Serialize(out);
        // The count takes 4 bytes and the matrices 48; from 377 one flag byte sits between them.
        // That byte also moves the matrices from offset 4 to 5 in the comparison below.
        EXPECT_EQ(out.GetSize(), version == 376 ? 4u + 48u : 4u + 1u + 48u);
        delete[] set.pMatrices;

        C2Archive in;
        const std::vector<uint8_t> bytes = ArchiveBytes(out);
        // The archive reads from the bytes it is given, then needs rewinding for loading. The
        // version is set before Serialize, which decides by it whether to expect the flag.
        in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        in.RewindForLoad();
        in.SetVersion(version);
        S2BoneMatrixSet loaded;
        loaded.bHalf = 1; // kept at 376, where the flag is not stored
        ASSERT_TRUE(loaded.Serialize(in)) << version;
        EXPECT_EQ(loaded.nCount, 2);
        EXPECT_EQ(loaded.bHalf, 1);
        EXPECT_EQ(std::memcmp(loaded.pMatrices, bytes.data() + (version == 376 ? 4 : 5), 48), 0);
        delete[] loaded.pMatrices;
    }
    // A count the bytes cannot hold is refused before anything is allocated.
    C2Archive cut;
    cut.WriteInt32(1000000);
    cut.WriteInt8(uint8_t{0});
    cut.RewindForLoad();
    S2BoneMatrixSet refused;
    EXPECT_FALSE(refused.Serialize(cut));
    EXPECT_EQ(refused.nCount, 0);
    EXPECT_EQ(refused.pMatrices, nullptr);
}

TEST(BoneMatrixTexturePool, TheTopIsTakenFirstAndAnIndexIsNeverStackedTwice)
{
    // The pool is global state, so the test starts from a full one and restores it at the end for
    // whatever runs next.
    ResetBoneMatrixTexturePool();
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), BONE_MATRIX_TEXTURE_COUNT);
    int32_t first = -1;
    int32_t second = -1;
    ASSERT_NE(TakeBoneMatrixTexture(&first), nullptr);
    ASSERT_NE(TakeBoneMatrixTexture(&second), nullptr);
    EXPECT_EQ(first, 999);
    EXPECT_EQ(second, 998);
    ReleaseBoneMatrixTexture(first);
    ReleaseBoneMatrixTexture(first); // freed twice: on the stack once
    // Indices outside the pool are ignored. Of the two textures taken only the first has come
    // back, so the free count is one below full.
    ReleaseBoneMatrixTexture(-1);
    ReleaseBoneMatrixTexture(1000);
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), BONE_MATRIX_TEXTURE_COUNT - 1);
    EXPECT_FALSE(IsBoneMatrixTextureFree(second));
    int32_t again = -1;
    TakeBoneMatrixTexture(&again);
    EXPECT_EQ(again, first);
    int32_t next = -1;
    TakeBoneMatrixTexture(&next);
    // The second index is still held, so this call has to go deeper into the stack. Had the double
    // release stacked the first index twice, two owners would now share one texture.
    EXPECT_NE(next, first) << "the index freed twice is handed out once";

    // A set with pool index -1 gives nothing back.
    const int32_t free = GetBoneMatrixTextureFreeCount();
    ReleaseBoneMatrixSet(new S2BoneMatrixSet());
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), free);
    auto* held = new S2BoneMatrixSet();
    held->nPoolIndex = next;
    ReleaseBoneMatrixSet(held);
    // Releasing a set returns the index it carries, which is how a sampled set's texture gets back
    // to the pool.
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), free + 1);

    ReleaseBoneMatrixTextures();
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), 0);
    int32_t none = 5;
    EXPECT_EQ(TakeBoneMatrixTexture(&none), nullptr);
    // A failed take returns null and leaves the caller's index as it was.
    EXPECT_EQ(none, 5);
    // An upload with an empty stack leaves the set without a texture or index.
    S2BoneMatrixSet set;
    set.UploadToTexture(nullptr);
    EXPECT_EQ(set.nPoolIndex, -1);
    EXPECT_EQ(set.nTextureWidth, 0);
    ResetBoneMatrixTexturePool();
}

TEST(AnimHelper, LoadCopiesTheTreeAndFindsTheBodyPartBones)
{
    auto set = AnimationRig::Build(true);
    S2BoneBodyPart pair;
    pair.sBoneName = u"Model::head";
    pair.eBodyPart = BODYPART_CUSTOM3;
    set->m_aBoneBodyParts.Add(pair);
    S2MeshGroupFrame frames = AnimationRig::Frames();
    // A later frame wins a body part: a second head below the sword.
    S2MeshGroupFrame secondHead;
    secondHead.m_sName = u"Model::Bip01 Head";
    secondHead.m_nBone = 2;
    // The new frame hangs below the sword, so the walk down the tree reaches it after the first
    // head. Each match overwrites the part's entry, and the head moves from bone 1 to bone 2.
    frames.m_aChildren[0].m_aChildren[0].m_aChildren.Add(secondHead);
    std::unique_ptr<C2AnimHelper> helper(C2AnimHelper::Load(set.get(), frames, 4));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->m_nAnimationKey, reinterpret_cast<uintptr_t>(set.get()));
    EXPECT_EQ(helper->m_nOutputBoneCount, 4);
    EXPECT_EQ(helper->m_pBoneMatrixBlock, set->GetBoneMatrixBlock()) << "shared, not copied";
    EXPECT_EQ(helper->GetAnimationCount(), 2);
    EXPECT_EQ(helper->GetRootFrame().m_aChildren[0].m_sName, C2String(u"Model::head"));
    frames.m_aChildren[0].m_sName = u"changed";
    EXPECT_EQ(helper->GetRootFrame().m_aChildren[0].m_sName, C2String(u"Model::head")) << "a deep copy";
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_PELVIS), 0);
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_HEAD), 2) << "the later frame";
    // The configured pair names Model::head, which is bone 1. It adds a body part to that bone
    // besides the one its name implies.
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_CUSTOM3), 1) << "the configured pair";
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_RIGHTWEAPON), 2);
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_JAW), -1);
    // 17 is the value for no body part, so it has no bone and must not be used as an index.
    EXPECT_EQ(helper->GetBodyPartBone(17), -1);
    EXPECT_EQ(C2AnimHelper::Load(nullptr, frames, 4), nullptr);
}
