#pragma once
// Number parsing with the rules of the original platform's C runtime (strtol,
// strtoul, atol, atof), for narrow and wide text. The platform's long is 32
// bits, so integer results saturate at the 32-bit limits; floats are read as
// decimal text whatever the process locale.
#include <cstdint>

namespace platform
{

// strtol: leading white space, an optional sign, with base 16 an optional
// "0x"/"0X", with base 0 the base taken from the prefix ("0x" 16, "0" 8, else
// 10), then the digits of the base. Out of range saturates at INT32_MIN or
// INT32_MAX. No digits gives 0 with *end = text; a base other than 0 or 2..36
// gives 0 as well. atol is ParseLong(text).
int32_t ParseLong(const char16_t* text, const char16_t** end = nullptr, int base = 10);
int32_t ParseLong(const char* text, const char** end = nullptr, int base = 10);

// strtoul: the same syntax; a magnitude above UINT32_MAX gives UINT32_MAX,
// otherwise a '-' negates the value modulo 2^32 ("-1" gives 0xFFFFFFFF).
uint32_t ParseULong(const char16_t* text, const char16_t** end = nullptr, int base = 10);
uint32_t ParseULong(const char* text, const char** end = nullptr, int base = 10);

// strtod/atof restricted to decimal text: leading white space, an optional
// sign, digits with an optional '.' and fraction, an optional exponent. The
// decimal point is always '.'. Nothing numeric gives 0 with *end = text; a
// value beyond the double range gives +-HUGE_VAL.
double ParseDouble(const char16_t* text, const char16_t** end = nullptr);
double ParseDouble(const char* text, const char** end = nullptr);

// ParseDouble narrowed to float as the hardware does it, rounding to nearest: a
// value at or beyond the largest float plus half a step becomes an infinity of
// its sign (a plain cast would be undefined), anything short of it a finite float.
float ParseFloat(const char16_t* text, const char16_t** end = nullptr);
float ParseFloat(const char* text, const char** end = nullptr);

// The same narrowing for a double from elsewhere.
float NarrowToFloat(double value);

} // namespace platform
