#pragma once
// Archive versions of the level file's own layout.
#include <cstdint>

namespace LevelFileVersion
{
constexpr uint32_t kEffects = 55;         // the effects section, without a presence byte
constexpr uint32_t kEffectsPresence = 56; // a presence byte before the effects section
} // namespace LevelFileVersion
