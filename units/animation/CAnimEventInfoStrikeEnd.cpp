/*
 * Closes an attack for a soldier found by id; units of another kind are ignored.
 */
#include "units/animation/CAnimEventInfoStrikeEnd.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

void CAnimEventInfoStrikeEnd::Perform(CAnimActor* /*actor*/)
{
    if (unit.kind != EID_SOLDIER || !CMainCore::HasInstance())
        return;
    CEntityManager* entities = CMainCore::GetInstance(true)->GetEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(unit.id) : nullptr;
    if (soldier == nullptr)
        return;
    // The pending action is finished before idle starts, so that finishing it comes too early to
    // act on the new animation.
    soldier->FinishPending();
    soldier->PlayAnimation(ANIM_IDLE, 0, -1, false);
}

void CAnimEventInfoStrikeEnd::Serialize(C2Archive& archive)
{
    archive.SerializeID(unit);
}
