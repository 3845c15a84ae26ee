/*
 * Makes the hitter interact with the chest, finding both by id when performed, since either may
 * have gone by then.
 */
#include "units/animation/CAnimEventInfoHitTreasureChest.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

void CAnimEventInfoHitTreasureChest::Perform(CAnimActor* /*actor*/)
{
    CActor* target = CActor::FindActor(chest);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (target == nullptr || entities == nullptr)
        return;
    // A hitter that is missing or no soldier gives null here, and the chest is left alone.
    if (auto* user = dynamic_cast<CSoldier*>(entities->FindObject(hitter.kind, hitter.id)))
        target->Interact(user);
}

void CAnimEventInfoHitTreasureChest::Serialize(C2Archive& archive)
{
    archive.SerializeID(hitter);
    archive.SerializeID(chest);
}
