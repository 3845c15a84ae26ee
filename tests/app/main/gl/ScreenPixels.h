#pragma once
// Tolerant measures of a screenshot: means, spreads and counts over screen
// rectangles, for tests that check what a frame shows without golden images.
// Screenshots (BMP) and interface pictures (TGA) are read with the platform's
// readers (B, G, R, A bytes, rows from the top).
#include "platform/BmpImage.h"
#include "platform/DecodedImage.h"
#include "platform/TgaImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace screenpixels
{
// A screen rectangle, right and bottom outside, clipped to the picture where measured.
struct SArea
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct SColour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// A file's bytes in one read. A screenshot is megabytes: read a byte at a
// time through a stream iterator, it was most of a test's own time in the
// sanitizer build, taken from the game that shares its cores.
inline bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

inline bool ReadPicture(const std::string& path, platform::DecodedImage& image, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
    {
        error = "no file " + path;
        return false;
    }
    if (platform::LooksLikeTga(bytes.data(), bytes.size()))
        return platform::ReadTgaImage(bytes.data(), bytes.size(), image, &error);
    return platform::ReadBmpImage(bytes.data(), bytes.size(), image, &error);
}

inline SArea Clip(const platform::DecodedImage& image, SArea area)
{
    area.left = std::clamp<int32_t>(area.left, 0, static_cast<int32_t>(image.width));
    area.right = std::clamp<int32_t>(area.right, area.left, static_cast<int32_t>(image.width));
    area.top = std::clamp<int32_t>(area.top, 0, static_cast<int32_t>(image.height));
    area.bottom = std::clamp<int32_t>(area.bottom, area.top, static_cast<int32_t>(image.height));
    return area;
}

inline SArea Whole(const platform::DecodedImage& image)
{
    return {0, 0, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)};
}

inline const uint8_t* PixelAt(const platform::DecodedImage& image, int32_t x, int32_t y)
{
    return &image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
}

// Calls visit(b, g, r) for each pixel of the area inside the picture.
template <class Visit> void ForEachPixel(const platform::DecodedImage& image, SArea area, Visit&& visit)
{
    area = Clip(image, area);
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
        {
            const uint8_t* p = PixelAt(image, x, y);
            visit(p[0], p[1], p[2]);
        }
}

inline int64_t PixelCount(const platform::DecodedImage& image, SArea area)
{
    area = Clip(image, area);
    return static_cast<int64_t>(area.right - area.left) * (area.bottom - area.top);
}

inline SColour Mean(const platform::DecodedImage& image, SArea area)
{
    SColour sum;
    ForEachPixel(image, area, [&](uint8_t b, uint8_t g, uint8_t r) {
        sum.r += r;
        sum.g += g;
        sum.b += b;
    });
    const double count = static_cast<double>(std::max<int64_t>(PixelCount(image, area), 1));
    return {sum.r / count, sum.g / count, sum.b / count};
}

// The mean of a band of the given width around the area, the area itself left out.
inline SColour SurroundingMean(const platform::DecodedImage& image, SArea area, int32_t band)
{
    const SArea outer = Clip(image, {area.left - band, area.top - band, area.right + band, area.bottom + band});
    SColour sum;
    int64_t count = 0;
    for (int32_t y = outer.top; y < outer.bottom; ++y)
        for (int32_t x = outer.left; x < outer.right; ++x)
        {
            if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
                continue;
            const uint8_t* p = PixelAt(image, x, y);
            sum.r += p[2];
            sum.g += p[1];
            sum.b += p[0];
            ++count;
        }
    const double n = static_cast<double>(std::max<int64_t>(count, 1));
    return {sum.r / n, sum.g / n, sum.b / n};
}

inline double LargestChannelDifference(const SColour& a, const SColour& b)
{
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

inline SColour FromArgb(uint32_t argb)
{
    return {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
            static_cast<double>(argb & 0xFF)};
}

inline int64_t DistinctColours(const platform::DecodedImage& image)
{
    std::unordered_set<uint32_t> colours;
    ForEachPixel(image, Whole(image), [&](uint8_t b, uint8_t g, uint8_t r) {
        colours.insert(static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b);
    });
    return static_cast<int64_t>(colours.size());
}

// The share of the area's pixels whose three channels are all at most the limit
// (0: pure black).
inline double DarkShare(const platform::DecodedImage& image, SArea area, uint8_t limit)
{
    int64_t dark = 0;
    ForEachPixel(image, area,
                 [&](uint8_t b, uint8_t g, uint8_t r) { dark += (r <= limit && g <= limit && b <= limit) ? 1 : 0; });
    return static_cast<double>(dark) / static_cast<double>(std::max<int64_t>(PixelCount(image, area), 1));
}

// The standard deviation of the Rec. 601 luminance over the area.
inline double LuminanceSpread(const platform::DecodedImage& image, SArea area)
{
    double sum = 0.0;
    double squares = 0.0;
    ForEachPixel(image, area, [&](uint8_t b, uint8_t g, uint8_t r) {
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        sum += y;
        squares += y * y;
    });
    const double n = static_cast<double>(std::max<int64_t>(PixelCount(image, area), 1));
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// The share of the area's pixels where two pictures of one size differ by more
// than the tolerance in some channel.
inline double ChangedShare(const platform::DecodedImage& a, const platform::DecodedImage& b, SArea area,
                           int32_t tolerance)
{
    area = Clip(a, area);
    int64_t changed = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
        {
            const uint8_t* p = PixelAt(a, x, y);
            const uint8_t* q = PixelAt(b, x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(p[c] - q[c]) > tolerance;
            changed += differs ? 1 : 0;
        }
    return static_cast<double>(changed) / static_cast<double>(std::max<int64_t>(PixelCount(a, area), 1));
}

// The pixels of the area within the tolerance of the colour in every channel.
inline int64_t CountNear(const platform::DecodedImage& image, SArea area, const SColour& colour, double tolerance)
{
    int64_t near = 0;
    ForEachPixel(image, area, [&](uint8_t b, uint8_t g, uint8_t r) {
        near += (std::fabs(r - colour.r) <= tolerance && std::fabs(g - colour.g) <= tolerance &&
                 std::fabs(b - colour.b) <= tolerance)
                    ? 1
                    : 0;
    });
    return near;
}

// A mean colour as the tests print it.
inline std::string Describe(const SColour& colour)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", colour.r, colour.g, colour.b);
    return text;
}
} // namespace screenpixels
