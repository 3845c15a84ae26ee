// Pixels and paths of the font layer: filling and blending into a DIB, path
// brackets, and PolyDraw, which strokes figures with the selected pen through
// FreeType's stroker and its unsmoothed rasteriser.
#include "platform/GdiInternal.h"

#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>

namespace platform
{

namespace
{

using Guard = std::lock_guard<std::mutex>;

// Device coordinates far beyond any bitmap only risk overflow in the rasteriser.
constexpr int32_t kMaxCoordinate = 1 << 20;

uint8_t Red(COLORREF color)
{
    return static_cast<uint8_t>(color & 0xFF);
}
uint8_t Green(COLORREF color)
{
    return static_cast<uint8_t>((color >> 8) & 0xFF);
}
uint8_t Blue(COLORREF color)
{
    return static_cast<uint8_t>((color >> 16) & 0xFF);
}

uint8_t Blend(uint8_t destination, uint8_t source, uint32_t coverage)
{
    return static_cast<uint8_t>((destination * (255u - coverage) + source * coverage + 127u) / 255u);
}

struct Segment
{
    uint8_t type; // PT_LINETO or PT_BEZIERTO
    Point points[3];
};

struct Figure
{
    Point start;
    bool closed = false;
    std::vector<Segment> segments;
};

uint8_t BaseType(uint8_t type)
{
    return static_cast<uint8_t>(type & ~PT_CLOSEFIGURE);
}

// Checks a PolyDraw point list as GDI does: every type known and Béziers in threes.
bool ValidPointTypes(const uint8_t* types, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t type = BaseType(types[i]);
        if (type == PT_BEZIERTO)
        {
            if (i + 2 >= count || BaseType(types[i + 1]) != PT_BEZIERTO || BaseType(types[i + 2]) != PT_BEZIERTO)
                return false;
            i += 2;
        }
        else if (type != PT_MOVETO && type != PT_LINETO)
            return false;
    }
    return true;
}

// Splits a valid point list into figures: one ends at a closing point or
// before a move; a figure that does not begin with a move begins at the
// current position (after a closed figure, at its start).
std::vector<Figure> SplitFigures(const Point* points, const uint8_t* types, int32_t count, Point& current)
{
    std::vector<Figure> figures;
    Figure figure;
    figure.start = current;
    const auto finish = [&](bool closed) {
        figure.closed = closed;
        if (!figure.segments.empty())
            figures.push_back(std::move(figure));
        figure = Figure();
        figure.start = current;
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t type = BaseType(types[i]);
        if (type == PT_MOVETO)
        {
            finish(false);
            current = points[i];
            figure.start = current;
            continue;
        }
        Segment segment{type, {points[i], points[i], points[i]}};
        int32_t last = i;
        if (type == PT_BEZIERTO)
        {
            segment.points[1] = points[i + 1];
            segment.points[2] = points[i + 2];
            last = i + 2;
        }
        figure.segments.push_back(segment);
        current = points[last];
        i = last;
        if ((types[last] & PT_CLOSEFIGURE) != 0)
        {
            current = figure.start;
            finish(true);
        }
    }
    finish(false);
    return figures;
}

// A device point as the stroker sees it: the pixel's centre, y up.
FT_Vector StrokerPoint(Point p)
{
    const FT_Pos x = std::clamp(p.x, -kMaxCoordinate, kMaxCoordinate);
    const FT_Pos y = std::clamp(p.y, -kMaxCoordinate, kMaxCoordinate);
    return {x * 64 + 32, -(y * 64 + 32)};
}

// A figure that never leaves its start point: FreeType's stroker ends such a
// closed subpath with borders it cannot count (a null read), so it is not
// stroked; it encloses nothing either.
bool IsPointFigure(const Figure& figure)
{
    for (const Segment& segment : figure.segments)
        for (const Point& p : segment.points)
            if (p.x != figure.start.x || p.y != figure.start.y)
                return false;
    return true;
}

// One stroker and one outline serve every stroke: strokes run under the
// layer's lock, and making them anew for each figure and pen cost as much as
// the stroking of a small glyph.
struct StrokeScratch
{
    FT_Stroker stroker = nullptr;
    FT_Outline outline{};
    FT_UInt pointCapacity = 0;
    FT_UInt contourCapacity = 0;
};

StrokeScratch* Scratch()
{
    static StrokeScratch scratch; // lives as long as the library
    FT_Library library = gdi::Library();
    if (scratch.stroker == nullptr && (library == nullptr || FT_Stroker_New(library, &scratch.stroker) != 0))
    {
        scratch.stroker = nullptr;
        return nullptr;
    }
    return &scratch;
}

// Room for a stroke's points and contours in the scratch outline.
bool Reserve(StrokeScratch& scratch, FT_UInt points, FT_UInt contours)
{
    if (points <= scratch.pointCapacity && contours <= scratch.contourCapacity)
        return true;
    FT_Library library = gdi::Library();
    if (scratch.pointCapacity != 0)
        FT_Outline_Done(library, &scratch.outline);
    scratch.outline = FT_Outline{};
    scratch.pointCapacity = 0;
    scratch.contourCapacity = 0;
    const FT_UInt pointRoom = std::max<FT_UInt>(points, 256);
    const FT_UInt contourRoom = std::max<FT_UInt>(contours, 16);
    if (FT_Outline_New(library, pointRoom, static_cast<FT_Int>(contourRoom), &scratch.outline) != 0)
    {
        scratch.outline = FT_Outline{};
        return false;
    }
    scratch.pointCapacity = pointRoom;
    scratch.contourCapacity = contourRoom;
    return true;
}

void StrokeFigure(GdiBitmap& bitmap, const Figure& figure, int32_t width, COLORREF color)
{
    if (IsPointFigure(figure))
        return;
    StrokeScratch* scratch = Scratch();
    if (scratch == nullptr)
        return;
    FT_Stroker stroker = scratch->stroker;
    // Setting the stroker also rewinds it.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(width) * 32, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                   0);
    FT_Vector start = StrokerPoint(figure.start);
    bool ok = FT_Stroker_BeginSubPath(stroker, &start, figure.closed ? 0 : 1) == 0;
    for (const Segment& segment : figure.segments)
    {
        if (!ok)
            break;
        FT_Vector p0 = StrokerPoint(segment.points[0]);
        if (segment.type == PT_LINETO)
            ok = FT_Stroker_LineTo(stroker, &p0) == 0;
        else
        {
            FT_Vector p1 = StrokerPoint(segment.points[1]);
            FT_Vector p2 = StrokerPoint(segment.points[2]);
            ok = FT_Stroker_CubicTo(stroker, &p0, &p1, &p2) == 0;
        }
    }
    FT_UInt pointCount = 0;
    FT_UInt contourCount = 0;
    // An outline holds at most 32767 points; a longer stroke is not drawn.
    if (ok && FT_Stroker_EndSubPath(stroker) == 0 && FT_Stroker_GetCounts(stroker, &pointCount, &contourCount) == 0 &&
        pointCount > 0 && pointCount <= 32767 && Reserve(*scratch, pointCount, contourCount))
    {
        FT_Outline& outline = scratch->outline;
        outline.n_points = 0;
        outline.n_contours = 0;
        FT_Stroker_Export(stroker, &outline);
        gdi::DrawOutline(bitmap, gdi::BitmapBounds(bitmap), outline, 0, 0, color, true);
    }
}

} // namespace

namespace gdi
{

Rect BitmapBounds(const GdiBitmap& bitmap)
{
    return {0, 0, bitmap.width, bitmap.height};
}

Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

void FillRect(GdiBitmap& bitmap, const Rect& clip, Rect area, COLORREF color)
{
    area = Intersect(clip, area);
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
        {
            uint8_t* pixel = bitmap.Pixel(x, y);
            pixel[0] = Blue(color);
            pixel[1] = Green(color);
            pixel[2] = Red(color);
            pixel[3] = 0;
        }
}

void DrawOutline(GdiBitmap& bitmap, const Rect& clip, FT_Outline& outline, int32_t originX, int32_t originY,
                 COLORREF color, bool mono)
{
    if (outline.n_points <= 0)
        return;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // The pixels the outline touches, in device pixels (y down), bounded by the clip.
    const int64_t left = std::max<int64_t>(clip.left, int64_t{originX} + (box.xMin >> 6));
    const int64_t right = std::min<int64_t>(clip.right, int64_t{originX} + ((box.xMax + 63) >> 6));
    const int64_t top = std::max<int64_t>(clip.top, int64_t{originY} - ((box.yMax + 63) >> 6));
    const int64_t bottom = std::min<int64_t>(clip.bottom, int64_t{originY} - (box.yMin >> 6));
    if (left >= right || top >= bottom)
        return;
    const auto width = static_cast<unsigned int>(right - left);
    const auto rows = static_cast<unsigned int>(bottom - top);
    FT_Bitmap target{};
    target.width = width;
    target.rows = rows;
    target.pitch = static_cast<int>(mono ? (width + 7) / 8 : width);
    target.pixel_mode = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
    target.num_grays = 256;
    // Under the layer's lock: one buffer serves every call.
    static std::vector<uint8_t> buffer;
    buffer.assign(static_cast<size_t>(target.pitch) * rows, 0);
    target.buffer = buffer.data();
    // The target's bottom-left corner is the outline's origin.
    const FT_Pos shiftX = -(left - originX) * 64;
    const FT_Pos shiftY = -(originY - bottom) * 64;
    FT_Outline_Translate(&outline, shiftX, shiftY);
    const FT_Error error = FT_Outline_Get_Bitmap(Library(), &outline, &target);
    FT_Outline_Translate(&outline, -shiftX, -shiftY);
    if (error != 0)
        return;
    const uint8_t red = Red(color);
    const uint8_t green = Green(color);
    const uint8_t blue = Blue(color);
    if (mono)
    {
        // Full coverage blends to the colour itself: set it, a byte of eight
        // pixels at a time, skipping empty bytes (the glow's strokes are mostly empty).
        for (unsigned int r = 0; r < rows; ++r)
        {
            const uint8_t* row = buffer.data() + static_cast<size_t>(r) * static_cast<size_t>(target.pitch);
            uint8_t* line = bitmap.Pixel(static_cast<int32_t>(left), static_cast<int32_t>(top + static_cast<int64_t>(r)));
            for (unsigned int byte = 0; byte < static_cast<unsigned int>(target.pitch); ++byte)
            {
                const uint32_t bits = row[byte];
                if (bits == 0)
                    continue;
                const unsigned int first = byte * 8;
                const unsigned int end = std::min(first + 8, width);
                for (unsigned int c = first; c < end; ++c)
                    if (((bits >> (7 - (c & 7))) & 1u) != 0)
                    {
                        uint8_t* pixel = line + static_cast<size_t>(c) * 4;
                        pixel[0] = blue;
                        pixel[1] = green;
                        pixel[2] = red;
                    }
            }
        }
        return;
    }
    for (unsigned int r = 0; r < rows; ++r)
    {
        const uint8_t* row = buffer.data() + static_cast<size_t>(r) * static_cast<size_t>(target.pitch);
        for (unsigned int c = 0; c < width; ++c)
        {
            const uint32_t coverage = row[c];
            if (coverage == 0)
                continue;
            uint8_t* pixel =
                bitmap.Pixel(static_cast<int32_t>(left + c), static_cast<int32_t>(top + static_cast<int64_t>(r)));
            pixel[0] = Blend(pixel[0], blue, coverage);
            pixel[1] = Blend(pixel[1], green, coverage);
            pixel[2] = Blend(pixel[2], red, coverage);
        }
    }
}

} // namespace gdi

bool BeginPath(HDC dc)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr)
        return false;
    checked->pathPoints.clear();
    checked->pathTypes.clear();
    checked->pathState = GdiDC::PathState::Open;
    return true;
}

bool EndPath(HDC dc)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr || checked->pathState != GdiDC::PathState::Open)
        return false;
    checked->pathState = GdiDC::PathState::Closed;
    return true;
}

int32_t GetPath(HDC dc, Point* points, uint8_t* types, int32_t count)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr || checked->pathState != GdiDC::PathState::Closed)
        return -1;
    const auto size = static_cast<int32_t>(checked->pathPoints.size());
    if (count == 0)
        return size;
    if (count < size || points == nullptr || types == nullptr)
        return -1;
    std::copy(checked->pathPoints.begin(), checked->pathPoints.end(), points);
    std::copy(checked->pathTypes.begin(), checked->pathTypes.end(), types);
    return size;
}

bool PolyDraw(HDC dc, const Point* points, const uint8_t* types, int32_t count)
{
    if (count < 0 || (count > 0 && (points == nullptr || types == nullptr)) || !ValidPointTypes(types, count))
        return false;
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr)
        return false;
    if (checked->pathState == GdiDC::PathState::Open)
    {
        if (count > 0 && BaseType(types[0]) != PT_MOVETO)
        {
            checked->pathPoints.push_back(checked->current);
            checked->pathTypes.push_back(PT_MOVETO);
        }
        checked->pathPoints.insert(checked->pathPoints.end(), points, points + count);
        checked->pathTypes.insert(checked->pathTypes.end(), types, types + count);
        if (count > 0)
            checked->current = points[count - 1];
        return true;
    }
    const std::vector<Figure> figures = SplitFigures(points, types, count, checked->current);
    const GdiPen* pen = checked->pen;
    if (checked->bitmap == nullptr || (pen != nullptr && pen->style != PS_SOLID))
        return true;
    const int32_t width = pen != nullptr ? pen->width : 1;
    const COLORREF color = pen != nullptr ? pen->color : RGB(0, 0, 0);
    for (const Figure& figure : figures)
        StrokeFigure(*checked->bitmap, figure, width, color);
    return true;
}

} // namespace platform
