// The D3DX font on the recording back-end: its quads (where each glyph lands,
// its texels, its colour), the alignments and clipping of DrawTextW, the
// measured rectangle, the batches, the states it puts back, device loss and
// the A8 atlas against the font layer's own rendering.
#include "platform/D3DXFont.h"
#include "platform/D3D9RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace platform;

// The tests draw text and then look at what reached the device. FontFixture makes a device and a
// font, opens a scene and clears the call record, so that a test sees just its own calls. Draws
// picks the draw calls out of that record, where a is the primitive type and c the triangle count,
// two for each glyph. LastQuads reads the corners back from the font's vertex buffer. Expected
// positions come from the font's own DC through Widths and Width, so no glyph size is written into
// the tests.
std::unique_ptr<D3D9Device> MakeFontDevice()
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    return D3D9Device::Create(params, D3D9BackendKind::Recording);
}

// Mirrors the font's vertex byte for byte, seven 4-byte fields or 28 bytes, because LastQuads
// copies raw memory into it. The order and the sizes of the fields must not change.
struct FontVertexRead
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// One glyph as a rectangle on screen (left to bottom) and in the atlas (u0 to v1, as fractions of
// its size). The colour is taken from the first vertex alone.
struct FontQuad
{
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    uint32_t color;
};

// The quads of the font's last batch, `glyphs` of them.
std::vector<FontQuad> LastQuads(ID3DXFont& font, uint32_t glyphs)
{
    std::vector<FontQuad> quads;
    void* bytes = nullptr;
    // A failed lock gives an empty list.
    if (font.GetVertexBuffer()->Lock(0, 0, &bytes, D3DLOCK_READONLY) != D3D_OK)
        return quads;
    for (uint32_t g = 0; g < glyphs; ++g)
    {
        FontVertexRead v[6];
        // Six vertices of 28 bytes make 168 per glyph, so glyph 2 starts at byte 336. Reading
        // begins at the start of the buffer, so the batch must have been written there, and glyphs
        // must not exceed what it held.
        std::memcpy(v, static_cast<const uint8_t*>(bytes) + size_t{g} * 6 * sizeof(FontVertexRead), sizeof v);
        // Corners 0 and 4 are the top-left and bottom-right.
        quads.push_back({v[0].x, v[0].y, v[4].x, v[4].y, v[0].u, v[0].v, v[4].u, v[4].v, v[0].color});
    }
    font.GetVertexBuffer()->Unlock();
    return quads;
}

// Returns copies, so the result stays usable after the call record is cleared.
std::vector<D3DCallRecord> Draws(const D3D9Device& device)
{
    std::vector<D3DCallRecord> draws;
    for (const D3DCallRecord& record : device.GetCallRecord())
        if (record.call == D3DCall::DrawPrimitive)
            draws.push_back(record);
    return draws;
}

struct FontFixture
{
    // The width comes first here but the height comes first in D3DXCreateFontW, so FontFixture(16)
    // changes the width. A negative height asks for a character height rather than a cell height,
    // and width 0 for the face's natural width.
    explicit FontFixture(uint32_t width = 8, int32_t height = 16, const char16_t* face = u"Arial")
    {
        device = MakeFontDevice();
        EXPECT_EQ(D3DXCreateFontW(device.get(), height, width, 1, 0, false, 0, 0, 0, 0, face, &font), D3D_OK);
        device->BeginScene();
        // Clears away the calls made by creating the font and opening the scene, which would
        // otherwise mix with those of the test.
        device->ClearCallRecord();
    }
    ~FontFixture()
    {
        // The destructor's body runs before the members are destroyed, so the font lets go while
        // its device still exists.
        if (font)
            font->Release();
    }
    // The range from c to c asks for one character. abcA is the gap before the ink and abcB the
    // width of the ink.
    ABC Widths(char16_t c) const
    {
        ABC abc;
        EXPECT_TRUE(GetCharABCWidthsW(font->GetDC(), c, c, &abc));
        return abc;
    }
    // The distance the pen moves over the text, gaps included, which is not the same as the width
    // of the ink.
    int32_t Width(std::u16string_view text) const
    {
        SIZE size;
        EXPECT_TRUE(GetTextExtentPoint32W(font->GetDC(), text.data(), static_cast<int32_t>(text.size()), &size));
        return size.cx;
    }

    std::unique_ptr<D3D9Device> device;
    ID3DXFont* font = nullptr;
};

} // namespace

TEST(D3DXFont, CreationTakesTheLayersFontAndRefusesWhatCannotWork)
{
    // Starts as a non-null value, so the check below proves that a failed creation clears the
    // pointer.
    ID3DXFont* font = reinterpret_cast<ID3DXFont*>(uintptr_t{1});
    EXPECT_EQ(D3DXCreateFontW(nullptr, 16, 8, 1, 0, false, 0, 0, 0, 0, u"Arial", &font), D3DERR_INVALIDCALL);
    EXPECT_EQ(font, nullptr);
    auto device = MakeFontDevice();
    EXPECT_EQ(D3DXCreateFontW(device.get(), 16, 8, 1, 0, false, 0, 0, 0, 0, u"Arial", nullptr), D3DERR_INVALIDCALL);

    FontFixture f;
    ASSERT_NE(f.font, nullptr);
    SIZE cell;
    // Even an empty text reports the height of a line.
    ASSERT_TRUE(GetTextExtentPoint32W(f.font->GetDC(), u"", 0, &cell));
    EXPECT_EQ(f.font->GetLineHeight(), cell.cy);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(f.font->GetAtlas()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8);
    // The font starts with one reference, held by the fixture; the pair of calls must leave that
    // one for its destructor.
    EXPECT_EQ(f.font->AddRef(), 2u);
    EXPECT_EQ(f.font->Release(), 1u);
}

TEST(D3DXFont, GlyphQuadsLandAtTheirPenPositionsWithTheirCellsAndColour)
{
    FontFixture f;
    Rect rect{10, 20, 300, 200};
    const int32_t lineHeight = f.font->GetLineHeight();
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Ab", -1, &rect, DT_LEFT | DT_TOP, 0x80FF2010u), lineHeight);
    const auto draws = Draws(*f.device);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].a, static_cast<uint32_t>(D3DPT_TRIANGLELIST));
    EXPECT_EQ(draws[0].c, 4u);
    const auto quads = LastQuads(*f.font, 2);
    const ABC a = f.Widths(u'A');
    const ABC b = f.Widths(u'b');
    // The quad covers the ink alone. With a gap of 1 and ink 9 wide, it would run from 11 to 20.
    EXPECT_FLOAT_EQ(quads[0].left, 10.0f + a.abcA);
    EXPECT_FLOAT_EQ(quads[0].right, 10.0f + a.abcA + a.abcB);
    EXPECT_FLOAT_EQ(quads[0].top, 20.0f);
    EXPECT_FLOAT_EQ(quads[0].bottom, 20.0f + lineHeight);
    // The second pen position is the full advance of the first glyph, to which the second glyph's
    // own gap is added.
    EXPECT_FLOAT_EQ(quads[1].left, 10.0f + f.Width(u"A") + b.abcA);
    EXPECT_EQ(quads[0].color, 0x80FF2010u);
    // Texels one for one: the cell is as wide and high as the quad.
    const float size = ID3DXFont::kAtlasSize;
    for (const FontQuad& q : quads)
    {
        // Texture coordinates times the atlas size are texels, so equal widths mean that the glyph
        // is neither stretched nor shrunk.
        EXPECT_FLOAT_EQ((q.u1 - q.u0) * size, q.right - q.left);
        EXPECT_FLOAT_EQ((q.v1 - q.v0) * size, q.bottom - q.top);
    }
    // Explicit counts: one unit draws one glyph; 0 draws nothing.
    f.device->ClearCallRecord();
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Ab", 1, &rect, 0, 0xFFFFFFFFu), lineHeight);
    ASSERT_EQ(Draws(*f.device).size(), 1u);
    EXPECT_EQ(Draws(*f.device)[0].c, 2u);
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Ab", 0, &rect, 0, 0xFFFFFFFFu), 0);
    EXPECT_EQ(f.font->DrawTextW(nullptr, nullptr, -1, &rect, 0, 0xFFFFFFFFu), 0);
    // The record was not cleared since the one-glyph draw, so a count of 1 shows that neither the
    // zero count nor the null text added a draw.
    EXPECT_EQ(Draws(*f.device).size(), 1u);
}

TEST(D3DXFont, DrawsThroughTheBuiltInProgramAndPutsTheStatesBack)
{
    FontFixture f;
    f.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    f.device->SetRenderState(D3DRS_ZENABLE, 1);
    f.device->SetFVF(D3DFVF_XYZ);
    // This has to be a copy: a reference could follow the live state, and comparing it with the
    // state after the draw would prove nothing.
    const D3D9DeviceState before = f.device->GetState();
    Rect rect{0, 0, 100, 100};
    f.font->DrawTextW(nullptr, u"x", -1, &rect, 0, 0xFFFFFFFFu);
    bool sawFormat = false;
    // The format is put back after the draw, so the call record is the one place that still shows
    // it was set.
    for (const D3DCallRecord& record : f.device->GetCallRecord())
        if (record.call == D3DCall::SetFVF && record.a == ID3DXFont::kVertexFormat)
            sawFormat = true;
    EXPECT_TRUE(sawFormat);
    // Transformed position, diffuse colour and one pair of texture coordinates, the layout that
    // FontVertexRead relies on.
    EXPECT_EQ(ID3DXFont::kVertexFormat, 0x144u);
    const D3D9DeviceState& after = f.device->GetState();
    EXPECT_EQ(after.fvf, before.fvf);
    EXPECT_EQ(after.renderStates[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(after.renderStates[D3DRS_ZENABLE], 1u);
    EXPECT_EQ(after.textures[0].Get(), before.textures[0].Get());
    EXPECT_EQ(after.streams[0].buffer.Get(), before.streams[0].buffer.Get());
}

TEST(D3DXFont, LinesAlignmentsAndTheMeasuredRectangle)
{
    FontFixture f;
    const int32_t lh = f.font->GetLineHeight();
    const int32_t width = f.Width(u"Wolf");
    struct Case
    {
        const char16_t* text;
        uint32_t format;
        // The division is done in whole pixels before the cast: a text 41 wide is centred at (200
        // - 41) / 2 = 79.
        float firstLeft; // relative to the rectangle's left, before the first glyph's A
        float firstTop;
        int32_t returned;
        uint32_t glyphs;
    };
    // Rectangle (100, 50, 300, 150): 200 wide, 100 high.
    const Case cases[] = {
        {u"Wolf", DT_LEFT, 0.0f, 0.0f, lh, 4},
        {u"Wolf", DT_CENTER, static_cast<float>((200 - width) / 2), 0.0f, lh, 4},
        {u"Wolf", DT_RIGHT, static_cast<float>(200 - width), 0.0f, lh, 4},
        {u"Wolf", DT_SINGLELINE | DT_VCENTER, 0.0f, static_cast<float>((100 - lh) / 2), (100 - lh) / 2 + lh, 4},
        {u"Wolf", DT_SINGLELINE | DT_BOTTOM, 0.0f, static_cast<float>(100 - lh), 100, 4},
        // Vertical placement needs a single line: otherwise the text stays at the top.
        {u"Wolf", DT_VCENTER, 0.0f, 0.0f, lh, 4},
        {u"Wolf\nWolf", DT_LEFT, 0.0f, 0.0f, 2 * lh, 8},
        {u"Wolf\r\nWolf", DT_LEFT, 0.0f, 0.0f, 2 * lh, 8},
        {u"   ", DT_LEFT, 0.0f, 0.0f, lh, 0},
    };
    const ABC w = f.Widths(u'W');
    for (const Case& c : cases)
    {
        f.device->ClearCallRecord();
        Rect rect{100, 50, 300, 150};
        EXPECT_EQ(f.font->DrawTextW(nullptr, c.text, -1, &rect, c.format, 0xFFFFFFFFu), c.returned)
            << c.format;
        const auto draws = Draws(*f.device);
        // Spaces have no ink and make no quads, yet the line still returns its height. With no new
        // batch there is nothing for LastQuads to read.
        if (c.glyphs == 0)
        {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].c, 2 * c.glyphs);
        const auto quads = LastQuads(*f.font, c.glyphs);
        EXPECT_FLOAT_EQ(quads[0].left, 100.0f + c.firstLeft + w.abcA) << c.format;
        EXPECT_FLOAT_EQ(quads[0].top, 50.0f + c.firstTop) << c.format;
        // Line breaks add no quads, so index 4 is the W that opens the second line, with or
        // without a carriage return.
        if (c.glyphs == 8)
        {
            // The second line starts at the left edge one line lower.
            EXPECT_FLOAT_EQ(quads[4].left, quads[0].left);
            EXPECT_FLOAT_EQ(quads[4].top, quads[0].top + static_cast<float>(lh));
        }
    }

    // A line feed is an ordinary unit on a single line.
    f.device->ClearCallRecord();
    Rect rect{100, 50, 300, 150};
    // One line height comes back, so the line feed did not start a second line.
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Wo\nlf", -1, &rect, DT_SINGLELINE, 0xFFFFFFFFu), lh);

    // DT_CALCRECT measures and draws nothing.
    f.device->ClearCallRecord();
    // Far too small for the text, so the right and bottom edges checked below can only come from
    // measuring.
    Rect measured{7, 9, 8, 10};
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Wolf\nW", -1, &measured, DT_CALCRECT, 0xFFFFFFFFu), 2 * lh);
    EXPECT_TRUE(Draws(*f.device).empty());
    EXPECT_EQ(measured.left, 7);
    // The wider of the two lines decides the width.
    EXPECT_EQ(measured.right, 7 + width);
    EXPECT_EQ(measured.bottom, 9 + 2 * lh);
}

TEST(D3DXFont, GlyphsAreCutAtTheRectangleUnlessNoClip)
{
    FontFixture f;
    const int32_t lh = f.font->GetLineHeight();
    // A rectangle that ends inside the first glyph and above its bottom.
    const ABC m = f.Widths(u'M');
    // Halfway through the ink: a gap of 1 and ink 12 wide cut at 7. abcB is unsigned, hence the
    // cast before the sum.
    const int32_t cut = m.abcA + static_cast<int32_t>(m.abcB) / 2;
    Rect rect{0, 0, cut, lh / 2};
    f.font->DrawTextW(nullptr, u"MM", -1, &rect, 0, 0xFFFFFFFFu);
    ASSERT_EQ(Draws(*f.device).size(), 1u);
    EXPECT_EQ(Draws(*f.device)[0].c, 2u); // the second M lies wholly outside
    auto quads = LastQuads(*f.font, 1);
    EXPECT_FLOAT_EQ(quads[0].right, static_cast<float>(cut));
    EXPECT_FLOAT_EQ(quads[0].bottom, static_cast<float>(lh / 2));
    const float size = ID3DXFont::kAtlasSize;
    // The texture coordinates are trimmed along with the quad, so the glyph is cropped and not
    // squeezed into the smaller space.
    EXPECT_FLOAT_EQ((quads[0].u1 - quads[0].u0) * size, quads[0].right - quads[0].left);
    EXPECT_FLOAT_EQ((quads[0].v1 - quads[0].v0) * size, static_cast<float>(lh / 2));

    f.device->ClearCallRecord();
    // The same small rectangle now just gives the starting point: both glyphs are drawn at full
    // height.
    f.font->DrawTextW(nullptr, u"MM", -1, &rect, DT_NOCLIP, 0xFFFFFFFFu);
    EXPECT_EQ(Draws(*f.device)[0].c, 4u);
    quads = LastQuads(*f.font, 2);
    EXPECT_FLOAT_EQ(quads[0].bottom, static_cast<float>(lh));
}

TEST(D3DXFont, TheAtlasHoldsTheLayersCoverage)
{
    FontFixture f(0, -40);
    Rect rect{0, 0, 400, 100};
    f.font->DrawTextW(nullptr, u"g", -1, &rect, 0, 0xFFFFFFFFu);
    const FontQuad quad = LastQuads(*f.font, 1)[0];
    const int32_t lh = f.font->GetLineHeight();
    const ABC g = f.Widths(u'g');
    // The same glyph drawn by the layer, white on black.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = static_cast<int32_t>(g.abcB);
    // A negative height stores the top row first, the same order as the atlas rows it is compared
    // with.
    info.bmiHeader.biHeight = -lh;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Height -40, width 0 and weight 1 must match what the fixture passes, or the two renderings
    // would differ.
    UniqueFont font(CreateFontW(-40, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial"));
    {
        // The inner scope ends both selections before the bitmap and the font are deleted; an
        // object should not be deleted while selected into a DC.
        ScopedSelect<HBITMAP> selectedBitmap(dc.get(), bitmap.get());
        ScopedSelect<HFONT> selectedFont(dc.get(), font.get());
        SetTextColor(dc.get(), RGB(255, 255, 255));
        SetBkColor(dc.get(), RGB(0, 0, 0));
        // Starting at minus the gap puts the first ink column at x = 0, where the atlas cell
        // begins as well.
        ExtTextOutW(dc.get(), -g.abcA, 0, ETO_OPAQUE, nullptr, u"g", 1, nullptr);
    }
    D3DLOCKED_RECT locked;
    ASSERT_EQ(f.font->GetAtlas()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto cellX = static_cast<int32_t>(quad.u0 * ID3DXFont::kAtlasSize);
    const auto cellY = static_cast<int32_t>(quad.v0 * ID3DXFont::kAtlasSize);
    int32_t inked = 0;
    for (int32_t y = 0; y < lh; ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g.abcB); ++x)
        {
            // White on black makes each colour byte equal to the coverage, so the first of the
            // four is enough. Rows of 32-bit pixels need no padding.
            const uint8_t expected = static_cast<const uint8_t*>(bits)[(static_cast<size_t>(y) * g.abcB + x) * 4];
            // The atlas has one byte per texel, but its rows are Pitch bytes apart, which may be
            // more than the width.
            const uint8_t texel = static_cast<const uint8_t*>(locked.pBits)[(cellY + y) * locked.Pitch + cellX + x];
            ASSERT_EQ(texel, expected) << x << "," << y;
            inked += texel != 0;
        }
    f.font->GetAtlas()->UnlockRect(0);
    // Two blank images would also match, so a minimum of inked texels is required.
    EXPECT_GT(inked, 50);
}

TEST(D3DXFont, LongTextsDrawInBatchesAndAFullAtlasStartsAgain)
{
    // 300 different CJK characters at 60 pixels do not fit into one atlas.
    FontFixture f(0, -60);
    std::u16string text;
    for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        text.push_back(c);
    Rect rect{0, 0, 640, 480};
    f.font->DrawTextW(nullptr, text.c_str(), -1, &rect, DT_NOCLIP, 0xFFFFFFFFu);
    uint32_t triangles = 0;
    for (const D3DCallRecord& draw : Draws(*f.device))
    {
        EXPECT_LE(draw.c, 2 * ID3DXFont::kBatchGlyphs);
        triangles += draw.c;
    }
    // Quads refer to atlas cells, so waiting ones have to be drawn before those cells are used
    // again. However the text is split, 300 glyphs must give 600 triangles, none lost or drawn
    // twice.
    EXPECT_EQ(triangles, 600u);
    EXPECT_GE(Draws(*f.device).size(), 3u); // the batch limit and at least one full atlas

    // 300 plain glyphs that fit: one batch of the limit and the rest.
    FontFixture small;
    // One repeated character needs just one cell, so the atlas cannot fill up and the batch limit
    // alone splits the text.
    std::u16string latin(300, u'e');
    small.font->DrawTextW(nullptr, latin.c_str(), -1, &rect, DT_NOCLIP, 0xFFFFFFFFu);
    const auto draws = Draws(*small.device);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].c, 2 * ID3DXFont::kBatchGlyphs);
    EXPECT_EQ(draws[1].c, 2 * (300 - ID3DXFont::kBatchGlyphs));
}

TEST(D3DXFont, NothingIsDrawnBetweenDeviceLossAndReset)
{
    FontFixture f;
    Rect rect{0, 0, 100, 100};
    EXPECT_EQ(f.font->OnLostDevice(), D3D_OK);
    // Between loss and reset a draw returns 0 and records nothing, instead of failing.
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Lost", -1, &rect, 0, 0xFFFFFFFFu), 0);
    EXPECT_TRUE(Draws(*f.device).empty());
    // Measuring needs no device objects.
    Rect measured{0, 0, 0, 0};
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Lost", -1, &measured, DT_CALCRECT, 0), f.font->GetLineHeight());
    EXPECT_EQ(f.font->OnResetDevice(), D3D_OK);
    // The reset alone makes the same font usable again; it is not created anew.
    EXPECT_EQ(f.font->DrawTextW(nullptr, u"Lost", -1, &rect, 0, 0xFFFFFFFFu), f.font->GetLineHeight());
    EXPECT_EQ(Draws(*f.device).size(), 1u);
}

TEST(D3DXFont, AWidthStretchesTheGlyphs)
{
    FontFixture narrow(8);
    FontFixture wide(16);
    Rect rect{0, 0, 600, 100};
    narrow.font->DrawTextW(nullptr, u"M", -1, &rect, 0, 0xFFFFFFFFu);
    wide.font->DrawTextW(nullptr, u"M", -1, &rect, 0, 0xFFFFFFFFu);
    const FontQuad n = LastQuads(*narrow.font, 1)[0];
    const FontQuad w = LastQuads(*wide.font, 1)[0];
    // Ink widths are whole pixels and leave out the gaps, so doubling the font width doubles them
    // only roughly.
    EXPECT_NEAR((w.right - w.left) / (n.right - n.left), 2.0f, 0.25f);
    // The quad's height follows the line height, which the width must not affect.
    EXPECT_FLOAT_EQ(w.bottom - w.top, n.bottom - n.top);
}
