/*
 * Classifies white space and compares texts by fixed rules; the comparison folds both sides with
 * ToLowerAscii, so units other than ASCII letters must match exactly.
 */
#include "platform/TextChars.h"

namespace platform
{

bool IsTextSpace(char16_t unit)
{
    if (unit <= 0xFF)
        return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0xA0;
    // The wide character-type table of the original platform marks these as space.
    switch (unit)
    {
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return unit >= 0x2000 && unit <= 0x200B;
    }
}

bool IsTextSpace(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

int32_t CompareNoCase(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b)
    {
        // Folding downwards fixes the order around the letters: '_' (0x5F) sorts before 'A', which
        // folds to 0x61.
        const char16_t fa = ToLowerAscii(*a);
        const char16_t fb = ToLowerAscii(*b);
        if (fa != fb)
            return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
        if (fa == 0)
            return 0;
    }
}

} // namespace platform
