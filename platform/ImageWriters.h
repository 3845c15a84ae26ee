#pragma once
// Image files written from pixels in memory: BMP and TGA from 32-bit B, G, R,
// A pixels (with alpha, or as 24-bit pictures without it), and DDS files of a
// 2D texture or a cube map in its own format with all its levels. The bytes
// are returned whole; callers write them to disk atomically.
#include "platform/D3D9Types.h"

#include <cstdint>
#include <vector>

namespace platform
{

// `pixels`: width x height pixels of B, G, R, A bytes, rows from the top, tightly packed.
std::vector<uint8_t> WriteBmpImage(const uint8_t* pixels, uint32_t width, uint32_t height, bool alpha);
std::vector<uint8_t> WriteTgaImage(const uint8_t* pixels, uint32_t width, uint32_t height, bool alpha);

// True for the formats a DDS file of this program can hold.
bool CanWriteDds(D3DFORMAT format);
// The 128 bytes before a DDS file's levels; empty when the format cannot be written or there are no levels.
std::vector<uint8_t> WriteDdsHeader(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool cube);
// `subresources`: faces (1, or 6 in the original's order) x levels, each level's rows (of blocks) tightly packed.
// Empty when the format cannot be written or a level has the wrong size.
std::vector<uint8_t> WriteDdsImage(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels, bool cube,
                                   const std::vector<std::vector<uint8_t>>& subresources);

} // namespace platform
