/*
 * Parses a DDS file held in memory into a list of level views, without copying pixels.
 * ReadDdsImage validates the fixed header first, maps its pixel format through FormatOf, bounds
 * the level count and then walks faces and levels, checking each size against the bytes left.
 * Refusals go through Fail, so the caller gets either a complete image or an empty one. The views
 * point into the caller's buffer, which must outlive them.
 */
#include "platform/DdsImage.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{

constexpr uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

// Builds the value from single bytes, lowest first, so neither the pointer's alignment nor the
// machine's byte order matters. The caller makes sure that four bytes are there.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Resets the whole image, so levels gathered before a late failure do not survive. The constant
// false lets callers return its result directly.
bool Fail(DdsImage& image, std::string* error, const char* reason)
{
    image = DdsImage{};
    if (error)
        *error = reason;
    return false;
}

// Reads the flags, the four-character code, the bit count and the colour masks in that order. A
// code takes precedence over RGB masks, then come luminance and alpha.
D3DFORMAT FormatOf(const uint8_t* pf)
{
    const uint32_t flags = ReadU32(pf + 4);
    const uint32_t fourCC = ReadU32(pf + 8);
    const uint32_t bits = ReadU32(pf + 12);
    const uint32_t r = ReadU32(pf + 16), g = ReadU32(pf + 20), b = ReadU32(pf + 24), a = ReadU32(pf + 28);
    if (flags & DDPF_FOURCC)
    {
        switch (fourCC)
        {
        case D3DFMT_DXT1:
        case D3DFMT_DXT3:
        case D3DFMT_DXT5:
        case D3DFMT_R16F:
        case D3DFMT_A16B16G16R16F:
        case D3DFMT_R32F:
        case D3DFMT_A32B32G32R32F:
            // The D3DFORMAT values of these formats equal the numbers stored in the file, so a
            // cast is enough.
            return static_cast<D3DFORMAT>(fourCC);
        default:
            return D3DFMT_UNKNOWN;
        }
    }
    if (flags & DDPF_RGB)
    {
        // Without the alpha flag, or with another alpha mask, the top byte counts as unused and
        // the result is X8R8G8B8.
        if (bits == 32 && r == 0xff0000 && g == 0xff00 && b == 0xff)
            return (flags & DDPF_ALPHAPIXELS) && a == 0xff000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        if (bits == 32 && r == 0xff && g == 0xff00 && b == 0xff0000 && a == 0xff000000u)
            return D3DFMT_A8B8G8R8;
        if (bits == 24 && r == 0xff0000 && g == 0xff00 && b == 0xff)
            return D3DFMT_R8G8B8;
        return D3DFMT_UNKNOWN;
    }
    if ((flags & DDPF_LUMINANCE) && bits == 8)
        return D3DFMT_L8;
    if ((flags & DDPF_ALPHA) && bits == 8)
        return D3DFMT_A8;
    return D3DFMT_UNKNOWN;
}

} // namespace

bool ReadDdsImage(const uint8_t* data, size_t size, DdsImage& image, std::string* error)
{
    image = DdsImage{};
    // Must come before the first read: the furthest header field used below ends at byte 116 of
    // these 128.
    if (data == nullptr || size < DdsImage::kHeaderBytes)
        return Fail(image, error, "DDS: shorter than its header");
    if (ReadU32(data) != kMagic)
        return Fail(image, error, "DDS: no \"DDS \" signature");
    const uint8_t* h = data + 4;
    if (ReadU32(h) != kHeaderSize || ReadU32(h + 72) != kPixelFormatSize)
        return Fail(image, error, "DDS: header size is not 124 or pixel format size is not 32");
    const uint32_t flags = ReadU32(h + 4);
    const uint32_t height = ReadU32(h + 8);
    const uint32_t width = ReadU32(h + 12);
    const uint32_t mipCount = ReadU32(h + 24);
    const uint32_t depth = ReadU32(h + 20);
    const uint32_t caps2 = ReadU32(h + 108);
    if (width == 0 || height == 0 || width > DdsImage::kMaxDimension || height > DdsImage::kMaxDimension)
        return Fail(image, error, "DDS: width or height out of range");
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    // A file that sets both flags is read as a cube map.
    const bool volume = !cube && (caps2 & DDSCAPS2_VOLUME) != 0;
    if (cube && ((caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES || width != height))
        return Fail(image, error, "DDS: a cube map without all six square faces");
    if (volume && (depth == 0 || depth > DdsImage::kMaxDepth))
        return Fail(image, error, "DDS: volume depth out of range");
    // Tested ahead of FormatOf, which would refuse the same file with a less exact reason.
    if ((ReadU32(h + 76) & DDPF_FOURCC) && ReadU32(h + 80) == MakeFourCC('D', 'X', '1', '0'))
        return Fail(image, error, "DDS: the extended header is not supported");
    const D3DFORMAT format = FormatOf(h + 72);
    if (format == D3DFMT_UNKNOWN)
        return Fail(image, error, "DDS: unsupported pixel format");

    // The depth field counts for volumes alone; other pictures get one slice whatever it holds.
    const uint32_t slices = volume ? depth : 1;
    uint32_t fullChain = 1;
    // Halves the largest side down to 1: 256 x 64 takes eight halvings, so its full chain has 9
    // levels.
    for (uint32_t d = std::max({width, height, slices}); d > 1; d >>= 1)
        ++fullChain;
    uint32_t levels = 1;
    if ((flags & DDSD_MIPMAPCOUNT) && mipCount > 0)
    {
        if (mipCount > fullChain)
            return Fail(image, error, "DDS: more mip levels than the size allows");
        levels = mipCount;
    }

    // Every face and every slice is checked against the bytes that remain before it is taken.
    const uint32_t faces = cube ? 6 : 1;
    uint64_t offset = DdsImage::kHeaderBytes;
    for (uint32_t face = 0; face < faces; ++face)
    {
        uint32_t w = width, hgt = height, d = slices;
        for (uint32_t i = 0; i < levels; ++i)
        {
            // The offset starts at 128, which size has reached, and grows only by amounts that
            // passed this test, so the subtraction cannot wrap. The UINT32_MAX limit keeps the
            // narrowing to DdsLevel's size exact.
            const uint64_t bytes = LevelByteSize(format, w, hgt) * d;
            if (bytes > size - offset || bytes > UINT32_MAX)
                return Fail(image, error, "DDS: a mip level runs past the end of the data");
            image.levels.push_back(DdsLevel{w, hgt, d, data + offset, static_cast<uint32_t>(bytes)});
            offset += bytes;
            // Sides halve rounding down and stop at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
            w = w > 1 ? w / 2 : 1;
            hgt = hgt > 1 ? hgt / 2 : 1;
            d = d > 1 ? d / 2 : 1;
        }
    }
    image.type = cube ? D3DRTYPE_CUBETEXTURE : volume ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE;
    image.depth = slices;
    image.faces = faces;
    image.levelCount = levels;
    image.format = format;
    image.width = width;
    image.height = height;
    return true;
}

} // namespace platform
