/*
 * Converts between axis vectors and one-bit facing flags, and turns vectors from facing 1 to
 * another facing, with plain case tables and no shared state.
 */
#include "items/DirectionFlags.h"

int32_t DirectionToFlag(const D3DXVECTOR2& direction)
{
    if (direction.x == 0.0f && direction.y < 0.0f)
        return 1;
    if (direction.x > 0.0f && direction.y == 0.0f)
        return 2;
    if (direction.x == 0.0f && direction.y > 0.0f)
        return 4;
    if (direction.x < 0.0f && direction.y == 0.0f)
        return 8;
    return kDirectionNone;
}

void FlagToDirection(int32_t flag, D3DXVECTOR2& out)
{
    switch (flag)
    {
    case 1: out = D3DXVECTOR2(0.0f, -1.0f); break;
    case 2: out = D3DXVECTOR2(1.0f, 0.0f); break;
    case 4: out = D3DXVECTOR2(0.0f, 1.0f); break;
    case 8: out = D3DXVECTOR2(-1.0f, 0.0f); break;
    default: break;
    }
}

// Swaps and negates components, so lengths stay exact: flag 2 takes (0, -1) to (1, 0), flag 4 to
// (0, 1) and flag 8 to (-1, 0).
void RotateByFlag(int32_t flag, D3DXVECTOR2& vector)
{
    const D3DXVECTOR2 v = vector;
    switch (flag)
    {
    case 2: vector = D3DXVECTOR2(-v.y, v.x); break;
    case 4: vector = D3DXVECTOR2(-v.x, -v.y); break;
    case 8: vector = D3DXVECTOR2(v.y, -v.x); break;
    default: break;
    }
}
