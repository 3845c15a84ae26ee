#pragma once
// One condition of a modifier, an enchantment or a skill area: which test and
// its operand. Plain data, kept with game data so that the registries can
// hold it without the skill system, which evaluates it.
#include "foundation/C2Archive.h"
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

struct SCondition
{
    EConditionType type = CONDITION_TYPE_NONE;
    int32_t value = 0; // meaning by type: origin bits, weapon group, skill id, category, flag mask or a number

    // int32 type, then int32 value.
    void Serialize(C2Archive& archive)
    {
        if (archive.IsStoring())
        {
            archive.WriteInt32(static_cast<int32_t>(type));
            archive.WriteInt32(value);
            return;
        }
        int32_t stored = 0;
        archive.ReadInt32(stored);
        archive.ReadInt32(value);
        type = static_cast<EConditionType>(stored);
    }

    bool operator==(const SCondition& other) const { return type == other.type && value == other.value; }
};
