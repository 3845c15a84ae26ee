#pragma once
// The map description's records of who stands on a map: players with their
// soldiers and AI gangs, NPCs and critters, and the interactions they offer.
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/state/TOwnedCopy.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

class C2ConversationStateData
{
public:
    void Serialize(C2Archive& archive);

    C2String conversation;
    A2Array<int32_t> values;
};

class C2InteractionData
{
public:
    C2InteractionData() = default;
    C2InteractionData(const C2InteractionData& other);
    C2InteractionData(C2InteractionData&& other);
    C2InteractionData& operator=(const C2InteractionData& other);
    C2InteractionData& operator=(C2InteractionData&& other);
    ~C2InteractionData();

    void Serialize(C2Archive& archive);

    int32_t type = 0; // EINTERACTION_TYPE
    C2String param;
    C2String storydata;
    bool active = true;
    TOwnedCopy<C2ConversationStateData> conversationstate;
    bool autoselect = true;
};

class C2AIGangData
{
public:
    void Serialize(C2Archive& archive);

    int32_t id = 0;
    C2String name;
};

class C2SoldierData
{
public:
    C2SoldierData() = default;
    C2SoldierData(const C2SoldierData& other);
    C2SoldierData(C2SoldierData&& other);
    C2SoldierData& operator=(const C2SoldierData& other);
    C2SoldierData& operator=(C2SoldierData&& other);
    ~C2SoldierData();

    void Serialize(C2Archive& archive);

    // Soldiers order by their AI gang index (signed).
    bool operator<(const C2SoldierData& other) const { return aigangindex < other.aigangindex; }
    bool operator==(const C2SoldierData& other) const { return aigangindex == other.aigangindex; }

    int32_t id = 0;
    C2String name;
    uint32_t type = 0; // name hash of the unit type
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{-1.0f, 0.0f};
    A2Array<uint32_t> skills; // name hashes
    int32_t aigangindex = -1;
    int32_t fixgold = 0;
    A2Array<uint32_t> artifactloot; // raw hashes
    A2Array<uint32_t> loot;         // raw hashes
    bool appear = false;
    C2String appearanimname;
    A2Array<uint32_t> flags; // ESOLDIERFLAG values
    A2Array<C2InteractionData> interaction;
};

class C2PlayerData
{
public:
    C2PlayerData() = default;
    C2PlayerData(const C2PlayerData& other);
    C2PlayerData(C2PlayerData&& other);
    C2PlayerData& operator=(const C2PlayerData& other);
    C2PlayerData& operator=(C2PlayerData&& other);
    ~C2PlayerData();

    void Serialize(C2Archive& archive);

    int32_t id = 0;
    C2String name;
    A2Array<C2SoldierData> soldier;
    A2Array<int32_t> enemy; // indices into the map's players; -1 = one further player
    A2Array<int32_t> ally;
    A2Array<C2AIGangData> aigang;
};

class C2NPCData
{
public:
    C2NPCData() = default;
    C2NPCData(const C2NPCData& other);
    C2NPCData(C2NPCData&& other) noexcept;
    C2NPCData& operator=(const C2NPCData& other);
    C2NPCData& operator=(C2NPCData&& other) noexcept;
    ~C2NPCData();

    void Serialize(C2Archive& archive);

    int32_t id = 0;
    uint32_t type = 0; // name hash
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{-1.0f, 0.0f};
    bool issoldier = false;
    A2Array<C2InteractionData> interaction;
};

class C2CritterData
{
public:
    C2CritterData() = default;
    C2CritterData(const C2CritterData& other);
    C2CritterData(C2CritterData&& other) noexcept;
    C2CritterData& operator=(const C2CritterData& other);
    C2CritterData& operator=(C2CritterData&& other) noexcept;
    ~C2CritterData();

    void Serialize(C2Archive& archive);

    int32_t id = 0;
    uint32_t type = 0; // name hash
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 orient{-1.0f, 0.0f};
    A2Array<D3DXVECTOR2> waypointposition;
    A2Array<D3DXVECTOR2> waypointorient; // filled independently of waypointposition
    A2Array<C2String> idleanim;
    A2Array<C2InteractionData> interaction;
};
