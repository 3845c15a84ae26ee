#pragma once
// The map description's records of who stands on a map: players with their
// soldiers and AI gangs, NPCs and critters, and the interactions they offer.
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
