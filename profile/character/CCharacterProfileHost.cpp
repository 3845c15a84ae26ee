// What the hosting machine's server and realm read of the profile: the
// running map's state, captured for saving and for the users entering it.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "world/CGameObjectManager.h"

// The capture keeps the world objects and the items by profile id. The
// units, critters, traps, scripts and explored cells join with the map-state
// capture; until then the record keeps them as the running description has
// them, so that a revisited map loses none of its units. The record is stored
// as the map's state and given to the battle core; the profile owns it.
C2MapData* CCharacterProfile::CaptureMapState()
{
    GameLeastForm("CCharacterProfile::CaptureMapState");
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* current = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (!SavingAllowed || current == nullptr)
        return nullptr;

    auto* captured = new C2MapData(*current);
    captured->gamestate.reset();
    captured->randomencounters.Clear();
    captured->randomencountercountmin = -1;
    if (CGameObjectManager* objects = battle->GetGameObjectManager())
        objects->StoreToMapData(*captured);
    captured->artifacts.Clear();
    for (const auto& entry : Artifacts)
    {
        if (entry.second == nullptr)
            continue;
        C2ArtifactData& record = captured->artifacts.GetOrAdd(entry.first);
        record.propertiesId = entry.second->definitionId;
        entry.second->StoreToData(record);
    }

    MapDescriptions.DeleteAndErase(current->name.ToLower());
    StoreMapDescription(captured);
    battle->SetMapDescription(captured);
    return captured;
}
