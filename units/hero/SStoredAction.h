#pragma once
// An action the player stored under a key: the skill-bar slot (0 or 1) it
// fills and the action. An all-zero record is empty.
#include "units/hero/SHeroAction.h"

struct SStoredAction
{
    int32_t m_SlotIndex = 0;
    SHeroAction m_Entry;

    bool operator==(const SStoredAction& other) const = default;
};
