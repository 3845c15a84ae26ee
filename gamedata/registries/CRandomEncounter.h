#pragma once
// A named group of enemy units that a map may place at a random spot.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CRandomEncounter
{
public:
    struct SSoldier
    {
        uint32_t unitType = 0; // HashName of the lower-cased unit type name
        int32_t count = 0;
        int32_t minCount = -1; // -1 = no random count
    };

    C2String name;   // the section name as written
    uint32_t id = 0; // HashName of the lower-cased name
    A2Array<SSoldier> soldiers;
};
