#pragma once
// One animated model instance of a frame, as the frame record carries it: the
// model, where it stands, its two blended animations, the pose the physics
// wrote, and what the renderer draws over it. The record owns each
// instance's bone-matrix block.
#include "platform/D3DXMath.h"

#include <cstdint>

// Bone matrices the game side computed (ragdolls, physics), handed over with
// the record: 4x3 float matrices of 48 bytes, or 24-byte entries of 12 half
// floats, with their count, and a pivot the render core can turn the world
// matrix and the bones about.
struct S2BonePoseBlock
{
    static constexpr uint32_t kFullBoneBytes = 48;
    static constexpr uint32_t kHalfBoneBytes = 24;

    uint8_t* pMatrices = nullptr; // allocated as an array of bytes
    int32_t nBoneCount = 0;
    uint8_t bHalfFloats = 0;
    D3DXVECTOR3 vPivot{0.0f, 0.0f, 0.0f};
    int32_t nBoneTextureSlot = -1; // -1 for none
};

// Bone i of the block as a 4x4 matrix (the 4x3 rows with the column 0, 0, 0, 1).
D3DXMATRIX GetMatrixFromArray(const uint8_t* matrices, int32_t index);
D3DXMATRIX GetMatrixFromHalfArray(const uint8_t* matrices, int32_t index);
// Frees the block's array, gives its bone-texture slot back and deletes it.
void ReleaseBonePoseBlock(S2BonePoseBlock* block);

struct S2ModelInstance
{
    uint32_t nModelId = 0;
    D3DXMATRIX mWorld;
    int32_t nAnimation = 0;
    int32_t nAnimationTime = 0;
    int32_t nPreviousAnimation = 0;
    int32_t nPreviousAnimationTime = 0;
    float fBlend = 1.0f;
    S2BonePoseBlock* pBones = nullptr; // the physics pose; null while the animation drives the bones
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
