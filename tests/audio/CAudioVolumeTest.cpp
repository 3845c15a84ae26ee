/*
 * Replays tables of SetTarget and Advance calls on a fresh CAudioVolume, which starts at 1, and
 * checks the volume and the fading flag after each call.
 */
#include "audio/CAudioVolume.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SStep
{
    bool bSetTarget; // else Advance
    float fValue;
    uint32_t nMs;
    // The volume right after this step; starting a timed fade leaves it where it was.
    float fExpected;
    bool bFading;
};

struct SCase
{
    const char* szName;
    std::vector<SStep> steps;
};

TEST(CAudioVolumeTest, FadesLinearlyInWholeMilliseconds)
{
    // In the third case the first fade is halfway, at 0.5, when the second begins. Half of the way
    // from 0.5 to 1 is 0.75; a fade that began at the old start of 1 would show 1.
    const SCase cases[] = {
        {"fade to silence",
         {{true, 0.0f, 1000, 1.0f, true},
          {false, 0, 250, 0.75f, true},
          {false, 0, 250, 0.5f, true},
          {false, 0, 250, 0.25f, true},
          {false, 0, 250, 0.0f, false},
          {false, 0, 250, 0.0f, false}}},
        {"a length of 0 jumps", {{true, 0.5f, 0, 0.5f, false}}},
        {"a new fade starts where the volume stands",
         {{true, 0.0f, 1000, 1.0f, true}, {false, 0, 500, 0.5f, true}, {true, 1.0f, 1000, 0.5f, true},
          {false, 0, 500, 0.75f, true}}},
        {"an advance past the end stops at the target", {{true, 0.2f, 100, 1.0f, true}, {false, 0, 5000, 0.2f, false}}},
    };
    for (const SCase& c : cases)
    {
        CAudioVolume volume;
        int step = 0;
        for (const SStep& s : c.steps)
        {
            if (s.bSetTarget)
                volume.SetTarget(s.fValue, s.nMs);
            else
                volume.Advance(s.nMs);
            EXPECT_FLOAT_EQ(volume.Get(), s.fExpected) << c.szName << ", step " << step;
            EXPECT_EQ(volume.IsFading(), s.bFading) << c.szName << ", step " << step;
            ++step;
        }
    }
}

TEST(CAudioVolumeTest, JumpSetsStartToo)
{
    // With a length of 0 there is nothing to interpolate, so start and target must coincide.
    CAudioVolume volume;
    volume.SetTarget(0.5f, 0);
    EXPECT_FLOAT_EQ(volume.GetStart(), 0.5f);
    EXPECT_FLOAT_EQ(volume.GetTarget(), 0.5f);
}
} // namespace
