#pragma once
// The map description's lair records: standing traps, trap-net slots, built
// traps, path-finding hints and the groups of siege waves.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

// An integer position: a trap-net cell or a path-finding coordinate.
struct SMapCell
{
    int32_t x = 0;
    int32_t y = 0;
    void Serialize(C2Archive& archive);
};

// A path-finding rectangle as (top-left, bottom-right).
struct SPathfindingBox
{
    SMapCell TopLeft;
    SMapCell BottomRight;
    void Serialize(C2Archive& archive);
};

class C2TrapData
{
public:
    void Serialize(C2Archive& archive);

    int32_t id = 0;
    int32_t type = 0;
    D3DXVECTOR2 position{0.0f, 0.0f};
    int32_t direction = 0; // 4 +y, 1 -y, 2 +x, 8 -x, 9 not along an axis
    int32_t owner = 0;
};

class C2TrapSlotData
{
public:
    // The cell, then the directions byte; archives before 695 keep a world point for the cell.
    void Serialize(C2Archive& archive);

    SMapCell position;
    uint8_t directions = 0;
};

class C2BuiltTrapData
{
public:
    static constexpr int32_t kNoSlot = 0x7FFFFFFF;

    void Serialize(C2Archive& archive);

    uint32_t type = 0; // name hash
    SMapCell slot{kNoSlot, kNoSlot};
    uint8_t dir = 0;
};

struct SWaveSoldier
{
    uint32_t soldiertype = 0; // name hash
    int32_t count = 0;
    void Serialize(C2Archive& archive);
};

class CWaveGroupData
{
public:
    void AddSoldierType(const C2String& soldierType, int32_t count);
    void Serialize(C2Archive& archive);

    A2Array<SWaveSoldier> Soldier;
    int32_t WayIndex = -1;
    float TimeBetweenSpawnSec = 0.0f;
    uint32_t SpawnTimeAfterWaveMSec = 0;
};
