/*
 * The story flag stops a repeat, and counting the coins may take several updates because the
 * inventory can answer Pending; the flag is stored before the banter starts, so one success closes
 * the matter for this profile.
 */
#include "scripts/chapters/CScriptWishingWellTrigger.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/ActingUserInventory.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

bool CScriptWishingWellTrigger::Update()
{
    CSoldier* soldier = Trigger != nullptr ? Trigger->GetSoldier() : nullptr;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CActingUserInventory* bags = FindActingUserInventory();
    if (soldier == nullptr || profile == nullptr || bags == nullptr)
        return false;
    const C2String gotInfo(u"wishing_well_got_info");
    if (profile->HasStoryData(gotInfo))
        return false;
    int32_t coins = 0;
    // Pending keeps the script alive so that the same question is put again on the next update.
    // Unavailable ends it without touching the trigger or the flag, and coins is used only after
    // Known.
    switch (bags->CountItems(GetTypeId(), *soldier, HashName(u"Ancient_coin"), coins))
    {
    case EActingUserAnswer::Pending:
        return true;
    case EActingUserAnswer::Unavailable:
        return false;
    case EActingUserAnswer::Known:
        break;
    }
    if (coins <= 0)
    {
        // Fires again on the next entry.
        Trigger->SetActive(true);
        return false;
    }
    profile->AddStoryData(gotInfo, true, false);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(soldier->id, HashName(u"Wishing_well_info"), false, false, false, 0.0f,
                                               SIDHolder());
    return false;
}
