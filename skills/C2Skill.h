#pragma once
// One skill definition, as far as the registry reads it so far: its name (the
// file name without extension, lower-cased) and its id, the name's hash.
#include "foundation/C2String.h"

#include <cstdint>

struct C2Skill
{
    C2String name;
    uint32_t id = 0;
};

inline uint32_t HashedObjectKey(const C2Skill& skill)
{
    return skill.id;
}
