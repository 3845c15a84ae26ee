#pragma once
// What the physics handler needs of the game above its floor: the level's
// navigation net, the soldiers, their animation, and the graphics core. The
// main core implements it and hands it to the handler when it is created;
// without one, the steps that need it do nothing.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"
#include "platform/PhysXTypes.h"

#include <cstdint>

class C2PhysicsHolder;
struct S2BoneMatrixSet;

// The animation state a pose is sampled with.
struct S2PhysicsAnimState
{
    int32_t nClip = -1;
    uint32_t nTime = 0;
    int32_t nBlendClip = -1;
    uint32_t nBlendTime = 0;
    float fBlendWeight = 0.0f;
};

struct S2PhysicsSoldierInfo
{
    D3DXMATRIX mWorld;
    int32_t nModelId = 0; // the first non-zero of the property record's three
    S2PhysicsAnimState anim;
    NxVec3 vPosition{0.0f, 0.0f, 0.0f};
    C2PhysicsHolder* pHolder = nullptr;
};

struct S2PhysicsSubNetInfo
{
    float fMinX = 0.0f;
    float fMinY = 0.0f;
    float fMaxX = 0.0f;
    float fMaxY = 0.0f;
    bool bPhysics = false;
};

// Bone index to the matrix that replaces the animated one.
using C2PhysicsBoneMap = A2Map<int32_t, const D3DXMATRIX*>;

class C2PhysicsGameLink
{
public:
    // ---- the current quad net ----
    virtual bool HasQuadNet() const = 0;
    virtual int32_t GetSubNetCount() const = 0;
    virtual void GetCellSize(float& x, float& y) const = 0;
    // False for a sub-net the net does not hold.
    virtual bool GetSubNet(int32_t index, S2PhysicsSubNetInfo& out) const = 0;
    // The sub-net's surface height at the point (clamped to its grid).
    virtual float SampleHeight(int32_t subNet, float x, float y) const = 0;

    // ---- soldiers ----
    virtual bool GetSoldier(uint32_t id, S2PhysicsSoldierInfo& out) const = 0;
    virtual void GetSoldierIds(A2Array<uint32_t>& out) const = 0;
    // Death kind 9, no killer.
    virtual void KillSoldier(uint32_t id) = 0;
    virtual void CreateSoldierTrigger(uint32_t id) = 0;
    // The soldier takes the pose (flag 1); a soldier that is gone frees it.
    virtual void SetSoldierPhysicsPose(uint32_t id, S2BoneMatrixSet* pose) = 0;

    // ---- animation of a model (-1: the test model) ----
    virtual bool HasAnimHelper(int32_t modelId) const = 0;
    // False when the model has no helper.
    virtual bool SampleSkeletalAnimation(int32_t modelId, int32_t bone, const S2PhysicsAnimState& anim,
                                         D3DXMATRIX& out) const = 0;
    // A new pose owned by the caller; null when the clip cannot be sampled.
    virtual S2BoneMatrixSet* SampleBoneMatrices(int32_t modelId, const S2PhysicsAnimState& anim) const = 0;
    // Walks the model's skeleton from its root into the pose (ComposeBonePose),
    // with the mapped bones taken from the map; the root position is set when given.
    virtual void ComposeSkeleton(int32_t modelId, S2BoneMatrixSet* pose, const C2PhysicsBoneMap& bones,
                                 const D3DXMATRIX& world, const NxVec3* rootPosition) const = 0;
    virtual void ReleasePose(S2BoneMatrixSet* pose) const = 0;

    // ---- the graphics core ----
    // Posts an empty physics debug command (93): the last debug drawing disappears.
    virtual void PostEmptyDebugData() = 0;

protected:
    ~C2PhysicsGameLink() = default;
};
