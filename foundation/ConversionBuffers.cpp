#include "foundation/ConversionBuffers.h"

#include <cstddef>

thread_local char16_t WideConversionBuffer[kConversionBufferSize];
thread_local char NarrowConversionBuffer[kConversionBufferSize];

namespace
{
constexpr std::size_t kLongestConvertible = 0x3FFFFFFF - 1;

// The length of a zero-terminated text, or false for one too long to convert.
template <class Unit> bool MeasureConvertible(const Unit* text, std::size_t& length)
{
    length = 0;
    while (text[length] != 0)
    {
        if (++length > kLongestConvertible)
            return false;
    }
    return true;
}

// The units that fit the buffer with its terminating zero.
std::size_t FittingCount(std::size_t length)
{
    return length < kConversionBufferSize - 1 ? length : kConversionBufferSize - 1;
}
} // namespace

const char16_t* ConvertNarrowToWide(const char* text)
{
    std::size_t length = 0;
    if (text == nullptr || !MeasureConvertible(text, length))
        return nullptr;
    char16_t* buffer = WideConversionBuffer;
    // The original widened the whole text into the fixed buffer; a longer
    // text is cut instead of running past its end.
    const std::size_t count = FittingCount(length);
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[count] = 0;
    return buffer;
}

const char* ConvertWideToNarrow(const char16_t* text)
{
    std::size_t length = 0;
    if (text == nullptr || !MeasureConvertible(text, length))
        return nullptr;
    char* buffer = NarrowConversionBuffer;
    const std::size_t count = FittingCount(length);
    std::size_t i = 0;
    for (; i < count && text[i] <= 0xFF; ++i)
        buffer[i] = static_cast<char>(static_cast<unsigned char>(text[i]));
    buffer[i] = 0;
    return buffer;
}
