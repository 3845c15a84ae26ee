/*
 * Thin wrappers that pass banter requests from scripts to the battle's banter manager. Each call
 * looks the manager up afresh through FindScriptBanters, so no pointer outlives a battle, and does
 * nothing when there is none.
 */
#include "scripts/framework/ScriptBanters.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSimplifiedConversationManager.h"

CSimplifiedConversationManager* FindScriptBanters()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetBanterManager() : nullptr;
}

void PlayScriptBanter(uint32_t heroId, const char16_t* name, bool onceOnly, bool forced, bool localOnly,
                      float delayMs)
{
    if (CSimplifiedConversationManager* banters = FindScriptBanters())
        banters->PlayBanter(heroId, HashName(name), onceOnly, forced, localOnly, delayMs, SIDHolder());
}

bool AreScriptBantersRunning()
{
    CSimplifiedConversationManager* banters = FindScriptBanters();
    // A missing manager counts as not running, so a waiting script is not held up.
    return banters != nullptr && banters->HasRunningBanters();
}

void FinishScriptBanters(bool writeRest)
{
    if (CSimplifiedConversationManager* banters = FindScriptBanters())
        banters->FinishAllBanters(writeRest);
}
