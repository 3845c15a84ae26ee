#pragma once
// One condition of a modifier, an enchantment or a skill area: which test and
// its operand. Plain data, kept with game data so that the registries can
// hold it without the skill system, which evaluates it.
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

struct SCondition
{
    EConditionType type = CONDITION_TYPE_NONE;
    int32_t value = 0; // meaning by type: origin bits, weapon group, skill id, category, flag mask or a number
};
