/*
 * Checks speaker gains and 3D pan values against tables of expected numbers. Each row feeds its
 * inputs to one function, and the result is compared entry by entry within a small tolerance. The
 * matrix functions fill a vector and report a refusal by returning false.
 */
#include "audio/AudioSpeakerMatrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SMatrixCase
{
    uint32_t nSources;
    uint32_t nOutputs;
    uint32_t nMask;
    float fLeft;
    float fRight;
    std::vector<float> expected; // output by output, sources within an output
};

TEST(AudioSpeakerMatrixTest, SoundLevelsByMaskAndCount)
{
    // Expected gains are squares. One source at 0.5 and 1 gives 0.25 and 1 on two outputs, and
    // 0.75 * 0.75 = 0.5625 on the single output of mask 0x4, from the mean of both sides. 0.2601
    // is 0.51 squared and 0.5041 is 0.71 squared. The two masks with 8 outputs swap the last two
    // pairs. Three or six sources give zeros and still return true.
    const SMatrixCase cases[] = {
        {1, 2, 0x3, 0.5f, 1.0f, {0.25f, 1.0f}},
        {1, 1, 0x4, 0.5f, 1.0f, {0.5625f}},
        {2, 1, 0x4, 0.5f, 1.0f, {0.0625f, 0.25f}},
        {1, 6, 0x3F, 1.0f, 1.0f, {1.0f, 1.0f, 0.2601f, 0.0f, 0.5041f, 0.5041f}},
        {2, 6, 0x3F, 1.0f, 1.0f,
         {1.0f, 0.0f, 0.0f, 1.0f, 0.065025f, 0.065025f, 0.0f, 0.0f, 0.5041f, 0.0f, 0.0f, 0.5041f}},
        {1, 8, 0x63F, 1.0f, 0.5f, {1.0f, 0.25f, 0.14630625f, 0.0f, 0.5041f, 0.126025f, 0.2601f, 0.065025f}},
        {1, 8, 0xFF, 1.0f, 0.5f, {1.0f, 0.25f, 0.14630625f, 0.0f, 0.2601f, 0.065025f, 0.5041f, 0.126025f}},
        {1, 5, 0x3F, 1.0f, 1.0f, {1.0f, 1.0f, 0.2601f, 0.0f, 0.5041f}}, // fewer outputs than the mask: by count
        {1, 3, 0x7, 1.0f, 1.0f, {1.0f, 1.0f, 0.2601f}},                  // unknown mask: by count
        {1, 1, 0x3, 0.5f, 1.0f, {0.25f}},                                // by count, one output: the left gain
        {1, 3, 0xB, 1.0f, 1.0f, {1.0f, 1.0f, 0.0f}},
        {1, 4, 0x33, 1.0f, 0.0f, {1.0f, 0.0f, 0.5041f, 0.0f}},
        {3, 2, 0x3, 1.0f, 1.0f, {0, 0, 0, 0, 0, 0}},
        {6, 6, 0x3F, 1.0f, 1.0f, std::vector<float>(36, 0.0f)},
    };
    for (const SMatrixCase& c : cases)
    {
        std::vector<float> matrix;
        ASSERT_TRUE(BuildSoundSpeakerMatrix(c.nSources, c.nOutputs, c.nMask, c.fLeft, c.fRight, matrix))
            << c.nSources << "x" << c.nOutputs << " mask " << c.nMask;
        ASSERT_EQ(matrix.size(), c.expected.size());
        for (size_t i = 0; i < matrix.size(); ++i)
            EXPECT_NEAR(matrix[i], c.expected[i], 1e-6f)
                << c.nSources << "x" << c.nOutputs << " mask " << c.nMask << ", entry " << i;
    }
    // A refused call must leave the vector as it was, which an empty one could not show.
    std::vector<float> untouched = {7.0f};
    EXPECT_FALSE(BuildSoundSpeakerMatrix(0, 2, 0x3, 1.0f, 1.0f, untouched));
    EXPECT_FALSE(BuildSoundSpeakerMatrix(1, 0, 0x3, 1.0f, 1.0f, untouched));
    EXPECT_EQ(untouched, std::vector<float>{7.0f});
}

TEST(AudioSpeakerMatrixTest, MusicLevels)
{
    // The music function takes no mask, so nMask stays 0 and is not read. 0.64 is 0.8 squared.
    const SMatrixCase cases[] = {
        {2, 6, 0, 1.0f, 1.0f, {1, 0, 0, 1, 0, 0, 0, 0, 0.64f, 0, 0, 0.64f}},
        {1, 2, 0, 1.0f, 1.0f, {1, 1}},
        {1, 5, 0, 1.0f, 1.0f, {1, 1, 0, 0, 0.64f}},
        {1, 8, 0, 1.0f, 1.0f, {1, 1, 0, 0, 0.64f, 0.64f, 0, 0}},
    };
    for (const SMatrixCase& c : cases)
    {
        std::vector<float> matrix;
        ASSERT_TRUE(BuildMusicSpeakerMatrix(c.nSources, c.nOutputs, c.fLeft, c.fRight, matrix));
        ASSERT_EQ(matrix.size(), c.expected.size());
        for (size_t i = 0; i < matrix.size(); ++i)
            EXPECT_NEAR(matrix[i], c.expected[i], 1e-6f) << c.nSources << "x" << c.nOutputs << ", entry " << i;
    }
    std::vector<float> none;
    // Three sources are refused here, while the sound function accepts them and fills in zeros.
    EXPECT_FALSE(BuildMusicSpeakerMatrix(3, 2, 1.0f, 1.0f, none));
    EXPECT_TRUE(none.empty());
}

TEST(AudioSpeakerMatrixTest, PanAndFallOffOf3DSounds)
{
    struct SCase
    {
        D3DXVECTOR3 position;
        float fMinimum;
        float fMaximum;
        float fLeft;
        float fRight;
        float fFactor;
    };
    // Only x pans: the side away from the sound loses |x| / 400, so x = 200 gives left 1 - 0.5 =
    // 0.5. Volume falls linearly between the two distances: 1 - (200 - 10) / (5000 - 10) =
    // 0.96192. When both are 100, it is 1 below that distance and 0 from it on.
    const SCase cases[] = {
        {{0, 0, 5}, 10, 5000, 1, 1, 1},
        {{200, 0, 0}, 10, 5000, 0.5f, 1, 0.96192f},
        {{-400, 0, 0}, 10, 5000, 1, 0, 0.92184f},
        {{0, 3000, 4000}, 10, 5000, 1, 1, 0},
        {{150, 0, 0}, 100, 100, 0.625f, 1, 0}, // no division when the distances meet
        {{50, 0, 0}, 100, 100, 0.875f, 1, 1},
        {{100, 0, 0}, 100, 100, 0.75f, 1, 0},
    };
    for (const SCase& c : cases)
    {
        const S3DPan pan = Compute3DPan(c.position, c.fMinimum, c.fMaximum);
        EXPECT_NEAR(pan.fLeft, c.fLeft, 1e-5f) << c.position.x;
        EXPECT_NEAR(pan.fRight, c.fRight, 1e-5f) << c.position.x;
        EXPECT_NEAR(pan.fVolumeFactor, c.fFactor, 1e-5f) << c.position.x << " " << c.position.y;
    }
}

TEST(AudioSpeakerMatrixTest, TheLookAtListenerPutsWestOnTheRight)
{
    // Looking along +y with z up, the left-handed view has its x axis along world -x. World x =
    // -200 therefore becomes +200 for the listener, and the left side drops to 0.5.
    D3DXMATRIX listener;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 1, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&listener, &eye, &at, &up);
    const D3DXVECTOR3 world(-200.0f, 0.0f, 0.0f);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &world, &listener);
    const S3DPan pan = Compute3DPan(p, 10.0f, 5000.0f);
    EXPECT_NEAR(pan.fLeft, 0.5f, 1e-6f);
    EXPECT_NEAR(pan.fRight, 1.0f, 1e-6f);
}
} // namespace
