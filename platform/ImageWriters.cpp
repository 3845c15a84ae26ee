/*
 * Builds BMP, TGA and DDS files as byte vectors, filling headers field by field at fixed offsets
 * so that neither struct padding nor the host's byte order matters. The BMP and TGA writers share
 * PackRow and differ in row order and padding. For DDS, PixelFormatOf decides which formats can be
 * written and how they are described; WriteDdsImage checks the level sizes, takes the header from
 * WriteDdsHeader and appends the levels. The DDS functions report failure by an empty vector.
 */
#include "platform/ImageWriters.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// Stores the low 16 bits, lowest byte first. The index is not checked, so the buffer must already
// have its full size, here and in Put32.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;

struct DdsPixelFormat
{
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bits;
    uint32_t masks[4]; // r, g, b, a
};

// Describes a format for the DDS header, and doubles as the list of writable formats that
// CanWriteDds asks. On false, pf is left as it was, so it must not be read.
bool PixelFormatOf(D3DFORMAT format, DdsPixelFormat& pf)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        pf = {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, {0xff0000, 0xff00, 0xff, 0xff000000u}};
        return true;
    case D3DFMT_X8R8G8B8:
        pf = {DDPF_RGB, 0, 32, {0xff0000, 0xff00, 0xff, 0}};
        return true;
    case D3DFMT_A8B8G8R8:
        pf = {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, {0xff, 0xff00, 0xff0000, 0xff000000u}};
        return true;
    case D3DFMT_R8G8B8:
        pf = {DDPF_RGB, 0, 24, {0xff0000, 0xff00, 0xff, 0}};
        return true;
    case D3DFMT_L8:
        pf = {DDPF_LUMINANCE, 0, 8, {0xff, 0, 0, 0}};
        return true;
    case D3DFMT_A8:
        pf = {DDPF_ALPHA, 0, 8, {0, 0, 0, 0xff}};
        return true;
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
    case D3DFMT_R16F:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_A32B32G32R32F:
        // The float formats are stored by their number, as the original's files do.
        pf = {DDPF_FOURCC, static_cast<uint32_t>(format), 0, {0, 0, 0, 0}};
        return true;
    default:
        return false;
    }
}

// 24- or 32-bit pixels of a row from B, G, R, A pixels.
void PackRow(const uint8_t* from, uint32_t width, bool alpha, uint8_t* to)
{
    for (uint32_t x = 0; x < width; ++x, from += 4)
    {
        *to++ = from[0];
        *to++ = from[1];
        *to++ = from[2];
        if (alpha)
            *to++ = from[3];
    }
}
} // namespace

std::vector<uint8_t> WriteBmpImage(const uint8_t* pixels, uint32_t width, uint32_t height, bool alpha)
{
    // 32-bit pictures carry the standard masks, so that readers keep the alpha channel.
    const uint32_t infoSize = alpha ? 56 : 40;
    const uint32_t offset = 14 + infoSize;
    // BMP rows are padded to a multiple of four bytes: five 24-bit pixels take 15 bytes and get a
    // stride of 16. The padding stays zero from the vector's initial fill.
    const uint32_t stride = (width * (alpha ? 4 : 3) + 3) / 4 * 4;
    std::vector<uint8_t> bytes(offset + static_cast<size_t>(stride) * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, 10, offset);
    Put32(bytes, 14, infoSize);
    Put32(bytes, 18, width);
    Put32(bytes, 22, height); // rows from the bottom
    Put16(bytes, 26, 1);
    Put16(bytes, 28, alpha ? 32 : 24);
    Put32(bytes, 30, alpha ? 3 : 0); // BI_BITFIELDS or BI_RGB
    Put32(bytes, 34, stride * height);
    Put32(bytes, 38, 2835); // 72 dots per inch
    Put32(bytes, 42, 2835);
    if (alpha)
    {
        // The four masks follow the 40 bytes of basic header fields (14 + 40 = 54) and account for
        // the 16 extra bytes of the 56-byte header. Read as a little-endian number, a B, G, R, A
        // pixel has blue in its lowest byte, hence 0xff for blue.
        Put32(bytes, 54, 0xff0000);
        Put32(bytes, 58, 0xff00);
        Put32(bytes, 62, 0xff);
        Put32(bytes, 66, 0xff000000u);
    }
    // A positive height means the bottom row is stored first, so with height 3 file row 0 is taken
    // from picture row 2.
    for (uint32_t y = 0; y < height; ++y)
        PackRow(pixels + static_cast<size_t>(height - 1 - y) * width * 4, width, alpha,
                bytes.data() + offset + static_cast<size_t>(y) * stride);
    return bytes;
}

std::vector<uint8_t> WriteTgaImage(const uint8_t* pixels, uint32_t width, uint32_t height, bool alpha)
{
    const uint32_t unit = alpha ? 4 : 3;
    std::vector<uint8_t> bytes(18 + static_cast<size_t>(width) * height * unit, 0);
    bytes[2] = 2; // uncompressed true colour
    Put16(bytes, 12, width);
    Put16(bytes, 14, height);
    bytes[16] = static_cast<uint8_t>(alpha ? 32 : 24);
    // Bit 0x20 puts the origin at the top, so the rows below are copied in their given order,
    // without a flip. TGA rows have no padding either: a 24-bit picture of 3 x 2 takes 18 + 18
    // bytes.
    bytes[17] = static_cast<uint8_t>(0x20 | (alpha ? 8 : 0)); // rows from the top, alpha bits
    for (uint32_t y = 0; y < height; ++y)
        PackRow(pixels + static_cast<size_t>(y) * width * 4, width, alpha,
                bytes.data() + 18 + static_cast<size_t>(y) * width * unit);
    return bytes;
}

bool CanWriteDds(D3DFORMAT format)
{
    DdsPixelFormat pf;
    return PixelFormatOf(format, pf);
}

std::vector<uint8_t> WriteDdsHeader(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool cube)
{
    DdsPixelFormat pf;
    if (!PixelFormatOf(format, pf) || levels == 0)
        return {};
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    // The header's own size, without the four magic bytes before it: 128 - 4.
    Put32(bytes, 4, 124);
    const bool compressed = IsBlockCompressed(format);
    Put32(bytes, 8,
          DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | (compressed ? DDSD_LINEARSIZE : DDSD_PITCH) |
              (levels > 1 ? DDSD_MIPMAPCOUNT : 0));
    Put32(bytes, 12, height);
    Put32(bytes, 16, width);
    // One field with two meanings: the byte size of the whole top level for block formats, the
    // bytes of one row for the others. It must agree with the LINEARSIZE or PITCH flag set above.
    Put32(bytes, 20, compressed ? static_cast<uint32_t>(LevelByteSize(format, width, height)) : RowPitchOf(format, width));
    Put32(bytes, 28, levels);
    Put32(bytes, 76, 32);
    Put32(bytes, 80, pf.flags);
    Put32(bytes, 84, pf.fourCC);
    Put32(bytes, 88, pf.bits);
    for (size_t i = 0; i < 4; ++i)
        Put32(bytes, 92 + 4 * i, pf.masks[i]);
    // A cube map with a single level is still complex, but not a mipmap.
    Put32(bytes, 108, DDSCAPS_TEXTURE | (levels > 1 || cube ? DDSCAPS_COMPLEX : 0) | (levels > 1 ? DDSCAPS_MIPMAP : 0));
    Put32(bytes, 112, cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES : 0);
    return bytes;
}

std::vector<uint8_t> WriteDdsImage(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool cube,
                                   const std::vector<std::vector<uint8_t>>& subresources)
{
    const uint32_t faces = cube ? 6 : 1;
    if (levels == 0 || subresources.size() != static_cast<size_t>(faces) * levels)
        return {};
    size_t total = 128;
    for (uint32_t i = 0; i < subresources.size(); ++i)
    {
        // Levels run fastest within a face: with three levels, entry 7 is level 1 of face 2,
        // counted from zero.
        const uint32_t level = i % levels;
        // Each side halves per level but stops at one, so level 2 of an 8 x 2 texture is 2 x 1.
        if (subresources[i].size() != LevelByteSize(format, std::max(1u, width >> level), std::max(1u, height >> level)))
            return {};
        total += subresources[i].size();
    }
    std::vector<uint8_t> bytes = WriteDdsHeader(format, width, height, levels, cube);
    if (bytes.empty())
        return {};
    bytes.reserve(total);
    for (const std::vector<uint8_t>& sub : subresources)
        bytes.insert(bytes.end(), sub.begin(), sub.end());
    return bytes;
}

} // namespace platform
