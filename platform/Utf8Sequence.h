#pragma once
// The one reading of a UTF-8 sequence that the name and text decoders share;
// they differ only in what they make of an ill-formed one.
#include <cstddef>
#include <cstdint>

namespace platform
{

struct SUtf8Sequence
{
    uint32_t codePoint; // valid only with valid
    size_t length;      // bytes of the sequence; for an ill-formed one its longest well-formed prefix, at least 1
    bool valid;
};

// Reads the sequence that starts at data[0] (a byte of 0x80 or above) with size bytes left. Overlong
// forms, encoded surrogates, values above U+10FFFF, stray or missing continuation bytes and a sequence
// cut off by the end are ill-formed.
inline SUtf8Sequence ReadUtf8Sequence(const uint8_t* data, size_t size)
{
    const uint8_t b = data[0];
    size_t length;
    uint32_t cp;
    // The allowed range of the second byte excludes overlongs, surrogates and values above U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
    {
        length = 2;
        cp = b & 0x1F;
    }
    else if (b >= 0xE0 && b <= 0xEF)
    {
        length = 3;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        length = 4;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    }
    else
        return {0, 1, false};
    for (size_t k = 1; k < length; ++k)
    {
        if (k >= size)
            return {0, k, false};
        const uint8_t c = data[k];
        const bool inRange = k == 1 ? (c >= lo && c <= hi) : (c & 0xC0) == 0x80;
        if (!inRange)
            return {0, k, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, length, true};
}

// Writes a code point as one or two UTF-16 units; returns the end of what it wrote.
inline char16_t* PutUtf16(uint32_t codePoint, char16_t* out)
{
    if (codePoint >= 0x10000)
    {
        codePoint -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
    else
        *out++ = static_cast<char16_t>(codePoint);
    return out;
}

} // namespace platform
