/*
 * Turns pixel bytes of Direct3D formats into rows of r, g, b, a floats and back, and resamples
 * pictures held in that float form. DecodePixels and EncodePixels first test the format, then go
 * block by block for DXT data or through a per-pixel switch, with small helpers converting single
 * channels. BlockColors serves both directions, so the DXT5 encoder picks its indices against the
 * same palette the decoder will rebuild. No state is kept between calls. Callers pass a row pitch
 * but no buffer size, so the buffer must already cover all the rows or block rows that the
 * picture's size implies.
 */
#include "platform/PixelConversion.h"

#include "platform/D3DXMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace
{
float Unorm8(uint8_t value)
{
    return static_cast<float>(value) / 255.0f;
}

uint8_t ToUnorm8(float value)
{
    // NaN becomes 0; the rest clamps to 0..1 and rounds to nearest.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Adding a half before the cast truncates gives rounding: 0.5 becomes 127.5 + 0.5 = 128. The
    // two tests above keep the result inside a byte, infinities included.
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

int8_t ToSnorm8(float value)
{
    // Written as a negation so that NaN lands here too; the inner test then tells them apart, NaN
    // giving 0 and anything at or below -1 giving -127. The byte -128 is never produced.
    if (!(value > -1.0f))
        return value != value ? 0 : -127;
    if (value >= 1.0f)
        return 127;
    // lround rounds halves away from zero, so both signs behave alike: 0.5 gives 64 and -0.5 gives
    // -64. Adding a half and truncating would be wrong below zero.
    return static_cast<int8_t>(std::lround(value * 127.0f));
}

float Half(const uint8_t* p)
{
    uint16_t bits;
    // Copied rather than read through a cast pointer, because p need not be aligned for a 16-bit
    // value.
    std::memcpy(&bits, p, 2);
    float value;
    D3DXFloat16To32Array(&value, &bits, 1);
    return value;
}

void PutHalf(uint8_t* p, float value)
{
    uint16_t bits;
    D3DXFloat32To16Array(&bits, &value, 1);
    std::memcpy(p, &bits, 2);
}

float Float(const uint8_t* p)
{
    float value;
    std::memcpy(&value, p, 4);
    return value;
}

void PutFloat(uint8_t* p, float value)
{
    // The bits go out unchanged, so negative values, values above 1 and NaN are stored without
    // clamping.
    std::memcpy(p, &value, 4);
}

// The 4 colours of a DXT colour block (DXT1 with alpha: 3 colours and transparent black).
void BlockColors(const uint8_t* block, bool dxt1, float colors[4][4])
{
    // End points are stored low byte first as 5:6:5 with red on top: bytes 00 F8 form 0xF800,
    // which expands to pure red.
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    auto expand = [](uint16_t c, float out[4]) {
        out[0] = static_cast<float>((c >> 11) & 31) / 31.0f;
        out[1] = static_cast<float>((c >> 5) & 63) / 63.0f;
        out[2] = static_cast<float>(c & 31) / 31.0f;
        out[3] = 1.0f;
    };
    expand(c0, colors[0]);
    expand(c1, colors[1]);
    for (int i = 0; i < 4; ++i)
    {
        // In DXT1 the order of the two end points selects the mode: c0 above c1 gives two blends
        // at thirds, otherwise (equal values included) one midpoint and a black entry. The other
        // formats use the thirds whatever the order.
        if (!dxt1 || c0 > c1)
        {
            colors[2][i] = (2.0f * colors[0][i] + colors[1][i]) / 3.0f;
            colors[3][i] = (colors[0][i] + 2.0f * colors[1][i]) / 3.0f;
        }
        else
        {
            colors[2][i] = (colors[0][i] + colors[1][i]) / 2.0f;
            colors[3][i] = 0.0f;
        }
    }
    // Alpha is settled here, apart from the blending loop; entry 3 is transparent only in DXT1's
    // three-colour mode.
    colors[2][3] = 1.0f;
    colors[3][3] = dxt1 && c0 <= c1 ? 0.0f : 1.0f;
}

void DecodeBlock(D3DFORMAT format, const uint8_t* block, float out[16][4])
{
    // A DXT1 block is colour data alone, while the other formats put 8 bytes of alpha in front of
    // it.
    const bool dxt1 = format == D3DFMT_DXT1;
    const uint8_t* colorBlock = dxt1 ? block : block + 8;
    float colors[4][4];
    BlockColors(colorBlock, dxt1, colors);
    uint32_t indices;
    // Two bits per texel, row by row, with texel 0 in the lowest bits.
    std::memcpy(&indices, colorBlock + 4, 4);
    for (int i = 0; i < 16; ++i)
        std::copy(colors[(indices >> (2 * i)) & 3], colors[(indices >> (2 * i)) & 3] + 4, out[i]);
    // Explicit alpha has four bits per texel, the even texel in the low half of the byte: 0xF0
    // gives 0 to the even texel and 1 to the odd one. It replaces the alpha that came with the
    // palette.
    if (format == D3DFMT_DXT3)
        for (int i = 0; i < 16; ++i)
            out[i][3] = static_cast<float>((block[i / 2] >> (4 * (i % 2))) & 15) / 15.0f;
    else if (format == D3DFMT_DXT5)
    {
        const float a0 = Unorm8(block[0]), a1 = Unorm8(block[1]);
        float alphas[8] = {a0, a1};
        for (int i = 2; i < 8; ++i)
        {
            // The order of the end points again picks the mode. 255 then 0 gives six steps between
            // them, the first being 6/7; 0 then 255 gives four steps, 0.2 to 0.8, and the last two
            // entries are fixed at 0 and 1.
            if (block[0] > block[1])
                alphas[i] = (static_cast<float>(8 - i) * a0 + static_cast<float>(i - 1) * a1) / 7.0f;
            else if (i < 6)
                alphas[i] = (static_cast<float>(6 - i) * a0 + static_cast<float>(i - 1) * a1) / 5.0f;
            else
                alphas[i] = i == 6 ? 0.0f : 1.0f;
        }
        // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so the six bytes are
        // joined into one integer before any index is taken out.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i)
            bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            out[i][3] = alphas[(bits >> (3 * i)) & 7];
    }
}

// One DXT5 block from 16 texels (r, g, b, a floats): alpha end points at the
// block's largest and smallest alpha (largest first, so all eight steps are
// used), colour end points at its two most distant colours, each texel given
// the nearest palette entry as the decoder forms it.
void EncodeDxt5Block(const float texels[16][4], uint8_t* block)
{
    uint8_t alpha[16];
    uint8_t high = 0;
    uint8_t low = 255;
    for (int i = 0; i < 16; ++i)
    {
        alpha[i] = ToUnorm8(texels[i][3]);
        high = std::max(high, alpha[i]);
        low = std::min(low, alpha[i]);
    }
    block[0] = high;
    block[1] = low;
    float alphas[8] = {Unorm8(high), Unorm8(low)};
    // With equal end points the decoder would read entries 6 and 7 as 0 and 1. Filling the table
    // with the one value, together with the strict comparison below, leaves index 0 for each
    // texel, so those two entries are never chosen.
    for (int i = 2; i < 8; ++i)
        alphas[i] = high > low ? (static_cast<float>(8 - i) * alphas[0] + static_cast<float>(i - 1) * alphas[1]) / 7.0f
                               : alphas[0];
    uint64_t alphaBits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        for (int k = 1; k < 8; ++k)
            if (std::fabs(alphas[k] - Unorm8(alpha[i])) < std::fabs(alphas[best] - Unorm8(alpha[i])))
                best = k;
        // Same layout as DecodeBlock reads: texel 0 in the lowest three bits, then stored low byte
        // first.
        alphaBits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(alphaBits >> (8 * i));

    // The colour end points: the two texels farthest apart, so that a block
    // of two colours keeps both exactly and a ramp runs between its ends
    // (colours taken as the 8-bit values they stand for, NaN as 0).
    float clamped[16][3];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            clamped[i][c] = static_cast<float>(ToUnorm8(texels[i][c])) / 255.0f;
    int first = 0;
    int second = 0;
    // Lower than any squared distance, so the first pair is accepted. In a block of one colour
    // nothing beats it, and both end points stay at texel 0.
    float widest = -1.0f;
    for (int i = 0; i < 16; ++i)
        for (int j = i; j < 16; ++j)
        {
            float distance = 0.0f;
            for (int c = 0; c < 3; ++c)
                distance += (clamped[i][c] - clamped[j][c]) * (clamped[i][c] - clamped[j][c]);
            if (distance > widest)
            {
                widest = distance;
                first = i;
                second = j;
            }
        }
    // The channels are already within 0..1, so each rounded value fits its field and cannot spill
    // into the next; white packs to 0xFFFF.
    auto pack = [](const float rgb[3]) {
        const auto r = static_cast<uint16_t>(std::lround(rgb[0] * 31.0f));
        const auto g = static_cast<uint16_t>(std::lround(rgb[1] * 63.0f));
        const auto b = static_cast<uint16_t>(std::lround(rgb[2] * 31.0f));
        return static_cast<uint16_t>((r << 11) | (g << 5) | b);
    };
    const uint16_t c0 = pack(clamped[first]);
    const uint16_t c1 = pack(clamped[second]);
    uint8_t* colour = block + 8;
    colour[0] = static_cast<uint8_t>(c0 & 255);
    colour[1] = static_cast<uint8_t>(c0 >> 8);
    colour[2] = static_cast<uint8_t>(c1 & 255);
    colour[3] = static_cast<uint8_t>(c1 >> 8);
    float palette[4][4];
    // Built from the packed bytes, so the loss to 5:6:5 is part of the distances measured below.
    // Passing false selects the four-colour palette in either order, which is why c0 and c1 need
    // no sorting.
    BlockColors(colour, false, palette);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        float bestDistance = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            float distance = 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                const float d = palette[k][c] - clamped[i][c];
                distance += d * d;
            }
            // The first entry seeds the search; on a tie the lower index stays.
            if (k == 0 || distance < bestDistance)
            {
                best = k;
                bestDistance = distance;
            }
        }
        indices |= static_cast<uint32_t>(best) << (2 * i);
    }
    std::memcpy(colour + 4, &indices, 4);
}
} // namespace

bool CanDecodePixels(D3DFORMAT format)
{
    return CanEncodePixels(format) || IsBlockCompressed(format);
}

bool CanEncodePixels(D3DFORMAT format)
{
    // CanDecodePixels builds on this list, so a format added here is accepted in both directions.
    // It then needs its own case in both per-pixel switches, or it falls into their default and is
    // handled as four 32-bit floats.
    switch (format)
    {
    case D3DFMT_DXT5:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_R8G8B8:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_R16F:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F:
        return true;
    default:
        return false;
    }
}

bool DecodePixels(D3DFORMAT format, const uint8_t* bytes, uint32_t pitch, uint32_t width, uint32_t height,
                  FloatPicture& picture)
{
    // Refused before the picture is touched, so its old contents survive a false return.
    if (!CanDecodePixels(format))
        return false;
    picture.width = width;
    picture.height = height;
    // Clears whatever the picture held. The A8 case depends on these zeros, as it writes alpha
    // alone.
    picture.rgba.assign(static_cast<size_t>(width) * height * 4, 0.0f);
    if (IsBlockCompressed(format))
    {
        const uint32_t blockBytes = FormatUnitBytes(format);
        // Block counts round up, so a width of 5 takes two blocks. Here pitch is the distance
        // between rows of blocks, not rows of pixels.
        for (uint32_t by = 0; by < (height + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx)
            {
                float texels[16][4];
                DecodeBlock(format, bytes + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes,
                            texels);
                for (uint32_t i = 0; i < 16; ++i)
                {
                    const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    // Texels of an edge block that lie outside the picture are dropped; without
                    // the test they would land in the next row or past the end of the vector.
                    if (x < width && y < height)
                        std::copy(texels[i], texels[i] + 4, &picture.rgba[(static_cast<size_t>(y) * width + x) * 4]);
                }
            }
        return true;
    }
    const uint32_t unit = FormatUnitBytes(format);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = bytes + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * unit;
            float* o = &picture.rgba[(static_cast<size_t>(y) * width + x) * 4];
            switch (format)
            {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
            case D3DFMT_R8G8B8:
                // These formats lie in memory as blue, green, red, hence the reversed indices. The
                // fourth byte of X8R8G8B8 is ignored and alpha reads as 1.
                o[0] = Unorm8(p[2]);
                o[1] = Unorm8(p[1]);
                o[2] = Unorm8(p[0]);
                o[3] = format == D3DFMT_A8R8G8B8 ? Unorm8(p[3]) : 1.0f;
                break;
            case D3DFMT_A8B8G8R8:
                o[0] = Unorm8(p[0]);
                o[1] = Unorm8(p[1]);
                o[2] = Unorm8(p[2]);
                o[3] = Unorm8(p[3]);
                break;
            case D3DFMT_A8:
                o[3] = Unorm8(p[0]);
                break;
            case D3DFMT_L8:
                o[0] = o[1] = o[2] = Unorm8(p[0]);
                o[3] = 1.0f;
                break;
            case D3DFMT_Q8W8V8U8:
                // The byte -128 would give about -1.008, so it is held at -1 and reads the same as
                // -127.
                for (int c = 0; c < 4; ++c)
                    o[c] = std::max(-1.0f, static_cast<float>(static_cast<int8_t>(p[c])) / 127.0f);
                break;
            case D3DFMT_R16F:
                o[0] = Half(p);
                o[1] = o[2] = o[3] = 1.0f;
                break;
            case D3DFMT_A16B16G16R16F:
                for (int c = 0; c < 4; ++c)
                    o[c] = Half(p + 2 * c);
                break;
            case D3DFMT_R32F:
                o[0] = Float(p);
                o[1] = o[2] = o[3] = 1.0f;
                break;
            case D3DFMT_G32R32F:
                o[0] = Float(p);
                o[1] = Float(p + 4);
                o[2] = o[3] = 1.0f;
                break;
            default: // D3DFMT_A32B32G32R32F
                for (int c = 0; c < 4; ++c)
                    o[c] = Float(p + 4 * c);
                break;
            }
        }
    return true;
}

bool EncodePixels(const FloatPicture& picture, D3DFORMAT format, uint8_t* bytes, uint32_t pitch)
{
    if (!CanEncodePixels(format))
        return false;
    if (format == D3DFMT_DXT5)
    {
        // Blocks past the picture's edge repeat its last row and column.
        for (uint32_t by = 0; by < (picture.height + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (picture.width + 3) / 4; ++bx)
            {
                float texels[16][4];
                for (uint32_t i = 0; i < 16; ++i)
                {
                    // At width 5 the second block reads column 4 four times. Subtracting 1 cannot
                    // wrap, because an empty picture has no blocks and the loops never get here.
                    const uint32_t x = std::min(bx * 4 + i % 4, picture.width - 1);
                    const uint32_t y = std::min(by * 4 + i / 4, picture.height - 1);
                    std::copy_n(&picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4], 4, texels[i]);
                }
                EncodeDxt5Block(texels, bytes + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * 16);
            }
        return true;
    }
    const uint32_t unit = FormatUnitBytes(format);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
        {
            // Only pixel bytes are written; any padding between the end of a row and the next
            // pitch step keeps its contents.
            uint8_t* p = bytes + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * unit;
            const float* i = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            switch (format)
            {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
            case D3DFMT_R8G8B8:
                p[0] = ToUnorm8(i[2]);
                p[1] = ToUnorm8(i[1]);
                p[2] = ToUnorm8(i[0]);
                // R8G8B8 has three bytes per pixel, so writing p[3] would hit the following pixel
                // or run past the row. The unused byte of X8R8G8B8 is set to 255.
                if (format != D3DFMT_R8G8B8)
                    p[3] = format == D3DFMT_A8R8G8B8 ? ToUnorm8(i[3]) : 255;
                break;
            case D3DFMT_A8B8G8R8:
                for (int c = 0; c < 4; ++c)
                    p[c] = ToUnorm8(i[c]);
                break;
            case D3DFMT_A8:
                p[0] = ToUnorm8(i[3]);
                break;
            case D3DFMT_L8:
                // Luminance from the colour, with the weights of the original's conversion.
                p[0] = ToUnorm8(0.2125f * i[0] + 0.7154f * i[1] + 0.0721f * i[2]);
                break;
            case D3DFMT_Q8W8V8U8:
                for (int c = 0; c < 4; ++c)
                    p[c] = static_cast<uint8_t>(ToSnorm8(i[c]));
                break;
            case D3DFMT_R16F:
                PutHalf(p, i[0]);
                break;
            case D3DFMT_A16B16G16R16F:
                for (int c = 0; c < 4; ++c)
                    PutHalf(p + 2 * c, i[c]);
                break;
            case D3DFMT_R32F:
                PutFloat(p, i[0]);
                break;
            case D3DFMT_G32R32F:
                PutFloat(p, i[0]);
                PutFloat(p + 4, i[1]);
                break;
            // Reached by A32B32G32R32F alone, as the test at the top and the DXT5 branch have
            // taken out everything else.
            default: // D3DFMT_A32B32G32R32F
                for (int c = 0; c < 4; ++c)
                    PutFloat(p + 4 * c, i[c]);
                break;
            }
        }
    return true;
}

FloatPicture ScalePicture(const FloatPicture& source, uint32_t width, uint32_t height, PictureFilter filter)
{
    FloatPicture out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0.0f);
    // An empty source or target gives a zero-filled picture of the requested size. Leaving here
    // also protects the divisions and the "size - 1" limits below.
    if (source.width == 0 || source.height == 0 || width == 0 || height == 0)
        return out;
    // Equal sizes copy the floats exactly, whichever filter was asked for.
    if (source.width == width && source.height == height)
    {
        out.rgba = source.rgba;
        return out;
    }
    // Source pixels per target pixel: 8 to 4 gives 2, and enlarging gives less than 1.
    const double sx = static_cast<double>(source.width) / width, sy = static_cast<double>(source.height) / height;
    // Does no range check; each filter below limits its coordinates before calling it.
    auto texel = [&](uint32_t x, uint32_t y) { return &source.rgba[(static_cast<size_t>(y) * source.width + x) * 4]; };
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            float* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (filter == PictureFilter::Point)
            {
                // Samples at the target pixel's centre. Going from 4 to 2, target 0 takes source 1
                // and target 1 takes source 3; the min guards against rounding up to the width.
                const auto px = std::min(source.width - 1, static_cast<uint32_t>((x + 0.5) * sx));
                const auto py = std::min(source.height - 1, static_cast<uint32_t>((y + 0.5) * sy));
                std::copy(texel(px, py), texel(px, py) + 4, o);
            }
            else if (filter == PictureFilter::Box)
            {
                // Every source pixel weighs by the part of it inside the target pixel's footprint.
                const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
                double sum[4] = {}, total = 0.0;
                for (auto py = static_cast<uint32_t>(y0); py < source.height && py < y1; ++py)
                {
                    // Length of the overlap between this source row and the footprint. From 3
                    // pixels to 2 the first footprint runs from 0 to 1.5, so pixel 0 weighs 1 and
                    // pixel 1 weighs 0.5.
                    const double wy = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                    for (auto px = static_cast<uint32_t>(x0); px < source.width && px < x1; ++px)
                    {
                        const double w = wy * (std::min<double>(px + 1, x1) - std::max<double>(px, x0));
                        for (int c = 0; c < 4; ++c)
                            sum[c] += w * texel(px, py)[c];
                        total += w;
                    }
                }
                // Dividing by the weight actually gathered keeps the average right even if
                // rounding trims the footprint at the edge.
                for (int c = 0; c < 4; ++c)
                    o[c] = total > 0.0 ? static_cast<float>(sum[c] / total) : 0.0f;
            }
            else
            {
                // Taking off the half turns a centre position into an index. From 2 to 4, target 1
                // falls at 0.25, a quarter of the way to source 1, while target 0 falls at -0.25
                // and is clamped to the edge. Four source pixels at most are read however strong
                // the reduction: from 8 to 2, target 0 blends columns 1 and 2 and ignores 0 and 3.
                const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, source.width - 1.0);
                const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, source.height - 1.0);
                const auto x0 = static_cast<uint32_t>(fx), y0 = static_cast<uint32_t>(fy);
                // On the last column or row the neighbour is the pixel itself, which keeps the
                // read inside the source.
                const uint32_t x1 = std::min(x0 + 1, source.width - 1), y1 = std::min(y0 + 1, source.height - 1);
                const double tx = fx - x0, ty = fy - y0;
                for (int c = 0; c < 4; ++c)
                {
                    const double top = texel(x0, y0)[c] * (1 - tx) + texel(x1, y0)[c] * tx;
                    const double bottom = texel(x0, y1)[c] * (1 - tx) + texel(x1, y1)[c] * tx;
                    o[c] = static_cast<float>(top * (1 - ty) + bottom * ty);
                }
            }
        }
    return out;
}

} // namespace platform
