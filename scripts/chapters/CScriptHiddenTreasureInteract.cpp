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
    // The treasure is found once: the story data is its record (the quest
    // fix clears it to offer the chest again), and a second use, by another
    // hero or while the server has not yet answered, finds nothing.
    const C2String done(u"Hidden_treasure_done");
    if (ScriptHasOrAskedStoryData(done))
        return false;
    ScriptAddStoryData(done);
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
