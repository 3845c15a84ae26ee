/*
 * Draws three screen overlays: fog over a hex map, pulsing marks and a tint. The fog runs from
 * Init, which sizes a byte grid, through SetRevealPoints, which sets targets, and Fade, which
 * steps the shown values and uploads a texture, to Render. The marks are instances of one small
 * grid patch, drawn into the scene with depth test and additive blending. Fog and tint share the
 * full-screen quad and the draw helpers, and restore the device states through a scoped state
 * block. Each Render returns without drawing when what it needs is absent.
 */
#include "render/environment/Overlays.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherDraw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
constexpr int32_t kSelectionVertexType = 46;
constexpr float kOverlayPi = 3.14159265358979323846f;

// Fog and tint both bind their image through this handle, so each has to set it before its own
// draw.
CShaderParamHandle g_overlaySource("g_tPostProcessSrc");
CShaderParamHandle g_hexaCorner00("g_vHexaCorner00");
CShaderParamHandle g_hexaCorner11("g_vHexaCorner11");
CShaderParamHandle g_hexaMapSize("g_vHexaMapSize");
CShaderParamHandle g_fogOfWarIntensity("g_fFogOfWarIntensity");
CShaderParamHandle g_selectionSlot0("g_tSlot0");
CShaderParamHandle g_selectionScale("g_fSoldierSelVisScale");
CShaderParamHandle g_terrainTypeResRecip("g_vTerrainTypeTexResRecip");
CShaderParamHandle g_terrainTypeIntensity("g_fTerrainTypeVisInt");

// Captures every device state on creation and puts it back on destruction.
class COverlayStates
{
public:
    explicit COverlayStates(CDevice& device)
    {
        // Without a block the destructor has nothing to apply, so the states set in that scope
        // stay on the device.
        if (device.CreateStateBlock(&m_pBlock) != platform::D3D_OK)
            m_pBlock = nullptr;
        if (m_pBlock)
            m_pBlock->Capture();
    }
    ~COverlayStates()
    {
        if (!m_pBlock)
            return;
        // Applied before the release, because this object's reference may be the last one that
        // keeps the block alive.
        m_pBlock->Apply();
        m_pBlock->Release();
    }
    // A copy would hold the same block pointer and release it a second time.
    COverlayStates(const COverlayStates&) = delete;
    COverlayStates& operator=(const COverlayStates&) = delete;

private:
    platform::D3D9StateBlock* m_pBlock = nullptr;
};

// The shared quad over the whole screen with a technique of the post-process group; true when drawn.
bool DrawOverlayQuad(CDevice& device, uint32_t technique)
{
    CGFXVertexBuffer* quad = GetFullScreenQuad();
    if (!quad)
        return false;
    const uint32_t stride = kFullScreenQuadStride, offset = 0;
    device.SetStreamSources(0, 1, &quad, &stride, &offset);
    device.SetPrimitiveType(platform::D3DPT_TRIANGLESTRIP);
    if (device.ApplyShaderPass(2, technique, 0, false) < 0)
        return false;
    return device.DrawPrimitive(4) >= 0;
}

// With blending off the quad's output replaces the target's pixels. The depth test is off so that
// no scene depth can reject the quad, and depth writes are off so that the scene's depth survives
// it. Callers create a COverlayStates first, which undoes these settings when their scope ends.
void ScreenOverlayStates(CDevice& device, platform::D3D9Device& d3d)
{
    device.SetAlphaTest(false);
    d3d.SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(platform::D3DRS_ZENABLE, 0);
    d3d.SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
}

// A loader's texture that is still in its cache goes back to it (the cache would hand out a freed one).
void ForgetOverlayTexture(CGFXTexture2D*& texture)
{
    if (!texture)
        return;
    // The entries are searched by pointer, not by path. With no loader instance nothing counts as
    // cached and the texture is deleted here.
    bool cached = false;
    if (const C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        for (const auto& [key, entry] : loader->GetEntries())
            cached = cached || entry.texture == texture;
    if (cached)
        texture->SetPersistent(false);
    else
        delete texture;
    texture = nullptr;
}
} // namespace

// ---- fog of war ----

CFogOfWar::CFogOfWar()
{
    // Paired with the release in the destructor; the quad is shared with the terrain tint, so
    // every acquire needs its one release.
    AcquireFullScreenQuad();
    Reset();
}

CFogOfWar::~CFogOfWar()
{
    Reset();
    ReleaseFullScreenQuad();
}

// Gives the empty state for the constructor, the destructor and Init, both at its start and when
// it refuses a map. The bounds are left inside out, so the first finite point in Init becomes
// minimum and maximum at once. The count and flag of the last SetRevealPoints are kept.
void CFogOfWar::Reset()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    delete m_pTexture;
    m_pTexture = nullptr;
    m_nWidth = m_nHeight = 0;
    m_vMin = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    m_vMax = D3DXVECTOR2(-FLT_MAX, -FLT_MAX);
    m_fCellWidth = m_fCellHeight = 0.0f;
    m_bDirty = false;
}

void CFogOfWar::Init(const A2Array<D3DXVECTOR2>& points, float hexSize)
{
    Reset();
    // No cell size: every point would divide by it.
    if (!(hexSize > 0.0f) || !std::isfinite(hexSize))
        return;
    // One cell spans a whole hex: hex size 1 gives a width of about 2.309 and a height of 2.
    m_fCellWidth = hexSize * kTwoOverRoot3 * 2.0f;
    m_fCellHeight = hexSize * 2.0f;
    for (const D3DXVECTOR2& point : points)
    {
        // The skew turns staggered hex rows into straight columns. With hex size 1, the neighbour
        // one row up lies at (1.1547, 2); its skewed x is 1.1547 + 2 * 0.57735 = 2.309, exactly
        // one cell width. FindCell has to use the same skew.
        const float x = point.x + point.y * kOneOverRoot3;
        if (!std::isfinite(x) || !std::isfinite(point.y))
            continue;
        m_vMin = D3DXVECTOR2(std::min(m_vMin.x, x), std::min(m_vMin.y, point.y));
        m_vMax = D3DXVECTOR2(std::max(m_vMax.x, x), std::max(m_vMax.y, point.y));
    }
    // Half a cell of margin puts the points at cell centres. With hex size 1 and rows at y = 0, 2
    // and 4, the bounds become -1 and 5, and FindCell places y = 4 at (4 + 1) / 6 * 3 = 2.5, the
    // middle of row 2.
    const float halfW = m_fCellWidth * 0.5f;
    const float halfH = m_fCellHeight * 0.5f;
    m_vMin = D3DXVECTOR2(m_vMin.x - halfW, m_vMin.y - halfH);
    m_vMax = D3DXVECTOR2(m_vMax.x + halfW, m_vMax.y + halfH);
    // The added half cell makes the truncation round to the nearest count, so a small float error
    // cannot lose a row or column: for the bounds -1 and 5 the height is (6 + 1) / 2 = 3.5, cut to
    // 3. Doubles keep the size test below meaningful before anything is cast to an integer.
    const double w = std::trunc((static_cast<double>(m_vMax.x) - m_vMin.x + halfW) / m_fCellWidth);
    const double h = std::trunc((static_cast<double>(m_vMax.y) - m_vMin.y + halfH) / m_fCellHeight);
    // No points leave the bounds inside out (0 or below); a map too large for its texture is not made.
    if (!(w >= 1.0) || !(h >= 1.0) || w * h > static_cast<double>(kMaxCells))
    {
        Reset();
        return;
    }
    m_nWidth = static_cast<int32_t>(w);
    m_nHeight = static_cast<int32_t>(h);
    // Shown value and target both start at 255, so a new map is fully fogged and Fade has nothing
    // to do until a target changes.
    m_cells.assign(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) * 4, 255);
    m_bDirty = true;
}

bool CFogOfWar::FindCell(const D3DXVECTOR2& point, int32_t& column, int32_t& row) const
{
    if (m_cells.empty())
        return false;
    // Maps the skewed position from the bounds to 0..width. Init leaves the bounds at least one
    // cell apart whenever there are cells, so the empty check above also keeps these divisions
    // from a zero span.
    const float c = (point.x + point.y * kOneOverRoot3 - m_vMin.x) / (m_vMax.x - m_vMin.x) * static_cast<float>(m_nWidth);
    const float r = (point.y - m_vMin.y) / (m_vMax.y - m_vMin.y) * static_cast<float>(m_nHeight);
    // Truncated toward zero, as the cells are counted; a position on the maximum edge lands one past the map.
    const float tc = std::trunc(c);
    const float tr = std::trunc(r);
    // Tested as floats before the casts, since converting a value that int32_t cannot hold is
    // undefined. The negated form also turns away not-a-number, which fails every comparison.
    if (!(tc >= 0.0f && tc < static_cast<float>(m_nWidth)) || !(tr >= 0.0f && tr < static_cast<float>(m_nHeight)))
        return false;
    column = static_cast<int32_t>(tc);
    row = static_cast<int32_t>(tr);
    return true;
}

void CFogOfWar::SetRevealPoints(bool reveal, const A2Array<D3DXVECTOR2>& points)
{
    // Count and flag are recorded even for an empty list, which then leaves cells and dirty flag
    // alone.
    m_nRevealCount = points.GetCount();
    m_bRevealFlag = reveal;
    if (points.GetCount() == 0)
        return;
    for (const D3DXVECTOR2& point : points)
    {
        int32_t column = 0, row = 0;
        if (!FindCell(point, column, row))
            continue;
        // Only the fourth byte, the target, is written; the first byte follows in later Fade
        // calls, so the change shows gradually.
        m_cells[(static_cast<size_t>(row) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(column)) * 4 + 3] =
            reveal ? 0 : 255;
    }
    m_bDirty = true;
}

// The step is a fixed 8 per call with no elapsed time, so the speed of the fade depends on how
// often this is called. A full change takes 32 calls: 31 steps bring 255 down to 7, and the next
// gives 0.
void CFogOfWar::Fade()
{
    bool changed = false;
    for (size_t i = 0; i < m_cells.size(); i += 4)
    {
        uint8_t& shown = m_cells[i];
        const uint8_t target = m_cells[i + 3];
        if (shown == target)
            continue;
        changed = true;
        // The limits stop the byte from wrapping: 247 and above go straight to 255, 8 and below to
        // 0. This relies on targets of 0 or 255; with a target of 4 the value would swing between
        // 0 and 8 and never settle.
        if (target > shown)
            shown = shown > 246 ? 255 : static_cast<uint8_t>(shown + 8);
        else
            shown = shown < 9 ? 0 : static_cast<uint8_t>(shown - 8);
    }
    if (changed)
        UploadTexture();
}

// Replaces the whole texture instead of updating it. After Init there is none until this runs, so
// Render draws no fog before then. On failure the pointer stays null, which Render takes as
// nothing to draw.
void CFogOfWar::UploadTexture()
{
    m_bDirty = false;
    delete m_pTexture;
    m_pTexture = nullptr;
    CDevice* device = GetDevice();
    if (!device || m_cells.empty())
        return;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(m_nWidth);
    desc.Height = static_cast<uint32_t>(m_nHeight);
    desc.MipLevels = 1;
    // This format lies in memory as blue, green, red, alpha, so a cell's shown value arrives in
    // blue and its target in alpha. The cells are tightly packed, hence a row pitch of width times
    // 4.
    desc.Format = platform::D3DFMT_A8R8G8B8;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    SGFXSubresourceData data;
    data.pData = m_cells.data();
    data.RowPitch = desc.Width * 4u;
    if (device->CreateTexture2D(&desc, &data, &m_pTexture) < 0)
    {
        delete m_pTexture;
        m_pTexture = nullptr;
    }
}

void CFogOfWar::Render()
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    const CRenderCore* core = CRenderCore::PeekInstance();
    const float intensity = core ? core->GetOptions().FogOfWarIntensity : 0.0f;
    // The negated comparison also skips the draw when the intensity is not a number.
    if (!m_pTexture || !device || !d3d || !(intensity >= FLT_MIN))
        return;
    // Has to come before the state changes, and lives to the end of the method so that the states
    // return after the draw.
    COverlayStates saved(*device);
    ScreenOverlayStates(*device, *d3d);
    CDevice::SetTexture(g_overlaySource, m_pTexture);
    // The bounds are in skewed space, as Init computed them, not in plain world coordinates.
    CDevice::SetVector2(g_hexaCorner00, m_vMin);
    CDevice::SetVector2(g_hexaCorner11, m_vMax);
    CDevice::SetVector2(g_hexaMapSize, D3DXVECTOR2(static_cast<float>(m_nWidth), static_cast<float>(m_nHeight)));
    CDevice::SetFloat(g_fogOfWarIntensity, intensity);
    static const uint32_t technique = HashName(u"FogOfWar");
    DrawOverlayQuad(*device, technique);
}

// ---- soldier selection ----

std::vector<float> CSoldierSelectionVisualizer::MakeGridVertices()
{
    std::vector<float> vertices;
    vertices.reserve(48);
    // Row by row, so vertex r * 4 + c is the point that MakeGridIndices expects. The patch is
    // centred on the origin with side 1: columns 0 to 3 give x = -0.5, -0.167, 0.167 and 0.5.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            vertices.insert(vertices.end(),
                            {static_cast<float>(c) / 3.0f - 0.5f, static_cast<float>(r) / 3.0f - 0.5f, 0.0f});
    return vertices;
}

std::vector<uint32_t> CSoldierSelectionVisualizer::MakeGridIndices()
{
    std::vector<uint32_t> indices;
    indices.reserve(kIndexCount);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c)
        {
            // The cell's first corner; the next row begins 4 vertices later. Row 1, column 2 gives
            // v = 6 and the triangles 6, 7, 10 and 10, 7, 11, which share the edge from 7 to 10.
            const uint32_t v = 4 * r + c;
            indices.insert(indices.end(), {v, v + 1, v + 4, v + 4, v + 1, v + 5});
        }
    return indices;
}

CSoldierSelectionVisualizer::CSoldierSelectionVisualizer(const C2String& texturePath) : m_sTexturePath(texturePath)
{
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    if (loader->LoadTexture2D(GetBaseDirectory() + texturePath, &m_pTexture, true) < 0)
        m_pTexture = nullptr;
    // Kept through a texture-quality reload; the visualizer lets it go.
    if (m_pTexture)
        m_pTexture->SetPersistent(true);
    const std::vector<float> vertices = MakeGridVertices();
    const std::vector<uint32_t> indices = MakeGridIndices();
    // The size is in bytes, 48 floats of 4 bytes, with a stride of 12 for one position. The index
    // buffer below is given a count of indices instead.
    m_pVertexBuffer = CreateWeatherVertexBuffer(vertices.data(), static_cast<uint32_t>(vertices.size() * 4), 12, false);
    m_pIndexBuffer = CreateWeatherIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size()));
}

CSoldierSelectionVisualizer::~CSoldierSelectionVisualizer()
{
    ReleaseTexture();
}

// Replaces all marks. The old buffer goes first, so a null pointer, a count of 0 or below, or a
// failed creation leaves no marks rather than the previous ones. The count stays above 0 only
// together with a buffer.
void CSoldierSelectionVisualizer::SetInstances(const D3DXVECTOR4* data, int32_t count)
{
    DeleteWeatherBuffer(m_pInstanceBuffer);
    m_nInstanceCount = count > 0 && data ? count : 0;
    if (m_nInstanceCount == 0)
        return;
    // Marks that cannot be made into a buffer draw nothing.
    if (static_cast<uint64_t>(m_nInstanceCount) * 16u > std::numeric_limits<uint32_t>::max())
    {
        m_nInstanceCount = 0;
        return;
    }
    m_pInstanceBuffer =
        CreateWeatherVertexBuffer(data, static_cast<uint32_t>(m_nInstanceCount) * 16u, 16, false);
    if (!m_pInstanceBuffer)
        m_nInstanceCount = 0;
}

void CSoldierSelectionVisualizer::UpdatePulse(float elapsedMs)
{
    // The pulse swings between 0.5 and 1: time 0 gives 0.75, 500 gives 0.5 and 1500 gives 1. It
    // uses the time before this call's advance. One swing takes 2000 units, and as time runs at
    // two units per millisecond, that is one second.
    m_fPulse = 1.0f - (std::sin(static_cast<float>(m_nTime) * 0.001f * kOverlayPi) + 1.0f) / 4.0f;
    // The fraction is dropped, so 16.7 ms adds 33 units. The upper limit below keeps the cast
    // within uint32_t, since converting a larger value is undefined.
    const double step = std::trunc(static_cast<double>(elapsedMs) * 2.0);
    // At least one step; not a number and negative times count as none.
    const uint32_t add = step >= 4294967295.0 ? 4294967295u : (step >= 1.0 ? static_cast<uint32_t>(step) : 1u);
    m_nTime += add;
}

void CSoldierSelectionVisualizer::ClearInstances()
{
    DeleteWeatherBuffer(m_pInstanceBuffer);
    m_nInstanceCount = 0;
}

// Frees the buffers as well as the texture. The grid buffers are made only in the constructor, so
// after this call the object cannot show marks again, even with new instances.
void CSoldierSelectionVisualizer::ReleaseTexture()
{
    DeleteWeatherBuffer(m_pVertexBuffer);
    DeleteWeatherBuffer(m_pIndexBuffer);
    DeleteWeatherBuffer(m_pInstanceBuffer);
    ForgetOverlayTexture(m_pTexture);
    m_nInstanceCount = 0;
}

void CSoldierSelectionVisualizer::Render()
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!m_pVertexBuffer || !m_pIndexBuffer || !m_pInstanceBuffer || m_nInstanceCount <= 0 || !device || !d3d)
        return;
    using namespace platform;
    device->SetAlphaTest(false);
    // Additive blending scaled by source alpha: overlapping marks brighten each other. The depth
    // test lets the scene hide marks, while depth writes stay off so that marks do not hide one
    // another.
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    CDevice::SetTexture(g_selectionSlot0, m_pTexture);
    // With the pulse between 0.5 and 1 the scale runs from 20 to 40.
    CDevice::SetFloat(g_selectionScale, m_fPulse * 40.0f);
    device->SetIndexBuffer(m_pIndexBuffer, D3DFMT_INDEX32);
    // Stream 0 holds the grid positions, 12 bytes each, and stream 1 one 16-byte vector per mark.
    // The order has to match the strides and the instancing call below.
    CGFXVertexBuffer* streams[2] = {m_pVertexBuffer, m_pInstanceBuffer};
    const uint32_t strides[2] = {12, 16};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    device->SetInstancing(1, static_cast<uint32_t>(m_nInstanceCount));
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    static const uint32_t technique = HashName(u"SoldierSelectionVisualizer");
    if (device->ApplyShaderPass(0, technique, kSelectionVertexType, false) >= 0)
        device->DrawIndexedPrimitive(kIndexCount, 0, 0, 0, 16);
    // Runs even when the shader pass fails, so that the instancing set above does not carry over
    // into later draws.
    device->ResetInstancing();
    // These are fixed values, not the states found on entry, as no state block is used here. Blend
    // factors, stencil, fill mode and alpha test stay as this method set them.
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// ---- terrain-type tint ----

CTerrainTypeVisualizer::CTerrainTypeVisualizer()
{
    AcquireFullScreenQuad();
}

CTerrainTypeVisualizer::~CTerrainTypeVisualizer()
{
    delete m_pTexture;
    m_pTexture = nullptr;
    ReleaseFullScreenQuad();
}

// The texture is freed with a plain delete, so no cache may still hold it. Passing the current
// texture again keeps it, and passing null frees the current one.
void CTerrainTypeVisualizer::SetTexture(CGFXTexture2D* texture)
{
    if (texture != m_pTexture)
        delete m_pTexture;
    m_pTexture = texture;
}

void CTerrainTypeVisualizer::ReleaseTexture()
{
    delete m_pTexture;
    m_pTexture = nullptr;
    // Switched off and back to 0, so a later texture fades in from nothing.
    m_bOn = false;
    m_fIntensity = 0.0f;
}

bool CTerrainTypeVisualizer::Update(float elapsedMs)
{
    // A full fade takes one second: 250 ms moves the intensity by 0.25. The limits hold it at
    // exactly 0 or 1.
    const float t = elapsedMs * 0.001f;
    if (m_bOn && m_fIntensity < 1.0f)
        m_fIntensity = std::min(m_fIntensity + t, 1.0f);
    else if (!m_bOn && m_fIntensity > 0.0f)
        m_fIntensity = std::max(m_fIntensity - t, 0.0f);
    // The flag alone does not tell whether the tint is visible: while it fades out this answers
    // false with the intensity still above 0.
    return m_bOn;
}

void CTerrainTypeVisualizer::Render()
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    // The size checks keep the reciprocals below from dividing by zero.
    if (!m_pTexture || !(m_fIntensity > FLT_MIN) || !device || !d3d || m_pTexture->m_nWidth == 0 ||
        m_pTexture->m_nHeight == 0)
        return;
    COverlayStates saved(*device);
    ScreenOverlayStates(*device, *d3d);
    CDevice::SetVector2(g_terrainTypeResRecip, D3DXVECTOR2(1.0f / static_cast<float>(m_pTexture->m_nWidth),
                                                           1.0f / static_cast<float>(m_pTexture->m_nHeight)));
    CDevice::SetTexture(g_overlaySource, m_pTexture);
    // Eases the linear fade at both ends: intensity 0.25 gives about 0.146, 0.5 gives 0.5 and 1
    // gives 1.
    CDevice::SetFloat(g_terrainTypeIntensity, 0.5f - 0.5f * std::cos(m_fIntensity * kOverlayPi));
    static const uint32_t technique = HashName(u"TerrainTypeVis");
    DrawOverlayQuad(*device, technique);
}
