#include "world/interactions/CInteraction_Pickup.h"

CInteraction_Pickup::CInteraction_Pickup() : CInteraction(INTERACTION_PICKUP, 20.0f) {}
void CInteraction_Pickup::Interact(CSoldier*) {}
void CInteraction_Pickup::SendLootInteractFinished(CLootObject*, uint8_t) {}
