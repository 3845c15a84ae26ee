#pragma once
// The GDI-shaped font layer: memory device contexts, fonts chosen by face name,
// text extents, ABC widths and kerning pairs, text drawn into 32-bit DIB
// sections, glyph outlines recorded as paths and stroked with pens. The calls
// keep the Win32 names, argument orders and result conventions the font code
// was written against; FreeType renders and measures, fontconfig finds faces.
//
// Rules the layer keeps (what the font code relies on):
// - One logical inch is 96 pixels; MulDiv rounds half away from zero.
// - A negative font height is the em height in pixels, a positive one the cell
//   height (ascent + descent); 0 asks for 16 pixels (12 points).
// - A weight of 600 or more takes the family's bold face, else the regular face
//   is emboldened; italic likewise (the italic or oblique face, else a slant).
// - Face names resolve in this order: private fonts added with
//   AddFontResourceExW (by the family names the files hold), a fixed table of
//   open stand-ins (Arial, Times New Roman, Courier New, Trebuchet MS), then
//   fontconfig, whose own default sans answers every name it does not know.
//   SHIFTJIS_CHARSET takes Droid Sans Fallback when the named face has neither
//   kana nor kanji. A character the chosen face lacks comes from the next face
//   that has it (Droid Sans Fallback, or the named face behind it).
// - Glyphs are hinted; advances are whole pixels; ascent and descent come from
//   the OS/2 table's usWinAscent and usWinDescent. Underline and strike-out are
//   drawn, never measured.
// - Kerning pairs come from the format-0 'kern' table only.
//
// Every object is an owned handle: DeleteObject frees fonts, bitmaps, pens and
// brushes, DeleteDC frees a DC. An object deleted while a DC still holds it is
// freed when the DC lets go of it. One lock guards FreeType, fontconfig and all
// objects, so two threads may use the layer at once (each with its own DCs).
#include "platform/WindowMessages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

struct GdiDC;
struct GdiFont;
struct GdiBitmap;
struct GdiPen;
struct GdiBrush;
using HDC = GdiDC*;
using HFONT = GdiFont*;
using HBITMAP = GdiBitmap*;
using HPEN = GdiPen*;
using HBRUSH = GdiBrush*;

// 0x00BBGGRR, as RGB() builds it.
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// GetDeviceCaps
constexpr int32_t LOGPIXELSX = 88;
constexpr int32_t LOGPIXELSY = 90;

// Map modes: only MM_TEXT (one unit = one pixel, y down) is supported.
constexpr int32_t MM_TEXT = 1;

// Font creation
constexpr int32_t LF_FACESIZE = 32;
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_SEMIBOLD = 600;
constexpr int32_t FW_BOLD = 700;
constexpr uint32_t ANSI_CHARSET = 0;
constexpr uint32_t DEFAULT_CHARSET = 1;
constexpr uint32_t SHIFTJIS_CHARSET = 128;
constexpr uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr uint32_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint32_t DEFAULT_QUALITY = 0;
constexpr uint32_t DRAFT_QUALITY = 1;
constexpr uint32_t PROOF_QUALITY = 2;
constexpr uint32_t NONANTIALIASED_QUALITY = 3;
constexpr uint32_t ANTIALIASED_QUALITY = 4;
constexpr uint32_t CLEARTYPE_QUALITY = 5;
constexpr uint32_t DEFAULT_PITCH = 0;
constexpr uint32_t FIXED_PITCH = 1;
constexpr uint32_t VARIABLE_PITCH = 2;

// Text alignment (SetTextAlign); TA_UPDATECP is not supported.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_NOUPDATECP = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

// Background modes
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

// ExtTextOutW options
constexpr uint32_t ETO_OPAQUE = 0x0002;
constexpr uint32_t ETO_CLIPPED = 0x0004;

// Path point types
constexpr uint8_t PT_CLOSEFIGURE = 0x01;
constexpr uint8_t PT_LINETO = 0x02;
constexpr uint8_t PT_BEZIERTO = 0x04;
constexpr uint8_t PT_MOVETO = 0x06;

// Pens: only solid pens draw.
constexpr int32_t PS_SOLID = 0;
constexpr int32_t PS_NULL = 5;

// Bitmaps
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t DIB_RGB_COLORS = 0;

// AddFontResourceExW: fonts are always private to the process.
constexpr uint32_t FR_PRIVATE = 0x10;

struct SIZE
{
    int32_t cx = 0;
    int32_t cy = 0;
};

// A + B + C is the advance; B is the width of the glyph's black box.
struct ABC
{
    int32_t abcA = 0;
    uint32_t abcB = 0;
    int32_t abcC = 0;
};

struct KERNINGPAIR
{
    uint16_t wFirst = 0;
    uint16_t wSecond = 0;
    int32_t iKernAmount = 0;
};

struct BITMAPINFOHEADER
{
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // negative: rows run top-down
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

struct RGBQUAD
{
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP
{
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0; // always positive
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 0;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct DIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    uint32_t dsBitfields[3] = {};
    void* dshSection = nullptr;
    uint32_t dsOffset = 0;
};

// number x numerator / denominator in 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result leaves the 32-bit range.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// Device contexts. A new DC holds no font (text calls fail until one is
// selected), no bitmap (drawing draws nothing), a black 1-pixel pen and a
// white brush; text colour black, background white, OPAQUE, TA_LEFT | TA_TOP.
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC dc);
int32_t SetMapMode(HDC dc, int32_t mode); // the previous mode; 0 for a mode other than MM_TEXT
int32_t GetDeviceCaps(HDC dc, int32_t index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int32_t SetBkMode(HDC dc, int32_t mode);
uint32_t SetTextAlign(HDC dc, uint32_t align);

// Objects. A width above 0 stretches the glyphs horizontally so that the
// face's average character width (its OS/2 table's) is that many pixels;
// escapement, orientation and the precisions are accepted and not used. Null
// when no face at all can be found.
HFONT CreateFontW(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                  uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet, uint32_t outPrecision,
                  uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily, const char16_t* faceName);
HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// 32 bits per pixel, BI_RGB only; the pixels start cleared. Null for any other
// format or a size above 16384 on a side.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, uint32_t usage, void** bits, void* section, uint32_t offset);

// Selecting gives back the object the DC held before; null stands for the DC's
// initial object (no font, no bitmap, the black pen, the white brush), and
// selecting null puts the initial object back.
HFONT SelectObject(HDC dc, HFONT font);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
bool DeleteObject(HFONT font);
bool DeleteObject(HBITMAP bitmap);
bool DeleteObject(HPEN pen);
bool DeleteObject(HBRUSH brush);
// A DIB section as a DIBSECTION (size >= sizeof(DIBSECTION)) or a BITMAP;
// with a null buffer the size a DIBSECTION needs. 0 on failure.
int32_t GetObjectW(HBITMAP bitmap, int32_t size, void* buffer);

// Text of the selected font. Surrogate pairs are one character; a lone
// surrogate measures and draws as the face's missing-glyph box.
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, SIZE* size);
bool GetCharABCWidthsW(HDC dc, uint32_t first, uint32_t last, ABC* widths);
// With a null buffer the number of pairs; else up to count pairs copied.
uint32_t GetKerningPairsW(HDC dc, uint32_t count, KERNINGPAIR* pairs);
// The family name of the face the selected font resolved to; the number of
// units written including the terminator (with a null buffer: needed).
int32_t GetTextFaceW(HDC dc, int32_t count, char16_t* name);
bool ExtTextOutW(HDC dc, int32_t x, int32_t y, uint32_t options, const Rect* rect, const char16_t* text,
                 uint32_t count, const int32_t* dx);

// Paths: between BeginPath and EndPath, ExtTextOutW and PolyDraw record
// outlines instead of drawing. GetPath gives the closed path's points in
// device pixels (conics as cubic Béziers); with count 0 the number of points,
// -1 when the buffers are too small or there is no closed path.
bool BeginPath(HDC dc);
bool EndPath(HDC dc);
int32_t GetPath(HDC dc, Point* points, uint8_t* types, int32_t count);
// Strokes the figures with the selected pen (solid, round joins and caps,
// unsmoothed). The brush is not used.
bool PolyDraw(HDC dc, const Point* points, const uint8_t* types, int32_t count);

// Private fonts of this process, by game path. Adding gives the number of
// scalable faces the file holds (0 when FreeType refuses it); adding the same
// file again counts once more, and it stays until removed as often.
int32_t AddFontResourceExW(const char16_t* path, uint32_t flags, void* reserved);
bool RemoveFontResourceExW(const char16_t* path, uint32_t flags, void* reserved);

// Not Win32: the file of the face the selected font resolved to (empty when
// none), and counters that show that objects are freed and how often fonts are
// made.
std::string GetFontFilePath(HDC dc);
struct GdiCounters
{
    int64_t liveObjects = 0;  // DCs and objects not yet freed
    int64_t fontsCreated = 0; // CreateFontW calls that gave a font
};
GdiCounters GetGdiCounters();

// Owned handles for callers that free on every path.
struct GdiDeleter
{
    void operator()(HDC dc) const { DeleteDC(dc); }
    void operator()(HFONT font) const { DeleteObject(font); }
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
    void operator()(HPEN pen) const { DeleteObject(pen); }
    void operator()(HBRUSH brush) const { DeleteObject(brush); }
};
using UniqueDC = std::unique_ptr<GdiDC, GdiDeleter>;
using UniqueFont = std::unique_ptr<GdiFont, GdiDeleter>;
using UniqueBitmap = std::unique_ptr<GdiBitmap, GdiDeleter>;
using UniquePen = std::unique_ptr<GdiPen, GdiDeleter>;
using UniqueBrush = std::unique_ptr<GdiBrush, GdiDeleter>;

// Selects an object for a scope and puts the previous one back at its end.
template <class H> class ScopedSelect
{
public:
    ScopedSelect(HDC dc, H object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~ScopedSelect() { SelectObject(m_dc, m_previous); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC m_dc;
    H m_previous;
};

} // namespace platform
