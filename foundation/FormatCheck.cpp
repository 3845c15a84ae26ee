/*
 * Walks a format once, left to right, and pairs what it reads with the argument list in order.
 * WantsOf turns a conversion letter into the class of argument it reads, and Fits compares that
 * class with the kind of the next argument. The first mismatch ends the walk with false, so
 * nothing is formatted here.
 */
#include "foundation/FormatCheck.h"

namespace
{
using Kind = platform::FormatArg::Kind;

enum class Wants
{
    Number,
    Real,
    Text,
    Address,
    Invalid,
};

Wants WantsOf(char16_t conversion)
{
    switch (conversion)
    {
    case u'd': case u'i': case u'u': case u'o': case u'x': case u'X': case u'c': case u'C':
        return Wants::Number;
    case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
        return Wants::Real;
    case u's': case u'S':
        return Wants::Text;
    case u'p':
        return Wants::Address;
    default:
        return Wants::Invalid;
    }
}

bool Fits(Wants wants, Kind kind)
{
    switch (wants)
    {
    case Wants::Number:
        return kind == Kind::Integer;
    case Wants::Real:
        return kind == Kind::Real;
    case Wants::Text:
        return kind == Kind::WideText || kind == Kind::NarrowText;
    case Wants::Address:
        // An integer is accepted for p as well, while the other wants take no pointer.
        return kind == Kind::Pointer || kind == Kind::Integer;
    default:
        return false;
    }
}

bool IsFlag(char16_t unit)
{
    return unit == u'-' || unit == u'+' || unit == u' ' || unit == u'#' || unit == u'0';
}

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Skips the size prefixes of the formatter (h hh l ll L I I32 I64 j z t w).
const char16_t* SkipSize(const char16_t* p)
{
    for (;;)
    {
        if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2')
            p += 3;
        else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4')
            p += 3;
        else if (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'I' || *p == u'j' || *p == u'z' || *p == u't' ||
                 *p == u'w')
            ++p;
        else
            return p;
    }
}
} // namespace

bool FormatMatchesArguments(const char16_t* format, const platform::FormatArg* args, int32_t count)
{
    if (!format)
        return false;
    int32_t used = 0;
    auto take = [&](Wants wants) {
        // The count is tested before args[used] is read, and Invalid fits no kind, so an unknown
        // letter fails here.
        if (used >= count || !args || !Fits(wants, args[used].kind))
            return false;
        ++used;
        return true;
    };
    for (const char16_t* p = format; *p;)
    {
        if (*p != u'%')
        {
            ++p;
            continue;
        }
        ++p;
        if (*p == 0)
            break;
        if (*p == u'%')
        {
            ++p;
            continue;
        }
        // For %-08.*f this takes '-' and '0', the width is 8, '*' takes a number and f a real: two
        // arguments.
        while (IsFlag(*p))
            ++p;
        // The width, then the precision: digits, or a '*' that takes a number.
        auto skipCount = [&]() {
            if (*p == u'*')
            {
                ++p;
                return take(Wants::Number);
            }
            while (IsDigit(*p))
                ++p;
            return true;
        };
        if (!skipCount())
            return false;
        if (*p == u'.')
        {
            ++p;
            if (!skipCount())
                return false;
        }
        p = SkipSize(p);
        if (*p == 0 || !take(WantsOf(*p)))
            return false;
        ++p;
    }
    // Arguments left over are a mismatch too; a format without conversions matches only a count of
    // 0.
    return used == count;
}
