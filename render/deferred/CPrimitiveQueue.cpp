/*
 * Draws a list of debug shapes and texts, each described by a record with a type number, a colour,
 * flags and a payload pointer. RenderPrimitiveQueue sets the shared render states, then passes the
 * records in order to PrimitiveDrawRecord, which switches on the type. Texts go to a font and end
 * there; shapes become an SPrimitiveBlock of vertices, which PrimitiveDrawBlock uploads to a
 * temporary buffer and draws. Since the states are set once for the whole queue, whatever a single
 * record switches on must be switched off again before the next.
 */
#include "render/deferred/CPrimitiveQueue.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using platform::D3D_OK;

namespace
{

constexpr int32_t kPrimitiveShaderGroup = 1;
// Vertex counts above this are not drawn: no debug primitive comes near it,
// and it keeps every block size well inside 32 bits.
constexpr int64_t kPrimitiveMaxVertices = 1 << 20;

CShaderParamHandle g_primitiveTransform("g_matTransform");
CShaderParamHandle g_primitiveDiffuseColor("g_vDiffuseColor");
// Set only for blocks that carry a texture; the other kinds leave the slot as it was.
CShaderParamHandle g_primitiveSlot0("g_tSlot0");

// Hashed on each call, not cached in a static, because the name differs from record to record.
uint32_t PrimitiveTechnique(const char* name)
{
    return HashNameA(name);
}

// Splits 0xAARRGGBB into the x, y, z, w order of red, green, blue, alpha, each scaled to 0..1:
// 0x80FF0000 gives (1, 0, 0, 0.502).
D3DXVECTOR4 PrimitiveColor(uint32_t color)
{
    return D3DXVECTOR4(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
}

// One record's vertices on their way to PrimitiveDrawBlock. When data points into bytes, a copy of
// the struct would still point at the original's vector and would fail the comparison that picks
// the buffer size, so blocks are passed by reference.
struct SPrimitiveBlock
{
    std::vector<uint8_t> bytes;
    const void* data = nullptr; // the bytes, or the record's own payload
    // The number of vertices to draw, which may be smaller than what bytes has room for.
    uint32_t vertices = 0;
    uint32_t stride = 0;
    // This default and the pass below are what PrimitiveRectBlock draws with, as it sets neither;
    // changing them changes the rectangles.
    int32_t primitiveType = platform::D3DPT_TRIANGLELIST;
    int32_t pass = VITX_P2_T1;
    CGFXTexture2D* texture = nullptr; // kind 10's
};

// Vertex data is built in a plain byte vector, so values are copied in as bytes and need no
// alignment.
void PrimitiveStoreFloat(uint8_t* to, float value)
{
    std::memcpy(to, &value, 4);
}

// Kinds 0 to 3: points in pixels to clip space, with their colours for 1 and 3.
bool PrimitiveScreenBlock(const C2PrimitiveRenderData& record, int64_t vertices, bool coloured, SPrimitiveBlock& block)
{
    const CDevice* device = GetDevice();
    const float width = static_cast<float>(device->GetBackBufferSize()[0]);
    const float height = static_cast<float>(device->GetBackBufferSize()[1]);
    // Source points are two floats, followed by a four-float colour when coloured. The plain
    // output vertex is wider than its source: 8 bytes of position and 8 that stay zero from the
    // assign.
    const size_t sourceStride = coloured ? 24 : 8;
    block.stride = coloured ? 24 : 16;
    block.pass = coloured ? VITX_P2_C : VITX_P2_T1;
    block.vertices = static_cast<uint32_t>(vertices);
    block.bytes.assign(static_cast<size_t>(vertices) * block.stride, 0);
    const auto* source = static_cast<const uint8_t*>(record.m_pData);
    for (int64_t i = 0; i < vertices; ++i)
    {
        float p[2];
        std::memcpy(p, source + static_cast<size_t>(i) * sourceStride, 8);
        uint8_t* to = block.bytes.data() + static_cast<size_t>(i) * block.stride;
        // Maps 0..width to -1..1, and flips y because pixels count downwards while clip space
        // counts upwards. On a 1920 x 1080 screen the pixel (480, 270) becomes (-0.5, 0.5).
        PrimitiveStoreFloat(to, 2.0f * p[0] / width - 1.0f);
        PrimitiveStoreFloat(to + 4, 1.0f - 2.0f * p[1] / height);
        if (coloured)
            std::memcpy(to + 8, source + static_cast<size_t>(i) * sourceStride + 8, 16);
    }
    block.data = block.bytes.data();
    return true;
}

// Kind 9: a closed line list around the centre; dashed circles keep the odd
// segments.
bool PrimitiveCircleBlock(const S2PrimitiveGroundCircle& circle, SPrimitiveBlock& block)
{
    // The bound is half the vertex limit because each segment takes two vertices.
    // GetPrimitiveCirclePoints applies the same test, so past this check it returns exactly n
    // points and the indexing below stays in range.
    const int32_t n = circle.nSegments;
    if (n < 1 || n > kPrimitiveMaxVertices / 2)
        return false;
    // Without a core or a navigation copy the net is null, and the ring is flat.
    CRenderCore* core = CRenderCore::PeekInstance();
    const std::vector<D3DXVECTOR3> points =
        GetPrimitiveCirclePoints(circle, core != nullptr ? core->GetNavigationCopy() : nullptr);
    block.stride = 20;
    block.pass = VITX_P3_N_T1;
    block.primitiveType = platform::D3DPT_LINELIST;
    const bool dashed = (circle.nDashed & 0xFF) != 0;
    // Room for the full ring even when dashed; the unused tail stays zero and is not drawn.
    block.bytes.assign(static_cast<size_t>(2 * n) * block.stride, 0);
    uint32_t written = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // With 8 segments, 1, 3, 5 and 7 are kept, which makes 8 vertices out of the 16 allocated.
        if (dashed && (i & 1) == 0)
            continue;
        // The modulo closes the ring: the last segment runs from point n - 1 back to point 0.
        for (const D3DXVECTOR3& p : {points[static_cast<size_t>(i)], points[static_cast<size_t>((i + 1) % n)]})
        {
            std::memcpy(block.bytes.data() + static_cast<size_t>(written) * block.stride, &p, 12);
            ++written;
        }
    }
    block.vertices = dashed ? static_cast<uint32_t>(n) : written;
    block.data = block.bytes.data();
    return true;
}

// Kind 11: a rectangle in clip-space units.
bool PrimitiveRectBlock(const S2PrimitiveRect& rect, SPrimitiveBlock& block)
{
    const float x = rect.fCentreX;
    const float y = rect.fCentreY;
    const float hw = rect.fWidth / 2.0f;
    const float hh = rect.fHeight / 2.0f;
    // Two triangles that share the diagonal from the lower right to the upper left corner. The
    // values are used without a pixel conversion, so a centre of (0, 0) with width and height 2
    // covers the whole viewport.
    const float corners[6][2] = {{x - hw, y - hh}, {x + hw, y - hh}, {x - hw, y + hh},
                                 {x + hw, y - hh}, {x + hw, y + hh}, {x - hw, y + hh}};
    block.stride = 16;
    block.vertices = 6;
    block.bytes.assign(6 * 16, 0);
    for (size_t i = 0; i < 6; ++i)
        std::memcpy(block.bytes.data() + i * 16, corners[i], 8);
    block.data = block.bytes.data();
    return true;
}

// Kind 10: a quad turned by the camera's elevation and side vector, textured
// from the interface's textures by the path's hash (loaded there when new).
bool PrimitiveSpriteBlock(const S2PrimitiveBillboard& sprite, SPrimitiveBlock& block)
{
    CRenderCore* core = CRenderCore::PeekInstance();
    if (core == nullptr)
        return false;
    C2GUIManager* gui = core->GetGUIManager();
    if (gui != nullptr && sprite.pTexturePath != nullptr)
    {
        // The lookup comes first, so the path is only turned into a load when the hash is not
        // known yet. The second lookup after the load picks up the result, and may still find
        // nothing.
        const uint32_t id = HashName(sprite.pTexturePath);
        block.texture = gui->FindTexture(id);
        if (block.texture == nullptr)
        {
            gui->GetTexture(id, C2String(sprite.pTexturePath));
            block.texture = gui->FindTexture(id);
        }
    }
    // A texture that does not load draws white rather than with whatever the slot held.
    if (block.texture == nullptr)
        block.texture = C2TextureLoader::GetInstance()->GetWhiteTexture();
    const S2CameraParams& camera = core->GetCurrentCamera();
    const D3DXVECTOR3& view = camera.vViewDirection;
    const float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
    // Rounding can push the ratio slightly past 1 or -1, where acos would return NaN, hence the
    // clamp. A zero view vector gives an elevation of 0 instead of a division by zero.
    const float elevation = length > 0.0f ? std::acos(std::clamp(view.z / length, -1.0f, 1.0f)) : 0.0f;
    D3DXMATRIX rx;
    D3DXMATRIX rz;
    D3DXMatrixRotationX(&rx, -elevation);
    D3DXMatrixRotationZ(&rz, std::atan2(-camera.vRight.y, -camera.vRight.x));
    D3DXMATRIX turn;
    // D3DX transforms row vectors, so the left matrix acts first: the quad is tilted about x, then
    // turned about z. Swapping the two would tilt it about a fixed world axis.
    D3DXMatrixMultiply(&turn, &rx, &rz);
    const float hw = sprite.fWidth / 2.0f;
    const float hh = sprite.fHeight / 2.0f;
    struct SCorner
    {
        D3DXVECTOR3 p;
        float uv[2];
    };
    // Corners are relative to the sprite's position, one unit along local y, with u running from 1
    // at -hw to 0 at +hw.
    const SCorner a{D3DXVECTOR3(-hw, 1.0f, -hh), {1.0f, 1.0f}};
    const SCorner b{D3DXVECTOR3(hw, 1.0f, -hh), {0.0f, 1.0f}};
    const SCorner c{D3DXVECTOR3(-hw, 1.0f, hh), {1.0f, 0.0f}};
    const SCorner d{D3DXVECTOR3(hw, 1.0f, hh), {0.0f, 0.0f}};
    block.stride = 20;
    block.pass = VITX_P3_N_T1;
    block.primitiveType = platform::D3DPT_TRIANGLELIST;
    block.vertices = 6;
    block.bytes.assign(6 * 20, 0);
    size_t at = 0;
    for (const SCorner* corner : {&a, &b, &c, &b, &d, &c})
    {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner->p, &turn);
        // The position is added after the turn, so the quad rotates about its own origin and not
        // about the world's.
        p += sprite.vPosition;
        uint16_t uv[2];
        // Texture coordinates are stored as two half floats at byte 16 of the vertex; bytes 12 to
        // 15 stay zero.
        D3DXFloat32To16Array(uv, corner->uv, 2);
        std::memcpy(block.bytes.data() + at, &p, 12);
        std::memcpy(block.bytes.data() + at + 16, uv, 4);
        at += 20;
    }
    block.data = block.bytes.data();
    return true;
}

// Falls back to the queue's own font whenever any step fails: a key of 0, no core, no GUI manager,
// or a key the manager does not know. Callers still test the result for null.
C2Font* PrimitiveTextFont(const CPrimitiveQueue& queue, uint64_t key)
{
    if (key != 0)
        if (CRenderCore* core = CRenderCore::PeekInstance())
            if (C2GUIManager* gui = core->GetGUIManager())
                if (C2Font* font = gui->FindFont(key))
                    return font;
    return queue.GetFont();
}

// Kind 8: a world position projected through the current camera; nothing
// behind it. Scaled texts keep their size on a 1920 x 1080 screen.
void PrimitiveDrawProjectedText(const CPrimitiveQueue& queue, const C2PrimitiveRenderData& record,
                                const S2PrimitiveText& text)
{
    CRenderCore* core = CRenderCore::PeekInstance();
    C2Font* font = PrimitiveTextFont(queue, text.nFontKey);
    if (core == nullptr || font == nullptr || text.pText == nullptr)
        return;
    const D3DXVECTOR4 position(text.vPosition.x, text.vPosition.y, text.vPosition.z, 1.0f);
    D3DXVECTOR4 clip;
    D3DXVec4Transform(&clip, &position, &core->GetCurrentCamera().mViewProjection);
    // Tested before the divisions by w below. Written as a negation so that a NaN w is rejected
    // too.
    if (!(clip.w > 0.0f))
        return;
    const float width = static_cast<float>(GetDevice()->GetBackBufferSize()[0]);
    const float height = static_cast<float>(GetDevice()->GetBackBufferSize()[1]);
    // Perspective division, then -1..1 to pixels with y flipped: a clip-space x/w of 0 lands at
    // half the width.
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
    const float y = (clip.y / clip.w * -0.5f + 0.5f) * height;
    // A scale of exactly 1 skips the screen-size factor. Other scales follow the back buffer: 1.5
    // on a screen 1280 wide becomes 1.0 horizontally.
    if (text.fScale == 1.0f)
        font->RenderText(x, y, record.m_nColor, text.pText, 0, text.nColor, nullptr);
    else
        font->RenderTextScaled(x, y, width * text.fScale / 1920.0f, height * text.fScale / 1080.0f, record.m_nColor,
                               text.pText, 0, text.nColor, nullptr);
}

// Makes a vertex buffer for this one record, draws it and frees the buffer on return.
void PrimitiveDrawBlock(const C2PrimitiveRenderData& record, const SPrimitiveBlock& block, const char* technique)
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = device->GetD3D();
    SGFXBufferDesc desc;
    // A dashed circle draws fewer vertices than its block holds.
    desc.ByteWidth = block.data == block.bytes.data() ? static_cast<uint32_t>(block.bytes.size())
                                                      : block.vertices * block.stride;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* created = nullptr;
    // The size is tested first, so an empty block never reaches CreateBuffer. On failure nothing
    // has been changed on the device's render states yet, and the record is simply not drawn.
    if (desc.ByteWidth == 0 ||
        device->CreateBuffer(&desc, block.data, platform::D3DFMT_UNKNOWN, block.stride, &created) != D3D_OK)
    {
        delete created;
        return;
    }
    // Keeps the buffer alive until after the draw call below and frees it when the function ends.
    std::unique_ptr<CGFXVertexBuffer> buffer(static_cast<CGFXVertexBuffer*>(created));
    if (record.m_pClipRect != nullptr)
    {
        const C2Rect& clip = *record.m_pClipRect;
        device->SetScissorRect(platform::D3DRECT{clip.left, clip.top, clip.right, clip.bottom});
        d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 1);
    }
    const bool antialiased = (record.m_nFlags & C2PrimitiveRenderData::kFlagAntialiased) != 0;
    if (antialiased)
        d3d->SetRenderState(platform::D3DRS_ANTIALIASEDLINEENABLE, 1);
    CGFXVertexBuffer* bound = buffer.get();
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &bound, &block.stride, &offset);
    device->SetPrimitiveType(block.primitiveType);
    D3DXMATRIX identity;
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    // The vertices go to the shader with an identity transform; their positions must already be in
    // the space the chosen pass expects.
    CDevice::SetMatrix(g_primitiveTransform, identity);
    CDevice::SetVector4(g_primitiveDiffuseColor, PrimitiveColor(record.m_nColor));
    if (block.texture != nullptr)
        CDevice::SetTexture(g_primitiveSlot0, block.texture);
    device->ApplyShaderPass(kPrimitiveShaderGroup, PrimitiveTechnique(technique), block.pass, false);
    device->DrawPrimitive(block.vertices);
    // Undone here so that the clip rectangle and line smoothing do not carry over to the following
    // records.
    if (record.m_pClipRect != nullptr)
        d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 0);
    if (antialiased)
        d3d->SetRenderState(platform::D3DRS_ANTIALIASEDLINEENABLE, 0);
}

// The payload is cast according to the type number alone, so a record whose type and data disagree
// would be read as the wrong structure.
void PrimitiveDrawRecord(const CPrimitiveQueue& queue, const C2PrimitiveRenderData& record)
{
    // Widened to 64 bits so that the multiplications by 2 or 3 below cannot overflow before the
    // limit is checked.
    const int64_t count = record.m_nCount;
    SPrimitiveBlock block;
    const char* technique = "PRD";
    if (record.m_pData == nullptr)
        return;
    switch (record.m_nType)
    {
    case 0:
    case 2:
    case 1:
    case 3:
    {
        // A negative count draws nothing.
        const bool coloured = record.m_nType == 1 || record.m_nType == 3;
        // Types 0 and 1 count triangles, 2 counts separate lines and 3 counts the segments of a
        // strip. A count of 4 thus means 12, 12, 8 and 5 vertices respectively.
        const int64_t vertices = record.m_nType == 3 ? count + 1 : count * (record.m_nType < 2 ? 3 : 2);
        if (count < 1 || vertices > kPrimitiveMaxVertices)
            return;
        block.primitiveType = record.m_nType == 0 || record.m_nType == 1 ? platform::D3DPT_TRIANGLELIST
                              : record.m_nType == 2                     ? platform::D3DPT_LINELIST
                                                                        : platform::D3DPT_LINESTRIP;
        PrimitiveScreenBlock(record, vertices, coloured, block);
        if (coloured)
            technique = "GUICOLORED";
        break;
    }
    case 4:
    case 5:
    {
        const int64_t vertices = count * (record.m_nType == 4 ? 3 : 2);
        if (count < 1 || vertices > kPrimitiveMaxVertices)
            return;
        // The payload is uploaded as it is, without a conversion: it must hold three floats for
        // each vertex, 12 bytes times the vertex count.
        block.data = record.m_pData;
        block.vertices = static_cast<uint32_t>(vertices);
        block.stride = 12;
        block.pass = VITX_P3;
        block.primitiveType = record.m_nType == 4 ? platform::D3DPT_TRIANGLELIST : platform::D3DPT_LINELIST;
        break;
    }
    case 6:
    {
        const auto& text = *static_cast<const S2PrimitiveText*>(record.m_pData);
        C2Font* font = PrimitiveTextFont(queue, text.nFontKey);
        if (font == nullptr || text.pText == nullptr)
            return;
        // Screen texts use the position's x and y directly. Unlike type 8, their scale is applied
        // equally on both axes, whatever the screen size.
        if (text.fScale == 1.0f)
            font->RenderText(text.vPosition.x, text.vPosition.y, record.m_nColor, text.pText, 0, text.nColor, nullptr);
        else
            font->RenderTextScaled(text.vPosition.x, text.vPosition.y, text.fScale, text.fScale, record.m_nColor,
                                   text.pText, 0, text.nColor, nullptr);
        return;
    }
    case 7:
    {
        // Type 7 draws with the queue's font only; the record's font key and scale are not used
        // here.
        const auto& text = *static_cast<const S2PrimitiveText*>(record.m_pData);
        if (queue.GetFont() != nullptr && text.pText != nullptr)
        {
            const float position[3] = {text.vPosition.x, text.vPosition.y, text.vPosition.z};
            queue.GetFont()->RenderText3D(position, record.m_nColor, text.pText, 0, text.nColor);
        }
        return;
    }
    case 8:
        PrimitiveDrawProjectedText(queue, record, *static_cast<const S2PrimitiveText*>(record.m_pData));
        return;
    case 9:
        if (!PrimitiveCircleBlock(*static_cast<const S2PrimitiveGroundCircle*>(record.m_pData), block))
            return;
        break;
    case 10:
        if (!PrimitiveSpriteBlock(*static_cast<const S2PrimitiveBillboard*>(record.m_pData), block))
            return;
        // The textured technique goes with the texture that PrimitiveSpriteBlock has put into the
        // block.
        technique = "PRD_TEX";
        break;
    case 11:
        PrimitiveRectBlock(*static_cast<const S2PrimitiveRect*>(record.m_pData), block);
        break;
    default:
        return;
    }
    PrimitiveDrawBlock(record, block, technique);
}

} // namespace

std::vector<D3DXVECTOR3> GetPrimitiveCirclePoints(const S2PrimitiveGroundCircle& circle, const C2QuadNet* net)
{
    const int32_t n = circle.nSegments;
    std::vector<D3DXVECTOR3> points;
    // Keeps the division by n below away from zero and bounds the allocation.
    if (n < 1 || n > kPrimitiveMaxVertices / 2)
        return points;
    points.resize(static_cast<size_t>(n));
    const float r = circle.fRadius;
    // On a net the ring follows the ground, but never below the centre's ground
    // height nor more than a radius above it.
    const float base = net != nullptr ? circle.vCentre.z + net->GetHeightAt(255, circle.vCentre.x, circle.vCentre.y)
                                      : circle.vCentre.z;
    for (int32_t i = 0; i < n; ++i)
    {
        // Points are spread evenly from angle 0, counter-clockwise in x and y; the full turn
        // itself is not repeated, so callers must close the ring.
        const float angle = static_cast<float>(i) * 2.0f * 3.1415927f / static_cast<float>(n);
        const float px = std::cos(angle) * r + circle.vCentre.x;
        const float py = std::sin(angle) * r + circle.vCentre.y;
        float pz = circle.vCentre.z + 2.0f;
        // With a centre z of 0, ground height 100 at the centre and radius 50, a point over ground
        // 90 gives 92 and is raised to 100, while one over ground 200 gives 202 and is cut to 150.
        if (net != nullptr)
            pz = std::min(std::max(net->GetHeightAt(255, px, py) + 2.0f, base), base + r);
        points[static_cast<size_t>(i)] = D3DXVECTOR3(px, py, pz);
    }
    return points;
}

// The font size is read from the constants once, here; a later change to the constant does not
// reach an existing queue. The font belongs to the queue and is deleted in the destructor.
CPrimitiveQueue::CPrimitiveQueue()
    : m_pFont(new C2Font(u"Arial", static_cast<uint32_t>(C2ConstArray::GetInt(ConstId::PRIMITIVE_RENDER_DATA_FONTSIZE)),
                         2, kFontStyle, kFontKey))
{
}

CPrimitiveQueue::~CPrimitiveQueue()
{
    DeleteAll();
    delete m_pFont;
}

void RenderPrimitiveQueue(CPrimitiveQueue& queue)
{
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 0);
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    device->SetAlphaTest(false);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
    // 15 enables writing of red, green, blue and alpha.
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE, 15);
    for (const C2PrimitiveRenderData* record : queue)
    {
        if (record == nullptr)
            continue;
        // Bit 0 of the flags asks for depth testing. It is set for each record, so one record's
        // choice never reaches the next.
        d3d->SetRenderState(platform::D3DRS_ZENABLE, (record->m_nFlags & 1) != 0 ? 1u : 0u);
        PrimitiveDrawRecord(queue, *record);
    }
    // Only depth testing is put back after the loop; alpha blending stays on and stencil off for
    // whatever is drawn next.
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
}
