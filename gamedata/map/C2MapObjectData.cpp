/*
 * Reads and writes the map's placed records through a C2Archive. One Serialize body per record
 * serves both directions, so the order of its calls is the stored layout, and moving a call
 * changes the format. Fields tied to a version are guarded by comparing the archive's version with
 * a constant; when a guard fails, nothing is read or written for that field and the member keeps
 * its value. Entrances and interactable objects also have AssignState, which copies part of a
 * record and leaves the rest of the target alone.
 */
#include "gamedata/map/C2MapObjectData.h"

#include "foundation/C2Archive.h"
#include "gamedata/map/MapArchiveVersions.h"
#include "gamedata/state/GameDataArchive.h"

using namespace gamedata;

void C2ObjectData::Serialize(C2Archive& archive)
{
    // Leads the record when present. Reading an archive below kVersionObjectId leaves id
    // untouched, which is 0 in a new object.
    if (archive.GetVersion() >= kVersionObjectId)
        SerializeValue(archive, id);
    archive.SerializeString(model);
    // Has to follow SerializeString: on reading, model holds the stored path only after that call.
    RequireSafeGamePath(archive, model);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
    SerializeList(archive, specificartifact, 4);
    SerializeList(archive, loot, 4);
    SerializeValue(archive, gold);
    SerializeValue(archive, level);
}

// The stored order differs from the declaration order: the four script strings come first, then
// points and name. Sorting these calls to match the class would misread existing data.
void C2TriggerData::Serialize(C2Archive& archive)
{
    archive.SerializeString(onenterscriptid);
    archive.SerializeString(onenterscriptparam);
    archive.SerializeString(onleavescriptid);
    archive.SerializeString(onleavescriptparam);
    SerializeList(archive, points, 8);
    archive.SerializeString(name);
    SerializeValue(archive, active);
}

void C2EntranceData::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    archive.SerializeString(instanceid);
    archive.SerializeString(target);
    SerializeValue(archive, requireditem);
    SerializeValue(archive, destroyitem);
    SerializeValue(archive, enabled);
    // The three guards are tested independently. In a new entrance, skipped fields stay false,
    // (FLT_MAX, FLT_MAX) and an empty opensound.
    if (version >= kVersionEntrancePointOfNoReturn)
        SerializeValue(archive, pointofnoreturn);
    if (version >= kVersionEntranceInteractPosition)
        SerializeValue(archive, interactposition);
    if (version >= kVersionEntranceOpenSound)
    {
        archive.SerializeString(opensound);
        RequireSafeGamePath(archive, opensound);
    }
}

// The field list is kept by hand, so a new member is not carried over from a saved state until it
// is added here.
void C2EntranceData::AssignState(const C2EntranceData& source)
{
    instanceid = source.instanceid;
    target = source.target;
    requireditem = source.requireditem;
    destroyitem = source.destroyitem;
    enabled = source.enabled;
    pointofnoreturn = source.pointofnoreturn;
}

void C2DoorData::Serialize(C2Archive& archive)
{
    archive.SerializeString(instanceid);
    SerializeValue(archive, requireditem);
    SerializeValue(archive, destroyitem);
    SerializeValue(archive, isopen);
}

void C2DummyData::Serialize(C2Archive& archive)
{
    archive.SerializeString(name);
    archive.SerializeString(param);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
}

void C2LootData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, kind);
    SerializeValue(archive, value);
    SerializeValue(archive, position);
    SerializeValue(archive, direction);
}

// lastusetime is stored ahead of effecttype and instanceid comes last, unlike in the class.
void C2ShrineData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, type);
    SerializeValue(archive, lastusetime);
    SerializeValue(archive, effecttype);
    archive.SerializeString(instanceid);
}

void C2AltarData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, type);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
}

// Assignment is built on AssignState so the shared fields are listed once. The copy constructor is
// defaulted and does not pass through here: a new member is copied by construction at once, but by
// assignment only after it is added here or in AssignState.
C2InteractableObjectData& C2InteractableObjectData::operator=(const C2InteractableObjectData& source)
{
    if (this != &source)
    {
        AssignState(source);
        interactposition = source.interactposition;
        Obstacle_eVagy = source.Obstacle_eVagy;
    }
    return *this;
}

void C2InteractableObjectData::AssignState(const C2InteractableObjectData& source)
{
    model = source.model;
    instanceid = source.instanceid;
    position = source.position;
    orient = source.orient;
    interaction = source.interaction;
    visible = source.visible;
    BBScale = source.BBScale;
}

void C2InteractableObjectData::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    archive.SerializeString(model);
    RequireSafeGamePath(archive, model);
    archive.SerializeString(instanceid);
    SerializeValue(archive, position);
    SerializeValue(archive, orient);
    if (version >= kVersionInteractPositionList)
    {
        SerializeList(archive, interactposition, 8);
    }
    else if (archive.IsStoring())
    {
        // The old form has room for one point; FLT_MAX twice stands for none.
        D3DXVECTOR2 single = interactposition.IsEmpty() ? D3DXVECTOR2(FLT_MAX, FLT_MAX) : interactposition[0];
        // Points after the first are not written: a list of three stores only interactposition[0].
        archive.WriteVector2(single);
    }
    else
    {
        // The old form replaces the list, so points already in the record must go before the
        // single one is added.
        interactposition.Clear();
        D3DXVECTOR2 single(FLT_MAX, FLT_MAX);
        archive.ReadVector2(single);
        // Both coordinates must be FLT_MAX to mean none, so (12, 7) becomes a one-entry list while
        // (FLT_MAX, FLT_MAX) leaves it empty. After an overrun the list stays empty too.
        if (!archive.HasOverrun() && !(single.x == FLT_MAX && single.y == FLT_MAX))
            interactposition.Add(single);
    }
    SerializeValue(archive, visible);
    if (version >= kVersionBBScale)
        SerializeValue(archive, BBScale);
    if (version >= kVersionObstacleFlag)
        SerializeValue(archive, Obstacle_eVagy);
    // Comes after the versioned fields, so a guard that differed between writing and reading would
    // shift the start of this list.
    SerializeList(archive, interaction, 15);
}

void C2AreaEffectData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, position);
    SerializeValue(archive, radius);
    SerializeValue(archive, skill);
    archive.SerializeString(name);
    SerializeValue(archive, skilllevel);
    // Areas from older archives keep the default and start active.
    if (archive.GetVersion() >= kVersionAreaEffectActive)
        SerializeValue(archive, active);
}

void C2WaypointData::Serialize(C2Archive& archive)
{
    archive.SerializeString(instanceid);
    SerializeValue(archive, enabled);
}

void C2PoiMapData::Serialize(C2Archive& archive)
{
    archive.SerializeString(label);
    archive.SerializeString(picture);
    RequireSafeGamePath(archive, picture);
    SerializeValue(archive, position);
}

void C2CheckpointData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, position);
    SerializeValue(archive, reached);
}

C2ObjectData::C2ObjectData(const C2ObjectData& other) = default;
C2ObjectData::C2ObjectData(C2ObjectData&& other) = default;
C2ObjectData& C2ObjectData::operator=(const C2ObjectData& other) = default;
C2ObjectData& C2ObjectData::operator=(C2ObjectData&& other) = default;
C2ObjectData::~C2ObjectData() = default;

C2TriggerData::C2TriggerData(const C2TriggerData& other) = default;
C2TriggerData::C2TriggerData(C2TriggerData&& other) = default;
C2TriggerData& C2TriggerData::operator=(const C2TriggerData& other) = default;
C2TriggerData& C2TriggerData::operator=(C2TriggerData&& other) = default;
C2TriggerData::~C2TriggerData() = default;

// Declaring the copy operations and destructor suppresses the implicit moves, so moving one of
// these records copies its lists.
C2InteractableObjectData::C2InteractableObjectData(const C2InteractableObjectData& other) = default;
C2InteractableObjectData::~C2InteractableObjectData() = default;
