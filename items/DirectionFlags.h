#pragma once
// The one-bit facings of traps and trap slots: 1 along -y, 2 along +x, 4
// along +y, 8 along -x; 9 for any other facing. A mask is an OR of flags.
#include "platform/D3DXMath.h"

#include <cstdint>

constexpr int32_t kDirectionNone = 9;

// The flag of an axis vector; diagonal and zero vectors give 9. Components are
// compared with 0 exactly, so (0, -0.5) is still facing 1.
int32_t DirectionToFlag(const D3DXVECTOR2& direction);
// The unit vector of flag 1, 2, 4 or 8; any other flag leaves out as it was.
void FlagToDirection(int32_t flag, D3DXVECTOR2& out);
// Turns a vector given for facing 1 into the facing of the flag; any other
// flag leaves it.
void RotateByFlag(int32_t flag, D3DXVECTOR2& vector);
