#pragma once
// The map description's records of placed objects, areas, links and points.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapUnitData.h"
#include "platform/D3DXMath.h"

#include <cfloat>
#include <cstdint>

class C2Archive;

class C2ObjectData
{
public:
    C2ObjectData() = default;
    C2ObjectData(const C2ObjectData& other);
    C2ObjectData(C2ObjectData&& other);
    C2ObjectData& operator=(const C2ObjectData& other);
    C2ObjectData& operator=(C2ObjectData&& other);
    ~C2ObjectData();

    void Serialize(C2Archive& archive);

    int32_t id = 0;
    C2String model;
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{-1.0f, 0.0f};
    A2Array<uint32_t> specificartifact; // raw hashes
    A2Array<uint32_t> loot;             // raw hashes
    int32_t gold = 0;
    int32_t level = -1;
};

class C2TriggerData
{
public:
    C2TriggerData() = default;
    C2TriggerData(const C2TriggerData& other);
    C2TriggerData(C2TriggerData&& other);
    C2TriggerData& operator=(const C2TriggerData& other);
    C2TriggerData& operator=(C2TriggerData&& other);
    ~C2TriggerData();

    void Serialize(C2Archive& archive);

    A2Array<D3DXVECTOR2> points;
    C2String name;
    C2String onenterscriptid;
    C2String onenterscriptparam;
    C2String onleavescriptid;
    C2String onleavescriptparam;
    bool active = true;
};

class C2EntranceData
{
public:
    void Serialize(C2Archive& archive);
    // Every field but interactposition and opensound: what a saved state gives a freshly read entrance.
    void AssignState(const C2EntranceData& source);

    C2String instanceid;
    C2String target;
    uint32_t requireditem = 0; // name hash
    bool destroyitem = false;
    bool enabled = true;
    bool pointofnoreturn = false;
    D3DXVECTOR2 interactposition{FLT_MAX, FLT_MAX};
    C2String opensound;
};

class C2DoorData
{
public:
    void Serialize(C2Archive& archive);

    C2String instanceid;
    uint32_t requireditem = 0; // raw hash
    bool destroyitem = false;
    bool isopen = false;
};

class C2DummyData
{
public:
    void Serialize(C2Archive& archive);

    C2String name;
    C2String param;
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{0.0f, 0.0f};
};

class C2LootData
{
public:
    void Serialize(C2Archive& archive);

    int32_t kind = 0;
    int32_t value = 0; // kind 3: key of the item in the description's artifacts
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 direction{0.0f, 0.0f};
};

class C2ShrineData
{
public:
    void Serialize(C2Archive& archive);

    uint32_t type = 0; // name hash
    C2String instanceid;
    int32_t effecttype = 0; // EShrineEffectTypes
    uint32_t lastusetime = 0;
};

class C2AltarData
{
public:
    void Serialize(C2Archive& archive);

    uint32_t type = 0; // name hash
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{-1.0f, 0.0f};
};

class C2InteractableObjectData
{
public:
    C2InteractableObjectData() = default;
    C2InteractableObjectData(const C2InteractableObjectData& other);
    // AssignState, then interactposition and Obstacle_eVagy.
    C2InteractableObjectData& operator=(const C2InteractableObjectData& source);
    ~C2InteractableObjectData();

    void Serialize(C2Archive& archive);
    // Everything but interactposition and Obstacle_eVagy.
    void AssignState(const C2InteractableObjectData& source);

    C2String model;
    C2String instanceid;
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{-1.0f, 0.0f};
    A2Array<D3DXVECTOR2> interactposition;
    A2Array<C2InteractionData> interaction;
    bool visible = true;
    float BBScale = 1.0f;
    bool Obstacle_eVagy = true;
};

class C2AreaEffectData
{
public:
    void Serialize(C2Archive& archive);

    C2String name;
    D3DXVECTOR2 position{0.0f, 0.0f};
    int32_t radius = 50;
    int32_t skilllevel = 0;
    uint32_t skill = 0; // name hash
    bool active = true;
};

class C2WaypointData
{
public:
    void Serialize(C2Archive& archive);

    C2String instanceid;
    bool enabled = true;
};

class C2PoiMapData
{
public:
    void Serialize(C2Archive& archive);

    D3DXVECTOR2 position{0.0f, 0.0f};
    C2String label;
    C2String picture;
};

class C2CheckpointData
{
public:
    void Serialize(C2Archive& archive);

    D3DXVECTOR2 position{0.0f, 0.0f};
    bool reached = false;
};
