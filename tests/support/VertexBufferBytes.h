#pragma once
// The bytes a vertex buffer holds after its last write, read back without
// disturbing it. The game's own lock of a dynamic buffer discards: it hands
// the other block, whose bytes are undefined (an older write, or zeros), and
// its unlock reports that block as written. A reader locks read-only instead.
#include "platform/D3D9Objects.h"
#include "render/device/resources/CGFXResource.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Empty when there is no buffer or it cannot be locked.
inline std::vector<uint8_t> VertexBufferBytes(const CGFXVertexBuffer* buffer)
{
    std::vector<uint8_t> bytes;
    platform::D3D9VertexBuffer* platformBuffer = buffer ? buffer->GetBuffer() : nullptr;
    void* data = nullptr;
    if (!platformBuffer || platformBuffer->Lock(0, 0, &data, platform::D3DLOCK_READONLY) != platform::D3D_OK || !data)
        return bytes;
    bytes.resize(platformBuffer->GetSize());
    std::memcpy(bytes.data(), data, bytes.size());
    platformBuffer->Unlock();
    return bytes;
}

// The same bytes as floats (a whole number of them).
inline std::vector<float> VertexBufferFloats(const CGFXVertexBuffer* buffer)
{
    const std::vector<uint8_t> bytes = VertexBufferBytes(buffer);
    std::vector<float> floats(bytes.size() / 4);
    if (!floats.empty())
        std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
}
