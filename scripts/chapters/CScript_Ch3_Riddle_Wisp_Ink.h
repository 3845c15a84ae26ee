#pragma once
// The ink wisp's riddle: its row of the riddle wisps' names.
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp.h"

class CScript_Ch3_Riddle_Wisp_Ink : public CScript_Ch3_Riddle_Wisp
{
public:
    CScript_Ch3_Riddle_Wisp_Ink();
};
