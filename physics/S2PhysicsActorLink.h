#pragma once
// Records of the physics system that travel between the cores by value.
#include "platform/D3DXMath.h"

#include <cstdint>

// An actor's pose by object and bone.
struct S2PhysicsActorLink
{
    uint32_t nObjectId = 0;
    int32_t nBone = -1;
    D3DXMATRIX mPose;
};

// The physics state record of an object; kind 4 describes a physics object to build.
struct S2PhysicsData
{
    int32_t nKind = 0;
    int32_t nObjectId = -1;
    int32_t nModelId = -1;
    D3DXMATRIX mTransform;
};
