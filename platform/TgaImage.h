#pragma once
// Truevision TGA files from bytes in memory: uncompressed and run-length
// encoded true colour (24 and 32 bits) and greyscale (8 bits), with the
// origin at the top or the bottom (and rows from the right). Every count,
// run and row is checked against the bytes that remain before it is used.
#include "platform/DecodedImage.h"

#include <cstddef>
#include <string>

namespace platform
{

// True when the bytes start like a TGA file this reader takes (the format has no signature).
bool LooksLikeTga(const uint8_t* data, size_t size);
// False with a reason (and `image` emptied) when the bytes are no usable TGA picture.
bool ReadTgaImage(const uint8_t* data, size_t size, DecodedImage& image, std::string* error = nullptr);
// The same answer and reason as ReadTgaImage, and the same fields but no pixels.
bool ReadTgaImageInfo(const uint8_t* data, size_t size, DecodedImage& image, std::string* error = nullptr);

} // namespace platform
