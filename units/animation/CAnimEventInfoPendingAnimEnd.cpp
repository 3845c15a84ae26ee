/*
 * Calls FinishPending on the actor named by the stored id, not on the one passed to Perform.
 */
#include "units/animation/CAnimEventInfoPendingAnimEnd.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CAnimActor.h"

void CAnimEventInfoPendingAnimEnd::Perform(CAnimActor* /*performer*/)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CIDHolder* object = entities != nullptr ? entities->FindObject(actor.kind, actor.id) : nullptr;
    // A null or an object that is no CAnimActor fails the cast and is skipped.
    if (auto* animated = dynamic_cast<CAnimActor*>(object))
        animated->FinishPending();
}

void CAnimEventInfoPendingAnimEnd::Serialize(C2Archive& archive)
{
    archive.SerializeID(actor);
}
