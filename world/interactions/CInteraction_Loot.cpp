#include "world/interactions/CInteraction_Loot.h"

CInteraction_Loot::CInteraction_Loot() : CInteraction(INTERACTION_LOOT, 20.0f) {}
void CInteraction_Loot::Interact(CSoldier*) {}
