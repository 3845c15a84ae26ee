#include "render/models/S2ModelInstance.h"

#include "render/models/BoneMatrixTextures.h"

#include <cstring>

namespace
{
D3DXMATRIX FromRows(const float (&rows)[12])
{
    return D3DXMATRIX(rows[0], rows[1], rows[2], 0.0f, rows[3], rows[4], rows[5], 0.0f, rows[6], rows[7], rows[8],
                      0.0f, rows[9], rows[10], rows[11], 1.0f);
}
} // namespace

D3DXMATRIX GetMatrixFromArray(const uint8_t* matrices, int32_t index)
{
    float rows[12];
    std::memcpy(rows, matrices + static_cast<size_t>(index) * S2BonePoseBlock::kFullBoneBytes, sizeof rows);
    return FromRows(rows);
}

D3DXMATRIX GetMatrixFromHalfArray(const uint8_t* matrices, int32_t index)
{
    uint16_t halves[12];
    std::memcpy(halves, matrices + static_cast<size_t>(index) * S2BonePoseBlock::kHalfBoneBytes, sizeof halves);
    float rows[12];
    D3DXFloat16To32Array(rows, halves, 12);
    return FromRows(rows);
}

void ReleaseBonePoseBlock(S2BonePoseBlock* block)
{
    if (!block)
        return;
    delete[] block->pMatrices;
    if (block->nBoneTextureSlot >= 0)
        ReleaseBoneMatrixTexture(block->nBoneTextureSlot);
    delete block;
}

void ReleaseModelInstanceArray(S2ModelInstance* instances, int32_t count)
{
    for (int32_t i = 0; instances && i < count; ++i)
    {
        ReleaseBonePoseBlock(instances[i].pBones);
        instances[i].pBones = nullptr;
    }
    delete[] instances;
}
