#include "scripts/chapters/CScriptExcaliburAnim.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"

namespace
{
constexpr const char16_t* kExcaliburOil = u"weapon_oil";
constexpr const char16_t* kExcaliburItem = u"Excalibur";
constexpr const char16_t* kExcaliburTouched = u"Excalibur_touched";

// Speaker the hero, not once-only, forced, sent to the other machines, no delay.
void PlayExcaliburBanter(const CSoldier& hero, const char16_t* name)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(hero.id, HashName(name), false, true, false, 0.0f, SIDHolder());
}
} // namespace

bool CScriptExcaliburAnim::Update()
{
    auto* sword = dynamic_cast<CInteractableObject*>(SourceActor);
    // Each pull makes its own scripts, which keep nothing: the sword, hidden
    // by the pull that took it (and hidden again by a load), takes no further
    // use. Asked again here, at the pull's event, for a second hero who began
    // pulling before the first one took it.
    if (Activator == nullptr || sword == nullptr || !sword->IsVisible())
        return false;
    CActingUserInventory* bags = FindActingUserInventory();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (bags == nullptr || profile == nullptr)
        return false;
    int32_t oil = 0;
    switch (bags->CountItems(GetTypeId(), *Activator, HashName(kExcaliburOil), oil))
    {
    case EActingUserAnswer::Pending:
        return true;
    case EActingUserAnswer::Unavailable:
        // Not the realm master, or the hero's user cannot answer: the master decides.
        return false;
    case EActingUserAnswer::Known:
        break;
    }

    const bool touched = profile->HasStoryData(C2String(kExcaliburTouched));
    if (oil <= 0)
    {
        if (touched)
            return false;
        PlayExcaliburBanter(*Activator, u"Excalibur_no_oil");
        profile->AddStoryData(C2String(kExcaliburTouched), true, false);
        return false;
    }

    sword->SetVisible(false);
    SLootItem sword_loot;
    sword_loot.kind = LOOT_ARTIFACT_NEW;
    sword_loot.value = static_cast<int32_t>(HashName(kExcaliburItem));
    D3DXVECTOR2 direction;
    sword->GetDirection2D(direction);
    const D3DXVECTOR3& position = sword->GetPosition();
    ScriptSendAddLootToMap(sword_loot, D3DXVECTOR2(position.x, position.y), direction);
    CActingUserInventory::TakeItems(*Activator, HashName(kExcaliburOil), 1);
    PlayExcaliburBanter(*Activator, touched ? u"Excalibur_oil" : u"Excalibur_taken");
    return false;
}
