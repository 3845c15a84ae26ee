#include "render/models/S2ModelInstance.h"

#include "render/models/BoneMatrixTextures.h"

void ReleaseModelInstanceArray(S2ModelInstance* instances, int32_t count)
{
    for (int32_t i = 0; instances && i < count; ++i)
    {
        S2BoneMatrixBlock*& block = instances[i].pBones;
        if (!block)
            continue;
        delete[] block->pMatrices;
        if (block->nBoneTextureSlot >= 0)
            ReleaseBoneMatrixTexture(block->nBoneTextureSlot);
        delete block;
        block = nullptr;
    }
    delete[] instances;
}
