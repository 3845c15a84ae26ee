#pragma once
// Pixels of the device's colour formats to and from red, green, blue, alpha
// floats, as the original's D3DX converts them: 8-bit channels map 0..255 to
// 0..1 and back rounding to nearest; channels a format lacks read as 1 (alpha,
// and green and blue of the one- and two-channel float formats) or 0 (the
// colour of A8); signed Q8W8V8U8 maps -127..127 to -1..1. DXT1, DXT3 and DXT5
// are decoded; DXT5 is also encoded (endpoints at the block's extremes).
#include "platform/D3D9Types.h"

#include <cstdint>
#include <vector>

namespace platform
{

// A picture as floats: width x height pixels of r, g, b, a, rows from the top.
struct FloatPicture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<float> rgba;
};

// Whether the format can be read / written by the two functions below.
bool CanDecodePixels(D3DFORMAT format);
bool CanEncodePixels(D3DFORMAT format);

// Decodes a level (or a rectangle of one, whole blocks for DXT) whose rows lie `pitch` bytes apart.
// False for a format that cannot be decoded.
bool DecodePixels(D3DFORMAT format, const uint8_t* bytes, uint32_t pitch, uint32_t width, uint32_t height,
                  FloatPicture& picture);
// Encodes into rows `pitch` bytes apart; false for a format that cannot be encoded.
bool EncodePixels(const FloatPicture& picture, D3DFORMAT format, uint8_t* bytes, uint32_t pitch);

enum class PictureFilter
{
    Point,    // the nearest source pixel
    Box,      // the average of the source pixels the target pixel covers (D3DX's triangle and box)
    Bilinear, // the four nearest source pixels weighted (D3DX's linear and the default)
};

// The picture scaled to width x height with the filter.
FloatPicture ScalePicture(const FloatPicture& source, uint32_t width, uint32_t height, PictureFilter filter);

} // namespace platform
