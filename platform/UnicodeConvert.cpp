/*
 * Converts text between UTF-8 and UTF-16 by decoding one code point at a time and appending it in
 * the other encoding. Malformed input never stops a conversion: each bad byte or unpaired
 * surrogate becomes U+FFFD and decoding goes on after it.
 */
#include "platform/UnicodeConvert.h"

#include <cstdint>

namespace platform
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t code)
{
    if (code >= 0x10000)
    {
        // The 20 bits left are split into two halves: U+1F600 leaves 0xF600, giving 0xD83D and
        // 0xDE00.
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
    else
        out.push_back(static_cast<char16_t>(code));
}

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// Callers replace surrogates beforehand, as they are not checked here.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80)
        out.push_back(static_cast<char>(code));
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else if (code < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for the whole result, since no byte yields more than one unit; four bytes make at
    // most two.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        // minimum is the smallest code that needs this length. A stray continuation byte, or a
        // lead of 0xF8 and above, leaves length 0 and so is invalid.
        if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07, minimum = 0x10000;
        size_t used = 1;
        bool valid = length != 0 && i + length <= text.size();
        for (; valid && used < length; ++used)
        {
            const uint8_t next = static_cast<uint8_t>(text[i + used]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms (C0 80 would decode to 0), codes past the Unicode range and
        // encoded surrogates.
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        AppendUtf16(out, valid ? code : kReplacement);
        // A bad sequence skips only its first byte, so valid text right behind it survives: E2 41
        // gives U+FFFD and then 'A'.
        i += valid ? length : 1;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Only a starting size: one unit can need three bytes, and the string then grows.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is consumed here, in addition to the loop's own step.
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = kReplacement;
        AppendUtf8(out, code);
    }
    return out;
}

} // namespace platform
