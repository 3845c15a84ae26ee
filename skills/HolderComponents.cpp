/*
 * Resolves a holder's kind and id to a live object through the registry for that kind, then takes
 * one component from it. GetActionComponent and GetModifierComponent both go through
 * GetHolderComponentOwner, so a new kind added to its switch reaches both. Nothing is cached: each
 * call looks the object up again, and a missing registry gives null just as an unknown kind does.
 */
#include "skills/HolderComponents.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

CComponentOwner* GetHolderComponentOwner(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    switch (holder.kind)
    {
    case EID_PLAYER:
        return entities != nullptr ? entities->GetPlayer(holder.id) : nullptr;
    case EID_SOLDIER:
        return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
    // The id is not read here, so every holder of this kind gives the current battle's world.
    case EID_WORLD:
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        return battle != nullptr ? battle->GetWorld() : nullptr;
    }
    case EID_MAGIC:
    {
        CMagicPool* pool = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
        return pool != nullptr ? pool->Find(holder.id) : nullptr;
    }
    case EID_SPELL:
        return entities != nullptr ? entities->GetSpell(holder.id) : nullptr;
    default:
        return nullptr;
    }
}

CComponent_Action* GetActionComponent(const SIDHolder& holder)
{
    CComponentOwner* owner = GetHolderComponentOwner(holder);
    // The cast is unchecked: it relies on the slot COMPONENT_ACTION holding a CComponent_Action.
    return owner != nullptr ? static_cast<CComponent_Action*>(owner->GetComponent(COMPONENT_ACTION)) : nullptr;
}

CComponent_Modifier* GetModifierComponent(const SIDHolder& holder)
{
    CComponentOwner* owner = GetHolderComponentOwner(holder);
    return owner != nullptr ? static_cast<CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER)) : nullptr;
}
