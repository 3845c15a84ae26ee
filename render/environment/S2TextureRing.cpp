/*
 * Turns sample tables into one-dimensional textures, going round a ring of slots. The typed
 * uploads only pair a table with its element size and format; the shared Upload moves to the next
 * slot, frees what it held and creates the new texture there.
 */
#include "render/environment/S2TextureRing.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

S2TextureRing::~S2TextureRing()
{
    Release();
}

void S2TextureRing::Release()
{
    for (CGFXTexture1D*& texture : apTextures)
    {
        delete texture;
        texture = nullptr;
    }
}

platform::HRESULT S2TextureRing::Upload(const void* samples, uint32_t count, uint32_t elementSize, uint32_t format)
{
    // The ring moves even when the upload is empty or fails, and the current texture is then null.
    // Slots run 0, 1, 2, 0, so the first upload goes into slot 1.
    nCurrentSlot = nCurrentSlot + 1 == kSlotCount ? 0 : nCurrentSlot + 1;
    CGFXTexture1D*& slot = apTextures[nCurrentSlot];
    delete slot;
    slot = nullptr;
    if (count == 0 || samples == nullptr)
        return platform::D3D_OK;
    CDevice* device = GetDevice();
    // The row pitch must fit the 32-bit field; no table of that size is ever made.
    const uint64_t pitch = static_cast<uint64_t>(count) * elementSize;
    if (device == nullptr || pitch > UINT32_MAX)
        return platform::E_FAIL;
    SGFXTexture1DDesc desc;
    desc.Width = count;
    desc.Format = format;
    SGFXSubresourceData data;
    data.pData = samples;
    data.RowPitch = static_cast<uint32_t>(pitch);
    // A failed creation leaves the slot empty (the device deletes the texture).
    return device->CreateTexture1D(&desc, &data, &slot);
}

platform::HRESULT S2TextureRing::UploadByteTable(const S2ByteTable& table)
{
    // The element size has to match one texel of the format: 1 byte here, 4 for colours and single
    // floats, 16 for four floats.
    return Upload(table.samples.get(), table.count, 1, platform::D3DFMT_L8);
}

platform::HRESULT S2TextureRing::UploadColorTable(const S2ColorTable& table)
{
    return Upload(table.samples.get(), table.count, 4, platform::D3DFMT_A8R8G8B8);
}

platform::HRESULT S2TextureRing::UploadFloatTable(const S2FloatTable& table)
{
    return Upload(table.samples.get(), table.count, 4, platform::D3DFMT_R32F);
}

platform::HRESULT S2TextureRing::UploadVector4Table(const S2Vector4Table& table)
{
    return Upload(table.samples.get(), table.count, 16, platform::D3DFMT_A32B32G32R32F);
}
