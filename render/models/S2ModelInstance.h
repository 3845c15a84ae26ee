#pragma once
// One animated model instance of a frame, as the frame record carries it: the
// model, where it stands, its two blended animations, the pose the physics
// wrote, and what the renderer draws over it. The record owns each
// instance's bone-matrix block.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CDevice;
class CGFXTexture2D;

// Bone matrices sampled on one side and handed to the other (physics poses,
// the frame record): 4x3 matrices of 48 bytes (floats) or 24 bytes (half
// floats) with their count, the root position physics wrote, and the pool
// texture that may hold them. Every holder frees one with ReleaseBoneMatrixSet.
struct S2BoneMatrixSet
{
    static constexpr uint32_t kFullBoneBytes = 48;
    static constexpr uint32_t kHalfBoneBytes = 24;
    // The first version that stores the half flag.
    static constexpr uint32_t kVersionHalfFlag = 377;

    uint8_t* pMatrices = nullptr; // allocated as an array of bytes
    int32_t nCount = 0;
    uint8_t bHalf = 0;
    D3DXVECTOR3 vRootPosition{0.0f, 0.0f, 0.0f};
    CGFXTexture2D* pTexture = nullptr; // the pool's; not owned
    int32_t nTextureWidth = 0;
    int32_t nPoolIndex = -1; // -1 for none

    // Takes a pool texture and copies the float matrices into it (twice when
    // they fit); nothing when the set has a texture or the pool none free.
    void UploadToTexture(CDevice* device);
    // count, the half flag (from version 377), the matrices. A load that fails
    // (a count the bytes left cannot hold) answers false and raises the
    // archive's overrun flag, leaving an empty set.
    bool Serialize(C2Archive& archive);
};

// Bone i of the block as a 4x4 matrix (the 4x3 rows with the column 0, 0, 0, 1).
D3DXMATRIX GetMatrixFromArray(const uint8_t* matrices, int32_t index);
D3DXMATRIX GetMatrixFromHalfArray(const uint8_t* matrices, int32_t index);
// Frees the set's array, gives its pool index back and deletes it; null is ignored.
void ReleaseBoneMatrixSet(S2BoneMatrixSet* set);

struct S2ModelInstance
{
    uint32_t nModelId = 0;
    D3DXMATRIX mWorld;
    int32_t nAnimation = 0;
    int32_t nAnimationTime = 0;
    int32_t nPreviousAnimation = 0;
    int32_t nPreviousAnimationTime = 0;
    float fBlend = 1.0f;
    S2BoneMatrixSet* pBones = nullptr; // the physics pose; null while the animation drives the bones
    uint8_t bPoseLocked = 0;
    uint8_t bAlive = 1;
    int16_t nSortWeight = 1; // 100 for dead units
    uint32_t nInstanceId = 0; // the unit's id
    uint8_t bPhysicsDriven = 0;
    D3DXVECTOR2 vMovement{0.0f, 0.0f};
    float fSize = 0.0f;
    float fSpeed = 0.0f;
    int32_t nOutline = 0;
    int32_t nFriendly = 0;
    uint8_t bLooping = 0;
    int32_t nOverlayEffect = 0; // 0 none, 1-8
    float fOverlayLength = 1.0f; // s
    int32_t nCustomColor = 30;
    uint8_t bCustomColorFlag = 0;
    int32_t nReserved = -1;
    int32_t nGlobalMaterial = 0;
};

// Frees every instance's bone-matrix block (returning its bone-texture slot to
// the pool) and then the array, which was allocated with new[].
void ReleaseModelInstanceArray(S2ModelInstance* instances, int32_t count);
