#pragma once
// A quest mark placed in the world: an effect over a unit, or at a position
// for a mark that belongs to no object.
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cfloat>
#include <cstdint>

struct SAttachedQuestMark
{
    uint32_t KeyHash = 0;
    int32_t EffectInstanceId = 0; // 0: no effect was started
    // The world effect a mark at a position plays (0: none); its stop names it.
    uint32_t WorldEffectId = 0;
    // The marked unit (soldier, unit actor or critter), or the world with the
    // effect instance id as id for a mark at a position.
    SIDHolder Target;
    D3DXVECTOR2 Position{FLT_MAX, 0.0f}; // the marker position of a world mark
};
