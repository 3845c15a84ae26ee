#pragma once
// One page of the hero's skill bar: the two skill-bar slots (left and right
// button) of each weapon set, and the sixteen stored actions (0-7 weapon set 1,
// 8-15 weapon set 2; entry n of a set is bound to its (n+1)-th store key).
#include "units/hero/SHeroAction.h"
#include "units/hero/SStoredAction.h"

struct SSkillBarPage
{
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kStoredActionCount = 16;

    SSkillBarPage()
    {
        for (SHeroAction& slot : m_Slots)
            slot = SHeroAction{ACTION_SLOT_ATTACK, 0};
    }

    SHeroAction m_Slots[kSlotCount];
    SStoredAction m_StoredActions[kStoredActionCount];
};
