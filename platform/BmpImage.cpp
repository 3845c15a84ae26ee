/*
 * Checks a bitmap held in memory and unpacks it into rows of four bytes per pixel, top row first.
 * Both public functions run the same reader and differ only in whether it allocates and fills the
 * pixels. The checks go from the headers to the colour masks to the size of the rows, and each
 * later one relies on the sizes proved before it. Any refusal empties the image and leaves a
 * reason.
 */
#include "platform/BmpImage.h"

#include <cstring>

namespace platform
{
namespace
{
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPlain = 0;     // BI_RGB
constexpr uint32_t kBitFields = 3; // BI_BITFIELDS

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Always returns false, so a check can clear the image, give its reason and leave in one
// statement.
bool Fail(DecodedImage& image, std::string* error, const char* reason)
{
    image = DecodedImage{};
    if (error)
        *error = std::string("BMP: ") + reason;
    return false;
}
} // namespace

namespace
{
// The whole check of a file, and its pixels when `withPixels` (every refusal
// comes before the pixels, so the answer is the same either way).
bool ReadBmp(const uint8_t* data, size_t size, DecodedImage& image, std::string* error, bool withPixels)
{
    image = DecodedImage{};
    if (data == nullptr || size < kFileHeaderBytes + kInfoHeaderBytes)
        return Fail(image, error, "shorter than its headers");
    if (data[0] != 'B' || data[1] != 'M')
        return Fail(image, error, "no \"BM\" signature");
    const uint32_t pixelOffset = ReadU32(data + 10);
    const uint8_t* info = data + kFileHeaderBytes;
    const uint32_t infoSize = ReadU32(info);
    const auto width = static_cast<int32_t>(ReadU32(info + 4));
    const auto height = static_cast<int32_t>(ReadU32(info + 8));
    const uint32_t planes = info[12] | (info[13] << 8);
    const uint32_t bits = info[14] | (info[15] << 8);
    const uint32_t compression = ReadU32(info + 16);
    // The subtraction cannot wrap, because size was found to be at least 54 above.
    if (infoSize < kInfoHeaderBytes || infoSize > size - kFileHeaderBytes)
        return Fail(image, error, "unsupported or truncated information header");
    if (planes != 1 || (bits != 24 && bits != 32))
        return Fail(image, error, "only 24 and 32 bits per pixel are supported");
    // The lower bound on height also keeps out values whose sign could not be turned in 32 bits.
    if (width <= 0 || width > static_cast<int32_t>(DecodedImage::kMaxDimension) || height == 0 ||
        height < -static_cast<int32_t>(DecodedImage::kMaxDimension) ||
        height > static_cast<int32_t>(DecodedImage::kMaxDimension))
        return Fail(image, error, "width or height out of range");

    bool alpha = false;
    if (compression == kBitFields && bits == 32)
    {
        // The masks follow a plain information header, or sit inside a larger one.
        const size_t masksAt = kFileHeaderBytes + kInfoHeaderBytes;
        // Three masks take 12 bytes after offset 54. A fourth, for alpha, is expected only when
        // the header is longer than 52 bytes, and then 4 more bytes must be there.
        if (size < masksAt + 12 + (infoSize > kInfoHeaderBytes + 12 ? 4 : 0))
            return Fail(image, error, "the colour masks are missing");
        const uint32_t red = ReadU32(data + masksAt), green = ReadU32(data + masksAt + 4),
                       blue = ReadU32(data + masksAt + 8);
        if (red != 0x00FF0000u || green != 0x0000FF00u || blue != 0x000000FFu)
            return Fail(image, error, "only the standard colour masks are supported");
        alpha = infoSize > kInfoHeaderBytes + 12 && ReadU32(data + masksAt + 12) == 0xFF000000u;
    }
    else if (compression != kPlain)
        return Fail(image, error, "compressed bitmaps are not supported");

    const bool fromTop = height < 0;
    const uint32_t rows = static_cast<uint32_t>(fromTop ? -static_cast<int64_t>(height) : height);
    const uint32_t columns = static_cast<uint32_t>(width);
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and are stored in
    // 12.
    const uint64_t stride = (static_cast<uint64_t>(columns) * (bits / 8) + 3) / 4 * 4;
    // The offset is tested first, so the subtraction after it cannot go below zero.
    if (pixelOffset > size || stride * rows > size - pixelOffset)
        return Fail(image, error, "the rows run past the end of the data");

    if (withPixels)
        image.pixels.resize(static_cast<size_t>(columns) * rows * 4);
    for (uint32_t y = 0; withPixels && y < rows; ++y)
    {
        // Bottom-up files store the last row first: with 10 rows, target row 0 is read from stored
        // row 9.
        const uint8_t* source = data + pixelOffset + stride * (fromTop ? y : rows - 1 - y);
        uint8_t* target = image.pixels.data() + static_cast<size_t>(y) * columns * 4;
        for (uint32_t x = 0; x < columns; ++x, source += bits / 8, target += 4)
        {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            // Without an alpha mask the fourth source byte is ignored, or at 24 bits does not
            // exist, so the pixel is made opaque.
            target[3] = alpha ? source[3] : 0xFF;
        }
    }
    image.width = columns;
    image.height = rows;
    image.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    // The pixels are widened to 32 bits in any case, so this field is what still tells that the
    // file had 24.
    image.fileFormat = bits == 24 ? D3DFMT_R8G8B8 : image.format;
    return true;
}
} // namespace

bool ReadBmpImage(const uint8_t* data, size_t size, DecodedImage& image, std::string* error)
{
    return ReadBmp(data, size, image, error, true);
}

bool ReadBmpImageInfo(const uint8_t* data, size_t size, DecodedImage& image, std::string* error)
{
    return ReadBmp(data, size, image, error, false);
}

} // namespace platform
