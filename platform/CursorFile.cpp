/*
 * Decodes cursor, icon and animated cursor files from memory into ARGB frames, and resizes frames.
 * The first bytes decide the path: a RIFF file goes through its chunks, with each icon chunk
 * parsed as a small file of its own, and anything else is read as a single icon directory. A
 * directory yields one image, the decodable entry that best matches the preferred size. Bytes are
 * read through a view whose range test must come before the reads. Failures travel back as a false
 * result with a reason and an offset.
 */
#include "platform/CursorFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform
{
namespace
{
constexpr uint16_t kIconTypeIcon = 1;
constexpr uint16_t kIconTypeCursor = 2;
constexpr size_t kIconDirSize = 6;
constexpr size_t kIconDirEntrySize = 16;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kAniFlagIcon = 0x1;     // frames are icon/cursor files, not raw bitmaps
constexpr uint32_t kAniFlagSequence = 0x2; // a "seq " chunk orders the frames
constexpr uint32_t kAniHeaderSize = 36;
constexpr uint32_t kMaxAniSteps = 65536;

// A window on bytes with a checked read for every access.
class ByteView
{
public:
    ByteView() = default;
    // Null data is given size 0, so Has then refuses every read of one byte or more.
    ByteView(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    size_t Size() const { return m_size; }
    // Compares by subtraction because offset + count could wrap. In 10 bytes, offset 8 leaves 2,
    // so a count of 3 is refused.
    bool Has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }
    // Sub and the number readers below do no range test: the caller must have asked Has for the
    // same bytes first. The result points into the same buffer, which has to outlive it.
    ByteView Sub(size_t offset, size_t count) const { return ByteView(m_data + offset, count); }
    uint8_t U8(size_t offset) const { return m_data[offset]; }
    // The bytes are put together low byte first, so the result does not depend on the machine's
    // byte order.
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8)); }
    uint32_t U32(size_t offset) const
    {
        return static_cast<uint32_t>(m_data[offset]) | (static_cast<uint32_t>(m_data[offset + 1]) << 8) |
               (static_cast<uint32_t>(m_data[offset + 2]) << 16) | (static_cast<uint32_t>(m_data[offset + 3]) << 24);
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    bool Tag(size_t offset, const char* tag) const
    {
        return Has(offset, 4) && std::memcmp(m_data + offset, tag, 4) == 0;
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

bool Fail(std::string* error, const std::string& what, size_t offset)
{
    if (error != nullptr)
        *error = what + " at offset " + std::to_string(offset);
    return false;
}

// The facts DecodeDib needs, filled in and range-checked by ReadDibHeader. The header size is also
// where the palette starts, and colors is the number of palette entries, 0 at 24 and 32 bits.
struct DibHeader
{
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // of the image, half the stored height (colour rows + mask rows)
    uint16_t bitCount = 0;
    uint32_t colors = 0;
};

// Checks the DIB header of one directory entry; false for PNG entries and for
// anything this reader does not decode.
bool ReadDibHeader(const ByteView& image, DibHeader& header, std::string& why)
{
    // The comma form used throughout stores the reason and then returns false.
    if (image.Has(0, 4) && image.U8(0) == 0x89 && image.Tag(1, "PNG\r"))
        return why = "PNG image entry not supported", false;
    // Covers the fixed fields read below, the last of which ends at byte 36.
    if (!image.Has(0, kBitmapInfoHeaderSize))
        return why = "truncated bitmap header", false;
    header.headerSize = image.U32(0);
    // A longer header is accepted but must fit as a whole, since the palette is looked for right
    // after it.
    if (header.headerSize < kBitmapInfoHeaderSize || !image.Has(0, header.headerSize))
        return why = "bad bitmap header size", false;
    header.width = image.I32(4);
    const int32_t storedHeight = image.I32(8);
    header.bitCount = image.U16(14);
    const uint32_t compression = image.U32(16);
    const uint32_t colorsUsed = image.U32(32);
    if (header.width < 1 || header.width > kMaxCursorDimension)
        return why = "bad image width", false;
    // Icon bitmaps store the colour rows and the mask rows: twice the image height.
    if (storedHeight < 2 || storedHeight / 2 > kMaxCursorDimension)
        return why = "bad image height", false;
    // A stored height of 64 means 32 rows of colour and 32 of mask. An odd value is rounded down.
    header.height = storedHeight / 2;
    if (compression != kCompressionRgb)
        return why = "compressed image not supported", false;
    switch (header.bitCount)
    {
    case 1:
    case 4:
    case 8: {
        const uint32_t maxColors = 1u << header.bitCount;
        if (colorsUsed > maxColors)
            return why = "bad palette size", false;
        // Zero in the file means a full palette: 2, 16 or 256 entries for 1, 4 or 8 bits.
        header.colors = colorsUsed != 0 ? colorsUsed : maxColors;
        break;
    }
    case 24:
    case 32:
        header.colors = 0;
        break;
    default:
        return why = "unsupported colour depth", false;
    }
    return true;
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

// Decodes the colour rows and the AND mask of a checked header into ARGB.
bool DecodeDib(const ByteView& image, const DibHeader& header, CursorImage& out, std::string& why)
{
    const size_t width = static_cast<size_t>(header.width);
    const size_t height = static_cast<size_t>(header.height);
    const size_t paletteOffset = header.headerSize;
    const size_t paletteBytes = static_cast<size_t>(header.colors) * 4;
    // Rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits and take 8 bytes, and their mask
    // row of 10 bits takes 4.
    const size_t colorStride = ((width * header.bitCount + 31) / 32) * 4;
    const size_t maskStride = ((width + 31) / 32) * 4;
    const size_t colorOffset = paletteOffset + paletteBytes;
    if (!image.Has(paletteOffset, paletteBytes))
        return why = "truncated palette", false;
    // Together with the palette test this covers every colour read in the loops, which do no tests
    // of their own.
    if (!image.Has(colorOffset, colorStride * height))
        return why = "truncated image rows", false;
    const size_t maskOffset = colorOffset + colorStride * height;
    // A 32-bit image may carry its transparency in alpha alone; every other depth needs the mask.
    const bool hasMask = image.Has(maskOffset, maskStride * height);
    if (!hasMask && header.bitCount != 32)
        return why = "truncated mask rows", false;

    out.width = header.width;
    out.height = header.height;
    out.pixels.assign(width * height, 0);
    // Decided over the whole image, because a 32-bit image whose alpha bytes are all zero would
    // otherwise come out invisible.
    bool anyAlpha = false;
    for (size_t row = 0; row < height; ++row)
    {
        const size_t rowStart = colorOffset + (height - 1 - row) * colorStride; // stored bottom-up
        for (size_t x = 0; x < width; ++x)
        {
            uint32_t argb = 0;
            switch (header.bitCount)
            {
            case 32: {
                const size_t at = rowStart + x * 4;
                const uint32_t alpha = image.U8(at + 3);
                anyAlpha = anyAlpha || alpha != 0;
                argb = (alpha << 24) | Rgb(image.U8(at + 2), image.U8(at + 1), image.U8(at));
                break;
            }
            case 24: {
                const size_t at = rowStart + x * 3;
                argb = Rgb(image.U8(at + 2), image.U8(at + 1), image.U8(at));
                break;
            }
            default: {
                const size_t bitIndex = x * header.bitCount;
                const uint32_t byte = image.U8(rowStart + bitIndex / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 has bit index 8
                // and shift 4, the high half of byte 1; x = 3 has shift 0, the low half.
                const uint32_t shift = 8 - header.bitCount - static_cast<uint32_t>(bitIndex % 8);
                const uint32_t index = (byte >> shift) & ((1u << header.bitCount) - 1);
                // An index past the palette shows black rather than reading beyond it.
                if (index < header.colors)
                {
                    const size_t at = paletteOffset + static_cast<size_t>(index) * 4;
                    argb = Rgb(image.U8(at + 2), image.U8(at + 1), image.U8(at));
                }
                break;
            }
            }
            out.pixels[row * width + x] = argb;
        }
    }
    // One non-zero alpha byte is enough for alpha to be used as stored, and the mask is then
    // ignored.
    if (header.bitCount == 32 && anyAlpha)
        return true;
    for (size_t row = 0; row < height; ++row)
    {
        const size_t rowStart = maskOffset + (height - 1 - row) * maskStride;
        for (size_t x = 0; x < width; ++x)
        {
            uint32_t& pixel = out.pixels[row * width + x];
            // Without a mask, possible here only for a 32-bit image with no alpha, every pixel
            // becomes opaque. Otherwise x = 10 looks at bit 5 of byte 1.
            const bool transparent = hasMask && ((image.U8(rowStart + x / 8) >> (7 - x % 8)) & 1) != 0;
            const uint32_t color = pixel & 0x00FFFFFFu;
            if (!transparent)
                pixel = 0xFF000000u | color;
            else if (color != 0)
                pixel = 0xFF000000u; // an inverting pixel: no colour cursor can invert, so show it black
            else
                pixel = 0;
        }
    }
    return true;
}

// One ".cur"/".ico" directory: picks the entry nearest to the preferred size.
bool ParseIconDirectory(const ByteView& file, int32_t preferredSize, CursorImage& out, std::string* error)
{
    if (!file.Has(0, kIconDirSize))
        return Fail(error, "truncated icon directory", 0);
    const uint16_t reserved = file.U16(0);
    const uint16_t type = file.U16(2);
    const uint16_t count = file.U16(4);
    if (reserved != 0 || (type != kIconTypeIcon && type != kIconTypeCursor))
        return Fail(error, "not an icon or cursor file", 0);
    if (count == 0)
        return Fail(error, "empty icon directory", 4);
    // Checks all entries at once, so the loop can read their fields without asking again.
    if (!file.Has(kIconDirSize, static_cast<size_t>(count) * kIconDirEntrySize))
        return Fail(error, "truncated icon directory entries", kIconDirSize);

    // An entry whose header passed, kept for sorting. Its view points into the input bytes and
    // copies nothing.
    struct Candidate
    {
        ByteView image;
        DibHeader header;
        int32_t hotspotX;
        int32_t hotspotY;
        int32_t distance;
        size_t entryOffset;
    };
    std::vector<Candidate> candidates;
    // A bad entry is skipped, not fatal. The latest reason and place are kept for the case that no
    // entry can be used.
    std::string lastWhy = "no image entry";
    size_t lastOffset = kIconDirSize;
    for (uint16_t i = 0; i < count; ++i)
    {
        const size_t entry = kIconDirSize + static_cast<size_t>(i) * kIconDirEntrySize;
        const uint32_t bytes = file.U32(entry + 8);
        const uint32_t offset = file.U32(entry + 12);
        if (!file.Has(offset, bytes))
        {
            lastWhy = "image entry outside the file";
            lastOffset = entry;
            continue;
        }
        Candidate candidate;
        candidate.image = file.Sub(offset, bytes);
        candidate.entryOffset = offset;
        if (!ReadDibHeader(candidate.image, candidate.header, lastWhy))
        {
            lastOffset = offset;
            continue;
        }
        // Only cursors carry a hotspot; an icon used as a cursor points with its corner.
        candidate.hotspotX = type == kIconTypeCursor ? file.U16(entry + 4) : 0;
        candidate.hotspotY = type == kIconTypeCursor ? file.U16(entry + 6) : 0;
        // With a preferred size of 32, a 48x48 and a 16x16 image are both at distance 32. A
        // preferred size of 0 favours the smallest image.
        candidate.distance =
            std::abs(candidate.header.width - preferredSize) + std::abs(candidate.header.height - preferredSize);
        candidates.push_back(candidate);
    }
    // Nearest size first, then the greater colour depth. The stable sort keeps the directory's
    // order for entries equal in both.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.header.bitCount > b.header.bitCount;
    });
    // A header can pass while the rows behind it are cut short, so the next best entry is tried
    // when decoding fails.
    for (const Candidate& candidate : candidates)
    {
        CursorImage image;
        if (!DecodeDib(candidate.image, candidate.header, image, lastWhy))
        {
            lastOffset = candidate.entryOffset;
            continue;
        }
        // A hotspot outside the image is pulled to its edge: 40 in a 32 pixel wide image becomes
        // 31.
        image.hotspotX = std::min(candidate.hotspotX, image.width - 1);
        image.hotspotY = std::min(candidate.hotspotY, image.height - 1);
        out = std::move(image);
        return true;
    }
    return Fail(error, lastWhy, lastOffset);
}

// Gathers the chunks in whatever order they come and checks them against each other only after the
// walk. Needs at least 12 bytes, which the caller's test of the tag at offset 8 has proved.
bool ParseAni(const ByteView& file, int32_t preferredSize, CursorAnimation& out, std::string* error)
{
    // Writers often get the RIFF size wrong; the chunks themselves are checked one by one.
    const size_t riffEnd = static_cast<size_t>(file.U32(4)) + 8;
    // Takes the smaller of the stated and the real size, so a size that is too large does no harm
    // and one that is too small hides what follows it.
    const ByteView riff = file.Sub(0, std::min(riffEnd, file.Size()));

    bool haveHeader = false;
    uint32_t frameCount = 0, stepCount = 0, displayRate = 0, flags = 0;
    ByteView rates, sequence;
    bool haveRates = false, haveSequence = false;
    std::vector<CursorImage> frames;

    // Skips the RIFF tag, its size and the form type, 4 bytes each.
    size_t position = 12;
    while (riff.Has(position, 8))
    {
        const uint32_t chunkSize = riff.U32(position + 4);
        const size_t body = position + 8;
        if (!riff.Has(body, chunkSize))
            return Fail(error, "truncated chunk", position);
        const ByteView chunk = riff.Sub(body, chunkSize);
        if (riff.Tag(position, "anih"))
        {
            // The 36 bytes cover the fields read below, the last at offset 32.
            if (chunkSize < kAniHeaderSize)
                return Fail(error, "short anih chunk", position);
            frameCount = chunk.U32(4);
            stepCount = chunk.U32(8);
            displayRate = chunk.U32(28);
            flags = chunk.U32(32);
            haveHeader = true;
        }
        else if (riff.Tag(position, "rate"))
            rates = chunk, haveRates = true;
        else if (riff.Tag(position, "seq "))
            sequence = chunk, haveSequence = true;
        else if (riff.Tag(position, "LIST") && chunk.Tag(0, "fram"))
        {
            // The sub-chunks start after the 4-byte list type.
            size_t inner = 4;
            while (chunk.Has(inner, 8))
            {
                const uint32_t frameSize = chunk.U32(inner + 4);
                if (!chunk.Has(inner + 8, frameSize))
                    return Fail(error, "truncated frame chunk", body + inner);
                if (chunk.Tag(inner, "icon"))
                {
                    // Tested before decoding, so a file with endless frames is refused without
                    // using memory for more than the limit.
                    if (frames.size() >= kMaxCursorFrames)
                        return Fail(error, "too many frames", body + inner);
                    CursorImage image;
                    std::string why;
                    // One unusable frame fails the whole file, because dropping it would shift the
                    // numbers the sequence refers to. The inner reason holds an offset within the
                    // frame, the outer one an offset within the file.
                    if (!ParseIconDirectory(chunk.Sub(inner + 8, frameSize), preferredSize, image, &why))
                        return Fail(error, "frame " + std::to_string(frames.size()) + ": " + why, body + inner + 8);
                    frames.push_back(std::move(image));
                }
                // RIFF chunks start at even offsets: a 5-byte body moves on by 8 + 5 + 1 = 14.
                // Sub-chunks other than icons are stepped over here too.
                inner += 8 + static_cast<size_t>(frameSize) + (frameSize & 1);
            }
        }
        // Unknown chunks also end up here and are skipped with the same padding rule.
        position = body + static_cast<size_t>(chunkSize) + (chunkSize & 1);
    }

    if (!haveHeader)
        return Fail(error, "missing anih chunk", 12);
    if (!(flags & kAniFlagIcon))
        return Fail(error, "raw bitmap frames not supported", 12);
    if (frames.empty())
        return Fail(error, "no frames", 12);
    // Only a shortage is an error; frames beyond the header's count are kept.
    if (frameCount != 0 && frameCount > frames.size())
        return Fail(error, "fewer frames than the header counts", 12);
    // A step count of zero means one step per frame.
    const uint32_t steps = stepCount != 0 ? stepCount : static_cast<uint32_t>(frames.size());
    // Limits the two lists allocated below, whose length comes straight from the file.
    if (steps > kMaxAniSteps)
        return Fail(error, "too many steps", 12);

    CursorAnimation animation;
    animation.sequence.resize(steps);
    // The header's rate is the default for every step, and a rate chunk replaces it further down.
    animation.rates.assign(steps, displayRate);
    // A sequence chunk is used even when its flag is missing, but the flag without the chunk is an
    // error.
    if ((flags & kAniFlagSequence) || haveSequence)
    {
        if (!haveSequence || !sequence.Has(0, static_cast<size_t>(steps) * 4))
            return Fail(error, "missing or short seq chunk", 12);
        for (uint32_t i = 0; i < steps; ++i)
        {
            animation.sequence[i] = sequence.U32(static_cast<size_t>(i) * 4);
            // Readers of the animation index the frames by these values, so none may point past
            // the end.
            if (animation.sequence[i] >= frames.size())
                return Fail(error, "sequence names a missing frame", 12);
        }
    }
    else
    {
        // Without a sequence step i shows frame i, so there may be fewer steps than frames but not
        // more.
        if (steps > frames.size())
            return Fail(error, "more steps than frames", 12);
        for (uint32_t i = 0; i < steps; ++i)
            animation.sequence[i] = i;
    }
    if (haveRates)
    {
        if (!rates.Has(0, static_cast<size_t>(steps) * 4))
            return Fail(error, "short rate chunk", 12);
        for (uint32_t i = 0; i < steps; ++i)
            animation.rates[i] = rates.U32(static_cast<size_t>(i) * 4);
    }
    // The result is handed over only when everything has passed, so a failure leaves the caller's
    // animation empty.
    animation.frames = std::move(frames);
    out = std::move(animation);
    return true;
}
} // namespace

bool ParseCursorFile(const uint8_t* data, size_t size, int32_t preferredSize, CursorAnimation& animation,
                     std::string* error)
{
    // Emptied first, so no frames of an earlier file survive a failure.
    animation = CursorAnimation();
    if (data == nullptr || size == 0)
        return Fail(error, "empty file", 0);
    if (size > kMaxCursorFileSize)
        return Fail(error, "file too large", 0);
    const ByteView file(data, size);
    if (file.Tag(0, "RIFF"))
    {
        if (!file.Tag(8, "ACON"))
            return Fail(error, "RIFF file is not an animated cursor", 8);
        return ParseAni(file, preferredSize, animation, error);
    }
    CursorImage image;
    if (!ParseIconDirectory(file, preferredSize, image, error))
        return false;
    // A still cursor becomes an animation of one frame and one step, so callers handle both kinds
    // alike. The three lists must stay in agreement: sequence and rates have equal length.
    animation.frames.push_back(std::move(image));
    animation.sequence.push_back(0);
    animation.rates.push_back(0);
    return true;
}

// Picks the nearest source pixel, rounding down, and does not blend, so the alpha values stay as
// they were. The result is always square, and a size of 0 or less returns the image unchanged.
CursorImage ScaleCursorImage(const CursorImage& image, int32_t size)
{
    if (size <= 0 || image.width <= 0 || image.height <= 0 || (image.width == size && image.height == size))
        return image;
    CursorImage scaled;
    scaled.width = size;
    scaled.height = size;
    // The hotspot scales with the picture: 47 of 48 pixels goes to 47 * 32 / 48 = 31 at size 32.
    scaled.hotspotX = std::min(image.hotspotX * size / image.width, size - 1);
    scaled.hotspotY = std::min(image.hotspotY * size / image.height, size - 1);
    scaled.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int32_t y = 0; y < size; ++y)
    {
        const int32_t sourceY = y * image.height / size;
        for (int32_t x = 0; x < size; ++x)
        {
            // Going from 48 to 32 pixels, x = 31 reads source column 31 * 48 / 32 = 46. The result
            // stays below the source width because x is below size.
            const int32_t sourceX = x * image.width / size;
            scaled.pixels[static_cast<size_t>(y) * size + x] =
                image.pixels[static_cast<size_t>(sourceY) * image.width + sourceX];
        }
    }
    return scaled;
}

} // namespace platform
