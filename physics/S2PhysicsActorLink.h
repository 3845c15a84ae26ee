#pragma once
// Records of the physics system that travel between the cores by value.
#include "physics/PhysicsMath.h"
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>

class C2Archive;

// The link of a physics actor to a rendered model: a frame the actor moves, a
// bone the actor follows, or (built from cloths for the renderer) a mesh part
// whose vertices the simulation writes. Copied as a whole into the frame record.
struct S2PhysicsActorLink
{
    enum EKind : int32_t
    {
        kFrame = 1,
        kBone = 2,
        kClothMesh = 3,
        kUnread = 4, // a link being read, until its stored kind replaces it
    };

    int32_t nKind = kUnread;
    int32_t nModelId = -1;    // terrain model index, a unit's id, or -1
    int32_t nEntityId = -1;   // placed entity of the model (a unit's id)
    int32_t nExtraId = -1;    // stored and compared only
    int32_t nFrameIndex = -1; // frame link: the model frame; cloth: the mesh index
    int32_t nBoneIndex = -1;  // bone link: the bone; cloth: the subset index
    D3DXMATRIX mCurrent = PhysicsIdentityMatrix(); // sent to the renderer
    D3DXMATRIX mOffset = PhysicsIdentityMatrix(); // actor relative to frame or bone
    D3DXMATRIX mReference = PhysicsIdentityMatrix(); // owner's world matrix or bone offset
    float* pPositions = nullptr; // cloth records: vertex positions
    float* pNormals = nullptr;   // cloth records: vertex normals
    int32_t nObjectId = -1;      // filled when the record goes to the renderer
    int32_t nActorId = -1;
    int32_t nVertexCount = 0;    // cloth records: vertices in the two arrays

    // The 88-byte record: kind, model, entity and extra ids, frame and bone
    // indices, offset matrix. Loading reads over the link and sets the current
    // and reference matrices to the identity.
    void Serialize(C2Archive& archive);

    static constexpr uint32_t kStoredSize = 88;
};

static_assert(sizeof(S2PhysicsActorLink) == 248);
static_assert(offsetof(S2PhysicsActorLink, mCurrent) == 24);
static_assert(offsetof(S2PhysicsActorLink, pPositions) == 216);
static_assert(offsetof(S2PhysicsActorLink, nObjectId) == 232);
static_assert(offsetof(S2PhysicsActorLink, nVertexCount) == 240);

class C2PhysicsObjectBase;

// The physics state record of an object. Kind 2 names a model's physics
// template (the model keeps it); kind 4 hands a terrain's physics object to
// the game thread, which instances and places it and deletes it.
struct S2PhysicsData
{
    C2PhysicsObjectBase* pObject = nullptr;
    int32_t nKind = 0;
    int32_t nObjectId = -1;
    int32_t nModelId = -1;
    D3DXMATRIX mTransform;
};
