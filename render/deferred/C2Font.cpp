/*
 * Draws text with glyphs that GDI rasterises on first use into one shared bitmap, copied from
 * there into a glyph atlas and, for outlined fonts, an outline atlas. The draw methods first call
 * PrepareText, which rebuilds a full atlas and rasterises missing characters; their layout loops
 * then read the records without checking them. Each visible character becomes two textured
 * triangles, collected in batches and drawn as an outline pass followed by a glyph pass. CopyCell
 * only flags an atlas that has run out of room, and the next PrepareText or MeasureText acts on
 * the flag. The bitmap and the two state blocks are shared by all fonts, while atlases, records
 * and kerning belong to each font.
 */
#include "render/deferred/C2Font.h"

#include "foundation/C2Rect.h"
#include "foundation/HashName.h"
#include "platform/D3DXMath.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

using platform::D3D_OK;
using platform::E_FAIL;
using platform::HRESULT;

namespace
{

// The shader group of "Effect.fx", which holds "TEXT".
constexpr int32_t kFontShaderGroup = 1;
constexpr uint32_t kFontNormal = 0x007F7F00u;
// A batch is drawn once it holds more than this: 200 glyphs of 6 vertices.
constexpr uint32_t kFontBatchLimit = 1194;

// One instance serves the whole process, so a release or a device loss handled by one font takes
// these objects from the others too; they are made again on demand.
struct SFontShared
{
    platform::HBITMAP bitmap = nullptr;
    // Points into the memory of the bitmap above, so it is valid just as long as that bitmap
    // exists.
    uint8_t* bits = nullptr;
    platform::D3DRef<platform::D3D9StateBlock> fontStates;
    platform::D3DRef<platform::D3D9StateBlock> savedStates;
    // The part of the bitmap the last glyph may have inked, from the top-left
    // corner: only it is cleared for the next one (a whole clear cost more
    // than the rest of a rasterisation).
    int32_t dirtyWidth = 0;
    int32_t dirtyHeight = 0;
};

SFontShared& FontShared()
{
    // Built on the first call, so a font constructed during static initialisation finds it ready.
    static SFontShared shared;
    return shared;
}

void FontClearBitmap()
{
    SFontShared& shared = FontShared();
    // The bitmap has 4 bytes per pixel and no row padding, so a row starts at y * kBitmapSize * 4
    // and only its dirty left part is zeroed.
    const auto rowBytes = static_cast<size_t>(shared.dirtyWidth) * 4;
    for (int32_t y = 0; y < shared.dirtyHeight; ++y)
        std::memset(shared.bits + static_cast<size_t>(y) * C2Font::kBitmapSize * 4, 0, rowBytes);
    shared.dirtyWidth = 0;
    shared.dirtyHeight = 0;
}

// Ink stays within the cell but for slanted and overhanging glyphs: twice the
// cell and a margin is what the next clear covers.
void FontMarkInked(int32_t cellWidth, int32_t cellHeight)
{
    SFontShared& shared = FontShared();
    // The old extent is the lower bound, so several marks between two clears can only grow the
    // area, and the bitmap size is the upper bound, so the clear stays inside the bitmap. A cell
    // 20 pixels wide marks 2 * 20 + 16 = 56 columns.
    shared.dirtyWidth = std::clamp(2 * cellWidth + 16, shared.dirtyWidth, C2Font::kBitmapSize);
    shared.dirtyHeight = std::clamp(2 * cellHeight + 16, shared.dirtyHeight, C2Font::kBitmapSize);
}


CShaderParamHandle g_fontSlot0("g_tSlot0");
CShaderParamHandle g_fontDiffuseColor("g_vDiffuseColor");
CShaderParamHandle g_fontTransform("g_matTransform");

uint32_t FontTextTechnique()
{
    static const uint32_t key = HashNameA("TEXT");
    return key;
}

D3DXVECTOR4 FontColorVector(uint32_t color)
{
    // The colour is packed with alpha in the top byte, then red, green and blue. The vector is in
    // red, green, blue, alpha order: 0x80FF0000 gives (1, 0, 0, 0.502).
    return D3DXVECTOR4(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
}

// The outline colour's red, green and blue under the text colour's alpha.
uint32_t FontOutlineColor(uint32_t color, uint32_t outlineColor)
{
    // Text that fades out takes its glow with it: text 0x80FFFFFF with outline 0xFF102030 gives
    // 0x80102030. The alpha of the outline colour itself has no effect.
    return (outlineColor & 0x00FFFFFFu) | (color & 0xFF000000u);
}

// The rasterisation bitmap, made on first use and cleared.
bool FontPrepareBitmap(platform::HDC dc)
{
    SFontShared& shared = FontShared();
    if (shared.bitmap == nullptr)
    {
        platform::BITMAPINFO info{};
        info.bmiHeader.biWidth = C2Font::kBitmapSize;
        // A negative height makes the bitmap top-down. CopyCell and the clear rely on row 0 being
        // the top row; a positive height would turn the glyphs upside down.
        info.bmiHeader.biHeight = -C2Font::kBitmapSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = platform::BI_RGB;
        void* bits = nullptr;
        shared.bitmap = platform::CreateDIBSection(dc, &info, platform::DIB_RGB_COLORS, &bits, nullptr, 0);
        shared.bits = static_cast<uint8_t*>(bits);
    }
    // After a failed creation the handle stays null, so the next glyph tries again.
    if (shared.bitmap == nullptr || shared.bits == nullptr)
        return false;
    FontClearBitmap();
    return true;
}

// A value that may become an int: NaN and what lies beyond the range are clamped.
float FontTrunc(float value)
{
    // Only NaN differs from itself. It needs its own test because std::clamp would hand it through
    // unchanged.
    if (!(value == value))
        return 0.0f;
    return std::trunc(std::clamp(value, -1.0e9f, 1.0e9f));
}

} // namespace

uint8_t* GetFontRasterBits()
{
    // Null until the first glyph has been rasterised, and again after ReleaseFontResources.
    return FontShared().bits;
}

bool HasFontStateBlocks()
{
    return FontShared().fontStates && FontShared().savedStates;
}

void ReleaseFontResources()
{
    SFontShared& shared = FontShared();
    shared.fontStates.Reset();
    shared.savedStates.Reset();
    if (shared.bitmap != nullptr)
        platform::DeleteObject(shared.bitmap);
    shared.bitmap = nullptr;
    // The extent described the deleted bitmap. Left as it was, it would make the next clear cover
    // rows of a new bitmap that nothing has inked.
    shared.dirtyWidth = 0;
    shared.dirtyHeight = 0;
    shared.bits = nullptr;
}

// The initialiser list must have set face, size, style and outline width before the body runs,
// because CreateAtlases already rasterises the space with them. Failures are not reported here:
// without a device the font has no atlases, and its draw calls return E_FAIL.
C2Font::C2Font(const char16_t* faceName, uint32_t size, int32_t outlineWidth, uint32_t style, uint64_t key)
    : m_sFaceName(faceName), m_nSize(ComputeFontSize(size)), m_fUIScale(1.0f), m_nStyle(style),
      m_nOutlineWidth(std::clamp(outlineWidth, 0, 64)), m_nKey(key)
{
    // Outline widths beyond 64 pixels would make cells wider than the bitmap
    // for every character; such a font draws as if its outline were 64.
    CGFXDeviceObject::Register(this);
    if (CDevice* device = GetDevice())
        m_fUIScale = ComputeFontUIScale(device->GetScreenSize()[0], device->GetScreenSize()[1]);
    CreateAtlases(kInitialAtlasSize);
    LoadKerningPairs();
    OnResetDevice();
    CreateVertexBuffer();
}

C2Font::~C2Font()
{
    // Only what this font owns is freed. The shared bitmap and state blocks stay for other fonts
    // until ReleaseFontResources.
    ReleaseGlyphResources();
    CGFXDeviceObject::Unregister(this);
}

void C2Font::ReleaseGlyphResources()
{
    m_pGlyphAtlas.reset();
    m_pOutlineAtlas.reset();
    m_pVertexBuffer.reset();
}

HRESULT C2Font::CreateVertexBuffer()
{
    // Dropping the old buffer first means that a failure leaves a null pointer, which
    // DrawScreenText tests, and not a buffer that has gone stale.
    m_pVertexBuffer.reset();
    CDevice* device = GetDevice();
    if (device == nullptr)
        return E_FAIL;
    SGFXBufferDesc desc;
    // Room for one full batch. The buffer is locked and refilled for each batch, hence dynamic and
    // write-only.
    desc.ByteWidth = kBatchVertices * kScreenVertexSize;
    desc.Usage = platform::D3DUSAGE_DYNAMIC | platform::D3DUSAGE_WRITEONLY;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* buffer = nullptr;
    const HRESULT result = device->CreateBuffer(&desc, nullptr, platform::D3DFMT_UNKNOWN, kScreenVertexSize, &buffer);
    if (result == D3D_OK)
        m_pVertexBuffer.reset(static_cast<CGFXVertexBuffer*>(buffer));
    else
        delete buffer;
    return result;
}

void C2Font::OnLostDevice()
{
    // Direct3D 9 refuses to reset a device while state blocks are alive, so they must go before
    // the reset. OnResetDevice makes them again.
    FontShared().fontStates.Reset();
    FontShared().savedStates.Reset();
}

// Records the font's states by really setting them on the device and capturing the result. The
// states in force beforehand are therefore captured first and applied again at the end; without
// that, creating a font would change how the next object is drawn.
void C2Font::OnResetDevice()
{
    SFontShared& shared = FontShared();
    CDevice* device = GetDevice();
    // The blocks are shared, so the first font that gets here does the work and later ones return
    // at once.
    if ((shared.fontStates && shared.savedStates) || device == nullptr)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    if (!shared.savedStates && device->CreateStateBlock(shared.savedStates.Out()) != D3D_OK)
        return;
    shared.savedStates->Capture();
    // The alpha test is the device's own value, not a render state: it is put
    // back by hand so that the device is left as it was found.
    const bool alphaTest = device->IsAlphaTestOn();
    const int32_t alphaRef = device->GetAlphaRef();
    if (!shared.fontStates && device->CreateStateBlock(shared.fontStates.Out()) == D3D_OK)
    {
        d3d->SetRenderState(platform::D3DRS_ZENABLE, (m_nStyle & kStyleDepthTest) != 0 ? 1u : 0u);
        d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
        d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
        d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
        device->SetAlphaTest(true);
        device->SetAlphaRef(8);
        d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
        d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
        d3d->SetRenderState(platform::D3DRS_STENCILENABLE, 0);
        shared.fontStates->Capture();
    }
    shared.savedStates->Apply();
    device->SetAlphaRef(static_cast<uint8_t>(alphaRef));
    device->SetAlphaTest(alphaTest);
}

HRESULT C2Font::RecreateDeviceResources()
{
    // The atlases are not touched here, and the returned result tells only of the vertex buffer.
    OnResetDevice();
    return CreateVertexBuffer();
}

HRESULT C2Font::CreateGlyphFont(platform::HDC dc, char16_t character, platform::UniqueFont& font) const
{
    // The character set steers GDI's font mapper, which is why a font is created per character and
    // not once for the whole face.
    const uint32_t charSet = IsShiftJisCharacter(character) ? platform::SHIFTJIS_CHARSET : platform::DEFAULT_CHARSET;
    // Converts points to pixels. The minus sign asks GDI for a character height instead of a cell
    // height that includes internal leading. Size 12 at 96 dots per inch gives -MulDiv(12, 96, 72)
    // = -16.
    const int32_t height = -platform::MulDiv(m_nSize, platform::GetDeviceCaps(dc, platform::LOGPIXELSY), 72);
    font.reset(platform::CreateFontW(
        height, 0, 0, 0, (m_nStyle & kStyleBold) != 0 ? platform::FW_BOLD : platform::FW_NORMAL,
        (m_nStyle & kStyleItalic) != 0, (m_nStyle & kStyleUnderline) != 0, 0, charSet, platform::OUT_DEFAULT_PRECIS,
        platform::CLIP_DEFAULT_PRECIS, (m_nStyle & kStyleDraft) != 0 ? platform::DRAFT_QUALITY : platform::CLEARTYPE_QUALITY,
        platform::VARIABLE_PITCH, m_sFaceName.GetBuffer()));
    return font != nullptr ? D3D_OK : E_FAIL;
}

// Copies the top-left part of the shared bitmap into one atlas cell, cutting it at the atlas edge.
// In an atlas of 512, a cell 20 high at row 500 keeps 12 rows and raises the full flag.
void C2Font::CopyCell(CGFXTexture2DLockable& atlas, int32_t cellLeft, int32_t cellTop, int32_t width, int32_t height)
{
    // Texels past the atlas's edge are lost: the atlas is full.
    const auto size = static_cast<int64_t>(m_nAtlasSize);
    // The difference is taken in signed 64 bits, so a cell that starts beyond the edge gives a
    // negative number that clamps to 0 and does not wrap round.
    const auto columns = static_cast<int32_t>(std::clamp<int64_t>(size - cellLeft, 0, width));
    const auto rows = static_cast<int32_t>(std::clamp<int64_t>(size - cellTop, 0, height));
    // Only the flag is set here. Rebuilding at once would throw away the records of a text that is
    // still being prepared or measured. Empty cells do not count as overflow.
    if (width > 0 && height > 0 && (columns < width || rows < height))
        m_bAtlasFull = true;
    if (columns <= 0 || rows <= 0 || atlas.GetTexture() == nullptr)
        return;
    // Only the cell is locked, so that only it goes to the device.
    platform::D3DLOCKED_RECT locked;
    const platform::D3DRECT cell{cellLeft, cellTop, cellLeft + columns, cellTop + rows};
    if (atlas.GetTexture()->LockRect(0, &locked, &cell, 0) != D3D_OK || locked.pBits == nullptr)
        return;
    const uint8_t* source = FontShared().bits;
    // A cell wider or higher than the bitmap is cut off at its edge.
    const int32_t inkedColumns = std::min(columns, kBitmapSize);
    const int32_t inkedRows = std::min(rows, kBitmapSize);
    for (int32_t y = 0; y < inkedRows; ++y)
    {
        // With a rectangle given, LockRect returns the address of the cell's own first texel, so
        // neither cellLeft nor cellTop is added. Pitch is in bytes and may exceed the atlas width,
        // and an A8 texel is one byte.
        uint8_t* target = static_cast<uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch;
        const uint8_t* row = source + static_cast<size_t>(y) * kBitmapSize * 4;
        for (int32_t x = 0; x < inkedColumns; ++x)
        {
            // Reads the first of the pixel's four bytes as the coverage. Zero results are not
            // written, because CreateAtlases has already zeroed the texels.
            const uint8_t kept = QuantizeCoverage(row[static_cast<size_t>(x) * 4]);
            if (kept != 0)
                target[x] = kept;
        }
    }
    atlas.GetTexture()->UnlockRect(0);
}

// Measures the character, stores its record, reserves a cell at the atlas cursor and fills it. The
// outline goes to the same position in the second atlas, so one set of texture coordinates, and
// thus one set of vertices, serves both passes.
void C2Font::RasterizeGlyph(char16_t character)
{
    if (!HasAtlases())
        return;
    // Declared in this order so that the objects are put back, then deleted, then the DC.
    platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
    platform::SetMapMode(dc.get(), platform::MM_TEXT);
    platform::UniqueFont font;
    CreateGlyphFont(dc.get(), character, font);
    platform::ScopedSelect<platform::HFONT> selectedFont(dc.get(), font.get());
    platform::SetTextColor(dc.get(), platform::RGB(255, 255, 255));
    platform::SetBkColor(dc.get(), platform::RGB(0, 0, 0));
    platform::SetTextAlign(dc.get(), platform::TA_LEFT | platform::TA_TOP);

    platform::SIZE extent;
    platform::GetTextExtentPoint32W(dc.get(), &character, 1, &extent);
    D3DXVECTOR5 record;
    int32_t cx = extent.cx;
    const int32_t cy = std::max(extent.cy, 0);
    platform::ABC abc;
    // GDI gives ABC widths for TrueType fonts; for others the text extent stands and the overhang
    // keeps its default. The cell covers A + B plus a positive C, while a negative C becomes the
    // overhang. A=1, B=8, C=-2 gives a cell of 9 and an overhang of -2, so the advance is later 7;
    // C=2 gives 11 and 0.
    if (platform::GetCharABCWidthsW(dc.get(), character, character, &abc))
    {
        cx = abc.abcA + static_cast<int32_t>(abc.abcB) + std::max(abc.abcC, 0);
        record.overhang = static_cast<float>(std::min(abc.abcC, 0));
    }
    cx = std::max(cx, 0);
    // The record exists from here on, so that a character whose cell cannot be
    // drawn still lays out (with an empty cell).
    m_glyphs.Set(character, record);
    // The table holds a pointer into the map, not a copy, so the record completed further down is
    // seen through it. This needs the map to keep its records in place while it grows.
    if (character < 256)
        m_apLatin[character] = &m_glyphs.Get(character);

    // The character keeps the record stored above, so it counts as known and is not tried again
    // until Rebuild clears the records.
    if (!FontPrepareBitmap(dc.get()))
        return;
    platform::ScopedSelect<platform::HBITMAP> selectedBitmap(dc.get(), FontShared().bitmap);

    const int32_t o = m_nOutlineWidth;
    const int32_t cellWidth = cx + 2 * o;
    const int32_t cellHeight = cy + 2 * o;
    // Starts a new row when the cell would cross the right edge. In an atlas of 512 with the
    // cursor at 500, a cell of 20 would end at 520; if the tallest cell of the row was 18, the
    // next row starts 19 lower, one texel of gap included.
    if (int64_t{m_nCursorX} + cellWidth > int64_t{m_nAtlasSize})
    {
        m_nCursorX = 0;
        m_nCursorY += static_cast<int32_t>(m_nRowHeight) + 1;
        m_nRowHeight = 0;
    }
    m_nRowHeight = std::max(m_nRowHeight, static_cast<uint32_t>(cellHeight));
    // Drawing at (o, o) leaves a margin on each side of the cell. The widest outline pen, 2o
    // pixels, reaches o pixels outwards and fills just that margin.
    platform::ExtTextOutW(dc.get(), o, o, platform::ETO_OPAQUE, nullptr, &character, 1, nullptr);
    FontMarkInked(cellWidth, cellHeight);

    const int32_t cellLeft = m_nCursorX;
    const int32_t cellTop = m_nCursorY;
    const auto size = static_cast<float>(m_nAtlasSize);
    // Coordinates are fractions of the atlas, and CellWidth and CellHeight multiply them back into
    // pixels. A cell 16 wide at 64 in an atlas of 512 runs from 0.125 to 0.15625, and the
    // difference times 512 is 16 again. Outline margins are included.
    record.left = static_cast<float>(cellLeft) / size;
    record.top = static_cast<float>(cellTop) / size;
    record.right = static_cast<float>(cellLeft + cellWidth) / size;
    record.bottom = static_cast<float>(cellTop + cellHeight) / size;
    m_nCursorX += cellWidth;
    // Overwrites the early record in place, which keeps the pointer in m_apLatin valid.
    m_glyphs.Get(character) = record;

    CopyCell(*m_pGlyphAtlas, cellLeft, cellTop, cellWidth, cellHeight);

    if (o == 0)
        return;
    // The glow: the glyph's outline stroked with pens from 2o pixels wide, the
    // darkest, down to 1 pixel, the brightest.
    FontClearBitmap();
    FontMarkInked(cellWidth, cellHeight);
    // In opaque mode GDI would put the character cell's background into the path, and the strokes
    // would draw a box around the glyph.
    const int32_t previousMode = platform::SetBkMode(dc.get(), platform::TRANSPARENT);
    platform::BeginPath(dc.get());
    platform::ExtTextOutW(dc.get(), o, o, platform::ETO_OPAQUE, nullptr, &character, 1, nullptr);
    platform::EndPath(dc.get());
    // With a size of 0, GetPath returns only the number of points. A character without ink, such
    // as the space, has none and gets no glow.
    const int32_t count = platform::GetPath(dc.get(), nullptr, nullptr, 0);
    if (count > 0)
    {
        std::vector<platform::Point> points(static_cast<size_t>(count));
        std::vector<uint8_t> types(static_cast<size_t>(count));
        if (platform::GetPath(dc.get(), points.data(), types.data(), count) == count)
        {
            // An outline of 2 gives a step of 255 / 4 = 63, so pens 4, 3, 2 and 1 pixels wide draw
            // greys 63, 126, 189 and 252. The constructor's limit of 64 keeps the divisor at 128
            // or less, so the step is at least 1; the return above rules out a division by 0.
            const int32_t step = 255 / (2 * o);
            int32_t grey = step;
            // Wide pens must come first: each narrower, brighter stroke is laid over the middle of
            // the last, so brightness falls off away from the contour.
            for (int32_t width = 2 * o; width >= 1; --width, grey += step)
            {
                const auto level = static_cast<uint8_t>(std::min(grey, 255));
                platform::UniqueBrush brush(platform::CreateSolidBrush(platform::RGB(0, 0, 0)));
                platform::UniquePen pen(platform::CreatePen(platform::PS_SOLID, width, platform::RGB(level, level, level)));
                platform::ScopedSelect<platform::HBRUSH> selectedBrush(dc.get(), brush.get());
                platform::ScopedSelect<platform::HPEN> selectedPen(dc.get(), pen.get());
                platform::PolyDraw(dc.get(), points.data(), types.data(), count);
            }
            CopyCell(*m_pOutlineAtlas, cellLeft, cellTop, cellWidth, cellHeight);
        }
    }
    platform::SetBkMode(dc.get(), previousMode);
}

void C2Font::LoadKerningPairs()
{
    platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
    platform::SetMapMode(dc.get(), platform::MM_TEXT);
    platform::UniqueFont font;
    // The same font creation as for the glyphs, so the kerning amounts are in the same pixels as
    // the cell widths.
    CreateGlyphFont(dc.get(), 0, font);
    platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
    ReadFontKerningPairs(dc.get(), m_kerning);
    RebuildKerningTable();
}

// Flattens the pairs of characters below 256 into a byte table indexed by (first << 8) | second,
// so 'A' (0x41) and 'V' (0x56) share entry 0x4156. The outcome is a table, or none because no such
// pair exists, or the known flag left false, which sends AdvanceOf to the map.
void C2Font::RebuildKerningTable()
{
    m_pLatinKerning.reset();
    m_bLatinKerningKnown = false;
    std::unique_ptr<int8_t[]> table;
    for (const auto& [first, seconds] : m_kerning)
        for (const auto& [second, amount] : seconds)
        {
            if (first >= 256 || second >= 256)
                continue;
            // An amount that a signed byte cannot hold exactly abandons the table, since rounding
            // would move the text. The comparison is negated so that NaN fails it too.
            if (!(amount >= -128.0f && amount <= 127.0f) || amount != std::trunc(amount))
                return;
            // make_unique zeroes the array, so pairs the font does not list read as no kerning.
            if (table == nullptr)
                table = std::make_unique<int8_t[]>(65536);
            table[(first << 8) | second] = static_cast<int8_t>(amount);
        }
    m_pLatinKerning = std::move(table);
    m_bLatinKerningKnown = true;
}

HRESULT C2Font::CreateAtlases(uint32_t size)
{
    // Must be set before the space is rasterised at the end, which divides by this size.
    m_nAtlasSize = size;
    m_pGlyphAtlas.reset();
    m_pOutlineAtlas.reset();
    CDevice* device = GetDevice();
    if (device == nullptr)
        return E_FAIL;
    SGFXTextureDesc desc;
    desc.Width = size;
    desc.Height = size;
    desc.MipLevels = 1;
    desc.Format = platform::D3DFMT_A8;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    desc.CPUAccess = GFXCPU_LOCKABLE;
    std::unique_ptr<CGFXTexture2DLockable> atlases[2];
    for (auto& atlas : atlases)
    {
        CGFXTexture2D* texture = nullptr;
        const HRESULT result = device->CreateTexture2D(&desc, nullptr, &texture);
        if (result != D3D_OK)
        {
            delete texture;
            return result;
        }
        atlas.reset(static_cast<CGFXTexture2DLockable*>(texture));
        void* bits = nullptr;
        int32_t pitch = 0;
        if (atlas->Lock(&bits, &pitch) == D3D_OK && bits != nullptr)
        {
            // A new texture's content is undefined, and CopyCell writes only non-zero coverage, so
            // leftovers would show around the glyphs.
            std::memset(bits, 0, static_cast<size_t>(pitch) * size);
            atlas->Unlock();
        }
    }
    // Both or neither: a font with one atlas would draw its glyphs without glow
    // or its glow without glyphs.
    m_pGlyphAtlas = std::move(atlases[0]);
    m_pOutlineAtlas = std::move(atlases[1]);
    // PrepareText and MeasureText refuse to work without the space, and its cell height is the
    // line height of all layouts.
    RasterizeGlyph(u' ');
    return D3D_OK;
}

HRESULT C2Font::Rebuild()
{
    m_nOutlineWidth = 2;
    // Everything that describes the old atlases, meaning cursor, row height, records and Latin
    // pointers, is reset before CreateAtlases, because that already places the space in the new
    // ones. The kerning pairs stay, as they do not depend on the atlas.
    ReleaseGlyphResources();
    m_nCursorX = 0;
    m_nCursorY = 0;
    m_nRowHeight = 0;
    m_bAtlasFull = false;
    m_glyphs.Clear();
    // These pointers lead into the records just cleared, so the two must be emptied together.
    m_apLatin.fill(nullptr);
    // Each overflow doubles the atlases, up to 4096; beyond that the font is
    // cleared and refilled at 4096 with the characters of the texts it meets.
    CreateAtlases(std::min(m_nAtlasSize * 2, kMaxAtlasSize));
    OnResetDevice();
    const HRESULT result = CreateVertexBuffer();
    // Placing the space may have raised the flag again; left set, it would make the next text
    // rebuild once more.
    m_bAtlasFull = false;
    return result;
}

float C2Font::GetAdvanceAdjust(char16_t character, const char16_t* next)
{
    const D3DXVECTOR5* record = FindGlyph(character);
    if (record == nullptr)
    {
        RasterizeGlyph(character);
        record = &m_glyphs.Get(character);
    }
    // Without a following character, or without a pair for it, the overhang alone counts. An
    // overhang of -2 with a pair amount of -1 gives -3.
    if (next == nullptr || !m_kerning.Contains(character))
        return record->overhang;
    const A2Map<unsigned short, float>& seconds = m_kerning.Get(character);
    return seconds.Contains(*next) ? record->overhang + seconds.Get(*next) : record->overhang;
}

// Returns null for a character not rasterised yet. Codes below 256 take the array and skip the map
// search.
inline const C2Font::D3DXVECTOR5* C2Font::FindGlyph(char16_t character) const
{
    if (character < 256)
        return m_apLatin[character];
    return m_glyphs.Contains(character) ? &m_glyphs.Get(character) : nullptr;
}

inline float C2Font::CellWidth(const D3DXVECTOR5& record) const
{
    return (record.right - record.left) * static_cast<float>(m_nAtlasSize);
}

inline float C2Font::CellHeight(const D3DXVECTOR5& record) const
{
    return (record.bottom - record.top) * static_cast<float>(m_nAtlasSize);
}

float C2Font::Advance(const char16_t* p)
{
    const D3DXVECTOR5* record = FindGlyph(*p);
    if (record == nullptr)
    {
        RasterizeGlyph(*p);
        record = &m_glyphs.Get(*p);
    }
    // For the last character p[1] is the terminating zero, so p must not point at the terminator
    // itself.
    return AdvanceOf(*record, p[0], p[1]);
}

// Takes the outline margins off the cell width and adds overhang and kerning. A cell of 13 with an
// outline of 2, an overhang of -2 and a kerning of -1 advances by 13 - 4 - 2 - 1 = 6.
// DrawScreenText repeats this sum inline, so a change here must be made there as well, or measured
// and drawn text drift apart.
inline float C2Font::AdvanceOf(const D3DXVECTOR5& record, char16_t character, char16_t next) const
{
    float adjust = record.overhang;
    // The OR of two codes is below 256 only when both are, so one comparison tests the pair.
    if ((character | next) < 256 && m_bLatinKerningKnown)
    {
        // A pair the table lacks has no kerning: overhang + 0 is the overhang.
        if (m_pLatinKerning != nullptr)
            adjust = record.overhang + static_cast<float>(m_pLatinKerning[(character << 8) | next]);
    }
    else if (m_kerning.Contains(character))
    {
        const A2Map<unsigned short, float>& seconds = m_kerning.Get(character);
        if (seconds.Contains(next))
            adjust = record.overhang + seconds.Get(next);
    }
    return CellWidth(record) - static_cast<float>(2 * m_nOutlineWidth) + adjust;
}

bool C2Font::PrepareText(const char16_t* text)
{
    // The rebuild has to come before any lookup of this text, since it discards all records.
    if (m_bAtlasFull)
        Rebuild();
    if (!HasAtlases() || FindGlyph(u' ') == nullptr)
        return false;
    // Covers line breaks too, so afterwards FindGlyph gives a record for each character of the
    // text.
    for (const char16_t* p = text; *p != 0; ++p)
        if (FindGlyph(*p) == nullptr)
            RasterizeGlyph(*p);
    return true;
}

HRESULT C2Font::RenderText(float x, float y, uint32_t color, const char16_t* text, uint32_t flags,
                           uint32_t outlineColor, const C2Rect* clipRect)
{
    return DrawScreenText(x, y, 1.0f, 1.0f, color, text, flags, outlineColor, clipRect);
}

HRESULT C2Font::RenderTextScaled(float x, float y, float scaleX, float scaleY, uint32_t color, const char16_t* text,
                                 uint32_t flags, uint32_t outlineColor, const C2Rect* clipRect)
{
    return DrawScreenText(x, y, scaleX, scaleY, color, text, flags, outlineColor, clipRect);
}

HRESULT C2Font::DrawScreenText(float x, float y, float scaleX, float scaleY, uint32_t color, const char16_t* text,
                               uint32_t flags, uint32_t outlineColor, const C2Rect* clipRect)
{
    if (text == nullptr)
        return E_FAIL;
    if (text[0] == 0)
        return D3D_OK;
    CDevice* device = GetDevice();
    // The size is divided by below, so an empty screen is refused.
    if (device == nullptr || device->GetScreenSize()[0] <= 0 || device->GetScreenSize()[1] <= 0)
        return E_FAIL;
    const auto screenWidth = static_cast<float>(device->GetScreenSize()[0]);
    const auto screenHeight = static_cast<float>(device->GetScreenSize()[1]);
    const float invWidth = 1.0f / screenWidth;
    const float invHeight = 1.0f / screenHeight;
    if (!PrepareText(text) || m_pVertexBuffer == nullptr)
        return E_FAIL;
    // Snaps the position to whole pixels before the fixed offset: 10.7 becomes 10.5, and so does
    // 10.2.
    x = FontTrunc(x) + 0.5f;
    y = FontTrunc(y) + 0.5f;

    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_ZENABLE, (m_nStyle & kStyleDepthTest) != 0 ? 1u : 0u);
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
    device->SetAlphaTest(true);
    device->SetAlphaRef(8);
    if (clipRect != nullptr)
    {
        device->SetScissorRect(platform::D3DRECT{clipRect->left, clipRect->top, clipRect->right, clipRect->bottom});
        d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 1);
    }
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    CDevice::SetTexture(g_fontSlot0, m_pGlyphAtlas.get());
    CDevice::SetVector4(g_fontDiffuseColor, FontColorVector(color));

    const float o = static_cast<float>(m_nOutlineWidth);
    const float lineHeight = CellHeight(*FindGlyph(u' '));
    if ((flags & kCenterHorizontally) != 0)
    {
        // Measures the first line only and replaces the x passed in; later lines start at the same
        // left edge. On a screen 1280 wide, a first line of 200 starts at 540.
        float sum = 0.0f;
        for (const char16_t* p = text; *p != 0 && *p != u'\n'; ++p)
            sum += Advance(p) * scaleX;
        x = (screenWidth - sum) * 0.5f;
    }
    if ((flags & kCenterVertically) != 0)
        y = (screenHeight - (lineHeight - o)) * 0.5f;
    // The cell begins o pixels before the ink, so stepping back by o puts the glyph, not its
    // margin, at the requested position.
    x -= o;
    y -= o;
    const float lineStart = x;

    float* vertices = nullptr;
    if (m_pVertexBuffer->Lock(reinterpret_cast<void**>(&vertices), kBatchVertices * kScreenVertexSize) != D3D_OK ||
        vertices == nullptr)
        return E_FAIL;
    uint32_t count = 0;
    const float sx = 2.0f * invWidth;
    const float sy = 2.0f * invHeight;
    // The loop reads the font through locals: its vertex stores could alias
    // the members, which would otherwise be read again for every character.
    // The arithmetic is CellWidth's, CellHeight's and AdvanceOf's, in their order.
    const auto atlasSize = static_cast<float>(m_nAtlasSize);
    const auto outlines = static_cast<float>(2 * m_nOutlineWidth);
    const bool latinKerningKnown = m_bLatinKerningKnown;
    const int8_t* latinKerning = m_pLatinKerning.get();
    const D3DXVECTOR5* const* latin = m_apLatin.data();
    // Most text is drawn unscaled: that layout leaves the scale's products out
    // (a product with 1 is the value itself, so both give the same vertices).
    // Inlined, so that the position and the count stay in registers beside
    // the vertex stores.
    auto layout = [&](auto unitScale) __attribute__((always_inline)) -> bool {
        constexpr bool kUnitScale = decltype(unitScale)::value;
        for (const char16_t* p = text; *p != 0; ++p)
        {
            const char16_t c = *p;
            const char16_t next = p[1];
            if (c == u'\n')
            {
                y += lineHeight + o;
                x = lineStart;
            }
            // The dereference holds because PrepareText has made all records, and nothing in this
            // loop adds or removes any.
            const D3DXVECTOR5& record = c < 256 ? *latin[c] : *FindGlyph(c);
            const float left = record.left;
            const float top = record.top;
            const float right = record.right;
            const float bottom = record.bottom;
            const float overhang = record.overhang;
            const float cellWidth = (right - left) * atlasSize;
            const float w = kUnitScale ? cellWidth : cellWidth * scaleX;
            const float h = kUnitScale ? (bottom - top) * atlasSize : (bottom - top) * atlasSize * scaleY;
            float advance;
            if ((c | next) < 256 && latinKerningKnown)
                advance = cellWidth - outlines +
                          (latinKerning != nullptr ? overhang + static_cast<float>(latinKerning[(c << 8) | next]) : overhang);
            else
                advance = AdvanceOf(record, c, next);
            if (c != u' ')
            {
                // Maps pixels to clip space, -1 to 1 across the screen. Pixel rows count downwards
                // while clip space points up, so y is subtracted from 1 where x has 1 taken off.
                const float x0 = (x - 0.91f) * sx - 1.0f;
                const float x1 = (x + w - 0.91f) * sx - 1.0f;
                const float y0 = 1.0f - (y - 0.91f) * sy;
                const float y1 = 1.0f - (y + h - 0.91f) * sy;
                float* v = vertices + count * 4;
                // Four floats per vertex: position, then texture coordinates. The triangles are
                // bottom left, top left, bottom right and then top right, bottom right, top left.
                v[0] = x0, v[1] = y1, v[2] = left, v[3] = bottom;
                v[4] = x0, v[5] = y0, v[6] = left, v[7] = top;
                v[8] = x1, v[9] = y1, v[10] = right, v[11] = bottom;
                v[12] = x1, v[13] = y0, v[14] = right, v[15] = top;
                v[16] = x1, v[17] = y1, v[18] = right, v[19] = bottom;
                v[20] = x0, v[21] = y0, v[22] = left, v[23] = top;
                count += 6;
                // Tested after each glyph: 199 glyphs make 1194 vertices and pass, the 200th makes
                // 1200 and triggers the draw. The buffer must therefore hold at least 1200.
                if (count > kFontBatchLimit)
                {
                    // The buffer has to be unlocked while it is drawn from. The new lock may
                    // return another address, so vertices is fetched again and the count restarts.
                    m_pVertexBuffer->Unlock();
                    DrawScreenBatch(count, color, outlineColor);
                    count = 0;
                    if (m_pVertexBuffer->Lock(reinterpret_cast<void**>(&vertices), kBatchVertices * kScreenVertexSize) !=
                            D3D_OK ||
                        vertices == nullptr)
                        return false;
                }
            }
            x += kUnitScale ? advance : advance * scaleX;
        }
        return true;
    };
    const bool laidOut = scaleX == 1.0f && scaleY == 1.0f ? layout(std::true_type{}) : layout(std::false_type{});
    // The lock that failed is the one inside the loop, so the buffer is not locked here and needs
    // no Unlock.
    if (!laidOut)
        return E_FAIL;
    m_pVertexBuffer->Unlock();
    // Zero when the text held only spaces or its last glyph completed a batch.
    if (count != 0)
        DrawScreenBatch(count, color, outlineColor);
    return D3D_OK;
}

void C2Font::DrawScreenBatch(uint32_t vertices, uint32_t color, uint32_t outlineColor)
{
    CDevice* device = GetDevice();
    CGFXVertexBuffer* buffer = m_pVertexBuffer.get();
    const uint32_t stride = kScreenVertexSize;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &buffer, &stride, &offset);
    DrawOutlinedPasses(vertices, color, outlineColor, VITX_P2_T1);
}

// The outline pass (when the font has one) under the glyph pass, over the bound stream.
void C2Font::DrawOutlinedPasses(uint32_t vertices, uint32_t color, uint32_t outlineColor, int32_t vertexType)
{
    CDevice* device = GetDevice();
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    if (m_nOutlineWidth != 0)
    {
        CDevice::SetTexture(g_fontSlot0, m_pOutlineAtlas.get());
        CDevice::SetVector4(g_fontDiffuseColor, FontColorVector(FontOutlineColor(color, outlineColor)));
        device->ApplyShaderPass(kFontShaderGroup, FontTextTechnique(), vertexType, true);
        device->DrawPrimitive(vertices);
    }
    CDevice::SetTexture(g_fontSlot0, m_pGlyphAtlas.get());
    CDevice::SetVector4(g_fontDiffuseColor, FontColorVector(color));
    device->ApplyShaderPass(kFontShaderGroup, FontTextTechnique(), vertexType, true);
    device->DrawPrimitive(vertices);
}

// Creates a vertex buffer for this batch alone, filled from the block. The description asks for a
// full batch, so the block must be kBatchVertices long even when fewer vertices are drawn; what
// lies past the count is uploaded but not used.
HRESULT C2Font::DrawWorldBatch(const uint8_t* block, uint32_t vertices, uint32_t color, uint32_t outlineColor)
{
    CDevice* device = GetDevice();
    SGFXBufferDesc desc;
    desc.ByteWidth = kBatchVertices * kWorldVertexSize;
    desc.Usage = platform::D3DUSAGE_DYNAMIC | platform::D3DUSAGE_WRITEONLY;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* created = nullptr;
    if (device->CreateBuffer(&desc, block, platform::D3DFMT_UNKNOWN, kWorldVertexSize, &created) != D3D_OK)
    {
        delete created;
        return E_FAIL;
    }
    std::unique_ptr<CGFXVertexBuffer> buffer(static_cast<CGFXVertexBuffer*>(created));
    CGFXVertexBuffer* bound = buffer.get();
    const uint32_t stride = kWorldVertexSize;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &bound, &stride, &offset);
    DrawOutlinedPasses(vertices, color, outlineColor, VITX_P3_N_T1);
    // The stream holds its own reference until the next binding.
    return D3D_OK;
}

// Lays the text out in the plane z = 0 at 0.1 units per font pixel and leaves the placing to the
// transform. It uses its own buffers, so it works without m_pVertexBuffer.
HRESULT C2Font::RenderText3D(const float* position, uint32_t color, const char16_t* text, uint32_t flags,
                             uint32_t outlineColor)
{
    CDevice* device = GetDevice();
    if (text == nullptr || position == nullptr || device == nullptr || !PrepareText(text))
        return E_FAIL;
    SFontShared& shared = FontShared();
    // The capture has to come before the font's states are applied, or the wrong states would be
    // put back at the end. Without the blocks the text is still drawn, under the states in force.
    if (shared.savedStates)
        shared.savedStates->Capture();
    if (shared.fontStates)
        shared.fontStates->Apply();
    device->SetAlphaTest(true);
    device->SetAlphaRef(8);
    device->GetD3D()->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);

    float x = 0.0f;
    float y = 0.0f;
    if ((flags & (kCenterHorizontally | kCenterVertically)) != 0)
    {
        float extent[2] = {0.0f, 0.0f};
        MeasureText(text, extent);
        // The extent is in font pixels and the layout in tenths: a text 200 pixels wide starts at
        // -10, half its width of 20.
        if ((flags & kCenterHorizontally) != 0)
            x = -0.5f * 0.1f * extent[0];
        if ((flags & kCenterVertically) != 0)
            y = -0.5f * 0.1f * extent[1];
    }
    CDevice::SetTexture(g_fontSlot0, m_pGlyphAtlas.get());
    CDevice::SetVector4(g_fontDiffuseColor, FontColorVector(color));
    D3DXMATRIX transform;
    // The scale stands on the diagonal and the position in the fourth row, the D3DX row-vector
    // layout. One font pixel of 0.1 becomes 10 units under this matrix.
    transform._11 = 100.0f;
    transform._22 = 100.0f;
    transform._33 = 100.0f;
    transform._41 = position[0];
    transform._42 = position[1];
    transform._43 = position[2];
    transform._44 = 1.0f;
    CDevice::SetMatrix(g_fontTransform, transform);

    const float o = static_cast<float>(m_nOutlineWidth);
    const float lineHeight = CellHeight(*FindGlyph(u' '));
    x -= 0.1f * o;
    y -= 0.1f * o;
    const float lineStart = x;
    std::vector<uint8_t> block(size_t{kBatchVertices} * kWorldVertexSize);
    uint32_t count = 0;
    HRESULT result = D3D_OK;
    for (const char16_t* p = text; *p != 0 && result == D3D_OK; ++p)
    {
        const char16_t c = *p;
        if (c == u'\n')
        {
            y += -0.1f * (lineHeight - o);
            x = lineStart;
        }
        const D3DXVECTOR5& record = *FindGlyph(c);
        const float w = CellWidth(record) * 0.1f;
        const float h = CellHeight(record) * 0.1f;
        if (c != u' ')
        {
            const float corners[6][4] = {{x, y + h, record.left, record.bottom},  {x, y, record.left, record.top},
                                         {x + w, y + h, record.right, record.bottom}, {x + w, y, record.right, record.top},
                                         {x + w, y + h, record.right, record.bottom}, {x, y, record.left, record.top}};
            for (const auto& corner : corners)
            {
                // The vertex is packed by hand: three floats of position at 0, 4 and 8, the normal
                // at 12 and two 16-bit floats of texture coordinates at 16, which makes 20 bytes.
                uint8_t* v = block.data() + size_t{count} * kWorldVertexSize;
                const float z = 0.0f;
                uint16_t uv[2];
                D3DXFloat32To16Array(uv, corner + 2, 2);
                std::memcpy(v, &corner[0], 4);
                std::memcpy(v + 4, &corner[1], 4);
                std::memcpy(v + 8, &z, 4);
                std::memcpy(v + 12, &kFontNormal, 4);
                std::memcpy(v + 16, uv, 4);
                ++count;
            }
            if (count > kFontBatchLimit)
            {
                // A failed batch ends the loop through its condition, and the states are still put
                // back below.
                result = DrawWorldBatch(block.data(), count, color, outlineColor);
                count = 0;
            }
        }
        x += 0.1f * Advance(p);
    }
    if (result == D3D_OK && count != 0)
        result = DrawWorldBatch(block.data(), count, color, outlineColor);
    if (shared.savedStates)
        shared.savedStates->Apply();
    return result;
}

// Gives the widest line and the summed line heights in unscaled pixels. An empty text measures 0
// by one line height. On failure the output is not written.
HRESULT C2Font::MeasureText(const char16_t* text, float* output)
{
    if (text == nullptr || output == nullptr)
        return E_FAIL;
    if (m_bAtlasFull)
        Rebuild();
    if (!HasAtlases() || FindGlyph(u' ') == nullptr)
        return E_FAIL;
    const float lineHeight = CellHeight(*FindGlyph(u' '));
    float width = 0.0f;
    float line = 0.0f;
    float height = lineHeight;
    for (const char16_t* p = text; *p != 0; ++p)
    {
        // A glyph that overflows the atlas here still has a record with its full cell size, so the
        // measure holds; the rebuild waits for the next call.
        if (FindGlyph(*p) == nullptr)
            RasterizeGlyph(*p);
        const float contribution = Advance(p);
        if (*p == u'\n')
        {
            // The new line starts with the line break's own advance and not with 0, matching the
            // layouts, which also add that advance after going back to the line start.
            line = contribution;
            height += lineHeight;
        }
        else
            line += contribution;
        // Taken after each character, so a later line break or a negative advance cannot shrink
        // the result.
        width = std::max(width, line);
    }
    output[0] = width;
    output[1] = height;
    return D3D_OK;
}
