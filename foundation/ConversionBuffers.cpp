#include "foundation/ConversionBuffers.h"

#include <cstddef>

thread_local char16_t WideConversionBuffer[kConversionBufferSize];
thread_local char NarrowConversionBuffer[kConversionBufferSize];

namespace
{
constexpr std::size_t kLongestConvertible = 0x3FFFFFFF - 1;
}

const char16_t* ConvertNarrowToWide(const char* text)
{
    if (text == nullptr)
        return nullptr;
    std::size_t length = 0;
    while (text[length] != 0)
    {
        if (++length > kLongestConvertible)
            return nullptr;
    }
    char16_t* buffer = WideConversionBuffer;
    buffer[0] = 0;
    // The original widened the whole text into the fixed buffer; a longer
    // text is cut instead of running past its end.
    const std::size_t count = length < kConversionBufferSize - 1 ? length : kConversionBufferSize - 1;
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[count] = 0;
    return buffer;
}

const char* ConvertWideToNarrow(const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    std::size_t length = 0;
    while (text[length] != 0)
    {
        if (++length > kLongestConvertible)
            return nullptr;
    }
    char* buffer = NarrowConversionBuffer;
    buffer[0] = 0;
    const std::size_t count = length < kConversionBufferSize - 1 ? length : kConversionBufferSize - 1;
    std::size_t i = 0;
    for (; i < count && text[i] <= 0xFF; ++i)
        buffer[i] = static_cast<char>(static_cast<unsigned char>(text[i]));
    buffer[i] = 0;
    return buffer;
}
