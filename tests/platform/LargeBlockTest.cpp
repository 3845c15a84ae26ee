/*
 * Checks that block sizes round up to whole granules, that a new block is zeroed, and that growing
 * keeps the old bytes and adds zeroed room.
 */
#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(LargeBlock, ZeroFilledAndKeepsItsBytesWhenItGrows)
{
    EXPECT_EQ(platform::LargeBlockBytes(1), platform::kLargeBlockGranularity);
    EXPECT_EQ(platform::LargeBlockBytes(platform::kLargeBlockGranularity + 1), 2 * platform::kLargeBlockGranularity);

    constexpr size_t kFirst = 3u << 20;
    auto* block = static_cast<uint8_t*>(platform::AllocateLargeBlock(kFirst));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[kFirst - 1], 0);
    // One stamp per 4096 bytes; 3 MiB takes 768 of them, the values wrapping to 0 after 255.
    for (size_t i = 0; i < kFirst; i += 4096)
        block[i] = static_cast<uint8_t>(i >> 12);

    constexpr size_t kGrown = 9u << 20;
    auto* grown = static_cast<uint8_t*>(platform::ResizeLargeBlock(block, kFirst, kGrown));
    ASSERT_NE(grown, nullptr);
    size_t mismatches = 0;
    for (size_t i = 0; i < kFirst; i += 4096)
        mismatches += grown[i] != static_cast<uint8_t>(i >> 12);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(grown[kGrown - 1], 0); // the new room is zero-filled and writable
    grown[kGrown - 1] = 5;
    // The grown pointer has replaced block, so it alone is freed, with the new size.
    platform::FreeLargeBlock(grown, kGrown);
}
