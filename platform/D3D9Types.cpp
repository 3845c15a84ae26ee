/*
 * Turns formats, primitive types and vertex element types into byte and element counts by plain
 * switches, without any state. The level sizes build on one another: LevelByteSize multiplies
 * RowPitchOf by RowCountOf, and both count in 4 x 4 blocks when the format is compressed. Unknown
 * values give 0 instead of an error, so callers have to test for it.
 */
#include "platform/D3D9Types.h"

namespace platform
{

uint32_t FormatUnitBytes(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    case D3DFMT_R16F:
        return 2;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_D24S8:
    case D3DFMT_R32F:
        return 4;
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
    // From here on the figure is for a whole 4 x 4 block, not for a pixel.
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

bool IsBlockCompressed(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// A width of 0 counts as 1, and a partly used block counts whole: DXT1 at width 10 takes 3 blocks,
// 24 bytes.
uint32_t RowPitchOf(D3DFORMAT format, uint32_t width)
{
    const uint32_t w = width == 0 ? 1 : width;
    return (IsBlockCompressed(format) ? (w + 3) / 4 : w) * FormatUnitBytes(format);
}

uint32_t RowCountOf(D3DFORMAT format, uint32_t height)
{
    const uint32_t h = height == 0 ? 1 : height;
    return IsBlockCompressed(format) ? (h + 3) / 4 : h;
}

// Widened before the multiplication, because a 16384 x 16384 level at 16 bytes a pixel is 2^32
// bytes, one more than 32 bits can hold.
uint64_t LevelByteSize(D3DFORMAT format, uint32_t width, uint32_t height)
{
    return static_cast<uint64_t>(RowPitchOf(format, width)) * RowCountOf(format, height);
}

// A strip or fan shares vertices, so 5 triangles take 7. Zero primitives must give 0 there, not
// the 1 or 2 starting vertices.
uint64_t VerticesOfPrimitives(D3DPRIMITIVETYPE type, uint32_t primitives)
{
    const uint64_t n = primitives;
    switch (type)
    {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return n * 2;
    case D3DPT_LINESTRIP:
        return n == 0 ? 0 : n + 1;
    case D3DPT_TRIANGLELIST:
        return n * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return n == 0 ? 0 : n + 2;
    default:
        return 0;
    }
}

uint32_t DeclTypeBytes(uint8_t type)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2:
        return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

} // namespace platform
