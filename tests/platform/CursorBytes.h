/*
 * Assembles cursor files in memory, little-endian, from the inside out. MakeDib makes one image,
 * MakeIconFile puts images behind a directory, and MakeAni wraps whole icon files as frames of a
 * RIFF container. The inputs are not checked against each other, so a test can also build files
 * whose headers disagree with their data. SmallCursor and SmallAni are ready-made samples.
 */
#pragma once
// Builders of ".cur" and ".ani" bytes for the cursor reader's tests.
#include <cstdint>
#include <string>
#include <vector>

namespace cursorbytes
{

// Low byte first, and bits above 16 are dropped: 0x1234 becomes 34 12.
inline void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads exactly four characters and writes no terminator, so shorter tags need padding, as in "seq
// ".
inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// A DIB as icon files hold it: header (stored height doubled), palette, colour
// rows and AND mask rows, both bottom-up. `values` are palette indexes for
// 1/4/8 bits and 0xAARRGGBB for 24/32 bits, top row first; `mask` 1 = transparent.
inline std::vector<uint8_t> MakeDib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
                                    const std::vector<uint32_t>& values, const std::vector<uint8_t>& mask,
                                    bool withMask = true)
{
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // Doubled even when withMask is false, so such an image ends before the rows its header
    // announces.
    Put32(out, static_cast<uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitCount));
    Put32(out, 0); // BI_RGB
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(palette.size()));
    Put32(out, 0);
    // Written low byte first, each entry becomes blue, green, red and a zero byte.
    for (uint32_t rgb : palette)
        Put32(out, rgb & 0x00FFFFFFu);
    // Rows are padded to whole 32-bit words: 2 pixels of 24 bits are 48 bits, which take 8 bytes,
    // the last two zero.
    const size_t colorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row)
    {
        std::vector<uint8_t> line(colorStride, 0);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t value = values[static_cast<size_t>(row) * width + x];
            if (bitCount == 32 || bitCount == 24)
            {
                const size_t bytes = static_cast<size_t>(bitCount / 8);
                for (size_t b = 0; b < bytes; ++b)
                    line[x * bytes + b] = static_cast<uint8_t>(value >> (8 * b));
            }
            else
            {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. The value is not masked, so an index too large for bitCount would spill
                // into its neighbour's bits.
                line[bit / 8] |= static_cast<uint8_t>(value << (8 - bitCount - bit % 8));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    if (withMask)
    {
        // The mask has one bit per pixel and the same 32-bit padding, so a row 4 pixels wide still
        // takes 4 bytes.
        const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
        for (int row = height - 1; row >= 0; --row)
        {
            std::vector<uint8_t> line(maskStride, 0);
            for (int x = 0; x < width; ++x)
                if (mask[static_cast<size_t>(row) * width + x])
                    line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), line.begin(), line.end());
        }
    }
    return out;
}

// Width and height here go only into the directory; the image carries its own in its header, and
// the two can differ.
struct Entry
{
    std::vector<uint8_t> dib;
    int width;
    int height;
    int hotspotX;
    int hotspotY;
};

// type 2 = cursor (hotspots in the directory), 1 = icon.
inline std::vector<uint8_t> MakeIconFile(uint16_t type, const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(entries.size()));
    // The images follow a 6-byte header and 16 bytes per entry, so a single image starts at offset
    // 22.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const Entry& entry : entries)
    {
        // The field is one byte: 256 is stored as 0, which the format reads as 256.
        out.push_back(static_cast<uint8_t>(entry.width & 0xFF));
        out.push_back(static_cast<uint8_t>(entry.height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        // In an icon file (type 1) these two fields hold the planes and the bit count instead.
        Put16(out, static_cast<uint32_t>(entry.hotspotX));
        Put16(out, static_cast<uint32_t>(entry.hotspotY));
        Put32(out, static_cast<uint32_t>(entry.dib.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entry.dib.size());
    }
    // Must keep the order of the directory loop, which worked out the offsets from it.
    for (const Entry& entry : entries)
        out.insert(out.end(), entry.dib.begin(), entry.dib.end());
    return out;
}

// A one-image cursor: 8-bit, 4 x 4, palette {black, red}, index = (x + y) & 1,
// the top-left pixel transparent, hotspot (1, 2).
inline std::vector<uint8_t> SmallCursor()
{
    std::vector<uint32_t> values(16);
    std::vector<uint8_t> mask(16, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            values[y * 4 + x] = (x + y) & 1;
    mask[0] = 1;
    // The image is 40 + 8 + 16 + 16 = 80 bytes, so the whole file is 102.
    return MakeIconFile(2, {{MakeDib(4, 4, 8, {0x000000, 0xFF0000}, values, mask), 4, 4, 1, 2}});
}

inline void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    PutTag(out, tag);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // Chunks start at even offsets. The padding byte is not counted in the size: a body of 3 bytes
    // stores 3 and takes 4.
    if (body.size() & 1)
        out.push_back(0);
}

// The two counts override what MakeAni would derive, so a header can claim more or fewer frames or
// steps than the file has.
struct AniSpec
{
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint32_t> rates;    // empty: no rate chunk
    std::vector<uint32_t> sequence; // empty: no seq chunk
    uint32_t frameCount = 0;        // 0: the number of frames
    uint32_t stepCount = 0;         // 0: the length of the sequence, else the number of frames
    uint32_t displayRate = 10;
    uint32_t flags = 1; // icon frames
};

inline std::vector<uint8_t> MakeAni(const AniSpec& spec)
{
    std::vector<uint8_t> anih;
    // The header's own size: nine 32-bit fields.
    Put32(anih, 36);
    Put32(anih, spec.frameCount ? spec.frameCount : static_cast<uint32_t>(spec.frames.size()));
    uint32_t steps = spec.stepCount;
    if (steps == 0)
        steps = static_cast<uint32_t>(spec.sequence.empty() ? spec.frames.size() : spec.sequence.size());
    Put32(anih, steps);
    Put32(anih, 0);
    Put32(anih, 0);
    Put32(anih, 0);
    Put32(anih, 1);
    Put32(anih, spec.displayRate);
    // Bit 2 tells a reader that a sequence chunk is present, so it follows the sequence and need
    // not be set in flags.
    Put32(anih, spec.flags | (spec.sequence.empty() ? 0u : 2u));

    std::vector<uint8_t> body;
    // The form type is part of the body, so the RIFF size counts it; the 8 bytes of the RIFF tag
    // and size are left out.
    PutTag(body, "ACON");
    PutChunk(body, "anih", anih);
    if (!spec.rates.empty())
    {
        std::vector<uint8_t> rate;
        for (uint32_t r : spec.rates)
            Put32(rate, r);
        PutChunk(body, "rate", rate);
    }
    if (!spec.sequence.empty())
    {
        std::vector<uint8_t> seq;
        for (uint32_t s : spec.sequence)
            Put32(seq, s);
        PutChunk(body, "seq ", seq);
    }
    std::vector<uint8_t> list;
    PutTag(list, "fram");
    for (const std::vector<uint8_t>& frame : spec.frames)
        PutChunk(list, "icon", frame);
    PutChunk(body, "LIST", list);

    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Two frames (red and blue 2 x 2 cursors), three steps 0 1 0 at 6, 12, 6 jiffies.
inline std::vector<uint8_t> SmallAni()
{
    // All zeros, so every pixel of both frames is opaque.
    const std::vector<uint8_t> clear(4, 0);
    AniSpec spec;
    spec.frames.push_back(
        MakeIconFile(2, {{MakeDib(2, 2, 24, {}, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}, clear), 2, 2, 0, 1}}));
    spec.frames.push_back(
        MakeIconFile(2, {{MakeDib(2, 2, 24, {}, {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}, clear), 2, 2, 1, 0}}));
    // The header then says 2 frames, 3 steps and flags 1 | 2 = 3. The rates go by step, not by
    // frame, so there are three of them, 24 jiffies in all.
    spec.sequence = {0, 1, 0};
    spec.rates = {6, 12, 6};
    return MakeAni(spec);
}

} // namespace cursorbytes
