/*
 * Copies a map record in two ways and moves it to and from an archive. Copy construction and
 * assignment run through AssignState, which also serves the merge of a saved state, and then add
 * the arrays that AssignState leaves alone. Serialize writes straight through SerializeBody, while
 * loading goes through Load, which runs the same SerializeBody on a fresh record. SerializeBody
 * ends with SerializeGated, and both pick fields by the archive's version, so the order of their
 * calls is the stored format and has to be the same in both directions.
 */
#include "gamedata/map/C2MapData.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/map/MapArchiveVersions.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"

using namespace gamedata;

namespace
{
// Least stored sizes in bytes of one list element, handed to the list serializers: 20 for a
// player, 21 for a unit. They have to follow the record forms and must not exceed the smallest
// element that can be written.
constexpr uint32_t kMinPlayerBytes = 4 * 4 + 4;
constexpr uint32_t kMinUnitBytes = 8 + 8 + 4 + 1;
constexpr uint32_t kMinStringBytes = 4;
constexpr uint32_t kMinRecordBytes = 1;

// A list of lists: int32 count, then each inner list; loads append.
template <class T> void SerializeNestedLists(C2Archive& archive, A2Array<A2Array<T>>& lists, uint32_t minInnerBytes)
{
    int32_t count = lists.GetCount();
    if (!SerializeCount(archive, count, 4))
        return;
    if (archive.IsStoring())
    {
        for (A2Array<T>& inner : lists)
            SerializeList(archive, inner, minInnerBytes);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        A2Array<T> inner;
        SerializeList(archive, inner, minInnerBytes);
        // Tested before the Add, so an inner list whose read ran over the end is not kept; the
        // lists added before it stay.
        if (archive.HasOverrun())
            return;
        lists.Add(std::move(inner));
    }
}
} // namespace

C2MapData::C2MapData() = default;

// Members get their defaults first and the assignment then fills them, so both kinds of copy share
// one list of fields.
C2MapData::C2MapData(const C2MapData& other)
{
    *this = other;
}

C2MapData::C2MapData(C2MapData&& other) = default;
C2MapData& C2MapData::operator=(C2MapData&& other) = default;
C2MapData::~C2MapData() = default;

C2MapData& C2MapData::operator=(const C2MapData& other)
{
    if (this == &other)
        return *this;
    // With full set, AssignState skips interactable objects and entrances, so both are assigned
    // here, beside the five arrays it never touches. A new field must be copied in AssignState or
    // here, or copies lose it without notice.
    AssignState(other, true);
    interactableobject = other.interactableobject;
    AABB = other.AABB;
    PathfindingPoint = other.PathfindingPoint;
    dummy = other.dummy;
    entrance = other.entrance;
    SiegeWay = other.SiegeWay;
    SiegeWave = other.SiegeWave;
    return *this;
}

void C2MapData::AssignState(const C2MapData& source, bool full)
{
    // Needed for correctness, not only speed: the maps below are cleared before they are refilled,
    // so a record assigned to itself would lose them.
    if (this == &source)
        return;
    weathertype = source.weathertype;
    townportaldisabled = source.townportaldisabled;
    player = source.player;
    npc = source.npc;
    critter = source.critter;
    scripts = source.scripts;
    object = source.object;
    trigger = source.trigger;
    door = source.door;
    shrine = source.shrine;
    altar = source.altar;
    lootobjects = source.lootobjects;
    specialparameter = source.specialparameter;
    minimapname = source.minimapname;
    terrainpath = source.terrainpath;
    name = source.name;
    localplayer = source.localplayer;
    scriptdata = source.scriptdata;

    if (!full)
    {
        // Elements are matched by index alone. With 3 objects on both sides each takes the state
        // of its counterpart; with 3 against 4 the pairing means nothing and the source's array
        // replaces this one.
        if (interactableobject.GetCount() == source.interactableobject.GetCount())
        {
            for (int32_t i = 0; i < interactableobject.GetCount(); ++i)
                interactableobject[i].AssignState(source.interactableobject[i]);
        }
        else
        {
            // A whole-array copy: element copies take the source's interact positions too.
            interactableobject = source.interactableobject;
        }
        if (entrance.GetCount() == source.entrance.GetCount())
        {
            for (int32_t i = 0; i < entrance.GetCount(); ++i)
                entrance[i].AssignState(source.entrance[i]);
        }
        else
        {
            entrance = source.entrance;
        }
    }

    areaeffect = source.areaeffect;
    waypoint = source.waypoint;
    POI = source.POI;
    checkpoint = source.checkpoint;
    traps = source.traps;
    BuiltTrap = source.BuiltTrap;
    BuiltTrapsDone = source.BuiltTrapsDone;
    trapnetSegmentWidth = source.trapnetSegmentWidth;
    trapnetTopLeft = source.trapnetTopLeft;

    // Cleared first, so that keys the source does not have cannot survive the copy.
    trapslots.Clear();
    trapslots.InsertAll(source.trapslots);
    ModelToHideType.Clear();
    ModelToHideType.InsertAll(source.ModelToHideType);

    randomencounters = source.randomencounters;
    randomencountercountmin = source.randomencountercountmin;
    randomencountercountmax = source.randomencountercountmax;
    music = source.music;

    gamestate = source.gamestate;

    exploredcells = source.exploredcells;
    artifacts.Clear();
    artifacts.InsertAll(source.artifacts);
}

// Hashes each soldier's name on the way, with no index behind it. The hash must come from
// HashNameLower. The match is copied to out, so changing it does not change the map; without a
// match out keeps its value.
bool C2MapData::FindSoldier(uint32_t nameHash, C2SoldierData& out) const
{
    for (const C2PlayerData& p : player)
    {
        for (const C2SoldierData& soldier : p.soldier)
        {
            if (HashNameLower(soldier.name.GetBuffer()) == nameHash)
            {
                out = soldier;
                return true;
            }
        }
    }
    return false;
}

void C2MapData::Serialize(C2Archive& archive)
{
    // The result of Load is dropped here, so a caller of this form has to look at the archive's
    // overrun flag.
    if (archive.IsStoring())
        SerializeBody(archive);
    else
        Load(archive);
}

bool C2MapData::Load(C2Archive& archive)
{
    // The default-constructed record is what gets filled: appended lists start empty, and fields
    // an older archive lacks keep their defaults.
    return LoadWhole(archive, *this, C2MapData(), &C2MapData::SerializeBody);
}

void C2MapData::SerializeBody(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    const bool storing = archive.IsStoring();

    SerializeList(archive, player, kMinPlayerBytes);
    SerializeList(archive, npc, kMinUnitBytes);
    SerializeList(archive, critter, kMinUnitBytes);
    SerializeList(archive, scripts, kMinStringBytes);
    SerializeList(archive, object, kMinUnitBytes);
    SerializeList(archive, trigger, kMinRecordBytes);
    SerializeList(archive, entrance, kMinRecordBytes);
    SerializeList(archive, door, kMinRecordBytes);
    SerializeList(archive, dummy, kMinRecordBytes);
    SerializeList(archive, shrine, kMinRecordBytes);
    SerializeList(archive, lootobjects, 24);
    SerializeList(archive, music, kMinStringBytes);
    for (const C2String& track : music)
        RequireSafeGamePath(archive, track);
    SerializeList(archive, exploredcells, 4);
    SerializeList(archive, scriptdata, kMinRecordBytes);
    SerializeMap(archive, artifacts, 4 + 38, false);
    SerializeList(archive, interactableobject, kMinRecordBytes);
    SerializeList(archive, areaeffect, kMinRecordBytes);
    SerializeList(archive, altar, 20);
    SerializeList(archive, waypoint, kMinRecordBytes);
    SerializeList(archive, POI, kMinRecordBytes);
    SerializeList(archive, checkpoint, 9);
    // An archive older than a gate has no bytes for the field; reading it anyway would take the
    // bytes of the next one.
    if (version >= kVersionTraps)
        SerializeList(archive, traps, 20);
    if (version >= kVersionBuiltTraps)
        SerializeList(archive, BuiltTrap, 13);
    if (version >= kVersionPathfinding)
    {
        SerializeList(archive, AABB, 16);
        SerializeList(archive, PathfindingPoint, 8);
    }

    archive.SerializeString(name);
    RequireSafeGamePath(archive, name);
    archive.SerializeString(specialparameter);
    archive.SerializeString(weathertype);
    archive.SerializeString(terrainpath);
    RequireSafeGamePath(archive, terrainpath);
    SerializeValue(archive, localplayer);

    bool hasState = static_cast<bool>(gamestate);
    // The flag precedes the state and tells a load whether one follows; a load overwrites the
    // value taken from gamestate above.
    SerializeValue(archive, hasState);
    if (storing)
    {
        if (gamestate)
            gamestate->Serialize(archive);
    }
    else
    {
        gamestate.reset();
        // After an overrun the flag itself may not have been read, so no state is made from it.
        if (hasState && !archive.HasOverrun())
        {
            gamestate.reset(new C2GameStateData());
            gamestate->Load(archive);
        }
    }

    SerializeList(archive, randomencounters, 4);
    SerializeValue(archive, randomencountercountmin);
    SerializeValue(archive, randomencountercountmax);
    SerializeValue(archive, townportaldisabled);
    SerializeGated(archive);
}

void C2MapData::SerializeGated(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (version >= kVersionTrapNetSegmentWidth)
        SerializeValue(archive, trapnetSegmentWidth);
    if (version >= kVersionTrapNetCells)
        SerializeValue(archive, trapnetTopLeft);
    if (version >= kVersionTrapSlots)
        SerializeMapOfLists(archive, trapslots, 9);
    if (version >= kVersionModelToHide)
        SerializeMapOfLists(archive, ModelToHideType, 4);
    // An older archive has no name, so a load sets the default one; storing at such a version
    // writes nothing and leaves the field alone. The path check below covers both outcomes.
    if (version >= kVersionMinimapName)
        archive.SerializeString(minimapname);
    else if (!archive.IsStoring())
        minimapname = u"Map.tga";
    RequireSafeGamePath(archive, minimapname);
    if (version >= kVersionSiege)
    {
        SerializeNestedLists(archive, SiegeWay, 8);
        SerializeNestedLists(archive, SiegeWave, 16);
    }
}
