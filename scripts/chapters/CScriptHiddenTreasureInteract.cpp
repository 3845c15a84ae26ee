#include "scripts/chapters/CScriptHiddenTreasureInteract.h"

#include "foundation/HashName.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"
#include "world/actors/CActor.h"

bool CScriptHiddenTreasureInteract::Update()
{
    if (SourceActor == nullptr)
        return false;
    ScriptAddStoryData(C2String(u"Hidden_treasure_done"));
    SLootItem gold;
    gold.kind = LOOT_RANDOM_LIST;
    gold.value = static_cast<int32_t>(HashName(u"NagyGold"));
    D3DXVECTOR2 facing;
    SourceActor->GetDirection2D(facing);
    const D3DXVECTOR2 at = GroundPoint(SourceActor->GetPosition());
    // Five separate rolls of the list, all at the same spot.
    for (int32_t roll = 0; roll < kLootRolls; ++roll)
        ScriptSendAddLootToMap(gold, at, facing);
    if (Activator != nullptr)
        PlayScriptBanter(Activator->id,
                         ScriptHasStoryData(C2String(u"Treasure_Location_done")) ? u"Hidden_treasure_location_known"
                                                                                  : u"Hidden_treasure_location_unknown",
                         false, true, false);
    return false;
}
