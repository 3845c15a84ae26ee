#pragma once
// Archive versions at which the stored forms of regions, obstacles, hiding
// areas, ambient sounds and the level property container changed.
#include <cstdint>

namespace RegionVersion
{
// Level property container.
inline constexpr uint32_t kStoredVectors = 69;      // the five stored vectors
inline constexpr uint32_t kAmbientSounds = 298;     // ambient sound records
inline constexpr uint32_t kCameraFloorHeight = 448; // camera floor height
inline constexpr uint32_t kNoLeadingInt = 469;      // older files start with an unused int32
inline constexpr uint32_t kNoInterimInt = 470;      // older files hold an unused int32 before the vectors
inline constexpr uint32_t kHidingAreas = 475;       // hiding areas
inline constexpr uint32_t kObstacleLists = 488;     // one obstacle list per flag value
inline constexpr uint32_t kViewDirection = 502;     // the default camera's view direction
inline constexpr uint32_t kStrictures = 633;        // point map and strictures

// Polygon region.
inline constexpr uint32_t kInvertedFlag = 482;

// Obstacle.
inline constexpr uint32_t kObstacleName = 520;
inline constexpr uint32_t kSwitchable = 535;
inline constexpr uint32_t kSubRegions = 615;
inline constexpr uint32_t kCoveredPoints = 653;

// Ambient sound.
inline constexpr uint32_t kSoundVolume = 574;
inline constexpr uint32_t kMusicZoneAndIntervals = 626;
inline constexpr uint32_t kSoundHeightOffset = 661;
inline constexpr uint32_t kFirstDelay = 715;
} // namespace RegionVersion
