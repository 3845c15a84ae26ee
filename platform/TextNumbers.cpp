/*
 * Turns narrow or wide text into 32-bit integers, doubles and floats, with templates that serve
 * both character types. Integer parsing goes through ScanInteger, which yields a magnitude, a sign
 * and an end pointer; ParseLongImpl and ParseULongImpl then apply their own limits. Floating text
 * is first copied into a plain ASCII string holding only the accepted decimal form, and strtod_l
 * converts that copy under the locale from CLocale. Float results are the double passed through
 * NarrowToFloat.
 */
#include "platform/TextNumbers.h"

#include <limits>

#include "platform/TextChars.h"
#include "platform/TextLocale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace platform
{
namespace
{

template <class Char> int DigitValue(Char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 is above the largest base, 36, so any other character, the terminator included, ends the
    // digit loop in ScanInteger.
    return 99;
}

// The common scan of strtol and strtoul: the magnitude, saturated at the
// first value above UINT32_MAX, and the sign.
template <class Char> struct ScannedInteger
{
    uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;
    const Char* end = nullptr;
};

template <class Char> ScannedInteger<Char> ScanInteger(const Char* text, int base)
{
    ScannedInteger<Char> result;
    result.end = text;
    // A null text or unusable base yields magnitude 0 with end at text, so callers need no check
    // of their own.
    if (text == nullptr || base < 0 || base == 1 || base > 36)
        return result;
    const Char* p = text;
    while (IsTextSpace(*p))
        ++p;
    if (*p == '-' || *p == '+')
        result.negative = (*p++ == '-');
    // The prefix counts only when a hexadecimal digit follows: "0xg" reads as 0 and ends at the
    // 'x'. The tests run left to right, so nothing past the terminator is read.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
    {
        p += 2;
        base = 16;
    }
    else if (base == 0)
    {
        // The leading 0 is not skipped, so a lone "0" still counts as a digit; "08" gives 0 and
        // ends at the '8'.
        base = (p[0] == '0') ? 8 : 10;
    }
    const Char* digits = p;
    for (int d; (d = DigitValue(*p)) < base; ++p)
    {
        // Digits after an overflow are still consumed, so that end lies past the whole number, but
        // the magnitude stays frozen and cannot wrap its 64 bits.
        if (!result.overflow)
        {
            result.magnitude = result.magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            if (result.magnitude > UINT32_MAX)
                result.overflow = true;
        }
    }
    // Without digits, end stays at the very start, before any white space or sign already passed.
    if (p != digits)
        result.end = p;
    return result;
}

template <class Char> int32_t ParseLongImpl(const Char* text, const Char** end, int base)
{
    const ScannedInteger<Char> s = ScanInteger(text, base);
    if (end != nullptr)
        *end = s.end;
    if (s.negative)
    {
        // The negative side reaches one further: 2147483648 is accepted here and becomes
        // INT32_MIN. The negation is done in 64 bits because that magnitude does not fit an
        // int32_t.
        if (s.overflow || s.magnitude > 0x80000000u)
            return INT32_MIN;
        return static_cast<int32_t>(-static_cast<int64_t>(s.magnitude));
    }
    if (s.overflow || s.magnitude > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(s.magnitude);
}

template <class Char> uint32_t ParseULongImpl(const Char* text, const Char** end, int base)
{
    const ScannedInteger<Char> s = ScanInteger(text, base);
    if (end != nullptr)
        *end = s.end;
    // Overflow is tested before the sign, so "-4294967296" gives UINT32_MAX and is not negated.
    if (s.overflow)
        return UINT32_MAX;
    const uint32_t value = static_cast<uint32_t>(s.magnitude);
    return s.negative ? 0u - value : value;
}

template <class Char> double ParseDoubleImpl(const Char* text, const Char** end)
{
    if (end != nullptr)
        *end = text;
    if (text == nullptr)
        return 0.0;
    const Char* p = text;
    while (IsTextSpace(*p))
        ++p;
    // Copy exactly the decimal subject sequence as ASCII, so that the C
    // library sees no hexadecimal, infinity or NaN forms.
    std::string subject;
    if (*p == '-' || *p == '+')
        subject += static_cast<char>(*p++);
    size_t mantissaDigits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++mantissaDigits)
        subject += static_cast<char>(*p);
    if (*p == '.')
    {
        subject += '.';
        for (++p; *p >= '0' && *p <= '9'; ++p, ++mantissaDigits)
            subject += static_cast<char>(*p);
    }
    // Digits on both sides of the point are counted together: ".5" and "5." pass, while "." or a
    // lone sign gives 0 with *end still at text.
    if (mantissaDigits == 0)
        return 0.0;
    if (*p == 'e' || *p == 'E')
    {
        // The exponent is tried with a second pointer, and p moves only once a digit is found:
        // "1e+" gives 1 and ends at the 'e'.
        const Char* q = p + 1;
        const bool hasSign = (*q == '-' || *q == '+');
        if (hasSign)
            ++q;
        if (*q >= '0' && *q <= '9')
        {
            subject += 'e';
            if (hasSign)
                subject += static_cast<char>(q[-1]);
            for (p = q; *p >= '0' && *p <= '9'; ++p)
                subject += static_cast<char>(*p);
        }
    }
    if (end != nullptr)
        *end = p;
    return strtod_l(subject.c_str(), nullptr, CLocale());
}

} // namespace

locale_t CLocale()
{
    // A function's static is initialised once even when several threads make the first call
    // together.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int32_t ParseLong(const char16_t* text, const char16_t** end, int base)
{
    return ParseLongImpl(text, end, base);
}

int32_t ParseLong(const char* text, const char** end, int base)
{
    return ParseLongImpl(text, end, base);
}

uint32_t ParseULong(const char16_t* text, const char16_t** end, int base)
{
    return ParseULongImpl(text, end, base);
}

uint32_t ParseULong(const char* text, const char** end, int base)
{
    return ParseULongImpl(text, end, base);
}

double ParseDouble(const char16_t* text, const char16_t** end)
{
    return ParseDoubleImpl(text, end);
}

double ParseDouble(const char* text, const char** end)
{
    return ParseDoubleImpl(text, end);
}

float NarrowToFloat(double value)
{
    // Round to nearest, as the C library's float conversion does: only values at
    // or beyond the largest float plus half a step (2^128 - 2^103, a tie that
    // rounds to the even 2^128) overflow. The largest float itself is the game's
    // "no position" marker and must survive its decimal spellings.
    constexpr double kOverflow = 0x1.ffffffp+127;
    if (value >= kOverflow)
        return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow)
        return -std::numeric_limits<float>::infinity();
    // A NaN fails both comparisons above and reaches this cast.
    return static_cast<float>(value);
}

float ParseFloat(const char16_t* text, const char16_t** end)
{
    return NarrowToFloat(ParseDoubleImpl(text, end));
}

float ParseFloat(const char* text, const char** end)
{
    return NarrowToFloat(ParseDoubleImpl(text, end));
}

} // namespace platform
