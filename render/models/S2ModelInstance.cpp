/*
 * Moves bone matrices between their packed 4x3 storage, the archive and a pooled texture, and
 * frees them. A set is filled by Serialize or by its holder; UploadToTexture then borrows one pool
 * slot and records its index, and ReleaseBoneMatrixSet hands that index back along with the
 * matrices. Instance arrays release their sets through the same function, so slot and memory end
 * together.
 */
#include "render/models/S2ModelInstance.h"

#include "foundation/C2Archive.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/BoneMatrixTextures.h"

#include <algorithm>

#include <cstring>

namespace
{
D3DXMATRIX FromRows(const float (&rows)[12])
{
    // The last three floats become the fourth row, where D3DX's row vectors expect the
    // translation.
    return D3DXMATRIX(rows[0], rows[1], rows[2], 0.0f, rows[3], rows[4], rows[5], 0.0f, rows[6], rows[7], rows[8],
                      0.0f, rows[9], rows[10], rows[11], 1.0f);
}
} // namespace

D3DXMATRIX GetMatrixFromArray(const uint8_t* matrices, int32_t index)
{
    float rows[12];
    // Copied instead of cast, since a byte pointer promises no float alignment. Bone 2 starts at
    // byte 96; the index is not checked here, so the caller keeps it inside the count.
    std::memcpy(rows, matrices + static_cast<size_t>(index) * S2BoneMatrixSet::kFullBoneBytes, sizeof rows);
    return FromRows(rows);
}

D3DXMATRIX GetMatrixFromHalfArray(const uint8_t* matrices, int32_t index)
{
    uint16_t halves[12];
    std::memcpy(halves, matrices + static_cast<size_t>(index) * S2BoneMatrixSet::kHalfBoneBytes, sizeof halves);
    float rows[12];
    D3DXFloat16To32Array(rows, halves, 12);
    return FromRows(rows);
}

void S2BoneMatrixSet::UploadToTexture(CDevice* device)
{
    if (pTexture || GetBoneMatrixTextureFreeCount() == 0)
        return;
    // The slot is the pool's own pointer, so a texture created through it below stays with the
    // pool for the next set that takes this index.
    CGFXTexture2D** slot = TakeBoneMatrixTexture(&nPoolIndex);
    if (!slot)
        return;
    nTextureWidth = BONE_MATRIX_TEXTURE_WIDTH;
    // Too many bones for one texture, or half floats: the set keeps the index
    // and gives it back when freed.
    if (nCount < 0 || int64_t{nCount} * 3 > BONE_MATRIX_TEXTURE_WIDTH || bHalf)
        return;
    if (!*slot && device)
    {
        SGFXTextureDesc desc;
        desc.Width = BONE_MATRIX_TEXTURE_WIDTH;
        desc.Height = 1;
        desc.MipLevels = 1;
        desc.Format = platform::D3DFMT_A32B32G32R32F;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        desc.Usage = GFXUSAGE_DYNAMIC;
        if (device->CreateTexture2D(&desc, nullptr, slot) < 0)
            *slot = nullptr;
    }
    if (!*slot)
        return;
    pTexture = *slot;
    void* bits = nullptr;
    if (pTexture->LockLevel(0, static_cast<int32_t>(platform::D3DLOCK_DISCARD), &bits, nullptr) != platform::D3D_OK ||
        !bits)
        return;
    const int32_t bytes = nCount * static_cast<int32_t>(kFullBoneBytes);
    auto* out = static_cast<uint8_t*>(bits);
    if (bytes > 0 && pMatrices)
    {
        std::memcpy(out, pMatrices, static_cast<size_t>(bytes));
        // With 100 bones the first copy fills 4800 bytes and the second starts at byte 4800, cut
        // short where less room than that remains.
        if (bytes < kBoneMatrixTextureBytes)
            std::memcpy(out + bytes, pMatrices, static_cast<size_t>(std::min(bytes, kBoneMatrixTextureBytes - bytes)));
    }
    pTexture->UnlockLevel(0);
}

bool S2BoneMatrixSet::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(nCount);
        if (version >= kVersionHalfFlag)
            archive.WriteInt8(bHalf);
        if (nCount > 0 && pMatrices)
            archive.Write(pMatrices, static_cast<uint32_t>(nCount) * (bHalf ? kHalfBoneBytes : kFullBoneBytes));
        return true;
    }
    delete[] pMatrices;
    pMatrices = nullptr;
    int32_t count = 0;
    archive.ReadInt32(count);
    if (version >= kVersionHalfFlag)
        archive.ReadInt8(bHalf);
    const uint32_t each = bHalf ? kHalfBoneBytes : kFullBoneBytes;
    // Checked before allocating, so a damaged count cannot ask for more memory than the archive
    // has bytes for.
    if (archive.HasOverrun() || !archive.CanRead(count, each))
    {
        nCount = 0;
        archive.SetOverrun();
        return false;
    }
    nCount = count;
    if (count > 0)
    {
        pMatrices = new uint8_t[static_cast<size_t>(count) * each];
        archive.Read(pMatrices, static_cast<uint32_t>(count) * each);
    }
    return true;
}

void ReleaseBoneMatrixSet(S2BoneMatrixSet* block)
{
    if (!block)
        return;
    delete[] block->pMatrices;
    // Tested on the index and not on pTexture, because UploadToTexture can keep an index without
    // setting a texture.
    if (block->nPoolIndex >= 0)
        ReleaseBoneMatrixTexture(block->nPoolIndex);
    delete block;
}

void ReleaseModelInstanceArray(S2ModelInstance* instances, int32_t count)
{
    for (int32_t i = 0; instances && i < count; ++i)
    {
        ReleaseBoneMatrixSet(instances[i].pBones);
        instances[i].pBones = nullptr;
    }
    delete[] instances;
}
