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
    // Worst case one unit per byte; reserve once so long files do not regrow the buffer.
    out.reserve(out.size() + size);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t b = data[i];
        if (b < 0x80)
        {
            if (b == 0)
                return;
            out.push_back(b);
            ++i;
            continue;
        }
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
            out.push_back(kReplacement);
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
            out.push_back(kReplacement);
            i = j;
            continue;
        }
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(cp));
        }
        i = j;
    }
}
