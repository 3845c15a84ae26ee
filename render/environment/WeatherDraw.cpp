/*
 * Creates and fills the buffers used by the weather and water drawing, and draws instanced quads
 * from them. The creators return null on failure, and the quad, the fill and the draw answer
 * false, so callers can skip an effect without special handling. A quad has to be created before
 * instances can be drawn with it; the instance data comes in a second vertex stream that the
 * caller supplies. It also supplies the random generator from which the wave field is built, and a
 * filter that clears unusable floats.
 */
#include "render/environment/WeatherDraw.h"

#include "foundation/C2RandomGenerator.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <cmath>
#include <cstring>

namespace
{
// An empty buffer is refused before the device is asked. The caller owns the result.
CGFXBuffer* CreateWeatherBuffer(const void* data, uint32_t bytes, uint32_t bindFlags, platform::D3DFORMAT format,
                                uint32_t stride, bool dynamic)
{
    CDevice* device = GetDevice();
    if (!device || bytes == 0)
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = bytes;
    desc.BindFlags = bindFlags;
    desc.AccessKind = dynamic ? GFXACCESS_DYNAMIC : 0u;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, data, format, stride, &buffer) < 0)
    {
        delete buffer;
        return nullptr;
    }
    return buffer;
}
} // namespace

CGFXVertexBuffer* CreateWeatherVertexBuffer(const void* data, uint32_t bytes, uint32_t stride, bool dynamic)
{
    // The cast is unchecked: it relies on the bind flag passed here making the device create a
    // buffer of this type.
    return static_cast<CGFXVertexBuffer*>(
        CreateWeatherBuffer(data, bytes, GFXBIND_VERTEX_BUFFER, platform::D3DFMT_VERTEXDATA, stride, dynamic));
}

CGFXIndexBuffer* CreateWeatherIndexBuffer(const uint32_t* indices, uint32_t count)
{
    return static_cast<CGFXIndexBuffer*>(CreateWeatherBuffer(indices, count * 4u, GFXBIND_INDEX_BUFFER,
                                                             platform::D3DFMT_INDEX32, 4u, false));
}

bool WriteWeatherBuffer(CGFXBuffer* buffer, const void* data, uint32_t bytes)
{
    // Data longer than the buffer is refused whole, never cut short; shorter data leaves the rest
    // unwritten by this call.
    if (!buffer || buffer->GetDesc().ByteWidth < bytes)
        return false;
    void* to = nullptr;
    if (buffer->Lock(&to, bytes) < 0 || !to)
        return false;
    // With zero bytes the source may be null, which memcpy does not allow even for an empty copy.
    if (bytes)
        std::memcpy(to, data, bytes);
    buffer->Unlock();
    return true;
}

bool S2WeatherQuad::Create(bool unit)
{
    Release();
    // The quad spans 0 to 1 when unit is set and -1 to 1 otherwise. Corners 1 and 2 are the shared
    // diagonal of the two triangles, which turn the same way.
    const float lo = unit ? 0.0f : -1.0f;
    const float corners[12] = {lo, lo, 0.0f, 1.0f, lo, 0.0f, lo, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    static const uint32_t indices[6] = {0, 1, 2, 1, 3, 2};
    QuadBuffer = CreateWeatherVertexBuffer(corners, sizeof corners, 12, false);
    QuadIndices = CreateWeatherIndexBuffer(indices, 6);
    if (Exists())
        return true;
    // If only one of the two buffers was made, it is dropped.
    Release();
    return false;
}

void S2WeatherQuad::Release()
{
    DeleteWeatherBuffer(QuadBuffer);
    DeleteWeatherBuffer(QuadIndices);
}

bool DrawWeatherInstances(const S2WeatherQuad& quad, CGFXVertexBuffer* instances, uint32_t stride,
                          uint32_t instanceCount, uint32_t techniqueKey, int32_t vertexType)
{
    CDevice* device = GetDevice();
    if (!device || !quad.Exists() || !instances || instanceCount == 0)
        return false;
    device->SetIndexBuffer(quad.QuadIndices, platform::D3DFMT_INDEX32);
    // Stream 0 holds the four corners, 12 bytes each, and stream 1 the data of each instance.
    CGFXVertexBuffer* streams[2] = {quad.QuadBuffer, instances};
    const uint32_t strides[2] = {12, stride};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    device->SetInstancing(1, instanceCount);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    bool drawn = false;
    if (device->ApplyShaderPass(0, techniqueKey, vertexType, false) >= 0)
        drawn = device->DrawIndexedPrimitive(6, 0, 0, 0, 4) >= 0;
    // This runs even when the pass could not be applied; otherwise the instancing state would leak
    // into the next draw.
    device->ResetInstancing();
    return drawn;
}

C2RandomGenerator& GetWeatherRandom()
{
    if (CRenderCore* core = CRenderCore::PeekInstance())
        if (C2RandomGenerator* random = core->GetRandomGenerator())
            return *random;
    // The fallback is made on first need and keeps its sequence between calls. Once a core with a
    // generator exists, that one is used instead, so callers should ask each time and not keep the
    // reference.
    static C2RandomGenerator own;
    return own;
}

void ZeroNonFinite(float* values, size_t count)
{
    // NaN and both infinities become zero, in place; finite values are left untouched.
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
}
