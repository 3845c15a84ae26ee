#pragma once
// One animated model instance of a frame, as the frame record carries it. The
// record owns each instance's bone-matrix block.
#include "platform/D3DXMath.h"

#include <cstdint>

struct S2BoneMatrixBlock
{
    D3DXMATRIX* pMatrices = nullptr; // allocated as an array
    int32_t nBoneTextureSlot = -1;   // -1 for none
};

struct S2ModelInstance
{
    uint32_t nInstanceId = 0;
    uint32_t nModelId = 0;
    D3DXMATRIX mWorld;
    S2BoneMatrixBlock* pBones = nullptr;
};

// Frees every instance's bone-matrix block (returning its bone-texture slot to
// the pool) and then the array, which was allocated with new[].
void ReleaseModelInstanceArray(S2ModelInstance* instances, int32_t count);
