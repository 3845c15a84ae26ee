#pragma once
// Which AI a unit gets: the class of its AI type (the unit type's
// "behaviourtype", or one a script chooses).
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

class CSoldier;
class CSoldierAIBase;

// A new AI of the type's class for the unit, null for the types that get
// none; the caller owns it.
CSoldierAIBase* CreateSoldierAI(CSoldier* unit, int32_t type);
