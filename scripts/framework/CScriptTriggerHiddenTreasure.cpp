/*
 * Two trigger scripts that finish in one update and share their progress through story data names.
 * The information script sets kHiddenTreasureLocationDone after its banter, and once that is set
 * neither script speaks. Eavesdrop disables the trigger only after playing its banter, the
 * information script as soon as it finds a soldier.
 */
#include "scripts/framework/CScriptTriggerHiddenTreasureEavesdrop.h"
#include "scripts/framework/CScriptTriggerHiddenTreasureInformation.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

namespace
{
constexpr const char16_t* kHiddenTreasureLocationDone = u"Treasure_Location_done";

bool TreasureStory(const char16_t* name)
{
    return ScriptHasStoryData(C2String(name));
}
} // namespace

bool CScriptTriggerHiddenTreasureEavesdrop::Update()
{
    if (TreasureStory(kHiddenTreasureLocationDone))
        return false;
    CSoldier* soldier = Trigger != nullptr ? Trigger->GetSoldier() : nullptr;
    if (soldier == nullptr)
        return false;
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Without a generator the draw is 0 and the talk plays. After the secret conversation a 29
    // still plays, while a 30 returns and leaves the trigger enabled for a later entry.
    const int32_t draw = random != nullptr ? random->RandInt(0, 100) : 0;
    // After the secret conversation the talk is overheard in 30 of 100 entries.
    if (TreasureStory(u"Secret_Conversation_done") && draw > 29)
        return false;
    PlayScriptBanter(soldier->id, u"Hidden_Treasure_Outlaw_eavesdrop", false, true, false);
    Trigger->SetActive(false);
    return false;
}

bool CScriptTriggerHiddenTreasureInformation::Update()
{
    CSoldier* soldier = Trigger != nullptr ? Trigger->GetSoldier() : nullptr;
    if (soldier == nullptr)
        return false;
    // Comes before the story check, so the trigger goes off even when the place is already known
    // and nothing is said.
    Trigger->SetActive(false);
    if (TreasureStory(kHiddenTreasureLocationDone))
        return false;
    PlayScriptBanter(soldier->id, u"Hidden_Treasure_Outlaw_information", false, true, false);
    ScriptAddStoryData(C2String(kHiddenTreasureLocationDone));
    if (TreasureStory(u"Hidden_treasure_done"))
        PlayScriptBanter(soldier->id, u"Hidden_Treasure_Finders_Keepers", false, false, false);
    return false;
}
