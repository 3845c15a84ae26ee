#pragma once
// An animal critter's wandering and fleeing behaviour.
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

class CUnitProperties;

class CCritterProperties
{
public:
    CCritterProperties() = default;
    CCritterProperties(const CCritterProperties&) = default;
    CCritterProperties& operator=(const CCritterProperties&) = default;
    virtual ~CCritterProperties() = default;

    // Compares every field; the unit records compare by their contents.
    bool operator==(const CCritterProperties& other) const;

    CUnitProperties* unit = nullptr; // not owned; a copy keeps the source's
    ECritterType crittertype = CRITTER_TYPE_BASE;
    bool canbekilled = false;
    bool canbetrampled = false;
    float walkingspeed = 10.0f;
    float movementspeed = 20.0f;
    float activerange = 100.0f;
    float deactiverange = -1.0f; // -1 = the same as activerange
    float fleerange = -1.0f;
    float timebetweenspecanimsec = -1.0f;
    bool avoidobstacles = true;
    float timebetweenmovesec = -1.0f;
    float randommoverange = -1.0f;
    ECritterDeathEffectType critterdeatheffecttype = static_cast<ECritterDeathEffectType>(3); // no keyword
    int32_t deathanimchance = -1;                                                             // negative = not set
};
