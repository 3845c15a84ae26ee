#pragma once
// The pad key codes that stand for other pad keys: 24 to 29 are further keys
// whose release the interface matches with the key they stand for.
#include <cstdint>

constexpr bool IsPadKey(uint64_t code)
{
    return code >= 24 && code <= 29;
}

// 24 to 18, 25 to 15, 26 to 17, 27 to 16, 28 to 12, 29 to 13; any other code gives 30.
constexpr uint32_t PadKeyToButtonIndex(uint64_t code)
{
    switch (code)
    {
    case 24:
        return 18;
    case 25:
        return 15;
    case 26:
        return 17;
    case 27:
        return 16;
    case 28:
        return 12;
    case 29:
        return 13;
    default:
        return 30;
    }
}
