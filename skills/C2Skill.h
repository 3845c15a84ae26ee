#pragma once
// One skill definition, as far as the registry reads it so far: its name (the
// file name without extension, lower-cased) and its id, the name's hash.
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

struct C2Skill
{
    C2String name;
    uint32_t id = 0;
    EActivationType activationType = ACTIVATION_NONE;
    ESkillCategory category = ESkillCategory(0);
    uint32_t flags = 0; // tested by the "skill_flag" condition
};

inline uint32_t HashedObjectKey(const C2Skill& skill)
{
    return skill.id;
}
