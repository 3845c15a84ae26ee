// The hardware probe's figures: the score of a measured GPU time and the
// video memory size from the surface totals and the physical memory.
#include "render/device/HardwareProbe.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr uint64_t kGiB = 1ull << 30;

TEST(HardwareProbe, ScoresFallWithTheSixthPowerOfTheTime)
{
    struct Case
    {
        uint32_t milliseconds;
        int32_t score;
    };
    const Case cases[] = {{0, 100},   {100, 81}, {300, 53}, {500, 33},       {1000, 8},
                          {1500, 1},  {2000, 0}, {3000, 0}, {5000, 0},       {0xFFFFFFFFu, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetProbeScore(c.milliseconds), c.score) << c.milliseconds << " ms";
}

TEST(HardwareProbe, VideoMemoryIsTheSmallestTotalWithinAThirdOfThePhysicalMemory)
{
    struct Case
    {
        uint64_t totals[3];
        uint64_t physical;
        uint32_t mebibytes;
    };
    const Case cases[] = {
        {{0, 2 * kGiB, 1 * kGiB}, 64 * kGiB, 1024},
        {{2 * kGiB, 2 * kGiB, 2 * kGiB}, 16 * kGiB, 2048},
        {{2 * kGiB, 2 * kGiB, 2 * kGiB}, 3 * kGiB, 1024},
        // Unknown (or all 0): only the physical bound, which cannot pass 4095 MiB.
        {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 12 * kGiB, 4095},
        {{0, 0, 0}, 12 * kGiB, 4095},
        {{0, 0, 0}, 6 * kGiB, 2048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineVideoMemorySize(c.totals, c.physical) >> 20, c.mebibytes)
            << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " / " << c.physical;
}

TEST(HardwareProbe, TheMachineReportsProcessorsAndMemory)
{
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_GT(platform::GetTotalPhysicalMemory(), 0u);
    EXPECT_EQ(static_cast<uint64_t>(GetVideoMemorySize()),
              std::min<uint64_t>(0xFFFFFFFFu, platform::GetTotalPhysicalMemory() / 3));
}
} // namespace
