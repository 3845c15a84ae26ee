/*
 * Looks the trap up by id and hands it the stored state, doing nothing when it is gone or is no
 * CMonsterTrap.
 */
#include "units/animation/CAnimEventInfoKetrecState.h"

#include "app/main/CMainCore.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CMonsterTrap.h"

void CAnimEventInfoKetrecState::Perform(CAnimActor* /*actor*/)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CTrap* trap = entities != nullptr ? entities->GetTrap(static_cast<uint32_t>(trapId)) : nullptr;
    if (auto* cage = dynamic_cast<CMonsterTrap*>(trap))
        cage->SetState(cageState);
}

void CAnimEventInfoKetrecState::Serialize(C2Archive& archive)
{
    // Stored events depend on this order: id first, then state.
    SerializeInt(archive, trapId);
    SerializeInt(archive, cageState);
}
