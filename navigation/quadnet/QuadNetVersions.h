#pragma once
// Archive versions at which the navigation net's stored form changed.
#include <cstdint>

namespace QuadNetVersion
{
inline constexpr uint32_t kCoverageCells = 471;       // coverage cells and their column count
inline constexpr uint32_t kFloatLightingProbes = 479; // one single-precision probe per quad
inline constexpr uint32_t kCoverageRows = 525;        // coverage row count of its own
inline constexpr uint32_t kSubNetFlag = 537;          // the sub-net's flag byte
inline constexpr uint32_t kHalfLightingProbes = 545;  // half-precision probes and light factor bytes
inline constexpr uint32_t kUnpackedQuadRecords = 553; // 20-byte records with whole type and flag bytes
inline constexpr uint32_t kProbeGridSize = 628;       // probe grid with a size of its own
inline constexpr uint32_t kRawQuadRecords = 634;      // 12-byte records as they lie in memory
inline constexpr uint32_t kLayerPresenceByte = 635;   // second height grid behind a presence byte
inline constexpr uint32_t kStrictureNets = 643;       // stricture nets ahead of the sub-nets
} // namespace QuadNetVersion
