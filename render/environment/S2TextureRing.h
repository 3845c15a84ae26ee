#pragma once
// Three one-dimensional textures that sample tables are uploaded into in
// turn: a table may be uploaded every frame while the textures of the two
// uploads before it are still in flight, so an upload deletes only the
// texture made three uploads earlier. The newest texture is in the current slot.
#include "foundation/S2SampleTables.h"
#include "platform/D3D9Types.h"

#include <cstdint>

class CGFXTexture1D;

struct S2TextureRing
{
    static constexpr int32_t kSlotCount = 3;

    CGFXTexture1D* apTextures[kSlotCount] = {};
    int32_t nCurrentSlot = 0;

    S2TextureRing() = default;
    S2TextureRing(const S2TextureRing&) = delete;
    S2TextureRing& operator=(const S2TextureRing&) = delete;
    ~S2TextureRing();

    // Deletes the three textures and nulls the slots.
    void Release();
    CGFXTexture1D* GetCurrentTexture() const { return apTextures[nCurrentSlot]; }

    // Each advances to the next slot, deletes what it held and, for a table
    // with samples, creates the texture there. The result is the creation's
    // (0 when the table is empty).
    platform::HRESULT UploadByteTable(const S2ByteTable& table);
    platform::HRESULT UploadColorTable(const S2ColorTable& table);
    platform::HRESULT UploadFloatTable(const S2FloatTable& table);
    platform::HRESULT UploadVector4Table(const S2Vector4Table& table);

private:
    platform::HRESULT Upload(const void* samples, uint32_t count, uint32_t elementSize, uint32_t format);
};
