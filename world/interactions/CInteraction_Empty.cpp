/*
 * Gives objects a valid interaction of the empty kind whose use has no effect.
 */
#include "world/interactions/CInteraction_Empty.h"

#include "world/interactions/InteractionKinds.h"

CInteraction_Empty::CInteraction_Empty() : CInteraction(INTERACTION_EMPTY, GetInteractionKindRange(INTERACTION_EMPTY))
{
}

void CInteraction_Empty::Interact(CSoldier*) {}
