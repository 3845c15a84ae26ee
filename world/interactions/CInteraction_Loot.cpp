/*
 * Hands its own items to the owner's loot component, lets the component drop them and plays the
 * opening of a chest or an animated actor. The order is add, clear, drop, detach; without an owner
 * nothing happens.
 */
#include "world/interactions/CInteraction_Loot.h"

#include "foundation/CEventHandler.h"
#include "profile/CBadassManager.h"
#include "units/components/CComponent_Loot.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/interactions/LocalHeroUser.h"
#include "world/objects/CTreasureChest.h"

CInteraction_Loot::CInteraction_Loot() : CInteraction(INTERACTION_LOOT, 20.0f) {}

void CInteraction_Loot::Interact(CSoldier* user)
{
    CActor* owner = m_Owner;
    if (owner == nullptr)
        return;
    CHero* receiver = AsLocallyControlledHero(user);

    auto* loot = static_cast<CComponent_Loot*>(owner->GetComponent(COMPONENT_LOOT));
    // A component is created only when there are items to put in it; an owner with neither still
    // opens and is detached.
    if (loot == nullptr && !lootItems.IsEmpty())
        loot = static_cast<CComponent_Loot*>(owner->CreateComponent(COMPONENT_LOOT));
    if (loot != nullptr)
    {
        if (!lootItems.IsEmpty())
        {
            loot->AddItems(lootItems);
            lootItems.Clear();
        }
        loot->DropItems(receiver);
    }

    if (owner->kind == EID_TREASURE_CHEST)
    {
        auto* chest = static_cast<CTreasureChest*>(owner);
        chest->PlayOpenEffects();
        // Adds 1 for a corpse and 2 for a filthy chest, so a chest that is both reports 1 + 2 = 3.
        const int32_t parameter = (chest->IsCorpse() ? 1 : 0) + (chest->IsFilthy() ? 2 : 0);
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, 13, parameter, 1);
        CEventHandler::RaiseEvent(static_cast<E2Event>(50), chest->id);
    }
    else if (auto* animated = dynamic_cast<CAnimActor*>(owner))
    {
        const int32_t variant = animated->FindAnimation(ANIM_SPECIAL, C2String(u"open"));
        if (variant >= 0)
            animated->PlayAnimation(ANIM_SPECIAL, 0, variant, false);
    }

    // Used once: the owner keeps it aside, which tells the other users.
    owner->DetachInteraction(true);
}
