#pragma once
// The AI of an ambient animal (the plain, dog and cat kinds join with the
// critter AI); a critter owns its controller.
#include "foundation/GameUnbuilt.h"

#include <cstdint>

class CCritterAI
{
public:
    CCritterAI() = default;
    CCritterAI(const CCritterAI&) = delete;
    CCritterAI& operator=(const CCritterAI&) = delete;
    virtual ~CCritterAI() = default;

    // The points of the first point list the critter walks between; the base
    // controller holds none.
    virtual int32_t GetFirstPointCount() const { return 0; }
    // One step of the controller, in seconds.
    virtual void Update(float /*dt*/) { GameUnbuilt("CCritterAI::Update"); }
};
