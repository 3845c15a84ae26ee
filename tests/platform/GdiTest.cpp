/*
 * Runs the platform layer's GDI calls against the fonts of the machine: face matching, metrics,
 * kerning, drawing of text and paths, private font files and object lifetime. Small helpers own a
 * memory DC together with the font or bitmap selected into it, and deselect that object before the
 * handles are released. Drawing tests go through the DC and then read the pixels straight from the
 * bitmap's memory. Many expectations are themselves measured, by a second GDI call or by FreeType
 * on the same font file, so the two routes have to agree.
 */
#include "platform/FileSystem.h"
#include "platform/Gdi.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace
{

// Cases fill this by position and stop where the defaults suffice, so the order of the fields
// matters to them. A negative height asks for an em of that many pixels, a positive one for a
// whole cell of that height.
struct FontSpec
{
    const char16_t* face;
    int32_t height = -16;
    int32_t weight = FW_NORMAL;
    bool italic = false;
    uint32_t charSet = DEFAULT_CHARSET;
    uint32_t quality = CLEARTYPE_QUALITY;
};

UniqueFont MakeFont(const FontSpec& spec)
{
    return UniqueFont(CreateFontW(spec.height, 0, 0, 0, spec.weight, spec.italic, 0, 0, spec.charSet,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, spec.quality, VARIABLE_PITCH, spec.face));
}

// A memory DC with a font selected for the test's lifetime.
struct FontDC
{
    // The members are built in the order they are declared, dc and then font, so both exist when
    // the body selects one into the other.
    explicit FontDC(const FontSpec& spec) : dc(CreateCompatibleDC(nullptr)), font(MakeFont(spec))
    {
        SelectObject(dc.get(), font.get());
    }
    // Members are destroyed in reverse order, the font before the DC. Deselecting first means the
    // font is no longer in use when its handle is deleted.
    ~FontDC() { SelectObject(dc.get(), HFONT{}); }

    // Gives the family that the request resolved to, which can differ from the face name in the
    // spec.
    std::u16string Face() const
    {
        char16_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc.get(), LF_FACESIZE, name);
        return name;
    }
    // The length is passed along with the text, so the text needs no terminator. An empty text is
    // allowed and still has the height of the cell.
    SIZE Extent(std::u16string_view text) const
    {
        SIZE size;
        EXPECT_TRUE(GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int32_t>(text.size()), &size));
        return size;
    }
    // Asks for a range of one character. A is the space before the black box, B the width of the
    // box and C the space after it; A and C can be negative.
    ABC Widths(uint32_t c) const
    {
        ABC abc;
        EXPECT_TRUE(GetCharABCWidthsW(dc.get(), c, c, &abc));
        return abc;
    }

    UniqueDC dc;
    UniqueFont font;
};

// A cleared 32-bit top-down DIB selected into its own DC.
struct Canvas
{
    Canvas(int32_t width, int32_t height) : dc(CreateCompatibleDC(nullptr)), width(width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down: row 0 comes first in memory, which the
        // arithmetic of At relies on.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The memory belongs to the bitmap, so this pointer is good for as long as the bitmap
        // lives.
        pixels = static_cast<uint8_t*>(bits);
        SelectObject(dc.get(), bitmap.get());
    }
    ~Canvas() { SelectObject(dc.get(), HBITMAP{}); }
    // Rows have no padding, since a pixel is 4 bytes. On a canvas 64 wide, (4, 2) is at byte (2 *
    // 64 + 4) * 4 = 528. The bytes are blue, green, red and a fourth one. The caller keeps x and y
    // inside the bitmap.
    const uint8_t* At(int32_t x, int32_t y) const { return pixels + (static_cast<size_t>(y) * width + x) * 4; }

    UniqueDC dc;
    UniqueBitmap bitmap;
    uint8_t* pixels = nullptr;
    int32_t width;
};

std::vector<Point> PathOf(HDC dc, std::vector<uint8_t>& types)
{
    // The first call, with no room, asks for the number of points; the second fetches them.
    // Without a finished path the count is -1, which is clamped to an empty list, so callers check
    // for emptiness.
    const int32_t count = GetPath(dc, nullptr, nullptr, 0);
    std::vector<Point> points(static_cast<size_t>(std::max(count, 0)));
    types.assign(points.size(), 0);
    EXPECT_EQ(GetPath(dc, points.data(), types.data(), count), count);
    return points;
}

} // namespace

TEST(Gdi, MulDivRoundsHalfAwayFromZeroAndAnInchIs96Pixels)
{
    struct Case
    {
        int32_t number, numerator, denominator, expected;
    };
    // 8 * 96 / 72 is 10.67 and gives 11; 3 / 2 is a tie and goes to 2, -3 / 2 to -2; 5 / 4 goes
    // down to 1. A zero denominator and a result beyond 32 bits both give -1. The last row fits
    // again after the division, so the product must be held in more than 32 bits.
    const Case cases[] = {
        {12, 96, 72, 16}, {8, 96, 72, 11},          {-8, 96, 72, -11},  {3, 1, 2, 2},       {-3, 1, 2, -2},
        {3, 1, -2, -2},   {5, 1, 4, 1},             {1, 1, 0, -1},      {INT32_MAX, 2, 1, -1}, {INT32_MAX, 2, 2, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;

    UniqueDC dc(CreateCompatibleDC(nullptr));
    EXPECT_EQ(GetDeviceCaps(dc.get(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc.get(), LOGPIXELSX), 96);
    // The return value is the mode before the call, so this also shows that a new DC starts in
    // MM_TEXT. 0 means refusal.
    EXPECT_EQ(SetMapMode(dc.get(), MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc.get(), 8), 0); // only MM_TEXT
}

TEST(Gdi, FaceNamesResolveToStandInsPrivateFontsAndTheFallback)
{
    struct Case
    {
        FontSpec spec;
        const char16_t* family;
    };
    // Names match without regard to case. The expected families have to be installed on the
    // machine that runs this. The character set matters as well: the same Arial request moves to
    // another family once SHIFTJIS_CHARSET is asked for.
    const Case cases[] = {
        {{u"Arial"}, u"Liberation Sans"},
        {{u"arial"}, u"Liberation Sans"},
        {{u"Times New Roman"}, u"Liberation Serif"},
        {{u"COURIER NEW"}, u"Liberation Mono"},
        {{u"Trebuchet MS"}, u"DejaVu Sans"},
        {{u"DejaVu Serif"}, u"DejaVu Serif"},
        {{u"Arial", -16, FW_NORMAL, false, SHIFTJIS_CHARSET}, u"Droid Sans Fallback"},
        // A face that has kana keeps its name under SHIFTJIS_CHARSET.
        {{u"Droid Sans Fallback", -16, FW_NORMAL, false, SHIFTJIS_CHARSET}, u"Droid Sans Fallback"},
    };
    // The temporary FontDC lives to the end of the statement, and Face returns a string of its
    // own, so the comparison does not outlast the font.
    for (const Case& c : cases)
        EXPECT_EQ(FontDC(c.spec).Face(), c.family) << platform::Utf16ToUtf8(c.spec.face);

    // An unknown name takes fontconfig's default sans, whatever it is here.
    EXPECT_FALSE(FontDC({u"No Such Face Anywhere"}).Face().empty());

    // Kana under SHIFTJIS come from the fallback face itself.
    const ABC kana = FontDC({u"Arial", -16, FW_NORMAL, false, SHIFTJIS_CHARSET}).Widths(0x3042);
    // Equal A, B and C at equal size serve as the sign that both requests reached the same glyph.
    const ABC direct = FontDC({u"Droid Sans Fallback"}).Widths(0x3042);
    EXPECT_EQ(kana.abcA, direct.abcA);
    EXPECT_EQ(kana.abcB, direct.abcB);
    EXPECT_EQ(kana.abcC, direct.abcC);
}

TEST(Gdi, WeightAndItalicTakeTheFamilysFacesElseMakeThemUp)
{
    // The path tells which file of the family was picked, and the style is read from the file's
    // name.
    const std::string regular = GetFontFilePath(FontDC({u"Arial"}).dc.get());
    const std::string bold = GetFontFilePath(FontDC({u"Arial", -16, FW_SEMIBOLD}).dc.get());
    const std::string italic = GetFontFilePath(FontDC({u"Arial", -16, FW_NORMAL, true}).dc.get());
    EXPECT_NE(regular.find("Regular"), std::string::npos) << regular;
    EXPECT_NE(bold.find("Bold"), std::string::npos) << bold;
    EXPECT_NE(italic.find("Italic"), std::string::npos) << italic;
    // 599 still takes the regular file while FW_SEMIBOLD, 600, takes the bold one, so the switch
    // lies exactly at 600.
    EXPECT_EQ(GetFontFilePath(FontDC({u"Arial", -16, 599}).dc.get()), regular);

    // The fallback face has no bold or italic: the same file, emboldened and slanted.
    const FontDC plain({u"Droid Sans Fallback"});
    const FontDC heavy({u"Droid Sans Fallback", -16, FW_BOLD, true});
    EXPECT_EQ(GetFontFilePath(heavy.dc.get()), GetFontFilePath(plain.dc.get()));
    // With the file unchanged, a wider black box is the evidence that the glyph itself was
    // altered.
    EXPECT_GT(heavy.Widths(0x3042).abcB, plain.Widths(0x3042).abcB);
}

TEST(Gdi, AbcWidthsAddUpToTheExtentAndTheCellIsAscentPlusDescent)
{
    struct Case
    {
        FontSpec spec;
        char16_t c;
    };
    const Case cases[] = {
        {{u"Arial"}, u'A'},      {{u"Arial"}, u'W'}, {{u"Arial"}, u'j'},       {{u"Arial"}, u' '},
        {{u"Arial"}, u'\u3042'}, {{u"Arial", -16, FW_NORMAL, true}, u'f'}, {{u"Arial", -16, FW_BOLD}, u'A'},
        {{u"Arial"}, u'\n'},     {{u"Arial"}, u'\xD800'}, // a lone surrogate measures as the missing glyph
    };
    for (const Case& c : cases)
    {
        const FontDC dc(c.spec);
        const ABC abc = dc.Widths(c.c);
        const SIZE extent = dc.Extent(std::u16string(1, c.c));
        // abcB is unsigned while A and C can be negative. Without the cast the sum would be worked
        // out in unsigned arithmetic.
        EXPECT_EQ(abc.abcA + static_cast<int32_t>(abc.abcB) + abc.abcC, extent.cx) << int(c.c);
        EXPECT_GT(extent.cx, 0) << int(c.c);
    }
    const FontDC arial({u"Arial"});
    // A space has no ink, so its black box is empty and its whole advance sits in C.
    const ABC space = arial.Widths(u' ');
    EXPECT_EQ(space.abcA, 0);
    EXPECT_EQ(space.abcB, 0u);
    // Liberation Sans: usWinAscent 1854, usWinDescent 434 of 2048 at 16 pixels: cell 17.875 -> 18, descent 3.39 -> 3.
    EXPECT_EQ(arial.Extent(u"").cy, 18);
    EXPECT_EQ(arial.Extent(u"").cx, 0);
    // No kerning in extents: AV is A plus V.
    EXPECT_EQ(arial.Extent(u"AV").cx, arial.Extent(u"A").cx + arial.Extent(u"V").cx);

    // The italic f hangs over its advance: C < 0, and A + B is its cell.
    const ABC f = FontDC({u"Arial", -16, FW_NORMAL, true}).Widths(u'f');
    EXPECT_LT(f.abcC, 0);
}

TEST(Gdi, KerningPairsComeFromTheKernTableAsCharacters)
{
    const FontDC dejavu({u"DejaVu Sans"});
    // With no buffer the call returns the number of pairs, which sizes the vector for the second
    // call.
    const uint32_t count = GetKerningPairsW(dejavu.dc.get(), 0, nullptr);
    ASSERT_GT(count, 0u);
    std::vector<KERNINGPAIR> pairs(count);
    EXPECT_EQ(GetKerningPairsW(dejavu.dc.get(), count, pairs.data()), count);
    bool found = false;
    // The list is searched by character codes, not glyph numbers, so the pair is found only if the
    // table's glyphs were mapped back to characters. A negative amount moves V closer to A.
    for (const KERNINGPAIR& pair : pairs)
        if (pair.wFirst == u'A' && pair.wSecond == u'V')
        {
            found = true;
            EXPECT_LT(pair.iKernAmount, 0);
        }
    EXPECT_TRUE(found);
    // A short buffer takes what fits.
    KERNINGPAIR two[2];
    // The result counts the pairs written, not the pairs the font has.
    EXPECT_EQ(GetKerningPairsW(dejavu.dc.get(), 2, two), 2u);
    // The fallback face has no 'kern' table.
    EXPECT_EQ(GetKerningPairsW(FontDC({u"Droid Sans Fallback"}).dc.get(), 0, nullptr), 0u);
}

TEST(Gdi, TextIsDrawnInGreyCoverageInsideItsBlackBox)
{
    // The first font is smoothed, the second is made with DRAFT_QUALITY and may give nothing but
    // empty or full pixels.
    const FontSpec specs[] = {{u"Arial"}, {u"Arial", -16, FW_NORMAL, false, DEFAULT_CHARSET, DRAFT_QUALITY}};
    for (const FontSpec& spec : specs)
    {
        const FontDC font(spec);
        const ABC abc = font.Widths(u'l');
        Canvas canvas(32, 32);
        // Declared after the font and the canvas, so the selection ends before either of them is
        // destroyed.
        ScopedSelect<HFONT> selected(canvas.dc.get(), font.font.get());
        // White on black turns each colour byte into the coverage itself: 0 is untouched, 255
        // fully covered.
        SetTextColor(canvas.dc.get(), RGB(255, 255, 255));
        SetBkColor(canvas.dc.get(), RGB(0, 0, 0));
        SetTextAlign(canvas.dc.get(), TA_LEFT | TA_TOP);
        ASSERT_TRUE(ExtTextOutW(canvas.dc.get(), 0, 0, ETO_OPAQUE, nullptr, u"l", 1, nullptr));
        int covered = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
            {
                const uint8_t* p = canvas.At(x, y);
                // Equal channels rule out coloured subpixel edges, although the first font asks
                // for CLEARTYPE_QUALITY.
                EXPECT_EQ(p[0], p[1]);
                EXPECT_EQ(p[1], p[2]);
                if (p[0] == 0)
                    continue;
                ++covered;
                // The text starts at x = 0, so ink may begin at column A and must end before
                // column A + B. Its rows stay inside the cell, 18 pixels high at this size.
                EXPECT_GE(x, abc.abcA);
                EXPECT_LT(x, abc.abcA + static_cast<int32_t>(abc.abcB));
                EXPECT_LT(y, 18);
                if (spec.quality == DRAFT_QUALITY)
                {
                    EXPECT_EQ(p[0], 255);
                }
            }
        // Without this a blank canvas would pass, since the checks above look at covered pixels.
        EXPECT_GT(covered, 0);
    }
}

TEST(Gdi, OpaqueModeFillsTheTextBoxAndEtoOpaqueItsRectangle)
{
    const FontDC font({u"Arial"});
    Canvas canvas(64, 32);
    ScopedSelect<HFONT> selected(canvas.dc.get(), font.font.get());
    // Three different values show the byte order as well: byte 0 is blue (30), byte 1 green (20),
    // byte 2 red (10).
    SetBkColor(canvas.dc.get(), RGB(10, 20, 30));
    // ETO_OPAQUE without a rectangle fills nothing; OPAQUE mode fills the cell.
    ASSERT_TRUE(ExtTextOutW(canvas.dc.get(), 4, 2, ETO_OPAQUE, nullptr, u" ", 1, nullptr));
    // The filled box starts at (4, 2) and is spaceWidth by 18 pixels. The checks take its first
    // and last pixels and the nearest ones outside it, to the right, to the left and below.
    const int32_t spaceWidth = font.Extent(u" ").cx;
    EXPECT_EQ(canvas.At(4, 2)[0], 30);
    EXPECT_EQ(canvas.At(4, 2)[2], 10);
    EXPECT_EQ(canvas.At(4 + spaceWidth - 1, 2 + 17)[1], 20);
    EXPECT_EQ(canvas.At(4 + spaceWidth, 2)[1], 0);
    EXPECT_EQ(canvas.At(3, 2)[1], 0);
    EXPECT_EQ(canvas.At(4, 2 + 18)[1], 0);

    // In TRANSPARENT mode with an empty text, the rectangle is the one thing left that can be
    // filled. The text position (40, 10) lies outside the box and must not matter.
    SetBkMode(canvas.dc.get(), TRANSPARENT);
    const Rect box{40, 0, 50, 4};
    ASSERT_TRUE(ExtTextOutW(canvas.dc.get(), 40, 10, ETO_OPAQUE, &box, u"", 0, nullptr));
    // Right and bottom are exclusive: with right 50 and bottom 4 the last filled pixel is (49, 3).
    EXPECT_EQ(canvas.At(49, 3)[1], 20);
    EXPECT_EQ(canvas.At(50, 3)[1], 0);
}

TEST(Gdi, PathsRecordGlyphOutlinesAndPolyDrawStrokesThem)
{
    const FontDC font({u"Arial", -32});
    // Both letters are drawn at this offset, which leaves the widest pen room beside the outline
    // and lets the two canvases be compared pixel by pixel.
    constexpr int32_t kMargin = 4;
    Canvas glyph(48, 48);
    Canvas glow(48, 48);
    for (Canvas* canvas : {&glyph, &glow})
    {
        SelectObject(canvas->dc.get(), font.font.get());
        SetTextColor(canvas->dc.get(), RGB(255, 255, 255));
        SetBkColor(canvas->dc.get(), RGB(0, 0, 0));
    }
    // This canvas holds the filled letter and is the reference for where the strokes may lie.
    ASSERT_TRUE(ExtTextOutW(glyph.dc.get(), kMargin, kMargin, ETO_OPAQUE, nullptr, u"O", 1, nullptr));

    SetBkMode(glow.dc.get(), TRANSPARENT);
    EXPECT_EQ(GetPath(glow.dc.get(), nullptr, nullptr, 0), -1); // no path yet
    ASSERT_TRUE(BeginPath(glow.dc.get()));
    // Inside the path the text is recorded, not painted. White ink left on this canvas would be
    // 255, which is no multiple of 63 and would fail the pixel check further down.
    ASSERT_TRUE(ExtTextOutW(glow.dc.get(), kMargin, kMargin, ETO_OPAQUE, nullptr, u"O", 1, nullptr));
    EXPECT_EQ(GetPath(glow.dc.get(), nullptr, nullptr, 0), -1); // still open
    ASSERT_TRUE(EndPath(glow.dc.get()));
    std::vector<uint8_t> types;
    const std::vector<Point> points = PathOf(glow.dc.get(), types);
    ASSERT_FALSE(points.empty());
    // The letter O has two contours, an outer and an inner one, so two figures are started and two
    // are closed.
    int moves = 0;
    int closes = 0;
    for (size_t i = 0; i < types.size(); ++i)
    {
        moves += types[i] == PT_MOVETO;
        closes += (types[i] & PT_CLOSEFIGURE) != 0 && types[i] != PT_MOVETO;
        // The close flag is a bit added to a line or curve type, so it is masked off before the
        // type is compared.
        EXPECT_TRUE(types[i] == PT_MOVETO || (types[i] & ~PT_CLOSEFIGURE) == PT_LINETO ||
                    (types[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO)
            << int(types[i]);
    }
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(closes, 2);
    std::vector<Point> small(2);
    std::vector<uint8_t> smallTypes(2);
    // Unlike the kerning call, a buffer that is too short is refused outright and does not receive
    // a part.
    EXPECT_EQ(GetPath(glow.dc.get(), small.data(), smallTypes.data(), 2), -1);

    // The glow of the font atlas: the widest pen darkest, the 1-pixel pen brightest.
    const int32_t widths[] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
    {
        // The greys run 63, 126, 189, 252 as the pen narrows. The order matters: each thinner
        // stroke is painted over the middle of the wider one before it, and in reverse the wide
        // strokes would hide the thin ones.
        const uint8_t grey = static_cast<uint8_t>(63 * (i + 1));
        UniqueBrush brush(CreateSolidBrush(RGB(0, 0, 0)));
        UniquePen pen(CreatePen(PS_SOLID, widths[i], RGB(grey, grey, grey)));
        // The selections are declared after the brush and the pen, so they end before these are
        // freed at the close of each round.
        ScopedSelect<HBRUSH> selectedBrush(glow.dc.get(), brush.get());
        ScopedSelect<HPEN> selectedPen(glow.dc.get(), pen.get());
        // The recorded points go back in unchanged, so the strokes follow the contours of the
        // letter on the other canvas.
        ASSERT_TRUE(PolyDraw(glow.dc.get(), points.data(), types.data(), static_cast<int32_t>(points.size())));
    }
    int outside = 0;
    int brightAtEdge = 0;
    // The outermost pixels are left out because the neighbour test reads one pixel further in each
    // direction.
    for (int32_t y = 1; y < 47; ++y)
        for (int32_t x = 1; x < 47; ++x)
        {
            const uint8_t value = glow.At(x, y)[0];
            // Just 0 and the four greys may occur. A smoothed edge would mix two of them and give
            // some other value.
            EXPECT_TRUE(value % 63 == 0 && value <= 252) << int(value);
            EXPECT_EQ(glow.At(x, y)[1], value);
            // Counts stroke pixels that the filled letter does not cover, which shows that the
            // glow reaches past the letter.
            if (value != 0 && glyph.At(x, y)[0] == 0)
                ++outside;
            const bool nearGlyph = glyph.At(x - 1, y)[0] != 0 || glyph.At(x + 1, y)[0] != 0 ||
                                   glyph.At(x, y - 1)[0] != 0 || glyph.At(x, y + 1)[0] != 0;
            // The brightest stroke has to touch the letter from outside, so at least one pixel of
            // 252 lies right beside the ink.
            if (value == 252 && glyph.At(x, y)[0] == 0 && nearGlyph)
                ++brightAtEdge;
        }
    EXPECT_GT(outside, 0);
    EXPECT_GT(brightAtEdge, 0);
    // Canvas deselects its bitmap but not a font, so the fonts selected in the loop above are
    // taken out here, while the font still exists.
    SelectObject(glow.dc.get(), HFONT{});
    SelectObject(glyph.dc.get(), HFONT{});
}

TEST(Gdi, PolyDrawRefusesBrokenPointListsAndDrawsOpenLines)
{
    Canvas canvas(16, 16);
    UniquePen pen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    ScopedSelect<HPEN> selected(canvas.dc.get(), pen.get());
    const Point line[] = {{2, 8}, {13, 8}};
    const uint8_t lineTypes[] = {PT_MOVETO, PT_LINETO};
    ASSERT_TRUE(PolyDraw(canvas.dc.get(), line, lineTypes, 2));
    // Byte 2 is red. The line runs along row 8 from x = 2 to 13, so (7, 8) is on it and (7, 3) is
    // well clear.
    EXPECT_EQ(canvas.At(7, 8)[2], 255); // red
    EXPECT_EQ(canvas.At(7, 8)[0], 0);
    EXPECT_EQ(canvas.At(7, 3)[2], 0);

    // A Bézier segment takes three points, two controls and an end. Here one point follows the
    // move, so the list is refused.
    const uint8_t shortBezier[] = {PT_MOVETO, PT_BEZIERTO};
    // 0x08 is none of the point types. The points are those of the good line above, so the type
    // alone causes the refusal.
    const uint8_t unknown[] = {PT_MOVETO, 0x08};
    EXPECT_FALSE(PolyDraw(canvas.dc.get(), line, shortBezier, 2));
    EXPECT_FALSE(PolyDraw(canvas.dc.get(), line, unknown, 2));
    EXPECT_FALSE(PolyDraw(canvas.dc.get(), nullptr, nullptr, 2));
    // With a count of 0 the arrays are not needed, and drawing nothing counts as success.
    EXPECT_TRUE(PolyDraw(canvas.dc.get(), nullptr, nullptr, 0));

    // A closed figure that never leaves its point (glyph paths can end with
    // one) draws nothing, beside a figure that draws.
    const Point dot[] = {{2, 8}, {13, 8}, {5, 3}, {5, 3}};
    const uint8_t dotTypes[] = {PT_MOVETO, PT_LINETO, PT_MOVETO, PT_LINETO | PT_CLOSEFIGURE};
    // Green tells this drawing from the red line already there. The horizontal line, 4 pixels
    // thick at row 8, does not reach row 3, so green at (5, 3) could come from the single-point
    // figure alone.
    UniquePen wide(CreatePen(PS_SOLID, 4, RGB(0, 255, 0)));
    ScopedSelect<HPEN> selectedWide(canvas.dc.get(), wide.get());
    ASSERT_TRUE(PolyDraw(canvas.dc.get(), dot, dotTypes, 4));
    EXPECT_EQ(canvas.At(7, 8)[1], 255);
    EXPECT_EQ(canvas.At(5, 3)[1], 0);
}

TEST(Gdi, PrivateFontsComeFirstAndABrokenFileAddsNothing)
{
    // Taken before any private font is added, as the answer to return to once it is removed.
    const std::string system = GetFontFilePath(FontDC({u"DejaVu Sans Mono"}).dc.get());
    ASSERT_FALSE(system.empty());
    // mkdtemp overwrites the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string folder = (fs::temp_directory_path() / "gdifontXXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string copy = folder + "/PrivateMono.ttf";
    const std::string broken = folder + "/Broken.ttf";
    fs::copy_file(system, copy);
    {
        std::ifstream in(system, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Half a font keeps its start but lacks the data after it. The temporary stream closes at
        // the end of the statement, so the file is complete on disk before it is added.
        std::ofstream(broken, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::u16string copyPath = Utf8ToUtf16(copy);
    const std::u16string brokenPath = Utf8ToUtf16(broken);

    // The result is the number of fonts added. 0 covers the damaged file and the empty name alike,
    // and a file that added nothing cannot be removed either.
    EXPECT_EQ(AddFontResourceExW(brokenPath.c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExW(u"", FR_PRIVATE, nullptr), 0);
    EXPECT_FALSE(RemoveFontResourceExW(brokenPath.c_str(), FR_PRIVATE, nullptr));

    EXPECT_EQ(AddFontResourceExW(copyPath.c_str(), FR_PRIVATE, nullptr), 1);
    {
        // Both files carry the same family name, so the path shows which one won. The lower-case
        // request must still find it.
        const FontDC font({u"dejavu sans mono"});
        EXPECT_EQ(GetFontFilePath(font.dc.get()), copy);
        EXPECT_EQ(font.Face(), u"DejaVu Sans Mono");
        // Removing the file keeps fonts made from it working.
        EXPECT_TRUE(RemoveFontResourceExW(copyPath.c_str(), FR_PRIVATE, nullptr));
        // The right-hand font is made after the removal and so comes from the system file. The
        // copy has the same bytes, hence the same width.
        EXPECT_EQ(font.Extent(u"x").cx, FontDC({u"DejaVu Sans Mono"}).Extent(u"x").cx);
    }
    // Fonts made from now on resolve to the system file again.
    EXPECT_EQ(GetFontFilePath(FontDC({u"DejaVu Sans Mono"}).dc.get()), system);
    fs::remove_all(folder);
}

TEST(Gdi, ObjectsAreFreedAndStaleHandlesRefused)
{
    // Counts are compared with this snapshot, so objects still alive from elsewhere do not disturb
    // the test.
    const GdiCounters before = GetGdiCounters();
    {
        UniqueDC dc(CreateCompatibleDC(nullptr));
        HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        ASSERT_NE(font, nullptr);
        // SelectObject returns what was selected before. Null here shows that a new DC starts
        // without a font.
        EXPECT_EQ(SelectObject(dc.get(), font), nullptr);
        // Deleted while selected: it stays usable until the DC lets go of it.
        EXPECT_TRUE(DeleteObject(font));
        // The first call has already given up the handle, so a second delete fails even though the
        // font is still in use.
        EXPECT_FALSE(DeleteObject(font));
        SIZE size;
        EXPECT_TRUE(GetTextExtentPoint32W(dc.get(), u"a", 1, &size));
        // Two live objects: the DC and the font it still holds.
        EXPECT_EQ(GetGdiCounters().liveObjects, before.liveObjects + 2);
        EXPECT_EQ(SelectObject(dc.get(), HFONT{}), nullptr); // the deleted font is gone now
        EXPECT_EQ(GetGdiCounters().liveObjects, before.liveObjects + 1);
        EXPECT_FALSE(GetTextExtentPoint32W(dc.get(), u"a", 1, &size)); // no font selected
    }
    EXPECT_EQ(GetGdiCounters().liveObjects, before.liveObjects);
    // fontsCreated counts creations and does not fall when a font is freed, unlike liveObjects.
    EXPECT_EQ(GetGdiCounters().fontsCreated, before.fontsCreated + 1);
    // A DC deleted with objects selected frees them when they are deleted too.
    {
        // A plain handle, since the test deletes the DC itself and then goes on to use the stale
        // handle.
        HDC dc = CreateCompatibleDC(nullptr);
        UniquePen pen(CreatePen(PS_SOLID, 2, 0));
        SelectObject(dc, pen.get());
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_FALSE(DeleteDC(dc));
        // A call on a deleted DC reports an error value instead of reaching an object that is
        // gone.
        EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    }
    EXPECT_EQ(GetGdiCounters().liveObjects, before.liveObjects);
}

TEST(Gdi, DibSectionsAreThirtyTwoBitsAndDescribeThemselves)
{
    struct Case
    {
        int32_t width, height;
        uint16_t bits;
        bool made;
    };
    // Both signs of the height are accepted. The refused rows each change one thing: 24 bits, a
    // width of 0, or a width of 20000.
    const Case cases[] = {
        {800, -800, 32, true}, {3, 2, 32, true}, {3, 2, 24, false}, {0, 2, 32, false}, {20000, 2, 32, false},
    };
    for (const Case& c : cases)
    {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biBitCount = c.bits;
        void* bits = nullptr;
        UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        EXPECT_EQ(bitmap != nullptr, c.made) << c.width << " x " << c.height;
        if (!bitmap)
            continue;
        // With no buffer the call returns the size needed, which for a DIB section is the whole
        // DIBSECTION.
        EXPECT_EQ(GetObjectW(bitmap.get(), 0, nullptr), static_cast<int32_t>(sizeof(DIBSECTION)));
        DIBSECTION section;
        EXPECT_EQ(GetObjectW(bitmap.get(), sizeof(section), &section), static_cast<int32_t>(sizeof(section)));
        EXPECT_EQ(section.dsBm.bmBits, bits);
        EXPECT_EQ(section.dsBm.bmWidth, c.width);
        // The bitmap part gives the height without its sign, while biHeight in the header below
        // keeps it: -800 is reported as 800 and as -800. A row takes 4 bytes per pixel, so 800
        // pixels make 3200.
        EXPECT_EQ(section.dsBm.bmHeight, std::abs(c.height));
        EXPECT_EQ(section.dsBm.bmWidthBytes, c.width * 4);
        EXPECT_EQ(section.dsBmih.biHeight, c.height);
    }
}

TEST(Gdi, AWidthStretchesGlyphsSoThatTheAverageCharacterWidthIsThatWidth)
{
    // The face's own numbers: its OS/2 average width and the unscaled advances.
    const FontDC plain({u"Arial", 16});
    // FreeType opens the very file that GDI picked, so the expected widths come from the font
    // itself and not from the code under test.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, GetFontFilePath(plain.dc.get()).c_str(), 0, &face), 0);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    // The average is the divisor below, so zero must be ruled out first.
    ASSERT_GT(os2->xAvgCharWidth, 0);
    const double average = os2->xAvgCharWidth;
    struct Case
    {
        int32_t width;
    };
    for (const Case c : {Case{8}, Case{16}, Case{5}, Case{40}})
    {
        UniqueDC dc(CreateCompatibleDC(nullptr));
        UniqueFont font(CreateFontW(16, c.width, 0, 0, 1, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Arial"));
        ScopedSelect<HFONT> selected(dc.get(), font.get());
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32W(dc.get(), u"M", 1, &size));
        // Heights do not change.
        EXPECT_EQ(size.cy, plain.Extent(u"M").cy) << c.width;
        for (const char16_t ch : {u'M', u'x', u'i', u'0'})
        {
            FT_Fixed units = 0;
            // FT_LOAD_NO_SCALE gives the advance in font units. Times width over average it
            // becomes pixels: a glyph twice as wide as the average comes to 16 pixels at width 8.
            // One pixel of tolerance allows for rounding.
            ASSERT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_SCALE, &units), 0);
            ASSERT_TRUE(GetTextExtentPoint32W(dc.get(), &ch, 1, &size));
            EXPECT_NEAR(size.cx, static_cast<double>(units) * c.width / average, 1.0) << c.width << " " << int(ch);
        }
    }
    // The face goes first, because closing the library also destroys the faces opened from it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Width 0 keeps the face's proportions, and so does a negative width.
    UniqueDC dc(CreateCompatibleDC(nullptr));
    UniqueFont font(CreateFontW(16, -3, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Arial"));
    ScopedSelect<HFONT> selected(dc.get(), font.get());
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(dc.get(), u"Mxi0", 4, &size));
    EXPECT_EQ(size.cx, plain.Extent(u"Mxi0").cx);
}
