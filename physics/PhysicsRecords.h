#pragma once
// The handler's records: the links of placed actors, queued forces and
// reports, squad trigger spheres and terrain partitions.
#include "physics/S2PhysicsActorLink.h"
#include "platform/PhysXSdk.h"

#include <cstdint>

class C2PhysicsObjectBase;

// One link of a placed actor, owned by the handler's list of link records.
struct S2PhysicsMeshData
{
    NxActor* pActor = nullptr;
    C2PhysicsObjectBase* pObject = nullptr;
    S2PhysicsActorLink link;
    D3DXMATRIX mWorld;
    uint8_t bDrawn = 0; // placed neither as a trigger nor frozen
};

struct S2AddingForceToActor
{
    int32_t nActorId = -1;
    NxVec3 vForce{0.0f, 0.0f, 0.0f}; // already multiplied by 500
    uint8_t bRetry = 1;
};

// Queued by the trigger callback: the shapes and the status bits (1 enter, 2 leave, 4 stay).
struct S2PhysicsTriggerInfo
{
    NxShape* pTriggerShape = nullptr;
    NxShape* pOtherShape = nullptr;
    uint32_t nStatus = 0;
};

// Queued by the contact callback. The pair's contact stream lives only during
// the callback, so it is not kept.
struct S2PhysicsContactInfo
{
    NxActor* pActors[2] = {nullptr, nullptr};
    NxVec3 vSumNormalForce{0.0f, 0.0f, 0.0f};
    NxVec3 vSumFrictionForce{0.0f, 0.0f, 0.0f};
    uint8_t bDeletedActor[2] = {0, 0};
    uint32_t nEvents = 0;
};

// One squad trigger sphere, following a soldier by id.
struct SSquadTriggerInfo
{
    NxActor* pActor = nullptr;
    NxShape* pShape = nullptr;
    uint32_t nSoldierId = 0;
    uint8_t bHandled = 0;
    int32_t nCounter = 0;
};

// One terrain partition under the trigger box that keys it.
struct S2HeightFieldPartitionInfo
{
    NxActor* pBoxActor = nullptr;
    NxShape* pBoxShape = nullptr;
    NxActor* pHeightFieldActor = nullptr;
    NxShape* pHeightFieldShape = nullptr;
    int32_t nSubNet = 0;
    int32_t nColumn = 0;
    int32_t nRow = 0;
    int32_t nAge = 0;
    // The heightfield the actor's shape uses, released with the actor.
    NxHeightField* pHeightField = nullptr;
};
