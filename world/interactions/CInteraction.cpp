#include "world/interactions/CInteraction.h"

#include "foundation/GameUnbuilt.h"

void CInteraction::SetOwner(CActor* owner)
{
    m_Owner = owner;
    OnOwnerSet(owner);
}

void CInteraction::Serialize(C2Archive&) { GameUnbuilt("CInteraction::Serialize"); }
bool CInteraction::IsEnabled() { GameUnbuilt("CInteraction::IsEnabled"); }
CInteraction* CreateInteraction(EINTERACTION_TYPE) { GameUnbuilt("CreateInteraction"); }
