#pragma once
// Archive versions at which the soldier's stored form changed. Readers compare
// the archive's version (unsigned) against these: if (version >= kVersion...).
#include <cstdint>

namespace soldierform
{
// From here on an unused byte after the command is no longer stored.
inline constexpr uint32_t kVersionDroppedPadByte = 519;
// From here on an unused float after the command is no longer stored.
inline constexpr uint32_t kVersionDroppedPadFloat = 524;
// The moving actor's record replaces the animated actor and component owner
// records at the start, and the old movement values after the command go.
inline constexpr uint32_t kVersionMovingActorRecord = 606;
} // namespace soldierform
