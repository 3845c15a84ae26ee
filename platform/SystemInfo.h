#pragma once
// What the machine offers, as the first start's hardware probe reads it.
#include <cstdint>

namespace platform
{

// The video memory answer when the driver gives none.
constexpr uint64_t kVideoMemoryUnknown = 0xFFFFFFFFu;

// The processor count is platform::GetProcessorCount (platform/Thread.h).
// The total physical memory in bytes (0 when the system does not say).
uint64_t GetTotalPhysicalMemory();
// The dedicated local video memory in bytes, as the last OpenGL device's
// driver reported it; kVideoMemoryUnknown while no driver has answered (no
// device made yet, or a driver without a dedicated-memory query).
uint64_t GetLocalVideoMemory();
// Called by the OpenGL back-end with its driver's answer.
void SetLocalVideoMemory(uint64_t bytes);

} // namespace platform
