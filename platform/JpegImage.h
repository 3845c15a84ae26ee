#pragma once
// JPEG files written from pixels in memory (the screenshots of the device),
// over libjpeg-turbo. The bytes are returned whole; callers write them to
// disk atomically.
#include <cstdint>
#include <vector>

namespace platform
{

// `pixels`: width x height pixels of B, G, R, A bytes, rows from the top, tightly packed; alpha is dropped.
// `quality` 1-100. Empty when the library refuses (a size of 0, or above the format's 65,500).
std::vector<uint8_t> WriteJpegImage(const uint8_t* pixels, uint32_t width, uint32_t height, int quality);

} // namespace platform
