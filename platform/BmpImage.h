#pragma once
// Windows bitmap files from bytes in memory: 24 and 32 bits per pixel,
// uncompressed (plain or with the standard colour masks), rows from the bottom
// or, with a negative height, from the top. Rows are checked against the bytes
// that remain before they are read.
#include "platform/DecodedImage.h"

#include <cstddef>
#include <string>

namespace platform
{

// False with a reason (and `image` emptied) when the bytes are no usable BMP picture.
bool ReadBmpImage(const uint8_t* data, size_t size, DecodedImage& image, std::string* error = nullptr);
// The same answer and reason as ReadBmpImage, and the same fields but no pixels.
bool ReadBmpImageInfo(const uint8_t* data, size_t size, DecodedImage& image, std::string* error = nullptr);

} // namespace platform
