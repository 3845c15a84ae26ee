#pragma once
// The printf-style formatter of wide text with the original platform's rules:
// %s wide text, %S narrow text, %c one UTF-16 unit, %C a narrow character,
// size prefixes h, hh, l (32 bits), ll, I, I32, I64, j, z, t, w; conversions
// d i u o x X c C s S p e E f F g G a A and %%; flags - + space # 0; width and
// precision as digits or '*'.
//
// Arguments arrive as typed values rather than C varargs, so a format that does
// not match its arguments never reads memory it was not given. Each argument is
// a 64-bit slot as on the original platform: an integer conversion reads the
// slot's low bits of its size, a float conversion the slot as a double, and a
// text conversion prints the text that was passed (narrow or wide, whichever
// it is) or "(null)" for anything that is not a text. A missing argument reads
// as 0.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform
{

struct FormatArg
{
    enum class Kind : uint8_t
    {
        Integer,
        Real,
        WideText,
        NarrowText,
        Pointer,
    };

    Kind kind = Kind::Integer;
    union {
        uint64_t bits = 0;
        double real;
        const char16_t* wide;
        const char* narrow;
        const void* pointer;
    };
};

// Integers of 32 bits and less fill the low half of the slot (upper half 0),
// as a 32-bit register move does; 64-bit integers fill the whole slot.
template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
constexpr FormatArg ToFormatArg(T value)
{
    FormatArg arg;
    if constexpr (std::is_enum_v<T>)
    {
        return ToFormatArg(static_cast<std::underlying_type_t<T>>(value));
    }
    else if constexpr (sizeof(T) > 4)
    {
        arg.bits = static_cast<uint64_t>(value);
    }
    else
    {
        arg.bits = static_cast<uint32_t>(static_cast<int32_t>(value));
    }
    return arg;
}

template <std::floating_point T> constexpr FormatArg ToFormatArg(T value)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::Real;
    arg.real = static_cast<double>(value);
    return arg;
}

inline FormatArg ToFormatArg(const char16_t* text)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::WideText;
    arg.wide = text;
    return arg;
}

inline FormatArg ToFormatArg(const char* text)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::NarrowText;
    arg.narrow = text;
    return arg;
}

template <class T> FormatArg ToFormatArg(const T* pointer)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::Pointer;
    arg.pointer = pointer;
    return arg;
}

inline FormatArg ToFormatArg(std::nullptr_t)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::Pointer;
    arg.pointer = nullptr;
    return arg;
}

// Appends the formatted text to out and returns the number of units appended.
// A format the platform rejects (a conversion letter it does not know, %n, a
// '%' at the end, an output longer than INT32_MAX - 1 units) or a null format
// gives -1 and leaves out as it was.
int32_t FormatText(std::u16string& out, const char16_t* format, const FormatArg* args, size_t count);

} // namespace platform
