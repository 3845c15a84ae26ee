#include "render/device/HardwareProbe.h"

#include "platform/SystemInfo.h"
#include "platform/Thread.h"

#include <algorithm>

namespace
{
constexpr uint32_t kProbeTimeLimitMs = 3000;
constexpr uint64_t kVideoMemoryNone = 0xFFFFFFFFu;
} // namespace

int32_t GetProbeScore(uint32_t milliseconds)
{
    const uint32_t t = std::min(milliseconds, kProbeTimeLimitMs);
    // The division is a product with the float nearest to 1/3000, as measured.
    const float ratio = static_cast<float>(kProbeTimeLimitMs - t) * (1.0f / 3000.0f);
    const float squared = ratio * ratio;
    const float score = squared * squared * squared * 100.0f;
    return std::clamp(static_cast<int32_t>(std::clamp(score, 0.0f, 100.0f)), 0, 100);
}

uint32_t CombineVideoMemorySize(const uint64_t (&surfaceTotals)[3], uint64_t physicalMemory)
{
    uint64_t value = kVideoMemoryNone;
    for (uint64_t total : surfaceTotals)
        if (total != 0)
            value = std::min(value, total);
    return static_cast<uint32_t>(std::min(value, physicalMemory / 3));
}

uint32_t GetVideoMemorySize()
{
    // The driver reports one figure for every kind of surface.
    const uint64_t local = platform::GetLocalVideoMemory();
    const uint64_t totals[3] = {local, local, local};
    return CombineVideoMemorySize(totals, platform::GetTotalPhysicalMemory());
}

int32_t GetProcessorCount() { return platform::GetProcessorCount(); }
