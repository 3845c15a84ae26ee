#pragma once
// What every interaction kind shares: its use range and whether a use runs on
// the machine where it is asked for. The classes of the kinds take both from
// here when they are constructed.
#include "gamedata/keywords/ConditionEnums.h"

// Used for the range of kinds that talk; the tuning constant's value when read.
float GetTalkRange();
// The use range of a kind: a fixed distance, the talk range, or for the empty
// kind the talk range with the controller switch on and 99999.9 without it;
// -1 for a value that names no class (0-2, above 34).
float GetInteractionKindRange(EINTERACTION_TYPE kind);
// Whether a use of the kind runs where it is asked for (false: on the machine
// of the user whose hero asks).
bool IsInteractionKindLocal(EINTERACTION_TYPE kind);
