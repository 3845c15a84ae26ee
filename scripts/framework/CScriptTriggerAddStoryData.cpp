/*
 * Finishes in one update, whatever it finds. Its effects are guarded separately: a missing profile
 * does not hold back the banter, and a missing trigger skips only the banter.
 */
#include "scripts/framework/CScriptTriggerAddStoryData.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

CScriptTriggerAddStoryData::CScriptTriggerAddStoryData() = default;

ESCRIPTTYPEID CScriptTriggerAddStoryData::GetTypeId()
{
    return SCRIPTTYPE_TRIGGER_ADD_STORY_DATA;
}

bool CScriptTriggerAddStoryData::Update()
{
    // Goes off whoever entered: a soldier who is no hero uses the trigger up without a banter.
    if (Trigger != nullptr)
        Trigger->SetActive(false);
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddStoryData(TriggerParameter, true, false);
    // Started without a trigger, the script has no soldier to speak.
    if (Trigger == nullptr)
        return false;
    CSoldier* soldier = Trigger->GetSoldier();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (soldier != nullptr && soldier->IsHero() && battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(soldier->id, HashName(TriggerParameter.GetBuffer()), true, false, false,
                                               0.0f, SIDHolder());
    return false;
}
