#pragma once
// Character classes and case rules of the original platform's C runtime, as
// fixed tables: results never depend on the process locale.
#include <cstdint>

namespace platform
{

// White space of the wide classification: U+0009..U+000D, U+0020, U+00A0 and
// the Unicode space separators above U+00FF.
bool IsTextSpace(char16_t unit);

// White space of the narrow classification in the C locale: 0x09..0x0D and 0x20.
bool IsTextSpace(char c);

// Only 'A'..'Z' and 'a'..'z' change; every other unit stays as it is.
constexpr char16_t ToLowerAscii(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

constexpr char16_t ToUpperAscii(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

// Case-insensitive order of two zero-terminated texts with ASCII folding to
// lower case: the difference of the first differing folded units, 0 when equal.
int32_t CompareNoCase(const char16_t* a, const char16_t* b);

} // namespace platform
