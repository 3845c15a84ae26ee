#pragma once
// What the story rows show: the battle question box of a question kind.
#include "foundation/C2String.h"

#include <cstdint>

struct SBattleMessageBox
{
    C2String m_Text;
    int32_t m_Style = 3;
    C2String m_SecondText; // empty: none
};

// The box that BATTLE_MESSAGE_BOX raises for a question kind: teleports (7),
// boss fight invitations (8, 9), the wait for a boss fight (10); any other
// kind an empty box of style 3.
SBattleMessageBox DescribeBattleMessageBox(int32_t kind);
