/*
 * Counts the "Bone_Relic" items of the activating hero's user and uses the matching entry of the
 * source actor's menu. While the count is pending, Update stores the identities of both and
 * returns true, then asks again on the next call.
 */
#include "scripts/chapters/CScript_Ch1_ProfessorToadInteract.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "scripts/framework/ActingUserInventory.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Interaction.h"

CScript_Ch1_ProfessorToadInteract::~CScript_Ch1_ProfessorToadInteract()
{
    // A script destroyed while still waiting withdraws its request; once answered, m_bAsked is
    // false and there is nothing to forget.
    if (m_bAsked)
        if (CActingUserInventory* inventory = FindActingUserInventory())
            inventory->Forget(SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT);
}

bool CScript_Ch1_ProfessorToadInteract::Update()
{
    CSoldier* hero = Activator;
    if (m_bAsked)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        hero = entities != nullptr ? entities->GetSoldier(m_nActivatorId) : nullptr;
        SourceActor = CActor::FindActor(m_SourceHolder);
    }
    // This also ends the script if either of them has gone during the wait.
    if (SourceActor == nullptr || hero == nullptr || SourceActor->GetInteractionType() != INTERACTION_INTERACTION)
        return false;

    int32_t count = 0;
    CActingUserInventory* inventory = FindActingUserInventory();
    const EActingUserAnswer answer =
        inventory != nullptr
            ? inventory->CountItems(SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT, *hero, HashName(u"Bone_Relic"), count)
            : EActingUserAnswer::Unavailable;
    if (answer == EActingUserAnswer::Pending)
    {
        m_bAsked = true;
        m_nActivatorId = hero->id;
        m_SourceHolder = static_cast<const SIDHolder&>(*SourceActor);
        return true;
    }
    m_bAsked = false;
    // Only a known count above 0 gives "Has_Bone_Relic"; an unavailable answer is treated like a
    // count of 0.
    const bool hasRelic = answer == EActingUserAnswer::Known && count > 0;
    if (auto* menu = dynamic_cast<CInteraction_Interaction*>(SourceActor->GetInteraction()))
        menu->UseItemByName(hero, C2String(hasRelic ? u"Has_Bone_Relic" : u"No_Bone_Relic"));
    return false;
}
