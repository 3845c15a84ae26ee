#pragma once
// The PC speaker's tone. This platform has no speaker device: the call does nothing.
#include <cstdint>

namespace platform
{
void Beep(uint32_t frequency, uint32_t durationMs);
} // namespace platform
