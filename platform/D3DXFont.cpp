/*
 * Draws text by letting GDI paint each character once into a small bitmap, copying its coverage
 * into an alpha texture, and drawing textured quads from that atlas. DrawTextW splits and measures
 * the text, then queues quads between BeginDraw and EndDraw, which save and restore the caller's
 * device state. Measure and Place fill the glyph cache on demand, and Flush sends the queued
 * quads. The atlas, the cursor in it and the batch belong together: queued quads refer to atlas
 * cells, so the batch must be drawn before the atlas is cleared. Around a device reset,
 * OnLostDevice has to come before and OnResetDevice after.
 */
#include "platform/D3DXFont.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform
{
namespace
{

// Characters are kept until the atlas is full; then it is cleared and filled
// again by the texts that follow.
constexpr int32_t kAtlasSide = static_cast<int32_t>(ID3DXFont::kAtlasSize);
// Glyphs wider than this are cut (a single glyph of a huge font).
constexpr int32_t kMaxBitmapWidth = 4096;

// The position is already in screen pixels (rhw is 1), so no transform applies. The fields take 16
// + 4 + 8 = 28 bytes, and their order must match the vertex format set in BeginDraw.
struct FontVertex
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(FontVertex) == ID3DXFont::kVertexSize);

} // namespace

// `*font` is null after any failure, provided `font` itself is not. The new object is published
// only at the end, and each failure on the way gives it up through Release.
HRESULT D3DXCreateFontW(D3D9Device* device, int32_t height, uint32_t width, uint32_t weight, uint32_t,
                        bool italic, uint32_t charSet, uint32_t outputPrecision, uint32_t quality,
                        uint32_t pitchAndFamily, const char16_t* faceName, ID3DXFont** font)
{
    if (font != nullptr)
        *font = nullptr;
    if (device == nullptr || font == nullptr)
        return D3DERR_INVALIDCALL;
    auto* made = new ID3DXFont(device);
    made->m_dc.reset(CreateCompatibleDC(nullptr));
    // Limited while still unsigned, because a value above INT32_MAX would turn negative in the
    // cast.
    const auto clampedWidth = static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX));
    const auto clampedWeight = static_cast<int32_t>(std::min<uint32_t>(weight, 1000));
    made->m_font.reset(CreateFontW(height, clampedWidth, 0, 0, clampedWeight, italic ? 1 : 0, 0, 0, charSet,
                                   outputPrecision, CLIP_DEFAULT_PRECIS, quality, pitchAndFamily,
                                   faceName != nullptr ? faceName : u""));
    SIZE extent;
    // The font has to be in the DC before the extent is taken, or the line height would be that of
    // the DC's default font.
    if (made->m_dc != nullptr && made->m_font != nullptr)
        SelectObject(made->m_dc.get(), made->m_font.get());
    if (made->m_dc == nullptr || made->m_font == nullptr || !GetTextExtentPoint32W(made->m_dc.get(), u" ", 1, &extent))
    {
        made->Release();
        return E_FAIL;
    }
    // At least 1, so that lines advance and atlas rows have a height.
    made->m_lineHeight = std::max(extent.cy, 1);
    // White on an opaque black ground makes each colour channel of a painted pixel equal to the
    // glyph's coverage there, which Place relies on.
    SetTextColor(made->m_dc.get(), RGB(255, 255, 255));
    SetBkColor(made->m_dc.get(), RGB(0, 0, 0));
    SetBkMode(made->m_dc.get(), OPAQUE);
    SetTextAlign(made->m_dc.get(), TA_LEFT | TA_TOP);
    // A managed texture outlives a device reset, so the glyphs in it need not be painted again.
    if (device->CreateTexture(ID3DXFont::kAtlasSize, ID3DXFont::kAtlasSize, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED,
                              made->m_atlas.Out()) != D3D_OK)
    {
        made->Release();
        return E_FAIL;
    }
    made->ClearAtlas();
    // Its result does not decide the creation. If an object is missing, DrawTextW can still
    // measure text but draws nothing.
    made->CreateDeviceObjects();
    *font = made;
    return D3D_OK;
}

ID3DXFont::ID3DXFont(D3D9Device* device) : m_device(device) {}

ID3DXFont::~ID3DXFont()
{
    // The font goes back out of the DC before either is freed.
    if (m_dc != nullptr)
        SelectObject(m_dc.get(), static_cast<HFONT>(nullptr));
    if (m_dc != nullptr)
        SelectObject(m_dc.get(), static_cast<HBITMAP>(nullptr));
}

uint32_t ID3DXFont::AddRef()
{
    return ++m_refs;
}

uint32_t ID3DXFont::Release()
{
    // The count is copied first because the member is gone once the object is deleted.
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Makes just the objects that are missing, so repeated calls are harmless. The buffer holds a full
// batch, at 6 vertices for each glyph.
HRESULT ID3DXFont::CreateDeviceObjects()
{
    m_lost = false;
    if (!m_vertices &&
        m_device->CreateVertexBuffer(kBatchGlyphs * 6 * kVertexSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                     kVertexFormat, D3DPOOL_DEFAULT, m_vertices.Out()) != D3D_OK)
        return E_FAIL;
    if (!m_saved && m_device->CreateStateBlock(D3DSBT_ALL, m_saved.Out()) != D3D_OK)
        return E_FAIL;
    return D3D_OK;
}

// The vertex buffer is in the default pool and would block a reset while it exists. The glyph
// cache stays valid, as the atlas is not dropped.
HRESULT ID3DXFont::OnLostDevice()
{
    m_lost = true;
    m_vertices.Reset();
    m_saved.Reset();
    return D3D_OK;
}

HRESULT ID3DXFont::OnResetDevice()
{
    return CreateDeviceObjects();
}

// Forgets where the glyphs lie but keeps their measurements. Quads still queued would point at
// wiped cells, so flush first.
void ID3DXFont::ClearAtlas()
{
    D3DLOCKED_RECT locked;
    if (m_atlas->LockRect(0, &locked, nullptr, 0) == D3D_OK)
    {
        std::memset(locked.pBits, 0, static_cast<size_t>(locked.Pitch) * kAtlasSize);
        m_atlas->UnlockRect(0);
    }
    for (auto& [unit, glyph] : m_glyphs)
        glyph.placed = false;
    m_cursorX = 0;
    m_cursorY = 0;
}

// Looks a character up or measures it once. A failed measurement is cached as well, with the
// default Glyph, so it is not tried again.
ID3DXFont::Glyph& ID3DXFont::Measure(char16_t unit)
{
    auto found = m_glyphs.find(unit);
    if (found != m_glyphs.end())
        return found->second;
    Glyph glyph;
    ABC abc;
    if (GetCharABCWidthsW(m_dc.get(), unit, unit, &abc))
    {
        glyph.a = abc.abcA;
        glyph.b = static_cast<int32_t>(std::min<uint32_t>(abc.abcB, kMaxBitmapWidth));
        // The pen moves by A + B + C. A and C may be negative for overhanging letters: -1, 8 and 1
        // give an advance of 8 with the ink starting one pixel left of the pen.
        glyph.advance = abc.abcA + static_cast<int32_t>(abc.abcB) + abc.abcC;
    }
    return m_glyphs.emplace(unit, glyph).first->second;
}

// Packs cells from left to right in rows of equal height, so a cursor is all the bookkeeping
// needed. Returns false when the atlas has no row left or the bitmap cannot be made; the glyph
// then stays unplaced.
bool ID3DXFont::Place(char16_t unit, Glyph& glyph)
{
    const int32_t width = std::min(glyph.b, kAtlasSide);
    const int32_t height = std::min(m_lineHeight, kAtlasSide);
    if (m_cursorX + width > kAtlasSide)
    {
        m_cursorX = 0;
        m_cursorY += height;
    }
    if (m_cursorY + height > kAtlasSide)
        return false;
    // The bitmap is kept between glyphs and replaced only by a wider one. Its height does not
    // change, since the line height is fixed at creation.
    if (m_bitmap == nullptr || m_bitmapWidth < width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = std::max(width, 64);
        // A negative height makes the rows run from top to bottom, so row 0 is the top of the
        // glyph, as in the texture.
        info.bmiHeader.biHeight = -height;
        // With 32 bits a pixel GDI needs no padding at the end of a row, which is why the copy
        // below can use width * 4 as its stride.
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        // GDI does not delete a bitmap that is still selected, so the old one leaves the DC before
        // reset() frees it.
        SelectObject(m_dc.get(), static_cast<HBITMAP>(nullptr));
        m_bitmap.reset(CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (m_bitmap == nullptr)
            return false;
        m_bitmapBits = static_cast<uint8_t*>(bits);
        m_bitmapWidth = info.bmiHeader.biWidth;
        SelectObject(m_dc.get(), m_bitmap.get());
    }
    // The black box from the bitmap's left edge: the pen starts left of it by A.
    ExtTextOutW(m_dc.get(), -glyph.a, 0, ETO_OPAQUE, nullptr, &unit, 1, nullptr);
    D3DLOCKED_RECT locked;
    // Locking just the cell makes pBits point at its top left corner, so the copy needs no atlas
    // offsets.
    const D3DRECT cell{m_cursorX, m_cursorY, m_cursorX + width, m_cursorY + height};
    if (width > 0 && m_atlas->LockRect(0, &locked, &cell, 0) == D3D_OK)
    {
        // The white text's blue channel is its coverage.
        for (int32_t y = 0; y < height; ++y)
        {
            const uint8_t* source = m_bitmapBits + static_cast<size_t>(y) * static_cast<size_t>(m_bitmapWidth) * 4;
            uint8_t* target = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            for (int32_t x = 0; x < width; ++x)
                target[x] = source[static_cast<size_t>(x) * 4];
        }
        m_atlas->UnlockRect(0);
    }
    glyph.cellX = m_cursorX;
    glyph.cellY = m_cursorY;
    glyph.placed = true;
    m_cursorX += width;
    return true;
}

void ID3DXFont::BeginDraw(uint32_t color)
{
    (void)color;
    // Has to precede the Set calls, or EndDraw would restore the text states instead of the
    // caller's.
    m_saved->Capture();
    D3D9Device& d = *m_device;
    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
    d.SetFVF(kVertexFormat);
    d.SetTexture(0, m_atlas.Get());
    d.SetRenderState(D3DRS_ZENABLE, 0);
    d.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d.SetRenderState(D3DRS_STENCILENABLE, 0);
    d.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Alpha becomes the coverage from the atlas times the alpha of the text colour, and the
    // source-alpha blend above uses it to smooth the edges.
    d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Quads are drawn at one texel per pixel, so no filtering between neighbouring cells is
    // wanted.
    d.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d.SetSamplerState(0, D3DSAMP_MIPFILTER, 0);
    d.SetStreamSource(0, m_vertices.Get(), 0, kVertexSize);
}

// The queued quads go out before the state is restored; the other way round they would be drawn
// with the caller's settings.
void ID3DXFont::EndDraw()
{
    Flush();
    m_saved->Apply();
}

// Draws the batch as two triangles a glyph. The batch is emptied even if the lock fails, so it
// cannot outgrow the vertex buffer.
void ID3DXFont::Flush()
{
    if (m_batchGlyphs == 0)
        return;
    void* bytes = nullptr;
    const auto size = static_cast<uint32_t>(m_batch.size());
    if (m_vertices->Lock(0, size, &bytes, D3DLOCK_DISCARD) == D3D_OK)
    {
        std::memcpy(bytes, m_batch.data(), size);
        m_vertices->Unlock();
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, m_batchGlyphs * 2);
    }
    m_batch.clear();
    m_batchGlyphs = 0;
}

// Lays the text out in lines first, then either reports the size or draws. A negative count means
// the text ends at its null character. Drawing through a sprite is not supported and returns 0, as
// does an empty text.
int32_t ID3DXFont::DrawTextW(ID3DXSprite* sprite, const char16_t* text, int32_t count, Rect* rect, uint32_t format,
                             uint32_t color)
{
    if (text == nullptr || sprite != nullptr)
        return 0;
    size_t length = 0;
    if (count < 0)
        length = std::char_traits<char16_t>::length(text);
    else
        length = static_cast<size_t>(count);
    if (length == 0)
        return 0;
    const bool single = (format & DT_SINGLELINE) != 0;

    // Lines as [begin, end) ranges of units, a carriage return before a line feed dropped.
    struct Line
    {
        size_t begin;
        size_t end;
        int64_t width;
    };
    std::vector<Line> lines;
    size_t begin = 0;
    // Runs one step past the last unit so that the final line is closed too. "a\r\nb" gives the
    // ranges [0, 1) and [3, 4), and a text ending in a line feed gets an extra empty line that
    // counts in the height.
    for (size_t i = 0; i <= length; ++i)
        if (i == length || (!single && text[i] == u'\n'))
        {
            size_t end = i;
            if (i < length && end > begin && text[end - 1] == u'\r')
                --end;
            lines.push_back({begin, end, 0});
            begin = i + 1;
        }
    int64_t widest = 0;
    for (Line& line : lines)
    {
        for (size_t i = line.begin; i < line.end; ++i)
            line.width += Measure(text[i]).advance;
        widest = std::max(widest, line.width);
    }
    const int64_t height = static_cast<int64_t>(lines.size()) * m_lineHeight;
    const Rect area = rect != nullptr ? *rect : Rect{};
    // Positions are computed in 64 bits and limited here, so extreme rectangles do not overflow on
    // the way back to 32 bits.
    const auto toInt = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // Measuring needs no device objects, so it comes before the test for them and also works while
    // the device is lost. The left and top edges stay as given.
    if ((format & DT_CALCRECT) != 0)
    {
        if (rect != nullptr)
        {
            rect->right = toInt(int64_t{rect->left} + widest);
            rect->bottom = toInt(int64_t{rect->top} + height);
        }
        return toInt(height);
    }
    if (m_lost || !m_vertices || !m_saved)
        return 0;

    // Vertical alignment applies to single-line text only. With a top of 100, a bottom of 140 and
    // a line height of 20, DT_VCENTER starts at 110 and DT_BOTTOM at 120.
    int64_t top = area.top;
    if (single && (format & DT_VCENTER) != 0)
        top = area.top + (int64_t{area.bottom} - area.top - m_lineHeight) / 2;
    else if (single && (format & DT_BOTTOM) != 0)
        top = int64_t{area.bottom} - m_lineHeight;
    const bool clip = rect != nullptr && (format & DT_NOCLIP) == 0;

    BeginDraw(color);
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    int64_t lineTop = top;
    for (const Line& line : lines)
    {
        // Each line is aligned by its own width: 80 pixels centred between 0 and 200 start at 60.
        // A line wider than the rectangle starts left of it.
        int64_t pen = area.left;
        if ((format & DT_CENTER) != 0)
            pen = area.left + (int64_t{area.right} - area.left - line.width) / 2;
        else if ((format & DT_RIGHT) != 0)
            pen = int64_t{area.right} - line.width;
        for (size_t i = line.begin; i < line.end; ++i)
        {
            const char16_t unit = text[i];
            Glyph& glyph = Measure(unit);
            const int64_t left = pen + glyph.a;
            // Moved on before any `continue` below, so blanks, clipped glyphs and glyphs that
            // cannot be placed still take up their room.
            pen += glyph.advance;
            if (glyph.b <= 0)
                continue;
            if (!glyph.placed && !Place(unit, glyph))
            {
                // A full atlas: what is queued draws from it as it is, then it starts again.
                Flush();
                ClearAtlas();
                // In an empty atlas the cell always fits, being cut to the atlas side, so a second
                // failure means the bitmap could not be made and the glyph is left out.
                if (!Place(unit, glyph))
                    continue;
            }
            // The same cut as in Place, so the quad covers exactly the copied cell.
            const int32_t cellWidth = std::min(glyph.b, kAtlasSide);
            const int32_t cellHeight = std::min(m_lineHeight, kAtlasSide);
            // The quad in pixels and in atlas texels, cut to the rectangle.
            double x0 = static_cast<double>(left), x1 = x0 + cellWidth;
            double y0 = static_cast<double>(lineTop), y1 = y0 + cellHeight;
            double u0 = glyph.cellX, u1 = u0 + cellWidth, v0 = glyph.cellY, v1 = v0 + cellHeight;
            if (clip)
            {
                const double cx0 = std::max<double>(x0, area.left), cx1 = std::min<double>(x1, area.right);
                const double cy0 = std::max<double>(y0, area.top), cy1 = std::min<double>(y1, area.bottom);
                if (cx0 >= cx1 || cy0 >= cy1)
                    continue;
                // One texel is one pixel, so the texture edges move by as much as the screen
                // edges. A 10-pixel cell at x 95 with the clip edge at 100 loses 5 pixels and 5
                // texels on the right.
                u0 += cx0 - x0;
                u1 -= x1 - cx1;
                v0 += cy0 - y0;
                v1 -= y1 - cy1;
                x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
            }
            // Two triangles that share the diagonal from top right to bottom left.
            const FontVertex corners[6] = {
                {float(x0), float(y0), 0.0f, 1.0f, color, float(u0) * texel, float(v0) * texel},
                {float(x1), float(y0), 0.0f, 1.0f, color, float(u1) * texel, float(v0) * texel},
                {float(x0), float(y1), 0.0f, 1.0f, color, float(u0) * texel, float(v1) * texel},
                {float(x1), float(y0), 0.0f, 1.0f, color, float(u1) * texel, float(v0) * texel},
                {float(x1), float(y1), 0.0f, 1.0f, color, float(u1) * texel, float(v1) * texel},
                {float(x0), float(y1), 0.0f, 1.0f, color, float(u0) * texel, float(v1) * texel},
            };
            const auto* bytes = reinterpret_cast<const uint8_t*>(corners);
            m_batch.insert(m_batch.end(), bytes, bytes + sizeof corners);
            // The vertex buffer holds no more than this many glyphs, so longer texts go out in
            // several draws.
            if (++m_batchGlyphs == kBatchGlyphs)
                Flush();
        }
        lineTop += m_lineHeight;
    }
    EndDraw();
    // For these alignments the result is the distance from the rectangle's top to the text's
    // bottom: in the centred example, 110 - 100 + 20 = 30.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)) != 0)
        return toInt(top - area.top + height);
    return toInt(height);
}

} // namespace platform
