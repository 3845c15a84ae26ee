#pragma once
// One idle-loop sound group of units of one sound type near one another.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>

struct SSoldierGroupAudio
{
    int32_t Id = 0;
    uint32_t SoundType = 0; // name hash of the members' sound type
    D3DXVECTOR3 Centre{0.0f, 0.0f, 0.0f};
    A2Array<uint32_t> Members;  // soldier ids
    A2Array<uint32_t> Shouters; // members that have shouted
    A2Array<std::pair<uint32_t, uint32_t>> Sounds; // soldier id, sound handle
};
