#pragma once
// Trap-net cells and the world points that archives before version 695 kept.
#include "platform/D3DXMath.h"

#include <cstdint>

namespace gamedata
{
// trunc(c * 0.030303031 + 0.5) toward zero, in single precision; values
// beyond the int32 range saturate and NaN gives 0.
int32_t WorldToTrapCell(float coordinate);
// The world point an old-form writer stores for a cell (cell x 33 units).
D3DXVECTOR2 TrapCellToWorld(int32_t x, int32_t y);
} // namespace gamedata
