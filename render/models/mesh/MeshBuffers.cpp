/*
 * Creates vertex and index buffers through the device front and copies their contents back to
 * memory. Both creators hand their bind flag, format and stride to one helper, so a failure ends
 * as a null pointer in a single place. Reading back locks the buffer, copies its leading bytes and
 * unlocks it.
 */
#include "render/models/mesh/MeshBuffers.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <cstring>

namespace
{
CGFXBuffer* MeshBufferCreate(const void* data, uint32_t bytes, uint32_t bindFlags, platform::D3DFORMAT format,
                             uint32_t stride)
{
    CDevice* device = GetDevice();
    if (!device || bytes == 0)
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = bytes;
    desc.BindFlags = bindFlags;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, data, format, stride, &buffer) < 0)
    {
        // The device front leaves the object it tried to fill behind on failure.
        delete buffer;
        return nullptr;
    }
    return buffer;
}
} // namespace

CGFXVertexBuffer* CreateMeshVertexBuffer(const void* data, uint32_t bytes, uint32_t stride)
{
    return static_cast<CGFXVertexBuffer*>(
        MeshBufferCreate(data, bytes, GFXBIND_VERTEX_BUFFER, platform::D3DFMT_VERTEXDATA, stride));
}

CGFXIndexBuffer* CreateMeshIndexBuffer(const void* data, uint32_t bytes, bool wideIndices)
{
    // The size is in bytes, not indices, and format and stride must agree: 50 triangles with
    // 16-bit indices pass 600 / 2 = 300 bytes and a stride of 2.
    return static_cast<CGFXIndexBuffer*>(MeshBufferCreate(
        data, bytes, GFXBIND_INDEX_BUFFER, wideIndices ? platform::D3DFMT_INDEX32 : platform::D3DFMT_INDEX16,
        wideIndices ? 4u : 2u));
}

bool ReadMeshBufferBytes(CGFXBuffer* buffer, void* out, uint32_t bytes)
{
    if (!buffer || buffer->GetDesc().ByteWidth < bytes)
        return false;
    // The null test comes first, so a null buffer fails even for 0 bytes.
    if (bytes == 0)
        return true;
    void* data = nullptr;
    if (buffer->Lock(&data, 0) < 0 || !data)
        return false;
    std::memcpy(out, data, bytes);
    buffer->Unlock();
    return true;
}
