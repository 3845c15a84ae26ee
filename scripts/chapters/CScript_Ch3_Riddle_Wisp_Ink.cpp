/*
 * Binds the shared riddle code to the ink wisp's names.
 */
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp_Ink.h"

CScript_Ch3_Riddle_Wisp_Ink::CScript_Ch3_Riddle_Wisp_Ink() : CScript_Ch3_Riddle_Wisp(kInk) {}
