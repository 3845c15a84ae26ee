/*
 * Converts between raw UTF-16 text, C2String and std::u16string so that tests can build and
 * compare strings with ordinary operators, with ASCII-only case changes and narrowing beside them.
 */
#pragma once
// Turns the keyword functions' two result forms into comparable text.
#include "foundation/C2String.h"

#include <string>

// A null pointer becomes an empty string, so a comparison cannot tell the two apart.
inline std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

inline std::u16string Text(const C2String& text)
{
    return std::u16string(text.GetBuffer(), static_cast<size_t>(text.GetLength()));
}

inline C2String Str(const std::u16string& text)
{
    return C2String(text.c_str());
}

// Upper-cases 'a'-'z' only, the inverse of the tables' folding.
inline std::u16string UpperAscii(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

inline std::u16string LowerAscii(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// Each code unit from 0x80 up becomes one '?', so a surrogate pair gives two.
inline std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}
