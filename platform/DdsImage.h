#pragma once
// The DirectDraw Surface files of the game's textures, read from bytes held in
// memory. The reader checks the header and every mip level against the bytes
// that are there before anything is used; the levels stay views into the
// caller's bytes. Formats: DXT1, DXT3, DXT5, 32-bit ARGB/XRGB/ABGR, 24-bit RGB,
// 8-bit luminance and alpha, and the 16/32-bit float formats stored by number.
// Pictures are 2D, cube maps with all six faces, or volumes; cube maps with
// missing faces and the extended (DX10) header are refused.
#include "platform/D3D9Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

struct DdsLevel
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1; // slices of a volume level, one after the other
    const uint8_t* bytes = nullptr; // into the caller's buffer
    uint32_t size = 0;
};

struct DdsImage
{
    static constexpr uint32_t kMaxDimension = 16384;
    static constexpr uint32_t kMaxDepth = 2048;
    static constexpr uint32_t kHeaderBytes = 128; // "DDS " and the 124-byte header

    D3DRESOURCETYPE type = D3DRTYPE_TEXTURE; // D3DRTYPE_CUBETEXTURE or D3DRTYPE_VOLUMETEXTURE otherwise
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t faces = 1;      // 6 for a cube map
    uint32_t levelCount = 0; // per face
    // Face after face in the original's face order (+X, -X, +Y, -Y, +Z, -Z),
    // each face's levels in order: faces x levelCount, at least one after a successful read.
    std::vector<DdsLevel> levels;
};

// False with a reason (and `image` emptied) when the bytes are no usable DDS picture.
bool ReadDdsImage(const uint8_t* data, size_t size, DdsImage& image, std::string* error = nullptr);

} // namespace platform
