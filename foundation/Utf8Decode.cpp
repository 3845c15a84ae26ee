#include "foundation/Utf8Decode.h"

namespace
{
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}
} // namespace

void DecodeUtf8(const uint8_t* data, size_t size, std::u16string& out)
{
    // At most one unit per byte: size the output once and write through a pointer.
    const size_t start = out.size();
    out.resize(start + size);
    char16_t* dst = out.data() + start;
    char16_t* const first = dst;
    size_t i = 0;
    while (i < size)
    {
        // Runs of ASCII, the bulk of the text files, without the checks below.
        while (i < size && data[i] != 0 && data[i] < 0x80)
            *dst++ = data[i++];
        if (i >= size)
            break;
        const uint8_t b = data[i];
        if (b == 0)
            break; // a zero byte ends the text
        // Length and the allowed range of the second byte (excludes overlongs, surrogates, > U+10FFFF).
        int length;
        uint8_t lo = 0x80, hi = 0xBF;
        uint32_t cp;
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
        {
            *dst++ = kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        for (int k = 1; k < length; ++k, ++j)
        {
            if (j >= size)
            {
                valid = false;
                break;
            }
            const uint8_t c = data[j];
            const bool inRange = (k == 1) ? (c >= lo && c <= hi) : IsContinuation(c);
            if (!inRange)
            {
                valid = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid)
        {
            // The well-formed prefix is one replacement; the offending byte is examined again.
            *dst++ = kReplacement;
            i = j;
            continue;
        }
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
        {
            *dst++ = static_cast<char16_t>(cp);
        }
        i = j;
    }
    out.resize(start + static_cast<size_t>(dst - first));
}
