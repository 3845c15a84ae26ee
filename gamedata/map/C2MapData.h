#pragma once
// The description of one map: what stands on it when it is entered, its areas
// and links, the lair's trap net and siege, the map-wide settings, and the
// changeable state of a map that has been played.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/map/C2MapTrapData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/state/TOwnedCopy.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class ACfgMap;
class C2Archive;

class C2MapData
{
public:
    C2MapData();
    // A full deep copy: AssignState with full set, then the arrays that only the text file gives.
    C2MapData(const C2MapData& other);
    C2MapData(C2MapData&& other);
    C2MapData& operator=(const C2MapData& other);
    C2MapData& operator=(C2MapData&& other);
    ~C2MapData();

    // Copies the source into this record. With full false it merges a saved
    // state into a freshly read description: the text file's named points,
    // path-finding hints and siege stay, and equally long interactable object
    // and entrance arrays keep their own interact positions.
    void AssignState(const C2MapData& source, bool full);

    // The first soldier, in player order, whose lower-cased name hashes to nameHash.
    bool FindSoldier(uint32_t nameHash, C2SoldierData& out) const;

    // Reads "Cfg\Map\" + name + ".cfg" (or any key=value file); false, with the
    // record untouched, when the file cannot be read, holds no key or names an
    // unsafe path.
    bool LoadFromCfg(const C2String& path);
    // The same reader over a key/value map already read.
    bool LoadFromCfgMap(const C2String& path, const ACfgMap& keys);

    // The archive form at the archive's version. A load is checked: it reads
    // into a new record and takes it over only when the whole form was read;
    // otherwise this record stays as it was and the archive's overrun flag is
    // raised. Archives newer than this program are refused.
    void Serialize(C2Archive& archive);
    bool Load(C2Archive& archive);

    C2String name;
    C2String terrainpath;
    C2String specialparameter;
    C2String minimapname;
    A2Array<C2String> music;
    C2String weathertype;
    bool townportaldisabled = false;
    int32_t localplayer = -1;
    A2Array<C2PlayerData> player;
    A2Array<C2NPCData> npc;
    A2Array<C2CritterData> critter;
    A2Array<C2String> scripts;
    A2Array<C2ObjectData> object;
    A2Array<C2TriggerData> trigger;
    A2Array<C2EntranceData> entrance;
    A2Array<C2DoorData> door;
    A2Array<C2DummyData> dummy;
    A2Array<C2LootData> lootobjects;
    A2Array<C2ScriptData> scriptdata;
    A2Array<C2ShrineData> shrine;
    A2Array<C2AltarData> altar;
    A2Array<C2InteractableObjectData> interactableobject;
    A2Array<C2AreaEffectData> areaeffect;
    A2Array<C2WaypointData> waypoint;
    A2Array<C2PoiMapData> POI;
    A2Array<C2CheckpointData> checkpoint;
    A2Array<C2TrapData> traps;
    A2Array<C2BuiltTrapData> BuiltTrap;
    bool BuiltTrapsDone = false; // the lair built the list above (and emptied it)
    A2Array<uint32_t> randomencounters; // name hashes
    int32_t randomencountercountmin = -1;
    int32_t randomencountercountmax = -1;
    A2Array<SPathfindingBox> AABB;
    A2Array<SMapCell> PathfindingPoint;
    D3DXVECTOR2 trapnetTopLeft{0.0f, 0.0f};
    float trapnetSegmentWidth = 0.0f;
    A2Map<uint32_t, A2Array<C2TrapSlotData>> trapslots;
    A2Map<ETrapPositionType, A2Array<uint32_t>> ModelToHideType; // raw hashes of model names
    A2Array<A2Array<D3DXVECTOR2>> SiegeWay;
    A2Array<A2Array<CWaveGroupData>> SiegeWave;
    TOwnedCopy<C2GameStateData> gamestate;
    A2Array<int32_t> exploredcells;
    A2Map<uint32_t, C2ArtifactData> artifacts;

private:
    void SerializeBody(C2Archive& archive);
    void SerializeGated(C2Archive& archive);
};
