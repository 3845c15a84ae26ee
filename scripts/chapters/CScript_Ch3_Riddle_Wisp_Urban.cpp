/*
 * Binds the shared riddle code to the urban wisp's names.
 */
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp_Urban.h"

CScript_Ch3_Riddle_Wisp_Urban::CScript_Ch3_Riddle_Wisp_Urban() : CScript_Ch3_Riddle_Wisp(kUrban) {}
