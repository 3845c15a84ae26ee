#pragma once
// Seven unit modifiers with a compact text form of "key:value;" pairs. Only
// fields that differ from 0 are written; reading sets only the fields whose
// key and closing ';' are both present, in any order.
#include "foundation/C2String.h"

#include <cstdint>

struct SUnitRangeModifiers
{
    float fSightRangeFactor = 0.0f;
    int32_t nMaxSightRange = 0;
    float fShootingRangeFactor = 0.0f;
    float fShootingFactor = 0.0f;
    float fMoveFactor = 0.0f;
    float fDamageFactor = 0.0f;
    int32_t nDefenseBonus = 0;

    bool operator==(const SUnitRangeModifiers& other) const = default;

    void WriteText(C2String& text) const;
    void ReadText(const char16_t* text);
};
