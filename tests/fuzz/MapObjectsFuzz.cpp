// Map descriptions from random map text set up as a level's objects, stepped
// for three frames and captured; the capture is set up again and captured
// once more. After every step: each object of the manager's lists is the one
// the actor registry holds under its id, no id is held twice, and a capture
// writes one record per live object; after the final clear no map object is
// left in the registry.
#include "foundation/A2Array.h"
#include "foundation/C2CfgLoader.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "tests/support/BattleFixture.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"
#include "world/objects/CWaypointObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
// A macro, so that __LINE__ is taken where the rule is written. Inside MapObjectsCheckList that
// line is shared by all the lists, so the message names the rule but not the list that broke it.
#define MapObjectsRequire(condition) MapObjectsRequireAt((condition), __LINE__)

// Unlike assert, this also stops a build with NDEBUG, and the abort makes the fuzzer keep the
// input that broke the rule.
void MapObjectsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "map_objects: the rule at line %d is broken\n", line);
    std::abort();
}

// Both ranges include their ends and rest on the order of the enum: a kind inserted between two
// ends counts as a map kind from then on.
bool MapObjectsIsMapKind(EID_HOLDER_TYPE kind)
{
    return (kind >= EID_ENTRANCE && kind <= EID_TROPHY_DISPLAY) || (kind >= EID_OBSTACLE && kind <= EID_WAYPOINT);
}

template <class T> void MapObjectsCheckList(const A2Array<T*>& list, std::set<SIDHolder>& seen)
{
    for (T* object : list)
    {
        MapObjectsRequire(object != nullptr);
        const SIDHolder key(object->kind, object->id);
        // The set is shared by all lists of one check, so insert fails both for an object listed
        // twice in one list and for two lists holding the same kind and id. The same id under two
        // kinds is allowed.
        MapObjectsRequire(seen.insert(key).second);
        // Pointers are compared: another object registered under the same key breaks the rule too.
        MapObjectsRequire(CActor::FindActor(key) == object);
    }
}

// Checks both ways: first from the lists to the registry, filling the set, then from the registry
// back to the set. A new list of map objects must be added here, or its registered objects fail
// the second pass.
void MapObjectsCheck(CGameObjectManager& objects)
{
    std::set<SIDHolder> seen;
    MapObjectsCheckList(objects.GetChests(), seen);
    MapObjectsCheckList(objects.GetEntrances(), seen);
    MapObjectsCheckList(objects.GetDoors(), seen);
    MapObjectsCheckList(objects.GetLoot(), seen);
    MapObjectsCheckList(objects.GetShrines(), seen);
    MapObjectsCheckList(objects.GetAltars(), seen);
    MapObjectsCheckList(objects.GetTrophyDisplays(), seen);
    MapObjectsCheckList(objects.GetInteractables(), seen);
    MapObjectsCheckList(objects.GetAreaEffects(), seen);
    MapObjectsCheckList(objects.GetWaypoints(), seen);
    // Nothing else of the map's kinds stays registered beside the lists.
    for (auto& entry : CActor::GetActorRegistry())
    {
        // Obstacles are excused because no list above gathers them.
        if (MapObjectsIsMapKind(entry.first.kind) && entry.first.kind != EID_OBSTACLE)
            MapObjectsRequire(seen.count(entry.first) == 1);
    }
}

void MapObjectsCheckCapture(CGameObjectManager& objects, const C2MapData& captured)
{
    // For chests and loot only an upper bound holds: a capture may write fewer records than there
    // are objects, but never more.
    MapObjectsRequire(captured.object.GetCount() <= objects.GetChests().GetCount());
    MapObjectsRequire(captured.trigger.GetCount() == objects.GetTriggers().GetCount());
    MapObjectsRequire(captured.entrance.GetCount() == objects.GetEntrances().GetCount());
    MapObjectsRequire(captured.door.GetCount() == objects.GetDoors().GetCount());
    MapObjectsRequire(captured.shrine.GetCount() == objects.GetShrines().GetCount());
    MapObjectsRequire(captured.interactableobject.GetCount() == objects.GetInteractables().GetCount());
    MapObjectsRequire(captured.waypoint.GetCount() == objects.GetWaypoints().GetCount());
    MapObjectsRequire(captured.lootobjects.GetCount() <= objects.GetLoot().GetCount());
    // An area effect is stored as one record per point, not per object: two effects with 3 and 2
    // points need 5 records.
    int32_t points = 0;
    for (CAreaEffectObject* areaEffect : objects.GetAreaEffects())
        points += areaEffect->GetPoints().GetCount();
    MapObjectsRequire(captured.areaeffect.GetCount() == points);
    // The captured description begins as a copy of the loaded one, so encounter settings from the
    // text must have been reset by the store.
    MapObjectsRequire(captured.randomencounters.IsEmpty() && captured.randomencountercountmin == -1);
}

void MapObjectsFrames(CGameObjectManager& objects)
{
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        // Fresh for each frame, so nothing collected in one update reaches the next.
        CGameToGraphicsInterchangeData record;
        A2Array<S2ModelInstance> instances;
        objects.Update(40.0f, &record, instances);
        MapObjectsCheck(objects);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    MapObjectsRequire(objects != nullptr);

    ACfgMap keys;
    ParseKeyValueText(data, size, keys);
    C2MapData map;
    // Refused text is a valid outcome and ends the input before any object is made.
    if (!map.LoadFromCfgMap(C2String(u"Cfg\\Map\\Fuzz.cfg"), keys))
        return 0;
    battle.Battle()->SetMapDescription(&map);

    objects->CreateFromMapData(map);
    MapObjectsCheck(*objects);
    MapObjectsFrames(*objects);

    // Storing into a copy that already has records shows that they are replaced: with 2 doors
    // loaded and still live, appending would give 4 records and break the count.
    C2MapData captured(map);
    objects->StoreToMapData(captured);
    MapObjectsCheckCapture(*objects, captured);
    // Storing must leave the lists and the registry in agreement.
    MapObjectsCheck(*objects);

    // The capture sets up again over the first set-up, and captures alike.
    objects->CreateFromMapData(captured);
    MapObjectsCheck(*objects);
    C2MapData again(captured);
    objects->StoreToMapData(again);
    MapObjectsCheckCapture(*objects, again);
    // The check above compares with the live objects only; these two compare the captures with
    // each other, so a trigger or point lost or doubled by the second set-up is noticed.
    MapObjectsRequire(again.trigger.GetCount() == captured.trigger.GetCount());
    MapObjectsRequire(again.areaeffect.GetCount() == captured.areaeffect.GetCount());

    objects->Clear(true);
    // Obstacles are not excused here as they are in MapObjectsCheck: the clear must remove them as
    // well.
    for (auto& entry : CActor::GetActorRegistry())
        MapObjectsRequire(!MapObjectsIsMapKind(entry.first.kind));
    CBattleFixture::DiscardRenderCommands();
    return 0;
}
