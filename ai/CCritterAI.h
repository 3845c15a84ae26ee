#pragma once
// The AI of an ambient animal (the plain, dog and cat kinds join with the
// critter AI); a critter owns its controller.
class CCritterAI
{
public:
    CCritterAI() = default;
    CCritterAI(const CCritterAI&) = delete;
    CCritterAI& operator=(const CCritterAI&) = delete;
    virtual ~CCritterAI() = default;
};
