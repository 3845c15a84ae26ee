#include "world/interactions/CInteraction_Door.h"

#include "foundation/GameUnbuilt.h"
#include "world/interactions/InteractionKinds.h"

CInteraction_Door::CInteraction_Door(uint32_t nameHash, uint32_t keyItem, bool destroyKey)
    : CInteraction(INTERACTION_OPEN, GetInteractionKindRange(INTERACTION_OPEN)), m_DoorNameHash(nameHash),
      m_KeyItem(keyItem), m_DestroyKey(destroyKey)
{
}

void CInteraction_Door::Interact(CSoldier*)
{
    GameUnbuilt("CInteraction_Door::Interact");
}

void CInteraction_Door::SetOpen(bool)
{
    GameUnbuilt("CInteraction_Door::SetOpen");
}
