#pragma once
// A picture read from an image file: rows from the top, tightly packed, in a
// Direct3D 9 format (X8R8G8B8 or A8R8G8B8 as B, G, R, A bytes; L8 one byte).
#include "platform/D3D9Types.h"

#include <cstdint>
#include <vector>

namespace platform
{

struct DecodedImage
{
    static constexpr uint32_t kMaxDimension = 16384;

    D3DFORMAT format = D3DFMT_UNKNOWN;     // of the pixels below
    D3DFORMAT fileFormat = D3DFMT_UNKNOWN; // as the file stores it (R8G8B8 for 24-bit files)
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

} // namespace platform
