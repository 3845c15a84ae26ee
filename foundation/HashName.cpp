/*
 * Folds a text into a 32-bit key one unit at a time, so order matters: "ab" gives 97 * 65599 + 98
 * = 6363201. Unsigned arithmetic wraps on overflow, and the counted forms also hash zero units.
 */
#include "foundation/HashName.h"

#include "platform/TextChars.h"

namespace
{
constexpr uint32_t kHashMultiplier = 65599;
}

uint32_t HashName(const char16_t* text)
{
    uint32_t h = 0;
    if (text)
        for (; *text; ++text)
            h = h * kHashMultiplier + *text;
    return h;
}

uint32_t HashName(const char16_t* units, size_t count)
{
    uint32_t h = 0;
    for (size_t i = 0; i < count; ++i)
        h = h * kHashMultiplier + units[i];
    return h;
}

uint32_t HashNameLower(const char16_t* text)
{
    uint32_t h = 0;
    if (text)
        for (; *text; ++text)
            h = h * kHashMultiplier + platform::ToLowerAscii(*text);
    return h;
}

uint32_t HashNameA(const char* text)
{
    uint32_t h = 0;
    if (text)
        for (; *text; ++text)
            h = h * kHashMultiplier + static_cast<unsigned char>(*text);
    // Where char is signed, a byte above 0x7F would otherwise be sign-extended and hash
    // differently from the same value in HashName.
    return h;
}

uint32_t HashNameA(const char* bytes, size_t count)
{
    uint32_t h = 0;
    for (size_t i = 0; i < count; ++i)
        h = h * kHashMultiplier + static_cast<unsigned char>(bytes[i]);
    return h;
}
