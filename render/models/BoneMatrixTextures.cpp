#include "render/models/BoneMatrixTextures.h"

#include <bitset>
#include <mutex>

namespace
{
std::mutex g_poolLock;
std::bitset<kBoneMatrixTextureSlots> g_inUse;
} // namespace

int32_t AcquireBoneMatrixTexture()
{
    std::lock_guard<std::mutex> guard(g_poolLock);
    for (int32_t i = 0; i < kBoneMatrixTextureSlots; ++i)
    {
        if (!g_inUse[static_cast<size_t>(i)])
        {
            g_inUse.set(static_cast<size_t>(i));
            return i;
        }
    }
    return -1;
}

void ReleaseBoneMatrixTexture(int32_t index)
{
    if (index < 0 || index >= kBoneMatrixTextureSlots)
        return;
    std::lock_guard<std::mutex> guard(g_poolLock);
    g_inUse.reset(static_cast<size_t>(index));
}

bool IsBoneMatrixTextureInUse(int32_t index)
{
    if (index < 0 || index >= kBoneMatrixTextureSlots)
        return false;
    std::lock_guard<std::mutex> guard(g_poolLock);
    return g_inUse[static_cast<size_t>(index)];
}

int32_t GetBoneMatrixTexturesInUse()
{
    std::lock_guard<std::mutex> guard(g_poolLock);
    return static_cast<int32_t>(g_inUse.count());
}
