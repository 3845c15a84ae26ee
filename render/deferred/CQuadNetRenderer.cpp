/*
 * Turns the navigation net into line grids and draws them. Rebuild makes, for each usable sub-net,
 * a raised and a ground vertex buffer, one index buffer shared by both and a line count, stored at
 * the same position in four parallel lists that Render walks together. Colours are baked into the
 * vertices, so the setters that change them must rebuild while the view is enabled; while it is
 * disabled they only store the value for the next rebuild. Switching the view off frees the vertex
 * buffers, which is also what stops Render from drawing.
 */
#include "render/deferred/CQuadNetRenderer.h"

#include "foundation/HashName.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/mesh/MeshBuffers.h"

#include <vector>

// Some entries repeat: types 0 and 15, 1 and 16, and 4 and 19 have the same colour and cannot be
// told apart in the view.
const uint32_t CQuadNetRenderer::s_aTerrainColours[kTerrainColourCount] = {
    0xFFFF0000u, 0xFFFF7F00u, 0xFF7FFF00u, 0xFF00FF00u, 0xFF00FF7Fu, 0xFF007FFFu, 0xFF0000FFu,
    0xFF7F00FFu, 0xFFFF007Fu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFFFFu, 0xFF000000u,
    0xFF7F7F7Fu, 0xFFFF0000u, 0xFFFF7F00u, 0xFF666666u, 0xFF333333u, 0xFF00FF7Fu};

namespace
{
CShaderParamHandle g_quadNetTransform("g_matTransform");

uint32_t QuadNetTechnique()
{
    static const uint32_t key = HashNameA("QUADNET");
    return key;
}

// The vertex as the device reads it: position, then colour, as seven tightly packed floats.
struct SQuadNetVertex
{
    float x, y, z;
    float r, g, b, a;
};
// Buffer sizes and the stream stride are computed from kVertexSize, so a change to the struct has
// to be matched there.
static_assert(sizeof(SQuadNetVertex) == CQuadNetRenderer::kVertexSize);

// Writes only the colour and leaves the position alone. 0xFFFF7F00 becomes (1, 0.498, 0, 1).
void QuadNetColourOf(uint32_t c, SQuadNetVertex& v)
{
    v.r = static_cast<float>((c >> 16) & 255u) / 255.0f;
    v.g = static_cast<float>((c >> 8) & 255u) / 255.0f;
    v.b = static_cast<float>(c & 255u) / 255.0f;
    v.a = static_cast<float>(c >> 24) / 255.0f;
}
} // namespace

CQuadNetRenderer::CQuadNetRenderer() = default;

CQuadNetRenderer::~CQuadNetRenderer()
{
    ReleaseVertexBuffers();
    ReleaseIndexBuffers();
}

void CQuadNetRenderer::ReleaseVertexBuffers()
{
    m_aRaisedBuffers.DeleteAll();
    m_aGroundBuffers.DeleteAll();
}

// The counts are cleared together with the index buffers, so entry i of both lists belongs to the
// same sub-net.
void CQuadNetRenderer::ReleaseIndexBuffers()
{
    m_aIndexBuffers.DeleteAll();
    m_aLineCounts.Clear();
}

void CQuadNetRenderer::SetEnabled(bool enabled)
{
    if (enabled == m_bEnabled)
        return;
    // Stored before the call, because Rebuild reads the flag and would otherwise stop early.
    m_bEnabled = enabled;
    if (enabled)
        Rebuild();
    else
        ReleaseVertexBuffers();
}

void CQuadNetRenderer::SetTerrainColours(bool on)
{
    if (on == m_bTerrainColours)
        return;
    m_bTerrainColours = on;
    if (m_bEnabled)
        Rebuild();
}

void CQuadNetRenderer::SetFlagColours(bool on)
{
    if (on == m_bFlagColours)
        return;
    m_bFlagColours = on;
    if (m_bEnabled)
        Rebuild();
}

// Both layers are built whatever this flag says; Render reads it to decide whether the ground copy
// is drawn.
void CQuadNetRenderer::SetGroundLayer(bool on)
{
    if (on == m_bGroundLayer)
        return;
    m_bGroundLayer = on;
    if (m_bEnabled)
        Rebuild();
}

// Has no test for an unchanged colour, so each call rebuilds while enabled. The red, green and
// blue parts show only with terrain colours on; without them just the alpha is used.
void CQuadNetRenderer::SetBaseColour(float r, float g, float b, float a)
{
    m_vBaseColour = D3DXVECTOR4(r, g, b, a);
    if (m_bEnabled)
        Rebuild();
}

void CQuadNetRenderer::Rebuild()
{
    CRenderCore* core = CRenderCore::PeekInstance();
    Rebuild(core ? core->GetNavigationCopy() : nullptr);
}

void CQuadNetRenderer::Rebuild(const C2QuadNet* net)
{
    // Done before the test for enabled, so a call while disabled still drops the old vertices. A
    // null net leaves all the lists empty.
    ReleaseVertexBuffers();
    if (!m_bEnabled)
        return;
    ReleaseIndexBuffers();
    if (net == nullptr)
        return;
    for (int32_t n = 0; n < net->GetSubNetCount(); ++n)
    {
        const C2SubQuadNet* sub = net->GetSubNet(n);
        if (sub == nullptr)
            continue;
        const int64_t w = sub->m_nWidth;
        const int64_t h = sub->m_nHeight;
        // The product is taken in 64 bits. At the limit of 2^24 quads a vertex buffer has
        // 469,762,048 bytes, which still fits the 32-bit size. Skipped sub-nets add no entries, so
        // a list position is not a sub-net number.
        if (w <= 0 || h <= 0 || w * h > kMaxSubNetVertices)
            continue;
        const auto count = static_cast<size_t>(w * h);
        std::vector<SQuadNetVertex> raised(count, SQuadNetVertex{});
        std::vector<SQuadNetVertex> ground(count, SQuadNetVertex{});
        // Vertex k belongs to quad k, and the index loops below take it as column k % w of row k /
        // w. The smaller count keeps the writes inside both vectors.
        const int32_t quads = std::min<int32_t>(sub->m_nCount, static_cast<int32_t>(count));
        for (int32_t k = 0; k < quads; ++k)
        {
            const S2QuadNetPoint* quad = sub->GetQuad(k);
            if (quad == nullptr)
                break;
            D3DXVECTOR3 p;
            sub->GetQuadCenter(*quad, p);
            SQuadNetVertex& up = raised[static_cast<size_t>(k)];
            SQuadNetVertex& down = ground[static_cast<size_t>(k)];
            up.x = down.x = p.x;
            up.y = down.y = p.y;
            up.z = p.z + 2.0f;
            down.z = p.z + 0.1f;
            // About -1.9 for each quad, since both heights come from the same centre. The ground
            // colour is therefore nearly constant: a blue of about 0.302 with red close to 0.
            const float dz = down.z - up.z;
            down.r = dz / 600.0f;
            down.g = 0.0f;
            down.b = 0.3f - dz / 800.0f;
            down.a = 0.6f;

            const bool flagged = m_bFlagColours && quad->m_nObstacleFlags != 0;
            // Bit 0 alone selects white over red, and a marked quad is by definition also flagged.
            const bool marked = m_bFlagColours && (quad->m_nObstacleFlags & 1u) != 0;
            if (m_bTerrainColours)
            {
                up.r = m_vBaseColour.x;
                up.g = m_vBaseColour.y;
                up.b = m_vBaseColour.z;
                up.a = m_vBaseColour.w;
            }
            else
            {
                up.r = up.g = up.b = 0.0f;
                up.a = m_vBaseColour.w;
            }
            // Flags win over the terrain colour. A type of 20 or more is outside the table and
            // keeps the base colour set above.
            if (flagged)
            {
                up.r = 1.0f;
                up.g = up.b = marked ? 1.0f : 0.0f;
                up.a = 1.0f;
            }
            else if (m_bTerrainColours && quad->m_nGroundType < kTerrainColourCount)
                QuadNetColourOf(s_aTerrainColours[quad->m_nGroundType], up);
            // Links paint the quad blue over anything except a marked one. With flag colours on, a
            // linked quad with flags 2 turns blue, while one with flags 3 stays white.
            if (!marked && sub->FindPointLinks(k) != nullptr && !sub->FindPointLinks(k)->IsEmpty())
            {
                up.r = up.g = 0.0f;
                up.b = up.a = 1.0f;
            }
        }
        const auto bytes = static_cast<uint32_t>(count * kVertexSize);
        CGFXVertexBuffer* raisedBuffer = CreateMeshVertexBuffer(raised.data(), bytes, kVertexSize);
        CGFXVertexBuffer* groundBuffer = CreateMeshVertexBuffer(ground.data(), bytes, kVertexSize);
        // (2W - 1) H - W lines: the horizontal edges row by row, then the vertical ones column by column.
        const int64_t lines = (2 * w - 1) * h - w;
        // The indices are 32 bits wide because a sub-net may have far more than 65,536 vertices;
        // Render binds them with the matching format.
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(lines) * 2);
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x + 1 < w; ++x)
            {
                indices.push_back(static_cast<uint32_t>(y * w + x));
                indices.push_back(static_cast<uint32_t>(y * w + x + 1));
            }
        for (int64_t x = 0; x < w; ++x)
            for (int64_t y = 0; y + 1 < h; ++y)
            {
                indices.push_back(static_cast<uint32_t>(y * w + x));
                indices.push_back(static_cast<uint32_t>((y + 1) * w + x));
            }
        CGFXIndexBuffer* indexBuffer =
            CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 4), true);
        // All four lists grow together, even when a buffer is null, to keep their positions
        // aligned; Render tests for null instead.
        m_aRaisedBuffers.Add(raisedBuffer);
        m_aGroundBuffers.Add(groundBuffer);
        m_aIndexBuffers.Add(indexBuffer);
        m_aLineCounts.Add(static_cast<int32_t>(lines));
    }
}

// Does not look at the enabled flag: with the view off the raised list is empty, and the first
// test returns.
void CQuadNetRenderer::Render()
{
    CDevice* device = GetDevice();
    if (device == nullptr || m_aRaisedBuffers.IsEmpty() || m_aGroundBuffers.IsEmpty() || m_aIndexBuffers.IsEmpty())
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    device->SetAlphaRef(0);
    device->SetAlphaTest(false);
    // Blending is off, so the lines are drawn solid and the alpha stored in the vertices does not
    // make them transparent.
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
    device->SetPrimitiveType(platform::D3DPT_LINELIST);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const int32_t subNets = std::min({m_aRaisedBuffers.GetCount(), m_aGroundBuffers.GetCount(),
                                      m_aIndexBuffers.GetCount(), m_aLineCounts.GetCount()});
    for (int32_t i = 0; i < subNets; ++i)
    {
        const int32_t lines = m_aLineCounts[i];
        // A 1 x 1 sub-net has no lines: an empty draw is not issued.
        if (lines <= 0 || m_aIndexBuffers[i] == nullptr)
            continue;
        device->SetIndexBuffer(m_aIndexBuffers[i], platform::D3DFMT_INDEX32);
        // The ground entry is null while that layer is off, and the null test in the loop then
        // skips it.
        for (CGFXVertexBuffer* buffer : {m_aRaisedBuffers[i], m_bGroundLayer ? m_aGroundBuffers[i] : nullptr})
        {
            if (buffer == nullptr)
                continue;
            CDevice::SetMatrix(g_quadNetTransform, identity);
            const uint32_t stride = kVertexSize;
            const uint32_t offset = 0;
            device->SetStreamSources(0, 1, &buffer, &stride, &offset);
            // Recovered from the buffer's size, which Rebuild set to the number of quads times
            // kVertexSize.
            const uint32_t vertices = buffer->GetDesc().ByteWidth / kVertexSize;
            // The draw is issued only when the shader pass was applied; each line takes two
            // indices.
            if (device->ApplyShaderPass(1, QuadNetTechnique(), VITX_P3_C, false) >= 0)
                device->CommitAndDrawIndexed(static_cast<uint32_t>(lines) * 2, 0, 0, 0, vertices, true);
        }
    }
}
