#pragma once
// Archive versions of the terrain section of a level file, each the first
// version with the field or layout it names.
#include <cstdint>

namespace TerrainVersion
{
constexpr uint32_t kAttachedModel = 5;        // the attached model's presence byte and section
constexpr uint32_t kReliefMap = 68;           // the relief height map
constexpr uint32_t kGrass = 206;              // the grass block
constexpr uint32_t kObsoleteBlock = 230;      // an image block that loading skips, up to kDroppedFloatsGone
constexpr uint32_t kGrassScale = 238;         // each density cell carries a scale after its density
constexpr uint32_t kGrassPresence = 258;      // a presence byte before the grass block
constexpr uint32_t kPhysics = 500;            // the level's static physics object
constexpr uint32_t kDroppedFloatsGone = 503;  // four unused floats before the box, and the obsolete block, end
} // namespace TerrainVersion
