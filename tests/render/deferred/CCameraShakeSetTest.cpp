// The frame's shake sums that particle systems feed.
#include "render/deferred/CCameraShakeSet.h"

#include <gtest/gtest.h>

TEST(CCameraShakeSet, SumsAmplitudesAveragesSpeedsAndStartsAgainEachFrame)
{
    CCameraShakeSet shakes;
    EXPECT_EQ(shakes.GetSpeedMean(), 1.0f);
    shakes.AddAmplitude(0.5f);
    shakes.AddAmplitude(0.25f);
    shakes.AddSpeed(2.0f);
    shakes.AddSpeed(4.0f);
    EXPECT_FLOAT_EQ(shakes.GetAmplitude(), 0.75f);
    EXPECT_FLOAT_EQ(shakes.GetSpeedMean(), 3.0f);
    EXPECT_EQ(shakes.GetSpeedCount(), 2);
    shakes.Update(16.0f);
    EXPECT_EQ(shakes.GetAmplitude(), 0.0f);
    EXPECT_EQ(shakes.GetSpeedMean(), 1.0f);
    EXPECT_EQ(shakes.GetSpeedCount(), 0);
}
