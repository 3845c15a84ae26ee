#pragma once
// One quad of a navigation sub-net. The level file stores the record array as
// it lies in memory, so the layout below is the file layout and must not move.
#include <cstddef>
#include <cstdint>

struct S2QuadNetPoint
{
    uint8_t m_nSubNet;        // the sub-net's position in the net, as stored
    uint8_t m_aPadding0[3];
    int32_t m_nPoint;         // the record's position in its sub-net, as stored
    uint8_t m_nGroundType;    // ground material; 8 marks ground where nothing may stand
    uint8_t m_nObstacleFlags; // EObstacleFlag bits of the obstacles covering the quad
    uint8_t m_aPadding1[2];
};

static_assert(sizeof(S2QuadNetPoint) == 12, "S2QuadNetPoint is stored raw: 12 bytes");
static_assert(offsetof(S2QuadNetPoint, m_nSubNet) == 0);
static_assert(offsetof(S2QuadNetPoint, m_nPoint) == 4);
static_assert(offsetof(S2QuadNetPoint, m_nGroundType) == 8);
static_assert(offsetof(S2QuadNetPoint, m_nObstacleFlags) == 9);

// Ground type of quads where nothing may stand.
inline constexpr uint8_t kGroundTypeNoStand = 8;
// Obstacle flag that the line walk reports through its mark output.
inline constexpr uint8_t kObstacleFlagMarked = 0x10;
