#pragma once
// Archive versions at which the map description form changed. Readers compare
// the archive's version (unsigned) against these: if (version >= kVersion...).
#include <cstdint>

namespace gamedata
{
inline constexpr uint32_t kVersionPlayerAndSoldierIds = 654; // also the AI gang id
inline constexpr uint32_t kVersionNpcId = 656;
inline constexpr uint32_t kVersionObjectId = 657;
inline constexpr uint32_t kVersionInteractPositionList = 659;
inline constexpr uint32_t kVersionCritterId = 663;
inline constexpr uint32_t kVersionEntrancePointOfNoReturn = 664;
inline constexpr uint32_t kVersionEntranceInteractPosition = 667;
inline constexpr uint32_t kVersionTrapSlots = 669;
inline constexpr uint32_t kVersionTrapNetSegmentWidth = 678;
inline constexpr uint32_t kVersionModelToHide = 681;
inline constexpr uint32_t kVersionEntranceOpenSound = 685;
inline constexpr uint32_t kVersionBBScale = 687;
inline constexpr uint32_t kVersionTraps = 690;
inline constexpr uint32_t kVersionTrapOwner = 691;
inline constexpr uint32_t kVersionTrapNetCells = 695; // trapnetTopLeft; slots as cells
inline constexpr uint32_t kVersionBuiltTraps = 696;
inline constexpr uint32_t kVersionAreaEffectActive = 698;
inline constexpr uint32_t kVersionPathfinding = 707;
inline constexpr uint32_t kVersionMinimapName = 709;
inline constexpr uint32_t kVersionObstacleFlag = 717;
inline constexpr uint32_t kVersionSiege = 719;
} // namespace gamedata
