#include "world/interactions/CInteraction_Entrance.h"

#include "foundation/GameUnbuilt.h"
#include "world/interactions/InteractionKinds.h"

CInteraction_Entrance::CInteraction_Entrance(const C2String& target, int32_t keyItem, bool destroyKey, bool enabled,
                                             bool pointOfNoReturn)
    : CInteraction(INTERACTION_MAP_TRANSITION, GetInteractionKindRange(INTERACTION_MAP_TRANSITION)), m_Target(target),
      m_KeyItem(keyItem), m_DestroyKey(destroyKey), m_Enabled(enabled), m_PointOfNoReturn(pointOfNoReturn)
{
}

void CInteraction_Entrance::Interact(CSoldier*) { GameUnbuilt("CInteraction_Entrance::Interact"); }
