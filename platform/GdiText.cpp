// Text with the selected font: extents, ABC widths, kerning pairs, and
// ExtTextOutW, which draws into the selected DIB or, inside a path bracket,
// records the glyph outlines.
#include "platform/GdiInternal.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{

using Guard = std::lock_guard<std::mutex>;

// The selected font of a live DC, or null.
gdi::RealizedFont* SelectedFont(HDC dc)
{
    // Callers already hold the layer's lock when they come here, and the returned pointer stays
    // owned by the font object, so it is used only under that lock.
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr || checked->font == nullptr)
        return nullptr;
    return checked->font->realized.get();
}

// Glyph outlines become path figures in device pixels: (originX, baseline) is
// the glyph origin, and the outline's y grows upward.
struct PathRecorder
{
    GdiDC* dc;
    double originX;
    double baseline;
    // Index, not pointer, of the figure's PT_MOVETO entry, because the path vectors may reallocate
    // as they grow.
    size_t figureStart = 0;
    bool open = false;
    double lastX = 0.0; // the last point before rounding, where a conic starts
    double lastY = 0.0;

    // Points and types grow in step here. Only the stored point is rounded; lastX and lastY keep
    // the fraction so that rounding errors don't build up along a curve.
    void Add(double px, double py, uint8_t type)
    {
        lastX = px;
        lastY = py;
        dc->pathPoints.push_back({static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py))});
        dc->pathTypes.push_back(type);
    }
    // FreeType gives 1/64 pixel units: with originX 10 and baseline 20, v (96, 96) becomes (11.5,
    // 18.5) and is stored as (12, 19).
    void Add(const FT_Vector* v, uint8_t type) { Add(originX + v->x / 64.0, baseline - v->y / 64.0, type); }
    // Ends the figure: the closing segment back to the start is implied by
    // PT_CLOSEFIGURE, so a last line that only returns there is dropped.
    void Close()
    {
        if (!open)
            return;
        open = false;
        auto& points = dc->pathPoints;
        auto& types = dc->pathTypes;
        // The comparison uses rounded points. For a move to (0,0) and lines to (8,0), (8,8) and
        // (0,0), the last entry goes and (8,8) takes the closing flag. A Bézier end point has to
        // stay, since its type comes in threes.
        if (points.size() - figureStart >= 3 && types.back() == PT_LINETO && points.back().x == points[figureStart].x &&
            points.back().y == points[figureStart].y)
        {
            points.pop_back();
            types.pop_back();
        }
        // Only a lone move is left with fewer than two points; it is erased back to figureStart,
        // which keeps the figures recorded before it.
        if (points.size() - figureStart < 2)
        {
            points.resize(figureStart);
            types.resize(figureStart);
            return;
        }
        types.back() |= PT_CLOSEFIGURE;
    }

    static int MoveTo(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<PathRecorder*>(user);
        // FreeType reports no end of contour, so the next move ends the previous figure. On the
        // first move open is still false and Close does nothing.
        self->Close();
        self->figureStart = self->dc->pathPoints.size();
        self->open = true;
        self->Add(to, PT_MOVETO);
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<PathRecorder*>(user);
        self->Add(to, PT_LINETO);
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* self = static_cast<PathRecorder*>(user);
        self->Add(c1, PT_BEZIERTO);
        self->Add(c2, PT_BEZIERTO);
        self->Add(to, PT_BEZIERTO);
        return 0;
    }
    // A quadratic arc is the cubic with control points two thirds of the way to its control point.
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* self = static_cast<PathRecorder*>(user);
        // Read the start before the first Add, which overwrites lastX and lastY. From (0,0) with
        // control (3,3) to (6,0), the cubic's controls are (2,2) and (4,2).
        const double fx = self->lastX;
        const double fy = self->lastY;
        const double cx = self->originX + control->x / 64.0;
        const double cy = self->baseline - control->y / 64.0;
        const double tx = self->originX + to->x / 64.0;
        const double ty = self->baseline - to->y / 64.0;
        self->Add(fx + (cx - fx) * 2.0 / 3.0, fy + (cy - fy) * 2.0 / 3.0, PT_BEZIERTO);
        self->Add(tx + (cx - tx) * 2.0 / 3.0, ty + (cy - ty) * 2.0 / 3.0, PT_BEZIERTO);
        self->Add(tx, ty, PT_BEZIERTO);
        return 0;
    }
};

void RecordOutline(GdiDC& dc, FT_Outline& outline, int32_t originX, int32_t baseline)
{
    // The two zeros are shift and delta: coordinates reach the callbacks unscaled.
    static const FT_Outline_Funcs funcs = {PathRecorder::MoveTo, PathRecorder::LineTo, PathRecorder::ConicTo,
                                           PathRecorder::CubicTo, 0, 0};
    PathRecorder recorder{&dc, static_cast<double>(originX), static_cast<double>(baseline)};
    FT_Outline_Decompose(&outline, &funcs, &recorder);
    // No further move follows the last contour, so it is closed here.
    recorder.Close();
}

} // namespace

bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, SIZE* size)
{
    if (size == nullptr || count < 0 || (text == nullptr && count > 0))
        return false;
    const Guard guard(gdi::LayerLock());
    gdi::RealizedFont* font = SelectedFont(dc);
    if (font == nullptr)
        return false;
    // Summed in 64 bits and capped at INT32_MAX, so a very long text cannot wrap to a negative
    // extent.
    int64_t width = 0;
    for (const gdi::CodePoint& point : gdi::DecodeText(text, static_cast<uint32_t>(count)))
        width += gdi::GetGlyphMetrics(*font, point.value).advance;
    size->cx = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    size->cy = font->ascent + font->descent;
    return true;
}

bool GetCharABCWidthsW(HDC dc, uint32_t first, uint32_t last, ABC* widths)
{
    if (widths == nullptr || last < first)
        return false;
    const Guard guard(gdi::LayerLock());
    gdi::RealizedFont* font = SelectedFont(dc);
    if (font == nullptr)
        return false;
    // The end is tested after the body because c <= last could never fail when last is the largest
    // uint32_t. The caller's array needs last - first + 1 entries.
    for (uint32_t c = first;; ++c)
    {
        const gdi::GlyphMetrics& metrics = gdi::GetGlyphMetrics(*font, c);
        ABC& abc = widths[c - first];
        abc.abcA = metrics.a;
        abc.abcB = static_cast<uint32_t>(metrics.b);
        // C is what remains of the advance, so A + B + C equals it: advance 8, a 1 and b 9 give
        // -2, a glyph that overhangs its cell.
        abc.abcC = metrics.advance - metrics.a - metrics.b;
        if (c == last)
            break;
    }
    return true;
}

uint32_t GetKerningPairsW(HDC dc, uint32_t count, KERNINGPAIR* pairs)
{
    const Guard guard(gdi::LayerLock());
    gdi::RealizedFont* font = SelectedFont(dc);
    if (font == nullptr)
        return 0;
    const std::vector<KERNINGPAIR>& kerning = gdi::GetKerning(*font);
    // A null array asks for the number of pairs, whatever count says; otherwise at most count
    // pairs are copied.
    if (pairs == nullptr)
        return static_cast<uint32_t>(kerning.size());
    const size_t copied = std::min<size_t>(count, kerning.size());
    std::copy_n(kerning.begin(), copied, pairs);
    return static_cast<uint32_t>(copied);
}

bool ExtTextOutW(HDC dc, int32_t x, int32_t y, uint32_t options, const Rect* rect, const char16_t* text,
                 uint32_t count, const int32_t* dx)
{
    if (text == nullptr && count > 0)
        return false;
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    gdi::RealizedFont* font = SelectedFont(dc);
    // This also covers a null checked, since SelectedFont does the same lookup under the same
    // lock.
    if (font == nullptr)
        return false;

    const std::vector<gdi::CodePoint> points = gdi::DecodeText(text, count);
    // Advances are worked out before anything is drawn, because right and centre alignment need
    // the total width.
    std::vector<int32_t> advances(points.size());
    int64_t width = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (dx != nullptr)
        {
            // The spacing array has one entry per UTF-16 unit.
            const uint32_t end = i + 1 < points.size() ? points[i + 1].unit : count;
            // A surrogate pair takes the sum of its two entries: for units A, pair, B and dx {5,
            // 6, 0, 7} the advances are 5, 6 and 7.
            for (uint32_t unit = points[i].unit; unit < end; ++unit)
                advances[i] += dx[unit];
        }
        else
            advances[i] = gdi::GetGlyphMetrics(*font, points[i].value).advance;
        width += advances[i];
    }
    const int32_t cellHeight = font->ascent + font->descent;
    // TA_CENTER and TA_BASELINE serve as masks for their fields. They contain the bits of TA_RIGHT
    // and TA_BOTTOM, so the results are compared for equality, not tested bit by bit.
    const uint32_t horizontal = checked->textAlign & TA_CENTER;
    const uint32_t vertical = checked->textAlign & TA_BASELINE;
    int64_t left = x;
    if (horizontal == TA_RIGHT)
        left = x - width;
    else if (horizontal == TA_CENTER)
        left = x - width / 2;
    // With ascent 12, descent 4 and y 100, TA_BOTTOM gives top 84 and baseline 96, TA_BASELINE
    // gives 88 and 100, and otherwise they are 100 and 112.
    int32_t top = y;
    if (vertical == TA_BOTTOM)
        top = y - cellHeight;
    else if (vertical == TA_BASELINE)
        top = y - font->ascent;
    const int32_t baseline = top + font->ascent;

    // An open path takes only outlines: rectangle, background, underline and strikeout are left
    // out, and no bitmap is needed.
    if (checked->pathState == GdiDC::PathState::Open)
    {
        int64_t pen = left;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const gdi::GlyphMetrics& metrics = gdi::GetGlyphMetrics(*font, points[i].value);
            if (FT_GlyphSlot glyph = gdi::LoadGlyph(*font, metrics))
                RecordOutline(*checked, glyph->outline, static_cast<int32_t>(pen), baseline);
            pen += advances[i];
        }
        return true;
    }
    if (checked->bitmap == nullptr)
        return true;

    GdiBitmap& bitmap = *checked->bitmap;
    Rect clip = gdi::BitmapBounds(bitmap);
    if (rect != nullptr && (options & ETO_CLIPPED) != 0)
        clip = gdi::Intersect(clip, *rect);
    // The order of painting matters from here on: rectangle, text background, glyphs, then lines,
    // each covering what came before.
    if (rect != nullptr && (options & ETO_OPAQUE) != 0)
        gdi::FillRect(bitmap, gdi::BitmapBounds(bitmap), *rect, checked->bkColor);
    const auto clampX = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The background spans the advances and the cell height, not the glyphs' ink. If negative
    // spacing makes the width negative, Intersect leaves an empty area.
    if (checked->bkMode == OPAQUE)
        gdi::FillRect(bitmap, clip, {clampX(left), top, clampX(left + width), top + cellHeight}, checked->bkColor);

    const GdiFont& selected = *checked->font;
    int64_t pen = left;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const gdi::GlyphMetrics& metrics = gdi::GetGlyphMetrics(*font, points[i].value);
        // Glyphs without a black box, such as spaces, are not loaded, but the pen still moves past
        // them.
        if (metrics.b > 0)
            if (FT_GlyphSlot glyph = gdi::LoadGlyph(*font, metrics))
                gdi::DrawOutline(bitmap, clip, glyph->outline, clampX(pen), baseline, checked->textColor,
                                 selected.mono);
        pen += advances[i];
    }
    // underlinePosition counts down from the baseline and strikeoutPosition counts up: with
    // baseline 50, positions 2 and 5 start the lines at rows 52 and 45. Both run the full text
    // width, spaces included.
    if (selected.underline)
        gdi::FillRect(bitmap, clip,
                      {clampX(left), baseline + font->underlinePosition, clampX(left + width),
                       baseline + font->underlinePosition + font->underlineThickness},
                      checked->textColor);
    if (selected.strikeOut)
        gdi::FillRect(bitmap, clip,
                      {clampX(left), baseline - font->strikeoutPosition, clampX(left + width),
                       baseline - font->strikeoutPosition + font->strikeoutThickness},
                      checked->textColor);
    return true;
}

} // namespace platform
