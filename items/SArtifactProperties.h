#pragma once
// One item definition, as far as the item sets read it.
#include "foundation/C2String.h"

#include <cstdint>

struct SArtifactProperties
{
    C2String name;
    uint32_t id = 0;  // HashName of the name
    C2String SetName; // the item set the definition belongs to; empty = none
};
