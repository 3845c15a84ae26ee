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
    case D3DFMT_D24S8:
    case D3DFMT_R32F:
        return 4;
    case D3DFMT_A16B16G16R16F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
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

uint64_t LevelByteSize(D3DFORMAT format, uint32_t width, uint32_t height)
{
    const uint64_t unit = FormatUnitBytes(format);
    const uint64_t w = width == 0 ? 1 : width;
    const uint64_t h = height == 0 ? 1 : height;
    if (IsBlockCompressed(format))
        return ((w + 3) / 4) * ((h + 3) / 4) * unit;
    return w * h * unit;
}

} // namespace platform
