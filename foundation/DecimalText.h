#pragma once
// An int32 as the formatter's "%d" writes it, into a buffer of the caller's,
// for texts that are a bare number and are set often (statistic rows): no
// format to parse, no string to allocate.
#include <cstdint>

// Room for "-2147483648" and its terminating zero.
constexpr int32_t kDecimalTextSize = 12;

// Writes the number and a terminating zero; answers the text's start.
inline const char16_t* WriteDecimalText(int32_t number, char16_t (&buffer)[kDecimalTextSize])
{
    char16_t* at = buffer + kDecimalTextSize - 1;
    *at = 0;
    // The magnitude in unsigned arithmetic, so that the smallest int32 has one.
    uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    do
    {
        *--at = static_cast<char16_t>(u'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (number < 0)
        *--at = u'-';
    return at;
}
