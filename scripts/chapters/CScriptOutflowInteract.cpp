/*
 * Lets a hero blow up the outflow if the bag of the hero's user holds the bomb. The count may take
 * several updates: while it is pending the script stays alive and keeps only ids, and a final
 * answer either passes the hero to the challenge script or ends the use without effect.
 */
#include "scripts/chapters/CScriptOutflowInteract.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "scripts/chapters/CScript_Scenario_Viztisztito_1.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

CScriptOutflowInteract::~CScriptOutflowInteract()
{
    // Still set only if the script ends with its question open: deleted while waiting, or stopped
    // because the hero, the outflow or the challenge was gone at a later update.
    if (m_bAsked)
        if (CActingUserInventory* bags = FindActingUserInventory())
            bags->Forget(SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT);
}

bool CScriptOutflowInteract::Update()
{
    CSoldier* user = Activator;
    // On a repeated update both actors are looked up afresh, and a null result ends the script
    // below.
    if (m_bAsked)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        user = entities != nullptr ? entities->GetSoldier(m_nUserId) : nullptr;
        SourceActor = CActor::FindActor(m_SourceHolder);
    }
    if (SourceActor == nullptr)
        return false;
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    CScriptBase* found = module != nullptr ? module->FindScript(SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1) : nullptr;
    // The type id is compared first because static_cast itself checks nothing.
    auto* challenge = found != nullptr && found->GetTypeId() == SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1
                          ? static_cast<CScript_Scenario_Viztisztito_1*>(found)
                          : nullptr;
    if (challenge == nullptr || user == nullptr)
        return false;
    // The user's own bag decides, and only that user gives the bomb.
    int32_t count = 0;
    CActingUserInventory* bags = FindActingUserInventory();
    const EActingUserAnswer answer =
        bags != nullptr ? bags->CountItems(GetTypeId(), *user, HashName(u"Rusty_bomb"), count)
                        : EActingUserAnswer::Unavailable;
    if (answer == EActingUserAnswer::Pending)
    {
        m_bAsked = true;
        m_nUserId = user->id;
        m_SourceHolder = static_cast<const SIDHolder&>(*SourceActor);
        return true;
    }
    m_bAsked = false;
    // An unavailable answer ends like an empty bag: no bomb is used and the outflow keeps its
    // interaction.
    if (answer == EActingUserAnswer::Known && count > 0)
    {
        challenge->UseBomb(user);
        SourceActor->SetInteraction(nullptr);
    }
    return false;
}
