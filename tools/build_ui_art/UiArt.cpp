// The recipes and the writing of the interface's pictures. Everything is
// integer arithmetic over fixed tables, so the bytes never depend on the
// machine, the clock or the optimiser.
#include "tools/build_ui_art/UiArt.h"

#include "foundation/HashName.h"
#include "platform/D3D9Types.h"
#include "platform/FileSystem.h"
#include "platform/ImageWriters.h"

#include <algorithm>
#include <string_view>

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

void DrawButton(Canvas& canvas, Rgb base, bool raised, int percent)
{
    Gradient(canvas, base, raised ? 125 : 85, raised ? 85 : 115);
    Bevel(canvas, 2, raised);
    canvas.Scale(percent);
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
            const bool tooth = Direction(2 * x + 1 - w, 2 * y + 1 - h) % 4 < 2;
            if (d2 > outer2 || (d2 > body2 && !tooth) || d2 < hub2)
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

void DrawCheckBox(Canvas& canvas, Rgb base, bool checked)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    Gradient(canvas, UiArt::Scale(base, 35), 80, 120);
    Bevel(canvas, 2, false);
    if (!checked)
        return;
    // A cross from corner to corner, inside the frame.
    const Rgb mark = UiArt::Scale(base, 130);
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x)
        {
            const int a = std::abs(x * (h - 1) - y * (w - 1));
            const int b = std::abs((w - 1 - x) * (h - 1) - y * (w - 1));
            if (a <= w + h || b <= w + h)
                canvas.Put(x, y, mark);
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

// The classic pointer: its tip at the top left, a dark outline around a light body.
void DrawCursor(Canvas& canvas, Rgb base)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const int size = std::min(w, h);
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && y < size * 3 / 4 && 3 * x <= 2 * y; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            canvas.Put(x, y, edge ? kBlack : base);
        }
}

// Full-screen pictures: horizontal bands of the colour at different depths,
// with a lighter horizon, so that the frame has many colours and no black.
void DrawBackdrop(Canvas& canvas, Rgb base, uint32_t seed)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // A hill line made of two triangle waves, its phase taken from the seed.
            const int period = std::max(8, w / 3);
            const int phase = static_cast<int>(seed % static_cast<uint32_t>(period));
            const int t = (x + phase) % period;
            const int wave = std::abs(t - period / 2) * h / (4 * period);
            const int hill = h / 2 + wave;
            int percent = y < hill ? 60 + 70 * y / std::max(1, hill) : 95 - 45 * (y - hill) / std::max(1, h - hill);
            percent += ((x / 4 + y / 4) & 1) * 3; // a faint weave keeps bands apart
            canvas.Put(x, y, UiArt::Scale(base, percent));
        }
}

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
    {
        char a = text[text.size() - tail.size() + i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != tail[i])
            return false;
    }
    return true;
}

// The hash of the name part of a path (the item or skill name the icon stands for).
uint32_t NameHash(std::string_view path)
{
    const size_t slash = path.find_last_of('\\');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return HashNameA(name.data(), name.size());
}
} // namespace

std::vector<uint8_t> DrawPicture(const Picture& picture)
{
    const bool tga = EndsWithNoCase(picture.name, ".tga");
    const bool dds = EndsWithNoCase(picture.name, ".dds");
    if ((!tga && !dds) || picture.width == 0 || picture.height == 0)
        return {};
    Canvas canvas(picture.width, picture.height);
    const Rgb base = FromColour(picture.colour);
    switch (picture.recipe)
    {
    case Recipe::Panel: DrawPanel(canvas, base); break;
    case Recipe::ButtonIdle: DrawButton(canvas, base, true, 100); break;
    case Recipe::ButtonOver: DrawButton(canvas, base, true, 120); break;
    case Recipe::ButtonPressed: DrawButton(canvas, base, true, 80); break;
    case Recipe::ButtonIn: DrawButton(canvas, base, false, 90); break;
    case Recipe::Gear: DrawGear(canvas, base); break;
    case Recipe::Bar: DrawBar(canvas, base); break;
    case Recipe::Coin: DrawCoin(canvas, base); break;
    case Recipe::ArrowRight: DrawArrow(canvas, base, 0); break;
    case Recipe::ArrowLeft: DrawArrow(canvas, base, 1); break;
    case Recipe::ArrowUp: DrawArrow(canvas, base, 2); break;
    case Recipe::ArrowDown: DrawArrow(canvas, base, 3); break;
    case Recipe::CheckBox: DrawCheckBox(canvas, base, false); break;
    case Recipe::CheckBoxOn: DrawCheckBox(canvas, base, true); break;
    case Recipe::Icon: DrawIcon(canvas, NameHash(picture.name)); break;
    case Recipe::Cursor: DrawCursor(canvas, base); break;
    case Recipe::Backdrop: DrawBackdrop(canvas, base, NameHash(picture.name)); break;
    }
    if (tga)
        return platform::WriteTgaImage(canvas.Pixels().data(), picture.width, picture.height, true);
    return platform::WriteDdsImage(platform::D3DFMT_A8R8G8B8, picture.width, picture.height, 1, false, {canvas.Pixels()});
}

bool WritePictures(const std::filesystem::path& dataFolder, std::string& error)
{
    // The data folder as a game path; the platform layer matches each component
    // without regard to case, so "UI\Spells" lands in an existing "UI/spells".
    std::u16string root;
    for (char c : dataFolder.string())
        root.push_back(c == '/' && !root.empty() ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    if (root.empty() || root.back() != u'\\')
        root.push_back(u'\\');
    for (const Picture& picture : Pictures())
    {
        const std::vector<uint8_t> bytes = DrawPicture(picture);
        if (bytes.empty())
        {
            error = std::string("no recipe gives a file for ") + picture.name;
            return false;
        }
        std::u16string path = root;
        for (const char* c = picture.name; *c != 0; ++c)
        {
            if (*c == '\\')
                platform::CreateDirectory(path);
            path.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        }
        if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size()))
        {
            error = std::string("cannot write ") + picture.name;
            return false;
        }
    }
    return true;
}
} // namespace UiArt
