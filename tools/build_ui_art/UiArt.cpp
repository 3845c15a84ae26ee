// The recipes and the writing of the interface's pictures. Everything is
// integer arithmetic over fixed tables, so the bytes never depend on the
// machine, the clock or the optimiser.
#include "tools/build_ui_art/UiArt.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "platform/D3D9Types.h"
#include "platform/FileSystem.h"
#include "platform/ImageWriters.h"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string_view>
#include <thread>

namespace UiArt
{
namespace
{
struct Rgb
{
    int r, g, b;
};

Rgb FromColour(uint32_t colour)
{
    return {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>(colour & 0xFF)};
}

int Clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

// The colour scaled by percent (100 keeps it), each channel clamped.
Rgb Scale(Rgb c, int percent)
{
    return {Clamp255(c.r * percent / 100), Clamp255(c.g * percent / 100), Clamp255(c.b * percent / 100)};
}

// The colour moved towards another by percent.
Rgb Mix(Rgb a, Rgb b, int percent)
{
    return {a.r + (b.r - a.r) * percent / 100, a.g + (b.g - a.g) * percent / 100, a.b + (b.b - a.b) * percent / 100};
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// B, G, R, A rows from the top, as the writers take them.
class Canvas
{
public:
    Canvas(int width, int height) : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width * 4; }

    void Put(int x, int y, Rgb c, int alpha = 255)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
        p[0] = static_cast<uint8_t>(Clamp255(c.b));
        p[1] = static_cast<uint8_t>(Clamp255(c.g));
        p[2] = static_cast<uint8_t>(Clamp255(c.r));
        p[3] = static_cast<uint8_t>(Clamp255(alpha));
    }

    Rgb At(int x, int y) const
    {
        const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
        return {p[2], p[1], p[0]};
    }

    void Scale(int percent)
    {
        for (size_t i = 0; i < m_pixels.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                m_pixels[i + k] = static_cast<uint8_t>(Clamp255(m_pixels[i + k] * percent / 100));
    }

    // Each pixel's grey (its channels' mean) at the percent.
    void Grey(int percent)
    {
        for (size_t i = 0; i < m_pixels.size(); i += 4)
        {
            const int grey = (m_pixels[i] + m_pixels[i + 1] + m_pixels[i + 2]) / 3 * percent / 100;
            for (size_t k = 0; k < 3; ++k)
                m_pixels[i + k] = static_cast<uint8_t>(Clamp255(grey));
        }
    }

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

// Top 120 % of the colour down to 80 %: the mean stays the colour itself.
void Gradient(Canvas& canvas, Rgb base, int top = 120, int bottom = 80)
{
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y)
    {
        const int percent = h > 1 ? top + (bottom - top) * y / (h - 1) : (top + bottom) / 2;
        const Rgb c = UiArt::Scale(base, percent);
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Put(x, y, c);
    }
}

// Light from the top left: a raised edge is lit there and shaded at the bottom
// right; a sunken edge the other way round.
void Bevel(Canvas& canvas, int thickness, bool raised)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int fromTopLeft = std::min(x, y);
            const int fromBottomRight = std::min(w - 1 - x, h - 1 - y);
            if (fromTopLeft >= thickness && fromBottomRight >= thickness)
                continue;
            const bool lit = (fromTopLeft < fromBottomRight) == raised;
            canvas.Put(x, y, Mix(canvas.At(x, y), lit ? kWhite : kBlack, 40));
        }
}

void DrawPanel(Canvas& canvas, Rgb base)
{
    Gradient(canvas, base);
    Bevel(canvas, 2, true);
}

void DrawButton(Canvas& canvas, Rgb base, bool raised)
{
    Gradient(canvas, base, raised ? 125 : 85, raised ? 85 : 115);
    Bevel(canvas, 2, raised);
}

// Twice the squared distance of the pixel's centre from the picture's centre,
// in quarter pixels, so that even and odd sizes stay symmetric.
int64_t Distance2(int x, int y, int w, int h)
{
    const int64_t dx = 2 * x + 1 - w;
    const int64_t dy = 2 * y + 1 - h;
    return dx * dx + dy * dy;
}

// Cosines and sines of 32 directions around the circle, scaled by 1024.
constexpr int kDirections = 32;
constexpr int kCos32[kDirections] = {1024, 1004, 946, 851, 724, 569, 392, 200, 0, -200, -392, -569, -724, -851, -946, -1004,
                                     -1024, -1004, -946, -851, -724, -569, -392, -200, 0, 200, 392, 569, 724, 851, 946, 1004};

int Sin32(int i)
{
    return kCos32[(i + kDirections - kDirections / 4) % kDirections];
}

// The direction of the table closest to the pixel's offset from the centre.
int Direction(int64_t dx, int64_t dy)
{
    int best = 0;
    int64_t bestDot = INT64_MIN;
    for (int i = 0; i < kDirections; ++i)
    {
        const int64_t dot = dx * kCos32[i] + dy * Sin32(i);
        if (dot > bestDot)
        {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

// Eight teeth, each two directions of 32 wide, around a disc with a hole.
void DrawGear(Canvas& canvas, Rgb base)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int64_t outer = std::min(w, h) - 1; // diameter in half pixels' units below
    const int64_t outer2 = outer * outer;
    const int64_t body2 = outer * 78 / 100 * (outer * 78 / 100);
    const int64_t hub2 = outer * 30 / 100 * (outer * 30 / 100);
    const int64_t rim2 = outer * 66 / 100 * (outer * 66 / 100);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int64_t d2 = Distance2(x, y, w, h);
            if (d2 > outer2 || d2 < hub2)
                continue;
            // Only the ring of the teeth asks which way the pixel lies.
            if (d2 > body2 && Direction(2 * x + 1 - w, 2 * y + 1 - h) % 4 >= 2)
                continue;
            // Lit from the top: the upper half a little brighter.
            const int percent = (2 * y < h ? 115 : 90) - (d2 > rim2 ? 0 : 15);
            canvas.Put(x, y, UiArt::Scale(base, percent));
        }
}

void DrawBar(Canvas& canvas, Rgb base)
{
    Gradient(canvas, base, 130, 70);
    const int w = canvas.Width();
    const int h = canvas.Height();
    const Rgb rim = UiArt::Scale(base, 40);
    for (int x = 0; x < w; ++x)
    {
        canvas.Put(x, 0, rim);
        canvas.Put(x, h - 1, rim);
    }
    for (int y = 0; y < h; ++y)
    {
        canvas.Put(0, y, rim);
        canvas.Put(w - 1, y, rim);
    }
}

void DrawCoin(Canvas& canvas, Rgb base)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int64_t outer = std::min(w, h) - 1;
    const int64_t outer2 = outer * outer;
    const int64_t inner = outer * 70 / 100;
    const int64_t inner2 = inner * inner;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int64_t d2 = Distance2(x, y, w, h);
            if (d2 > outer2)
                continue;
            const int percent = d2 > inner2 ? 75 : 110 - 30 * y / std::max(1, h - 1);
            canvas.Put(x, y, UiArt::Scale(base, percent));
        }
}

// A triangle with its point at the named side: 0 right, 1 left, 2 up, 3 down.
void DrawArrow(Canvas& canvas, Rgb base, int direction)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Along: 0 at the base, size-1 at the point; across: the distance from the middle line.
            const bool horizontal = direction < 2;
            const int length = horizontal ? w : h;
            const int breadth = horizontal ? h : w;
            int along = horizontal ? x : y;
            if (direction == 1 || direction == 2)
                along = length - 1 - along;
            const int across = std::abs(2 * (horizontal ? y : x) + 1 - breadth);
            // Inside while the half breadth left at this point covers the pixel.
            if (across * length > (length - along) * breadth)
                continue;
            canvas.Put(x, y, UiArt::Scale(base, 120 - 40 * along / std::max(1, length - 1)));
        }
}

// The tutorial frame's shape in its layout of 548 x 268 units. The popup
// moves its words by (-50, -74) when the arrow is on the right and at the
// bottom, by half that when centred, and not at all on the left and at the
// top: the panel (498 x 194) stands where the words are and the arrow's
// point is the frame's corner or edge the name says ("_bal" left, "_jobb"
// right, "_fel" top, "_le" bottom). The rest of the picture is clear, so
// that the pointer reaches what lies under it beside the arrow.
constexpr int kCalloutWidth = 548;
constexpr int kCalloutHeight = 268;
constexpr int kCalloutArrowX = 50;
constexpr int kCalloutArrowY = 74;

struct CalloutShape
{
    int side = 0;     // -1 left, 1 right, 0 neither
    int end = 0;      // -1 top, 1 bottom, 0 neither
};

CalloutShape CalloutOf(std::string_view name)
{
    CalloutShape shape;
    auto has = [name](std::string_view part) {
        for (size_t i = 0; i + part.size() <= name.size(); ++i)
        {
            bool same = true;
            for (size_t k = 0; k < part.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(name[i + k])) == part[k];
            if (same)
                return true;
        }
        return false;
    };
    shape.side = has("_bal") ? -1 : has("_jobb") ? 1 : 0;
    shape.end = has("_fel") ? -1 : has("_le") ? 1 : 0;
    return shape;
}

// Whether the layout point lies on the panel or the arrow.
bool CalloutCovers(const CalloutShape& shape, int x, int y)
{
    const int left = shape.side < 0 ? kCalloutArrowX : shape.side > 0 ? 0 : kCalloutArrowX / 2;
    const int top = shape.end < 0 ? kCalloutArrowY : shape.end > 0 ? 0 : kCalloutArrowY / 2;
    const int right = left + kCalloutWidth - kCalloutArrowX;
    const int bottom = top + kCalloutHeight - kCalloutArrowY;
    if (x >= left && x < right && y >= top && y < bottom)
        return true;
    if (shape.side == 0 && shape.end == 0)
        return false;
    // The arrow: a triangle from its point to a base on the panel's nearest
    // edge (or corner), 60 units wide.
    const int tipX = shape.side < 0 ? 0 : shape.side > 0 ? kCalloutWidth : kCalloutWidth / 2;
    const int tipY = shape.end < 0 ? 0 : shape.end > 0 ? kCalloutHeight : kCalloutHeight / 2;
    int ax = 0, ay = 0, bx = 0, by = 0;
    if (shape.side != 0 && shape.end != 0)
    {
        const int cornerX = shape.side < 0 ? left : right;
        const int cornerY = shape.end < 0 ? top : bottom;
        ax = cornerX - shape.side * 60;
        ay = cornerY;
        bx = cornerX;
        by = cornerY - shape.end * 60;
    }
    else if (shape.side != 0)
    {
        ax = bx = shape.side < 0 ? left : right;
        ay = tipY - 30;
        by = tipY + 30;
    }
    else
    {
        ay = by = shape.end < 0 ? top : bottom;
        ax = tipX - 30;
        bx = tipX + 30;
    }
    // Inside when on one side of all three edges.
    auto cross = [](int px, int py, int qx, int qy, int rx, int ry) {
        return static_cast<int64_t>(qx - px) * (ry - py) - static_cast<int64_t>(qy - py) * (rx - px);
    };
    const int64_t d1 = cross(tipX, tipY, ax, ay, x, y);
    const int64_t d2 = cross(ax, ay, bx, by, x, y);
    const int64_t d3 = cross(bx, by, tipX, tipY, x, y);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The layout point at the middle of the canvas pixel.
int CalloutX(int x, int w)
{
    return (2 * x + 1) * kCalloutWidth / (2 * w);
}
int CalloutY(int y, int h)
{
    return (2 * y + 1) * kCalloutHeight / (2 * h);
}

void DrawCallout(Canvas& canvas, Rgb base, std::string_view name)
{
    const CalloutShape shape = CalloutOf(name);
    const int w = canvas.Width();
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int lx = CalloutX(x, w);
            const int ly = CalloutY(y, h);
            if (!CalloutCovers(shape, lx, ly))
                continue;
            // Darker where the shape ends within a pixel: a rim around panel and arrow.
            const int stepX = kCalloutWidth / w + 1;
            const int stepY = kCalloutHeight / h + 1;
            const bool rim = !CalloutCovers(shape, lx - stepX, ly) || !CalloutCovers(shape, lx + stepX, ly) ||
                             !CalloutCovers(shape, lx, ly - stepY) || !CalloutCovers(shape, lx, ly + stepY);
            canvas.Put(x, y, UiArt::Scale(base, rim ? 60 : 120 - 40 * y / std::max(1, h - 1)));
        }
}

// A sunken box; mark 1 adds a cross from corner to corner, mark 2 a bar across.
void DrawBox(Canvas& canvas, Rgb base, int mark)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    Gradient(canvas, UiArt::Scale(base, 35), 80, 120);
    Bevel(canvas, 2, false);
    const Rgb light = UiArt::Scale(base, 130);
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x)
        {
            const int a = std::abs(x * (h - 1) - y * (w - 1));
            const int b = std::abs((w - 1 - x) * (h - 1) - y * (w - 1));
            const bool cross = a <= w + h || b <= w + h;
            const bool bar = std::abs(2 * y + 1 - h) <= h / 5 && x >= w / 4 && x < w - w / 4;
            if ((mark == 1 && cross) || (mark == 2 && bar))
                canvas.Put(x, y, light);
        }
}

// One of eight simple glyphs, chosen by the hash, light on the tile.
bool InGlyph(int glyph, int x, int y, int w, int h)
{
    const int cx = 2 * x + 1 - w; // half-pixel units from the centre
    const int cy = 2 * y + 1 - h;
    const int s = std::min(w, h);
    const int ax = std::abs(cx);
    const int ay = std::abs(cy);
    switch (glyph)
    {
    case 0: // diamond
        return ax + ay <= s * 6 / 10;
    case 1: // ring
    {
        const int d2 = cx * cx + cy * cy;
        return d2 <= (s * 6 / 10) * (s * 6 / 10) && d2 >= (s * 3 / 10) * (s * 3 / 10);
    }
    case 2: // plus
        return (ax <= s / 8 && ay <= s * 6 / 10) || (ay <= s / 8 && ax <= s * 6 / 10);
    case 3: // blade: a thin diagonal with a guard
        return (std::abs(cx + cy) <= s / 6 && ax <= s * 6 / 10) || (std::abs(cx - cy) <= s / 10 && ax <= s / 4);
    case 4: // square
        return ax <= s * 4 / 10 && ay <= s * 4 / 10;
    case 5: // triangle up
        return cy <= s / 2 && cy >= -s / 2 && 2 * ax <= cy + s / 2;
    case 6: // cross
        return std::abs(ax - ay) <= s / 8 && ax <= s * 5 / 10;
    default: // drop: a disc under a point
        return cx * cx + (cy - s / 6) * (cy - s / 6) <= (s * 3 / 10) * (s * 3 / 10) || (cy < 0 && 3 * ax <= cy + s * 7 / 10);
    }
}

void DrawIcon(Canvas& canvas, uint32_t hash)
{
    // The tile's tint comes from the low bytes, kept out of the darkest range;
    // the glyph from the high bits.
    const Rgb tint{64 + static_cast<int>(hash & 0x7F), 64 + static_cast<int>((hash >> 8) & 0x7F),
                   64 + static_cast<int>((hash >> 16) & 0x7F)};
    const int glyph = static_cast<int>((hash >> 24) & 7);
    Gradient(canvas, tint);
    const int w = canvas.Width();
    const int h = canvas.Height();
    const Rgb light = Mix(tint, kWhite, 70);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (InGlyph(glyph, x, y, w, h))
                canvas.Put(x, y, light);
    Bevel(canvas, 2, true);
}

// A page tab names its page by a mark alone (its words are only in its
// tooltip): the mark of the name's stem, once or side by side, so that the
// tabs of one window tell their pages apart.
bool EqualNoCase(std::string_view a, std::string_view b);

struct TabMark
{
    std::string_view stem;
    int glyph; // InGlyph's
    int count;
};
constexpr TabMark kTabMarks[] = {
    {"Targy_aloldal", 3, 1},       // gear: a blade
    {"Targy2_aloldal", 3, 2},      // the extra page of gear: two blades
    {"Anyag_aloldal", 7, 1},       // components and potions: a drop
    {"QuestItem_aloldal", 0, 1},   // quest items: a diamond
    {"Buyback_aloldal", 5, 1},     // the pedlar's buy-back page
    {"Weapons_aloldal", 3, 1},     {"Clothes_aloldal", 4, 1},
    {"Accessories_aloldal", 1, 1}, {"Alkimia_aloldal", 7, 1},
};

void DrawTab(Canvas& canvas, Rgb base, bool raised, std::string_view path)
{
    DrawButton(canvas, base, raised);
    const size_t slash = path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const TabMark* mark = nullptr;
    for (const TabMark& m : kTabMarks)
        if (name.size() > m.stem.size() && EqualNoCase(name.substr(0, m.stem.size()), m.stem) &&
            name[m.stem.size()] == '_')
            mark = &m;
    if (mark == nullptr)
        return;
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int side = std::max(1, h * 9 / 10);
    const int gap = side / 6;
    const int whole = mark->count * side + (mark->count - 1) * gap;
    const int top = (h - side) / 2;
    const Rgb light = Mix(base, kWhite, 75);
    for (int k = 0; k < mark->count; ++k)
    {
        const int left = (w - whole) / 2 + k * (side + gap);
        // The glyph drawn half as large again as on an icon, so that it
        // fills the tab's height and reads at a third of the layout's size.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (InGlyph(mark->glyph, (2 * x + side / 2) / 3, (2 * y + side / 2) / 3, side, side) &&
                    left + x >= 0 && left + x < w)
                    canvas.Put(left + x, top + y, light);
    }
}

// Clear in the middle, darker towards the edges: the scene behind stays in view.
void DrawShade(Canvas& canvas, uint32_t colour)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int64_t most = static_cast<int64_t>(w) * w + static_cast<int64_t>(h) * h;
    const int edge = static_cast<int>(colour >> 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int64_t d2 = Distance2(x, y, w, h);
            canvas.Put(x, y, FromColour(colour), static_cast<int>(edge * d2 / std::max<int64_t>(1, most)));
        }
}

void DrawMask(Canvas& canvas, uint32_t colour)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int alpha = static_cast<int>(colour >> 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Inside the ellipse through the picture's edges: (dx/w)^2 + (dy/h)^2 <= 1, in half pixels.
            const int64_t dx = 2 * x + 1 - w;
            const int64_t dy = 2 * y + 1 - h;
            const bool inside = dx * dx * h * h + dy * dy * w * w <= static_cast<int64_t>(w) * w * h * h;
            canvas.Put(x, y, FromColour(colour), inside ? alpha : 0);
        }
}

void DrawSolid(Canvas& canvas, Rgb base)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Put(x, y, base);
}

// The arrow of a mouse pointer: its tip at (1, 1), a dark outline around the colour.
bool InPointer(int x, int y, int size)
{
    const int u = x - 1;
    const int v = y - 1;
    if (u < 0 || v < 0)
        return false;
    const bool head = v < size * 5 / 8 && 3 * u <= 2 * v;
    const bool tail = v < size * 7 / 8 && u >= v / 3 && u <= v / 3 + size / 8 && v >= size * 3 / 8;
    return head || tail;
}

void DrawPointer(Canvas& canvas, Rgb base)
{
    const int size = std::min(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            if (!InPointer(x, y, size))
                continue;
            const bool edge = !InPointer(x - 1, y, size) || !InPointer(x + 1, y, size) ||
                              !InPointer(x, y - 1, size) || !InPointer(x, y + 1, size);
            canvas.Put(x, y, edge ? Rgb{16, 16, 16} : base);
        }
}

// A ring with a bright arc a quarter round; each frame turns it on by a 21st.
void DrawSpinner(Canvas& canvas, Rgb base, int frame)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int64_t outer = std::min(w, h) - 1;
    const int64_t outer2 = outer * outer;
    const int64_t inner2 = outer * 70 / 100 * (outer * 70 / 100);
    const int start = frame * kDirections / kAnimationFrames;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int64_t d2 = Distance2(x, y, w, h);
            if (d2 > outer2 || d2 < inner2)
                continue;
            const int along = (Direction(2 * x + 1 - w, 2 * y + 1 - h) - start + kDirections) % kDirections;
            canvas.Put(x, y, along < kDirections / 4 ? Mix(base, kWhite, 50) : base, along < kDirections / 4 ? 255 : 96);
        }
}

// A slanted band of light crossing the picture from left to right over the frames.
void DrawSweep(Canvas& canvas, Rgb base, int frame)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int half = std::max(2, w / 8); // the band's half width
    const int centre = -half + frame * (w + 2 * half) / (kAnimationFrames - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int off = std::abs(x + (y - h / 2) / 2 - centre);
            if (off < half)
                canvas.Put(x, y, base, 200 * (half - off) / half);
        }
}

// Full-screen pictures: horizontal bands of the colour at different depths,
// with a lighter horizon, so that the frame has many colours and no black.
// Full-screen pictures: horizontal bands of the colour at different depths,
// with a lighter horizon, so that the frame has many colours and no black.
// These are the largest pictures (the loading screen's chapters), so each
// column's share of the height steps on by whole rows instead of a division
// per pixel; the values are the same as 70 * y / hill and 45 * (y - hill) / (h - hill).
void DrawBackdrop(Canvas& canvas, Rgb base, uint32_t seed)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    // A hill line made of two triangle waves, its phase taken from the seed.
    const int period = std::max(8, w / 3);
    const int phase = static_cast<int>(seed % static_cast<uint32_t>(period));
    std::vector<int> hill(static_cast<size_t>(period));
    for (int t = 0; t < period; ++t)
        hill[static_cast<size_t>(t)] = h / 2 + std::abs(t - period / 2) * h / (4 * period);
    // Each percent's colour once: the percent stays within 0..140.
    uint8_t colours[141][4];
    for (int percent = 0; percent <= 140; ++percent)
    {
        const Rgb c = UiArt::Scale(base, percent);
        colours[percent][0] = static_cast<uint8_t>(c.b);
        colours[percent][1] = static_cast<uint8_t>(c.g);
        colours[percent][2] = static_cast<uint8_t>(c.r);
        colours[percent][3] = 255;
    }
    std::vector<int> quotient(static_cast<size_t>(period), 0);
    std::vector<int> remainder(static_cast<size_t>(period), 0);
    std::vector<int> percents(static_cast<size_t>(period));
    std::vector<int> previous;
    uint8_t* row = canvas.Row(0);
    for (int y = 0; y < h; ++y, row += static_cast<size_t>(w) * 4)
    {
        for (int t = 0; t < period; ++t)
        {
            const int top = hill[static_cast<size_t>(t)];
            int& q = quotient[static_cast<size_t>(t)];
            int& r = remainder[static_cast<size_t>(t)];
            if (y == top)
                q = r = 0; // below the hill line the count starts again
            const int step = y < top ? 70 : 45;
            const int divisor = y < top ? std::max(1, top) : std::max(1, h - top);
            percents[static_cast<size_t>(t)] = y < top ? 60 + q : 95 - q;
            // Ready for the next row: q = step * rows / divisor.
            r += step;
            while (r >= divisor)
            {
                r -= divisor;
                ++q;
            }
        }
        // Within a band of the weave, a row whose percents did not change is the row above.
        if (y % 4 != 0 && percents == previous)
        {
            std::memcpy(row, row - static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
            continue;
        }
        previous = percents;
        int t = phase;
        for (int x = 0; x < w; ++x)
        {
            // A faint weave of 4 x 4 squares keeps the bands apart.
            const int percent = percents[static_cast<size_t>(t)] + ((x / 4 + y / 4) & 1) * 3;
            std::memcpy(row + static_cast<size_t>(x) * 4, colours[percent], 4);
            if (++t == period)
                t = 0;
        }
    }
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

// The item or skill name an icon stands for: the file name without its
// extension and without the state the code appends ("_idle", "_rollover", ...),
// so that every state of one icon has the same tint and glyph.
uint32_t NameHash(std::string_view path)
{
    const size_t slash = path.find_last_of('\\');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    for (std::string_view state : {"_idle", "_rollover", "_pressed", "_in", "_off"})
        if (EndsWithNoCase(name, state))
        {
            name = name.substr(0, name.size() - state.size());
            break;
        }
    return HashNameA(name.data(), name.size());
}

// The frame number of an animation's file: the last three digits before the extension.
int FrameNumber(std::string_view path)
{
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot < 3)
        return 0;
    int frame = 0;
    for (size_t i = dot - 3; i < dot; ++i)
    {
        if (path[i] < '0' || path[i] > '9')
            return 0;
        frame = frame * 10 + (path[i] - '0');
    }
    return frame % kAnimationFrames;
}

void ApplyState(Canvas& canvas, const Picture& picture)
{
    switch (picture.state)
    {
    case State::Plain:
    case State::Idle: break;
    case State::Rollover: canvas.Scale(120); break;
    case State::Pressed: canvas.Scale(80); break;
    case State::In:
        if (picture.recipe != Recipe::Button && picture.recipe != Recipe::Tab)
            canvas.Scale(90);
        break;
    case State::Off: canvas.Grey(60); break;
    }
}

bool IsOpaque(Recipe recipe)
{
    switch (recipe)
    {
    case Recipe::Panel:
    case Recipe::Button:
    case Recipe::Tab:
    case Recipe::Bar:
    case Recipe::Slot:
    case Recipe::Checked:
    case Recipe::Mixed:
    case Recipe::Icon:
    case Recipe::Backdrop:
    case Recipe::Solid: return true;
    default: return false;
    }
}

uint16_t To565(Rgb c)
{
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

Rgb From565(uint16_t v)
{
    const int r = (v >> 11) & 31;
    const int g = (v >> 5) & 63;
    const int b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// DXT1 blocks of an opaque picture: each 4 x 4 block between its lightest and
// darkest colour, every pixel the one of the four the block can show that lies
// nearest to it along that line.
// Full-screen pictures take an eighth of their A8R8G8B8 size this way.
std::vector<uint8_t> Dxt1Blocks(const Canvas& canvas)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8);
    for (int by = 0; by < h; by += 4)
        for (int bx = 0; bx < w; bx += 4)
        {
            // Most blocks of the large pictures hold one colour: inside the
            // picture, each of the block's rows is compared whole with its first pixel four times over.
            const uint8_t* pixels[16];
            for (int i = 0; i < 16; ++i)
                pixels[i] = canvas.Pixels().data() +
                            (static_cast<size_t>(std::min(by + i / 4, h - 1)) * w + std::min(bx + i % 4, w - 1)) * 4;
            bool single = bx + 4 <= w && by + 4 <= h;
            if (single)
            {
                // Two pixels to a word: byte equality does not depend on the byte order.
                uint64_t pair = 0;
                std::memcpy(&pair, pixels[0], 4);
                std::memcpy(reinterpret_cast<uint8_t*>(&pair) + 4, pixels[0], 4);
                for (int row = 0; row < 4 && single; ++row)
                {
                    uint64_t left = 0;
                    uint64_t right = 0;
                    std::memcpy(&left, pixels[4 * row], 8);
                    std::memcpy(&right, pixels[4 * row] + 8, 8);
                    single = left == pair && right == pair;
                }
            }
            if (single)
            {
                const uint16_t c = To565({pixels[0][2], pixels[0][1], pixels[0][0]});
                const uint8_t plain[8] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8),
                                          static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8), 0, 0, 0, 0};
                out.insert(out.end(), plain, plain + 8);
                continue;
            }
            Rgb block[16];
            for (int i = 0; i < 16; ++i)
                block[i] = {pixels[i][2], pixels[i][1], pixels[i][0]};
            int weights[16];
            for (int i = 0; i < 16; ++i)
                weights[i] = block[i].r * 299 + block[i].g * 587 + block[i].b * 114;
            int lightest = 0;
            int darkest = 0;
            for (int i = 1; i < 16; ++i)
            {
                if (weights[i] > weights[lightest])
                    lightest = i;
                if (weights[i] < weights[darkest])
                    darkest = i;
            }
            uint16_t c0 = To565(block[lightest]);
            uint16_t c1 = To565(block[darkest]);
            if (c0 < c1)
                std::swap(c0, c1);
            const Rgb e0 = From565(c0);
            const Rgb e1 = From565(c1);
            // Four colours need c0 > c1; equal ends show one colour (index 0).
            // Each pixel takes the palette entry nearest to it along the line
            // from the darker end to the lighter: thresholds at 1/6, 1/2 and 5/6.
            const int ar = e0.r - e1.r;
            const int ag = e0.g - e1.g;
            const int ab = e0.b - e1.b;
            const int length2 = ar * ar + ag * ag + ab * ab;
            uint32_t indices = 0;
            if (c0 != c1)
                for (int i = 0; i < 16; ++i)
                {
                    const int along = (block[i].r - e1.r) * ar + (block[i].g - e1.g) * ag + (block[i].b - e1.b) * ab;
                    const uint32_t index = 6 * along < length2 ? 1u : 2 * along < length2 ? 3u : 6 * along < 5 * length2 ? 2u : 0u;
                    indices |= index << (2 * i);
                }
            out.push_back(static_cast<uint8_t>(c0 & 0xFF));
            out.push_back(static_cast<uint8_t>(c0 >> 8));
            out.push_back(static_cast<uint8_t>(c1 & 0xFF));
            out.push_back(static_cast<uint8_t>(c1 >> 8));
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<uint8_t>(indices >> (8 * k)));
        }
    return out;
}
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// A cursor file of one image: the icon directory, then the image as a DIB of
// 32-bit rows from the bottom and an empty AND mask (the alpha decides).
std::vector<uint8_t> CursorFile(const Canvas& canvas, int hotspotX, int hotspotY)
{
    const auto w = static_cast<uint32_t>(canvas.Width());
    const auto h = static_cast<uint32_t>(canvas.Height());
    const uint32_t maskStride = (w + 31) / 32 * 4;
    const uint32_t imageBytes = 40 + w * h * 4 + maskStride * h;
    std::vector<uint8_t> out;
    PutLe(out, 0, 2); // reserved
    PutLe(out, 2, 2); // a cursor
    PutLe(out, 1, 2); // one image
    out.push_back(static_cast<uint8_t>(w & 0xFF)); // 256 is written as 0
    out.push_back(static_cast<uint8_t>(h & 0xFF));
    PutLe(out, 0, 2); // no palette, reserved
    PutLe(out, static_cast<uint32_t>(hotspotX), 2);
    PutLe(out, static_cast<uint32_t>(hotspotY), 2);
    PutLe(out, imageBytes, 4);
    PutLe(out, 22, 4); // the image follows the directory
    PutLe(out, 40, 4);
    PutLe(out, w, 4);
    PutLe(out, 2 * h, 4); // colour rows and mask rows
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, 0, 4); // uncompressed
    PutLe(out, w * h * 4 + maskStride * h, 4);
    for (int k = 0; k < 4; ++k)
        PutLe(out, 0, 4);
    for (uint32_t row = h; row-- > 0;)
    {
        const uint8_t* from = canvas.Pixels().data() + static_cast<size_t>(row) * w * 4;
        out.insert(out.end(), from, from + static_cast<size_t>(w) * 4);
    }
    out.resize(out.size() + static_cast<size_t>(maskStride) * h, 0);
    return out;
}

// An animated cursor: RIFF "ACON" with its header and a list of icon frames,
// each shown for `jiffies` sixtieths of a second in turn.
std::vector<uint8_t> AnimatedCursorFile(const std::vector<std::vector<uint8_t>>& frames, uint32_t jiffies)
{
    std::vector<uint8_t> list = {'f', 'r', 'a', 'm'};
    for (const std::vector<uint8_t>& frame : frames)
    {
        list.insert(list.end(), {'i', 'c', 'o', 'n'});
        PutLe(list, static_cast<uint32_t>(frame.size()), 4);
        list.insert(list.end(), frame.begin(), frame.end());
        if (frame.size() % 2 != 0)
            list.push_back(0);
    }
    std::vector<uint8_t> body = {'A', 'C', 'O', 'N', 'a', 'n', 'i', 'h'};
    PutLe(body, 36, 4);
    PutLe(body, 36, 4); // the header's own size
    PutLe(body, static_cast<uint32_t>(frames.size()), 4);
    PutLe(body, static_cast<uint32_t>(frames.size()), 4); // steps
    for (int k = 0; k < 4; ++k)
        PutLe(body, 0, 4); // width, height, bits and planes come from the frames
    PutLe(body, jiffies, 4);
    PutLe(body, 1, 4); // frames are icons
    body.insert(body.end(), {'L', 'I', 'S', 'T'});
    PutLe(body, static_cast<uint32_t>(list.size()), 4);
    body.insert(body.end(), list.begin(), list.end());
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutLe(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool HoldsBytes(const std::string& file, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) != bytes.size() || ec)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> held(bytes.size());
    in.read(reinterpret_cast<char*>(held.data()), static_cast<std::streamsize>(held.size()));
    return in && held == bytes;
}
} // namespace

namespace
{
// A build step, not a file the game rewrites: a file that already holds the
// bytes is left alone (the tool runs in every build); another is replaced by
// one written beside it and renamed over it, without waiting for the disk; a
// new one is written in place.
bool WriteFileOnce(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    const std::string target = platform::ResolvePath(path);
    std::error_code ec;
    const bool missing = !std::filesystem::exists(target, ec);
    if (!missing && HoldsBytes(target, bytes))
        return true;
    const std::string temporary = missing ? target : target + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    if (temporary != target)
        std::filesystem::rename(temporary, target, ec);
    if (ec)
    {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
} // namespace

void DrawnSize(const Picture& picture, int& width, int& height)
{
    width = picture.width;
    height = picture.height;
    if (EndsWithNoCase(picture.name, ".dds") || EndsWithNoCase(picture.name, ".cur") ||
        EndsWithNoCase(picture.name, ".ani"))
        return;
    while (width > kMaxDrawnSide)
        width /= 2;
    while (height > kMaxDrawnSide)
        height /= 2;
}

std::vector<uint8_t> DrawPicture(const Picture& picture)
{
    const bool tga = EndsWithNoCase(picture.name, ".tga");
    const bool dds = EndsWithNoCase(picture.name, ".dds");
    const bool bmp = EndsWithNoCase(picture.name, ".bmp");
    const bool cur = EndsWithNoCase(picture.name, ".cur");
    const bool ani = EndsWithNoCase(picture.name, ".ani");
    if ((!tga && !dds && !bmp && !cur && !ani) || picture.width == 0 || picture.height == 0 ||
        ((cur || ani) && (picture.width > 256 || picture.height > 256)))
        return {};
    int width = 0;
    int height = 0;
    DrawnSize(picture, width, height);
    Canvas canvas(width, height);
    const Rgb base = FromColour(picture.colour);
    switch (picture.recipe)
    {
    case Recipe::Panel: DrawPanel(canvas, base); break;
    case Recipe::Button: DrawButton(canvas, base, picture.state != State::In); break;
    case Recipe::Gear: DrawGear(canvas, base); break;
    case Recipe::Bar: DrawBar(canvas, base); break;
    case Recipe::Coin: DrawCoin(canvas, base); break;
    case Recipe::ArrowRight: DrawArrow(canvas, base, 0); break;
    case Recipe::ArrowLeft: DrawArrow(canvas, base, 1); break;
    case Recipe::ArrowUp: DrawArrow(canvas, base, 2); break;
    case Recipe::ArrowDown: DrawArrow(canvas, base, 3); break;
    case Recipe::Slot: DrawBox(canvas, base, 0); break;
    case Recipe::Checked: DrawBox(canvas, base, 1); break;
    case Recipe::Mixed: DrawBox(canvas, base, 2); break;
    case Recipe::Icon: DrawIcon(canvas, NameHash(picture.name)); break;
    case Recipe::Backdrop: DrawBackdrop(canvas, base, NameHash(picture.name)); break;
    case Recipe::Shade: DrawShade(canvas, picture.colour); break;
    case Recipe::Mask: DrawMask(canvas, picture.colour); break;
    case Recipe::Solid: DrawSolid(canvas, base); break;
    case Recipe::Pointer: DrawPointer(canvas, base); break;
    case Recipe::Spinner: DrawSpinner(canvas, base, FrameNumber(picture.name)); break;
    case Recipe::Sweep: DrawSweep(canvas, base, FrameNumber(picture.name)); break;
    case Recipe::Callout: DrawCallout(canvas, base, picture.name); break;
    case Recipe::Tab: DrawTab(canvas, base, picture.state != State::In, picture.name); break;
    }
    ApplyState(canvas, picture);
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    if (cur)
        return CursorFile(canvas, 1, 1);
    if (ani)
    {
        Canvas brighter = canvas;
        brighter.Scale(120);
        return AnimatedCursorFile({CursorFile(canvas, 1, 1), CursorFile(brighter, 1, 1)}, 20);
    }
    if (tga)
        return platform::WriteTgaImage(canvas.Pixels().data(), w, h, true);
    if (bmp)
        return platform::WriteBmpImage(canvas.Pixels().data(), w, h, true);
    if (IsOpaque(picture.recipe))
        return platform::WriteDdsImage(platform::D3DFMT_DXT1, w, h, 1, false, {Dxt1Blocks(canvas)});
    return platform::WriteDdsImage(platform::D3DFMT_A8R8G8B8, w, h, 1, false, {canvas.Pixels()});
}

std::vector<uint8_t> DrawSenseMap(const Picture& picture)
{
    if (picture.recipe != Recipe::Callout || picture.width == 0 || picture.height == 0)
        return {};
    int width = 0;
    int height = 0;
    DrawnSize(picture, width, height);
    const CalloutShape shape = CalloutOf(picture.name);
    // One bit a drawn pixel, row after row, lowest bit first; the hit test
    // scales the mask over the element, so its size is the picture's.
    const uint64_t bitCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    std::vector<uint8_t> bits(static_cast<size_t>((bitCount - 1) / 8 + 1), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (CalloutCovers(shape, CalloutX(x, width), CalloutY(y, height)))
            {
                const uint64_t i = static_cast<uint64_t>(width) * static_cast<uint64_t>(y) + static_cast<uint64_t>(x);
                bits[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1u << (i % 8));
            }
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt8(static_cast<uint8_t>(1));
    archive.WriteInt32(static_cast<uint32_t>(width));
    archive.WriteInt32(static_cast<uint32_t>(height));
    archive.WriteInt32(static_cast<uint32_t>(bits.size()));
    for (size_t at = 0; at < bits.size();)
    {
        size_t run = 1;
        while (run < 255 && at + run < bits.size() && bits[at + run] == bits[at])
            ++run;
        archive.WriteInt8(static_cast<uint8_t>(run));
        archive.WriteInt8(bits[at]);
        at += run;
    }
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    std::vector<uint8_t> bytes(block, block + length);
    delete[] block;
    return bytes;
}

const Picture* FindPicture(std::string_view name)
{
    for (const Picture& picture : Pictures())
        if (EqualNoCase(picture.name, name))
            return &picture;
    return nullptr;
}

bool WritePictures(const std::filesystem::path& dataFolder, std::string& error)
{
    // The data folder as a game path; the platform layer matches each component
    // without regard to case, so "UI\MAINMENU" lands in an existing "UI/MainMenu".
    std::u16string root;
    for (char c : dataFolder.string())
        root.push_back(c == '/' && !root.empty() ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    if (root.empty() || root.back() != u'\\')
        root.push_back(u'\\');
    // The pictures are drawn on a few threads (each alone, so the bytes do not
    // depend on the order) and written in the table's order afterwards.
    const std::vector<Picture>& table = Pictures();
    std::vector<std::vector<uint8_t>> files(table.size());
    std::atomic<size_t> next{0};
    auto draw = [&] {
        for (size_t i = next++; i < table.size(); i = next++)
            files[i] = DrawPicture(table[i]);
    };
    const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), 4u) - 1;
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < helpers; ++k)
        threads.emplace_back(draw);
    draw();
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::u16string> folders; // made (or found) in this run
    for (size_t i = 0; i < table.size(); ++i)
    {
        const Picture& picture = table[i];
        const std::vector<uint8_t>& bytes = files[i];
        if (bytes.empty())
        {
            error = std::string("no recipe gives a file for ") + picture.name;
            return false;
        }
        std::u16string path = root;
        for (const char* c = picture.name; *c != 0; ++c)
        {
            if (*c == '\\' && folders.insert(path).second &&
                platform::CreateDirectory(path) == platform::CreateDirResult::Failed)
            {
                error = std::string("cannot make the folder of ") + picture.name;
                return false;
            }
            path.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        }
        if (!WriteFileOnce(path, bytes))
        {
            error = std::string("cannot write ") + picture.name;
            return false;
        }
        // The hit mask beside it, named as the game's reader looks for it.
        const std::vector<uint8_t> mask = DrawSenseMap(picture);
        if (!mask.empty() && !WriteFileOnce(path + u"SMap", mask))
        {
            error = std::string("cannot write the hit mask of ") + picture.name;
            return false;
        }
    }
    return true;
}
} // namespace UiArt
