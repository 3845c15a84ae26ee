/*
 * Draws a cursor picture as a textured quad through the device. The constructor makes a buffer for
 * four vertices, CreateFromCursor copies the picture into a texture, SetPosition writes the quad
 * and Render draws it. SetPosition uses the size and hotspot that CreateFromCursor stores, so it
 * must be called again after the picture changes. Without a device, buffer or texture, Render does
 * nothing.
 */
#include "render/environment/CVirtualCursor.h"

#include "foundation/HashName.h"
#include "platform/Cursor.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <cstring>

using platform::D3D_OK;

namespace
{

constexpr int32_t kCursorShaderGroup = 1;
// Two floats of position and two of texture coordinate; SetPosition's 16 floats fill four such
// vertices.
constexpr uint32_t kCursorVertexSize = 16;
CShaderParamHandle g_cursorSlot0("g_tSlot0");

uint32_t CursorTechnique()
{
    static const uint32_t key = HashNameA("CURSOR");
    return key;
}

} // namespace

CVirtualCursor::CVirtualCursor()
{
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    SGFXBufferDesc desc;
    desc.ByteWidth = 4 * kCursorVertexSize;
    desc.Usage = platform::D3DUSAGE_DYNAMIC | platform::D3DUSAGE_WRITEONLY;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, nullptr, platform::D3DFMT_UNKNOWN, kCursorVertexSize, &buffer) == D3D_OK)
        m_pVertexBuffer.reset(static_cast<CGFXVertexBuffer*>(buffer));
    else
        delete buffer;
}

// Defined here, where the buffer and texture types are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
CVirtualCursor::~CVirtualCursor() = default;

bool CVirtualCursor::CreateFromCursor(const platform::Cursor* cursor)
{
    CDevice* device = GetDevice();
    if (cursor == nullptr || device == nullptr || cursor->Animation().frames.empty())
        return false;
    // The parser decodes every frame, monochrome ones included, to ARGB with
    // straight alpha: transparency comes from the picture's own alpha.
    const platform::CursorImage& frame = cursor->Animation().frames.front();
    // The copy below trusts width times height, so the pixel count must match exactly or it would
    // read past the end. Returning here leaves the previous picture in place.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
        return false;
    // From here on a failure leaves no texture, so Render draws nothing, though size and hotspot
    // are already the new ones.
    m_pTexture.reset();
    m_size = C2Size(frame.width, frame.height);
    m_hotspot = C2Point(frame.hotspotX, frame.hotspotY);
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(frame.width);
    desc.Height = static_cast<uint32_t>(frame.height);
    desc.MipLevels = 1;
    desc.Format = platform::D3DFMT_A8R8G8B8;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    desc.CPUAccess = GFXCPU_LOCKABLE;
    CGFXTexture2D* texture = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &texture) != D3D_OK || texture == nullptr)
    {
        delete texture;
        return false;
    }
    m_pTexture.reset(texture);
    void* bits = nullptr;
    int32_t pitch = 0;
    if (texture->LockLevel(0, 0, &bits, &pitch) != D3D_OK || bits == nullptr || pitch < frame.width * 4)
    {
        m_pTexture.reset();
        return false;
    }
    // Rows are copied singly because the pitch may exceed the row: 32 pixels take 128 bytes, but
    // with a pitch of 256 the second row starts at byte 256.
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width),
                    static_cast<size_t>(frame.width) * 4);
    texture->UnlockLevel(0);
    return true;
}

void CVirtualCursor::SetPosition(const C2Point& point)
{
    CDevice* device = GetDevice();
    if (m_pVertexBuffer == nullptr || device == nullptr)
        return;
    // Stored before the size test, so the position is kept even while the back buffer has no area.
    m_position = point;
    const float width = static_cast<float>(device->GetBackBufferSize()[0]);
    const float height = static_cast<float>(device->GetBackBufferSize()[1]);
    if (width <= 0.0f || height <= 0.0f)
        return;
    // With x 400, hotspot 8, width 32 and a back buffer 800 wide, left is 392 / 800 = 0.49 and
    // right 424 / 800 = 0.53. The 64-bit sums keep extreme coordinates from overflowing.
    const float left = static_cast<float>(int64_t{point.x} - m_hotspot.x) / width;
    const float right = static_cast<float>(int64_t{point.x} + m_size.cx - m_hotspot.x) / width;
    const float top = static_cast<float>(int64_t{point.y} - m_hotspot.y) / height;
    const float bottom = static_cast<float>(int64_t{point.y} + m_size.cy - m_hotspot.y) / height;
    // Left top, left bottom, right top, right bottom: the order the triangle strip in Render
    // expects.
    const float quad[16] = {left, top, 0.0f, 0.0f, left, bottom, 0.0f, 1.0f,
                            right, top, 1.0f, 0.0f, right, bottom, 1.0f, 1.0f};
    void* data = nullptr;
    if (m_pVertexBuffer->Lock(&data, sizeof(quad)) != D3D_OK || data == nullptr)
        return;
    std::memcpy(data, quad, sizeof(quad));
    m_pVertexBuffer->Unlock();
}

// The device must not be null; Render checks it first. False lets the cursor cover the frame
// whatever its depth; true turns depth test and writes on again afterwards. Blending stays on and
// culling off in both cases.
void CVirtualCursor::SetBlendStates(bool depth)
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = device->GetD3D();
    device->SetAlphaRef(static_cast<uint8_t>(device->GetAlphaRef()));
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(platform::D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(platform::D3DRS_ZENABLE, depth ? 1u : 0u);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, depth ? 1u : 0u);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
}

void CVirtualCursor::Render()
{
    CDevice* device = GetDevice();
    if (m_pTexture == nullptr || m_pVertexBuffer == nullptr || device == nullptr)
        return;
    SetBlendStates(false);
    CDevice::SetTexture(g_cursorSlot0, m_pTexture.get());
    device->SetPrimitiveType(platform::D3DPT_TRIANGLESTRIP);
    CGFXVertexBuffer* buffer = m_pVertexBuffer.get();
    const uint32_t stride = kCursorVertexSize;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &buffer, &stride, &offset);
    device->ApplyShaderPass(kCursorShaderGroup, CursorTechnique(), VITX_P2_T1, false);
    device->DrawPrimitive(4);
    SetBlendStates(true);
}
