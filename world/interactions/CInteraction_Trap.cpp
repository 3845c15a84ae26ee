#include "world/interactions/CInteraction_Trap.h"

#include "app/main/CMainCore.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"
#include "world/interactions/InteractionKinds.h"

CInteraction_Trap::CInteraction_Trap() : CInteraction(INTERACTION_TRAP, GetInteractionKindRange(INTERACTION_TRAP)) {}

// The trap is the owner: deleting it deletes this interaction too, so nothing follows the call.
void CInteraction_Trap::Interact(CSoldier*)
{
    CMainCore* core = CMainCore::FindInstance();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    if (m_Owner == nullptr || entities == nullptr)
        return;
    entities->DeleteTrap(m_Owner->id);
}
