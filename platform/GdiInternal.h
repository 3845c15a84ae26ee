#pragma once
// Inside the font layer: the objects behind the handles, the faces FreeType
// opened, the fonts realised at a pixel size, and the one lock. Every function
// here expects the caller to hold LayerLock().
#include "platform/Gdi.h"
#include "platform/GdiKernTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform
{

struct GdiObject
{
    virtual ~GdiObject() = default;
    int32_t selections = 0;     // DCs that hold it
    bool deletePending = false; // DeleteObject came while a DC held it
};

namespace gdi
{

// One face of a font file, open in FreeType.
struct FaceEntry
{
    FaceEntry() = default;
    ~FaceEntry();
    FaceEntry(const FaceEntry&) = delete;
    FaceEntry& operator=(const FaceEntry&) = delete;

    FT_Face face = nullptr;
    std::string path;
    int32_t index = 0;
    std::u16string family;                // the name GetTextFaceW gives
    std::vector<std::u16string> families; // every family name the file holds, ASCII letters folded
    bool bold = false;                    // weight class 600 or more
    bool italic = false;                  // italic or oblique
    // Filled on first use: the 'kern' pairs, and glyph -> characters (BMP) sorted by glyph.
    bool kernLoaded = false;
    std::vector<KernGlyphPair> kern;
    bool reverseLoaded = false;
    std::vector<std::pair<uint32_t, uint16_t>> glyphChars;
};

// A face as one font uses it: its own size object, and the styles made up for it.
struct FaceSlot
{
    std::shared_ptr<FaceEntry> entry;
    FT_Size size = nullptr;
    bool embolden = false;
    bool slant = false;
};

struct GlyphMetrics
{
    uint8_t slot = 0;
    uint32_t glyph = 0;
    int32_t advance = 0; // whole pixels
    int32_t a = 0;       // left bearing of the black box
    int32_t b = 0;       // width of the black box; 0 for a glyph without outline
};

// A font at one pixel size: its faces in the order characters are looked for.
struct RealizedFont
{
    RealizedFont() = default;
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    std::vector<FaceSlot> slots; // [0] gives the metrics and the kerning
    int32_t ppem = 0;
    // The horizontal size in 1/64 pixels: ppem * 64 but for fonts made with a
    // width, whose glyphs are stretched to it.
    int64_t xPixelsPerEm64 = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t underlinePosition = 0; // pixels below the baseline to the line's top
    int32_t underlineThickness = 1;
    int32_t strikeoutPosition = 0; // pixels above the baseline to the line's top
    int32_t strikeoutThickness = 1;
    std::unordered_map<uint32_t, GlyphMetrics> metrics;
    bool kerningLoaded = false;
    std::vector<KERNINGPAIR> kerning;
};

std::mutex& LayerLock();
FT_Library Library(); // null when FreeType cannot start

struct FontRequest
{
    std::u16string face; // at most LF_FACESIZE - 1 units
    int32_t height = 0;
    int32_t width = 0; // the average character width asked for; 0 keeps the face's proportions
    bool bold = false;
    bool italic = false;
    bool shiftJis = false;
};
std::shared_ptr<RealizedFont> RealizeFont(const FontRequest& request);

// The metrics of a character (a code point; unknown ones give the missing glyph).
const GlyphMetrics& GetGlyphMetrics(RealizedFont& font, uint32_t codePoint);
// Loads the glyph into its face's slot, hinted and with the made-up styles; null on failure.
FT_GlyphSlot LoadGlyph(RealizedFont& font, const GlyphMetrics& metrics);
const std::vector<KERNINGPAIR>& GetKerning(RealizedFont& font);

int32_t AddPrivateFont(const std::string& path);
bool RemovePrivateFont(const std::string& path);

// Handles: every live DC and object is registered so that a stale or foreign
// handle is refused instead of followed.
void Register(const void* handle);
void Unregister(const void* handle);
bool IsLive(const void* handle);
void CountFontCreated();

// Text of a call split into code points (surrogate pairs joined), each with the
// index of its first UTF-16 unit.
struct CodePoint
{
    uint32_t value;
    uint32_t unit;
};
std::vector<CodePoint> DecodeText(const char16_t* text, uint32_t count);

int32_t RoundHalfAway(int64_t numerator, int64_t denominator);

} // namespace gdi

struct GdiFont : GdiObject
{
    std::shared_ptr<gdi::RealizedFont> realized;
    bool underline = false;
    bool strikeOut = false;
    bool mono = false; // draft and non-antialiased qualities
};

struct GdiBitmap : GdiObject
{
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    BITMAPINFOHEADER header;
    std::vector<uint8_t> pixels; // 4 bytes a pixel: blue, green, red, unused

    uint8_t* Pixel(int32_t x, int32_t y)
    {
        const int32_t row = topDown ? y : height - 1 - y;
        return pixels.data() + (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

struct GdiPen : GdiObject
{
    int32_t style = PS_SOLID;
    int32_t width = 1;
    COLORREF color = 0;
};

struct GdiBrush : GdiObject
{
    COLORREF color = 0;
};

struct GdiDC
{
    enum class PathState
    {
        None,
        Open,
        Closed
    };

    int32_t mapMode = MM_TEXT;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int32_t bkMode = OPAQUE;
    uint32_t textAlign = TA_LEFT | TA_TOP;
    GdiFont* font = nullptr;
    GdiBitmap* bitmap = nullptr;
    GdiPen* pen = nullptr;
    GdiBrush* brush = nullptr;
    Point current;
    PathState pathState = PathState::None;
    std::vector<Point> pathPoints;
    std::vector<uint8_t> pathTypes;
};

namespace gdi
{

// A live DC or null.
GdiDC* CheckedDC(HDC dc);

// Drawing into a DIB within a clip rectangle (already inside the bitmap).
void FillRect(GdiBitmap& bitmap, const Rect& clip, Rect area, COLORREF color);
// Renders an outline (26.6, y up) whose origin sits at device pixel
// (originX, originY) and blends the colour by its coverage (grey) or sets it
// where it covers a pixel centre (mono).
void DrawOutline(GdiBitmap& bitmap, const Rect& clip, FT_Outline& outline, int32_t originX, int32_t originY,
                 COLORREF color, bool mono);
Rect BitmapBounds(const GdiBitmap& bitmap);
Rect Intersect(const Rect& a, const Rect& b);

} // namespace gdi

} // namespace platform
