#pragma once
// The content of an action slot, a stored action and a collected skill
// action: a kind and the skill's id, compared and copied as one value.
#include <cstdint>

enum EActionSlotKind : int32_t
{
    ACTION_SLOT_EMPTY = 0,
    ACTION_SLOT_ATTACK = 1, // the basic attack of the active weapon set
    ACTION_SLOT_SKILL = 2,
};

struct SHeroAction
{
    int32_t m_Kind = ACTION_SLOT_EMPTY; // EActionSlotKind
    int32_t m_SkillId = 0;              // HashName of the skill; 0 for the other kinds

    bool operator==(const SHeroAction& other) const = default;
};
