/*
 * Picks one of two entries in the talk menu by whether the talking hero carries the sword. Without
 * it the script ends at once. With it the script stays, because the outcome of the talk comes
 * later as story data: OnEvent takes that in, drops the essence if it was given, and sets the flag
 * that lets Update end.
 */
#include "scripts/chapters/CScript_Misc_Village_Madman.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Interaction.h"

CScript_Misc_Village_Madman::CScript_Misc_Village_Madman()
    : m_nGivenHash(HashName(u"madman_artifact_given")), m_nNotGivenHash(HashName(u"madman_artifact_not_given"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Misc_Village_Madman::~CScript_Misc_Village_Madman()
{
    // Update asks for the bag under this type id, so whatever is held under it is dropped together
    // with the script.
    if (CActingUserInventory* bags = FindActingUserInventory())
        bags->Forget(GetTypeId());
}

void CScript_Misc_Village_Madman::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_STORY_DATA_ADDED || (parameter != m_nGivenHash && parameter != m_nNotGivenHash))
        return;
    const auto story = static_cast<uint32_t>(parameter);
    // Removed on arrival, so that a later talk can give the outcome again.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->DeleteStoryDataByHash(story, false);
    // Only the given outcome drops something; both outcomes set the flag below and so end the
    // wait.
    if (story == m_nGivenHash && SourceActor != nullptr)
    {
        SLootItem essence;
        essence.kind = LOOT_ARTIFACT_NEW;
        essence.value = static_cast<int32_t>(HashName(u"Irrational_Essence"));
        D3DXVECTOR2 facing;
        SourceActor->GetDirection2D(facing);
        ScriptSendAddLootToMap(essence, GroundPoint(SourceActor->GetPosition()), facing);
    }
    m_bOutcomeKnown = true;
}

bool CScript_Misc_Village_Madman::Update()
{
    if (SourceActor == nullptr || Activator == nullptr)
        return false;
    // Checked before the menu is looked up, so that a menu closed during the talk does not end the
    // script before its outcome arrives. It also keeps the entry from being used again every turn.
    if (m_bSwordAnswered)
        return !m_bOutcomeKnown;
    auto* menu = dynamic_cast<CInteraction_Interaction*>(SourceActor->GetInteraction());
    if (menu == nullptr)
        return false;
    // The talking hero's own bag: another user's machine is asked, and a
    // question that stays unanswered counts as no sword.
    int32_t swords = 0;
    CActingUserInventory* bags = FindActingUserInventory();
    const EActingUserAnswer answer =
        bags != nullptr ? bags->CountItems(GetTypeId(), *Activator, HashName(u"gocsortos_kard"), swords)
                        : EActingUserAnswer::Unavailable;
    // The same question is put again next turn until it is answered or given up.
    if (answer == EActingUserAnswer::Pending)
        return true;
    // An answer of Unavailable, as when there is no bag service, falls through to the entry for no
    // sword, so the hero always gets a reply.
    if (answer == EActingUserAnswer::Known && swords > 0)
    {
        menu->UseItemByName(Activator, C2String(u"Hero_has_sword"));
        m_bSwordAnswered = true;
        return true;
    }
    menu->UseItemByName(Activator, C2String(u"Hero_no_sword"));
    return false;
}
