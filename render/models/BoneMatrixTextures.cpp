/*
 * Lends out texture slots by index from a fixed pool. CreateBoneMatrixTextures fills the slots and
 * the stack; after that, TakeBoneMatrixTexture pops an index and ReleaseBoneMatrixTexture pushes
 * it back. The functions lock the pool themselves, while Push and Refill expect the lock to be
 * held already.
 */
#include "render/models/BoneMatrixTextures.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <array>
#include <mutex>

namespace
{
// The first freeCount elements of freeStack are the free indices, and onStack is true for exactly
// those. Both must change together.
struct SBoneMatrixTexturePool
{
    std::mutex lock;
    std::array<CGFXTexture2D*, BONE_MATRIX_TEXTURE_COUNT> slots{};
    std::array<int32_t, BONE_MATRIX_TEXTURE_COUNT> freeStack{};
    // Which indices are on the stack: a second release of one index must not
    // push it again (the stack would hand it out twice and could overflow).
    std::array<bool, BONE_MATRIX_TEXTURE_COUNT> onStack{};
    int32_t freeCount = 0;

    void Push(int32_t index)
    {
        if (onStack[static_cast<size_t>(index)] || freeCount >= BONE_MATRIX_TEXTURE_COUNT)
            return;
        onStack[static_cast<size_t>(index)] = true;
        freeStack[static_cast<size_t>(freeCount++)] = index;
    }
    void Refill()
    {
        onStack.fill(false);
        freeCount = 0;
        // Pushing upwards leaves 999 on top, so the first take after a refill gets slot 999 and
        // the next one 998.
        for (int32_t i = 0; i < BONE_MATRIX_TEXTURE_COUNT; ++i)
            Push(i);
    }
};

SBoneMatrixTexturePool& Pool()
{
    // Built on the first call, which C++ makes safe between threads, so the lock exists before
    // anyone uses it.
    static SBoneMatrixTexturePool pool;
    return pool;
}
} // namespace

void ReleaseBoneMatrixTexture(int32_t index)
{
    // The unsigned comparison covers both ends: -1 becomes 4294967295 and fails just as 1000 does.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(BONE_MATRIX_TEXTURE_COUNT))
        return;
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.Push(index);
}

void ReleaseBoneMatrixTextures()
{
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    for (CGFXTexture2D*& texture : pool.slots)
    {
        delete texture;
        texture = nullptr;
    }
    pool.onStack.fill(false);
    pool.freeCount = 0;
}

void CreateBoneMatrixTextures(CDevice* device)
{
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    for (CGFXTexture2D*& texture : pool.slots)
    {
        // Slots that already have a texture keep it, so a repeated call fills only the empty ones.
        if (texture || !device)
            continue;
        SGFXTextureDesc desc;
        desc.Width = BONE_MATRIX_TEXTURE_WIDTH;
        desc.Height = 1;
        desc.MipLevels = 1;
        desc.Format = platform::D3DFMT_A32B32G32R32F;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        desc.Usage = GFXUSAGE_DYNAMIC;
        if (device->CreateTexture2D(&desc, nullptr, &texture) < 0)
            texture = nullptr; // a texture that cannot be made leaves its slot empty
    }
    // Every index becomes free again, even one still taken or one whose texture could not be made.
    // Sets must have given their slots back by now, and a taker must be ready for a null texture.
    pool.Refill();
}

void ResetBoneMatrixTexturePool()
{
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.Refill();
}

CGFXTexture2D** TakeBoneMatrixTexture(int32_t* index)
{
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.freeCount < 1 || !index)
        return nullptr;
    const int32_t top = pool.freeStack[static_cast<size_t>(--pool.freeCount)];
    // Without this, Push would ignore the later release and the slot would be lost until the next
    // refill.
    pool.onStack[static_cast<size_t>(top)] = false;
    *index = top;
    // The slot's address stays good because the pool is static, but the texture in it can be
    // deleted by ReleaseBoneMatrixTextures.
    return &pool.slots[static_cast<size_t>(top)];
}

int32_t GetBoneMatrixTextureFreeCount()
{
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.freeCount;
}

bool IsBoneMatrixTextureFree(int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(BONE_MATRIX_TEXTURE_COUNT))
        return false;
    SBoneMatrixTexturePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.onStack[static_cast<size_t>(index)];
}
