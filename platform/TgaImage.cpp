#include "platform/TgaImage.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kTypeTrueColor = 2;
constexpr uint8_t kTypeGrey = 3;
constexpr uint8_t kTypeRunTrueColor = 10;
constexpr uint8_t kTypeRunGrey = 11;
constexpr uint8_t kOriginTop = 0x20;
constexpr uint8_t kOriginRight = 0x10;

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool Fail(DecodedImage& image, std::string* error, const char* reason)
{
    image = DecodedImage{};
    if (error)
        *error = std::string("TGA: ") + reason;
    return false;
}

// The 4 bytes (or 1 for grey) of one pixel as stored in the texture.
void StorePixel(const uint8_t* from, uint32_t depth, uint8_t* to)
{
    if (depth == 8)
        to[0] = from[0];
    else
    {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = depth == 32 ? from[3] : 0xFF;
    }
}
} // namespace

bool LooksLikeTga(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kHeaderBytes)
        return false;
    const uint8_t colorMapType = data[1], type = data[2], depth = data[16];
    const bool grey = type == kTypeGrey || type == kTypeRunGrey;
    const bool color = type == kTypeTrueColor || type == kTypeRunTrueColor;
    return colorMapType <= 1 && ((grey && depth == 8) || (color && (depth == 24 || depth == 32))) &&
           ReadU16(data + 12) > 0 && ReadU16(data + 14) > 0;
}

namespace
{
// Where each pixel of the file goes in the picture: rows go out top first and
// left to right, whatever the file's origin, so the pixels are stored in place
// as they are read (no second pass over the picture).
class TgaPixelCursor
{
public:
    TgaPixelCursor(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t unit, uint8_t descriptor)
        : m_pixels(pixels), m_width(width), m_height(height), m_unit(unit),
          m_fromTop((descriptor & kOriginTop) != 0), m_fromRight((descriptor & kOriginRight) != 0)
    {
        StartRow();
    }

    uint8_t* At() const { return m_at; }
    void Next()
    {
        if (++m_x == m_width)
        {
            m_x = 0;
            ++m_fileRow;
            if (m_fileRow < m_height)
                StartRow();
            return;
        }
        m_at = m_fromRight ? m_at - m_unit : m_at + m_unit;
    }

private:
    void StartRow()
    {
        if (m_pixels == nullptr)
            return; // the information alone: nothing is stored
        const uint32_t row = m_fromTop ? m_fileRow : m_height - 1 - m_fileRow;
        m_at = m_pixels + (static_cast<size_t>(row) * m_width + (m_fromRight ? m_width - 1 : 0)) * m_unit;
    }

    uint8_t* m_pixels;
    uint32_t m_width, m_height, m_unit;
    bool m_fromTop, m_fromRight;
    uint32_t m_x = 0, m_fileRow = 0;
    uint8_t* m_at = nullptr;
};

// The whole check of a file, and its pixels when `withPixels`: the answer and
// the reason are the same either way (run-length packets are walked without
// storing anything), so the image information never claims a file the decode
// refuses.
bool ReadTga(const uint8_t* data, size_t size, DecodedImage& image, std::string* error, bool withPixels)
{
    image = DecodedImage{};
    if (data == nullptr || size < kHeaderBytes)
        return Fail(image, error, "shorter than its header");
    const uint8_t idLength = data[0], colorMapType = data[1], type = data[2];
    const uint32_t mapLength = ReadU16(data + 5), mapEntryBits = data[7];
    const uint32_t width = ReadU16(data + 12), height = ReadU16(data + 14), depth = data[16];
    const uint8_t descriptor = data[17];
    const bool grey = type == kTypeGrey || type == kTypeRunGrey;
    const bool runs = type == kTypeRunTrueColor || type == kTypeRunGrey;
    if (!grey && type != kTypeTrueColor && type != kTypeRunTrueColor)
        return Fail(image, error, "not an uncompressed or run-length true-colour or greyscale picture");
    if (grey ? depth != 8 : (depth != 24 && depth != 32))
        return Fail(image, error, "unsupported bits per pixel");
    if (colorMapType > 1)
        return Fail(image, error, "unknown colour map type");
    if (width == 0 || height == 0 || width > DecodedImage::kMaxDimension || height > DecodedImage::kMaxDimension)
        return Fail(image, error, "width or height out of range");
    // The identification field and an unused colour map come before the pixels.
    size_t offset = kHeaderBytes + idLength;
    if (colorMapType == 1)
        offset += static_cast<size_t>(mapLength) * ((mapEntryBits + 7) / 8);
    if (offset > size)
        return Fail(image, error, "the colour map runs past the end of the data");

    const uint32_t fileBytes = depth / 8;
    const uint32_t outBytes = grey ? 1 : 4;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    const size_t remaining = size - offset;
    // A run packet of 1 + fileBytes bytes gives at most 128 pixels: more pixels than that cannot be in the data.
    if (runs ? pixels > static_cast<uint64_t>(remaining / (1 + fileBytes)) * 128
             : pixels * fileBytes > remaining)
        return Fail(image, error, "the pixels run past the end of the data");

    if (withPixels)
        image.pixels.resize(static_cast<size_t>(pixels) * outBytes);
    TgaPixelCursor cursor(image.pixels.data(), width, height, outBytes, descriptor);
    const uint8_t* p = data + offset;
    const uint8_t* end = data + size;
    if (!runs)
    {
        if (withPixels)
            for (uint64_t i = 0; i < pixels; ++i, p += fileBytes, cursor.Next())
                StorePixel(p, depth, cursor.At());
    }
    else
        for (uint64_t i = 0; i < pixels;)
        {
            if (p >= end)
                return Fail(image, error, "a run-length packet is missing");
            const uint8_t header = *p++;
            const uint64_t count = std::min<uint64_t>((header & 0x7Fu) + 1u, pixels - i);
            if (header & 0x80)
            {
                if (static_cast<size_t>(end - p) < fileBytes)
                    return Fail(image, error, "a run's pixel is missing");
                if (withPixels)
                    for (uint64_t k = 0; k < count; ++k, cursor.Next())
                        StorePixel(p, depth, cursor.At());
                p += fileBytes;
            }
            else
            {
                if (static_cast<uint64_t>(end - p) < count * fileBytes)
                    return Fail(image, error, "a raw packet runs past the end of the data");
                if (withPixels)
                    for (uint64_t k = 0; k < count; ++k, p += fileBytes, cursor.Next())
                        StorePixel(p, depth, cursor.At());
                else
                    p += count * fileBytes;
            }
            i += count;
        }

    image.width = width;
    image.height = height;
    image.format = grey ? D3DFMT_L8 : (depth == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
    image.fileFormat = grey ? D3DFMT_L8 : (depth == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8);
    return true;
}
} // namespace

bool ReadTgaImage(const uint8_t* data, size_t size, DecodedImage& image, std::string* error)
{
    return ReadTga(data, size, image, error, true);
}

bool ReadTgaImageInfo(const uint8_t* data, size_t size, DecodedImage& image, std::string* error)
{
    return ReadTga(data, size, image, error, false);
}

} // namespace platform
