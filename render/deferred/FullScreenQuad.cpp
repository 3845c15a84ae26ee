/*
 * The first acquisition tries to make the quad, and each lookup with a use held tries again, so a
 * missing device or a failed creation only delays it. The count and the pointer are plain globals
 * without a lock.
 */
#include "render/deferred/FullScreenQuad.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

namespace
{
int32_t g_nUses = 0;
CGFXVertexBuffer* g_pQuad = nullptr;

void MakeQuad()
{
    if (g_pQuad || !GetDevice())
        return;
    // x, y, u, v per corner, in strip order.
    const float quad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    SGFXBufferDesc desc;
    desc.ByteWidth = sizeof quad;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    auto* buffer = new CGFXVertexBuffer();
    if (buffer->Create(&desc, quad, platform::D3DFMT_VERTEXDATA, kFullScreenQuadStride, false, false) !=
        platform::D3D_OK)
    {
        delete buffer;
        return;
    }
    g_pQuad = buffer;
}
} // namespace

void AcquireFullScreenQuad()
{
    if (g_nUses++ == 0)
        MakeQuad();
}

void ReleaseFullScreenQuad()
{
    // A release without a matching acquisition is ignored, so the count never goes below zero.
    if (g_nUses <= 0)
        return;
    if (--g_nUses == 0)
    {
        delete g_pQuad;
        g_pQuad = nullptr;
    }
}

CGFXVertexBuffer* GetFullScreenQuad()
{
    if (g_nUses > 0)
        MakeQuad();
    return g_pQuad;
}

int32_t GetFullScreenQuadUseCount()
{
    return g_nUses;
}
