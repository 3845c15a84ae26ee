#include "render/device/media/FrameTime.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace
{
// Both floats in one word, so that a reader never pairs a new time with an old factor.
std::atomic<uint64_t> g_frameTime{static_cast<uint64_t>(std::bit_cast<uint32_t>(1.0f)) << 32};
} // namespace

void PublishGraphicsFrameTime(float milliseconds, float factor)
{
    const uint64_t packed = static_cast<uint64_t>(std::bit_cast<uint32_t>(factor)) << 32 |
                            std::bit_cast<uint32_t>(milliseconds);
    g_frameTime.store(packed, std::memory_order_release);
}

float GetFrameTimeMs()
{
    const uint64_t packed = g_frameTime.load(std::memory_order_acquire);
    const float milliseconds = std::bit_cast<float>(static_cast<uint32_t>(packed));
    const float factor = std::bit_cast<float>(static_cast<uint32_t>(packed >> 32));
    return milliseconds * factor;
}
