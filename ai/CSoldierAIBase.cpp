#include "ai/CSoldierAIBase.h"

#include "foundation/GameUnbuilt.h"

void CSoldierAIBase::SendStopCommand() { GameUnbuilt("CSoldierAIBase::SendStopCommand"); }
