/*
 * Runs format strings and argument lists through FormatText and compares both the text and the
 * returned count with fixed values. The tables go through RunCases, which gives each case an empty
 * output string. The locale, rejection and append tests call FormatText directly, because they
 * need a changed locale, a failure result or text already in the string. The expected texts follow
 * the Windows printf rules, such as the I64 size prefix and a 32-bit long.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using platform::FormatArg;
using platform::ToFormatArg;

struct Case
{
    const char16_t* format;
    std::vector<FormatArg> args;
    const char16_t* expected;
};

// Serves the failure messages only. Units from 0x80 up become '?', so two texts that differ there
// look alike in a message, while the comparison itself uses the full UTF-16 text.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t u : text)
        out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        std::u16string out;
        // The count equals the size of the text only because the string starts out empty:
        // FormatText returns the units it appended, not the total.
        const int32_t written = platform::FormatText(out, c.format, c.args.data(), c.args.size());
        EXPECT_EQ(out, c.expected) << "format \"" << Narrow(c.format) << "\" gave \"" << Narrow(out) << "\"";
        EXPECT_EQ(written, static_cast<int32_t>(out.size())) << Narrow(c.format);
    }
}

TEST(TextFormat, Integers)
{
    // The size prefix cuts the value before it is printed: 65535 as %hd is 0xFFFF, so -1; 65537 as
    // %hu keeps 1; 511 as %hhu keeps 0xFF, so 255. A prefix such as 0x counts towards the width,
    // so %#08x leaves six digits for 0xBEEF. For %05.3d the precision makes 007 and spaces fill
    // the other two places. A zero value gets no 0x prefix, and with precision 0 it prints nothing
    // unless %#o asks for its leading 0.
    RunCases({
        {u"%d", {ToFormatArg(42)}, u"42"},
        {u"%i", {ToFormatArg(-42)}, u"-42"},
        {u"%5d|", {ToFormatArg(42)}, u"   42|"},
        {u"%-5d|", {ToFormatArg(42)}, u"42   |"},
        {u"%05d", {ToFormatArg(-42)}, u"-0042"},
        {u"%02d", {ToFormatArg(5)}, u"05"},
        {u"%+d % d", {ToFormatArg(7), ToFormatArg(7)}, u"+7  7"},
        {u"%5.5d", {ToFormatArg(42)}, u"00042"},
        {u"%05.3d", {ToFormatArg(7)}, u"  007"}, // a precision turns the '0' flag off
        {u"%.0d|", {ToFormatArg(0)}, u"|"},
        {u"%03d", {ToFormatArg(0)}, u"000"},
        {u"%u", {ToFormatArg(-1)}, u"4294967295"},
        {u"%x %X", {ToFormatArg(255), ToFormatArg(255)}, u"ff FF"},
        {u"%#x %#X %#o %o", {ToFormatArg(255), ToFormatArg(255), ToFormatArg(8), ToFormatArg(8)}, u"0xff 0XFF 010 10"},
        {u"%08x", {ToFormatArg(0xBEEF)}, u"0000beef"},
        {u"%#x|%#o|%#.0o", {ToFormatArg(0), ToFormatArg(0), ToFormatArg(0)}, u"0|0|0"},
        {u"%#08x|%#p",
         {ToFormatArg(0xBEEF), ToFormatArg(reinterpret_cast<const void*>(uintptr_t{0xAB}))},
         u"0x00beef|0X00000000000000AB"},
        {u"%hd %hu %hhu", {ToFormatArg(65535), ToFormatArg(65537), ToFormatArg(511)}, u"-1 1 255"},
        {u"%d", {ToFormatArg(int64_t{0x100000005})}, u"5"},  // %d reads 32 bits
        {u"%ld", {ToFormatArg(int64_t{0x100000005})}, u"5"}, // the platform's long is 32 bits
        {u"%I32d", {ToFormatArg(-3)}, u"-3"},
        {u"%I64d", {ToFormatArg(std::numeric_limits<int64_t>::min())}, u"-9223372036854775808"},
        {u"%I64u", {ToFormatArg(std::numeric_limits<uint64_t>::max())}, u"18446744073709551615"},
        {u"%I64x", {ToFormatArg(uint64_t{0x123456789ABCDEF0})}, u"123456789abcdef0"},
        {u"%lld %llu", {ToFormatArg(int64_t{-5}), ToFormatArg(uint64_t{5})}, u"-5 5"},
        {u"%I64d", {ToFormatArg(-1)}, u"4294967295"}, // a 32-bit argument fills only the low half
        {u"%Iu %zu", {ToFormatArg(size_t{1} << 40), ToFormatArg(size_t{7})}, u"1099511627776 7"},
        {u"%*d|%-*d|", {ToFormatArg(4), ToFormatArg(1), ToFormatArg(3), ToFormatArg(2)}, u"   1|2  |"},
        {u"%*d|", {ToFormatArg(-4), ToFormatArg(1)}, u"1   |"}, // a negative '*' width aligns left
        {u"%.*d", {ToFormatArg(-1), ToFormatArg(0)}, u"0"},     // a negative '*' precision is none
        {u"%d", {ToFormatArg(true)}, u"1"},
        {u"%p", {ToFormatArg(reinterpret_cast<const void*>(uintptr_t{0x1234}))}, u"0000000000001234"},
        {u"%p", {ToFormatArg(nullptr)}, u"0000000000000000"},
        {u"%d %d", {ToFormatArg(1)}, u"1 0"}, // a missing argument reads as 0
    });
}

TEST(TextFormat, TextsAndCharacters)
{
    RunCases({
        {u"%s", {ToFormatArg(u"wide")}, u"wide"},
        {u"%S", {ToFormatArg("narrow\xE9")}, u"narrow\u00E9"},
        {u"%hs|%ls|%ws", {ToFormatArg("a"), ToFormatArg(u"b"), ToFormatArg(u"c")}, u"a|b|c"},
        {u"%15s|", {ToFormatArg(u"right")}, u"          right|"},
        {u"%-6s|", {ToFormatArg(u"left")}, u"left  |"},
        {u"%.2s|%.9S", {ToFormatArg(u"abcdef"), ToFormatArg("xyz")}, u"ab|xyz"},
        {u"%05s", {ToFormatArg(u"ab")}, u"000ab"}, // the platform pads texts with zeros too
        {u"%s", {ToFormatArg(static_cast<const char16_t*>(nullptr))}, u"(null)"},
        {u"%.3s", {ToFormatArg(static_cast<const char*>(nullptr))}, u"(nu"},
        {u"%s", {ToFormatArg(12)}, u"(null)"},                     // not a text: never read as one
        {u"%s|%S", {ToFormatArg("n"), ToFormatArg(u"w")}, u"n|w"}, // a text prints as what it is
        {u"%s", {}, u"(null)"},
        {u"%c%c", {ToFormatArg(u'\u20AC'), ToFormatArg('A')}, u"\u20ACA"},
        {u"%C|%hc|%lC", {ToFormatArg('\xE9'), ToFormatArg(0x1E9), ToFormatArg(u'\u0101')}, u"\u00E9|\u00E9|\u0101"},
        {u"%3c|%-3c|", {ToFormatArg(u'x'), ToFormatArg(u'y')}, u"  x|y  |"},
        {u"100%%", {}, u"100%"},
        {u"Capture_%02d-%02d_%02d-%02d-%02d-%03d.bmp",
         {ToFormatArg(1), ToFormatArg(2), ToFormatArg(3), ToFormatArg(4), ToFormatArg(5), ToFormatArg(6)},
         u"Capture_01-02_03-04-05-006.bmp"},
    });
}

TEST(TextFormat, Floats)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 2.25 lies exactly between 2.2 and 2.3 and goes to the even digit, 2.2. Infinity is padded
    // with spaces even under the '0' flag. %a writes all 13 hex digits of the fraction, although
    // they are zero for 1.0. The sign bit of a NaN decides between "nan" and "-nan(ind)". In the
    // last case, 0x3FF8000000000000 is the bit pattern of the double 1.5.
    RunCases({
        {u"%f", {ToFormatArg(1.5)}, u"1.500000"},
        {u"%.2f", {ToFormatArg(3.14159)}, u"3.14"},
        {u"%.*f", {ToFormatArg(1), ToFormatArg(2.25f)}, u"2.2"},
        {u"%10.3f|%-8.1f|", {ToFormatArg(3.14159), ToFormatArg(-2.0)}, u"     3.142|-2.0    |"},
        {u"%+.1f % .1f", {ToFormatArg(1.0), ToFormatArg(1.0)}, u"+1.0  1.0"},
        {u"%010.2f", {ToFormatArg(-3.5)}, u"-000003.50"},
        {u"%e|%E", {ToFormatArg(12345.678), ToFormatArg(0.5)}, u"1.234568e+04|5.000000E-01"},
        {u"%g|%G|%g", {ToFormatArg(0.0001), ToFormatArg(1e-10), ToFormatArg(100000.0)}, u"0.0001|1E-10|100000"},
        {u"%#.3g", {ToFormatArg(1.0)}, u"1.00"},
        {u"%a", {ToFormatArg(1.0)}, u"0x1.0000000000000p+0"},
        {u"%f|%F|%f", {ToFormatArg(inf), ToFormatArg(inf), ToFormatArg(-inf)}, u"inf|INF|-inf"},
        {u"%06f|%+f", {ToFormatArg(inf), ToFormatArg(inf)}, u"   inf|+inf"},
        {u"%f", {ToFormatArg(std::nan(""))}, u"nan"},
        {u"%f", {ToFormatArg(-std::numeric_limits<double>::quiet_NaN())}, u"-nan(ind)"},
        {u"%.1f", {ToFormatArg(int64_t{0x3FF8000000000000})}, u"1.5"}, // a float conversion reads the slot as a double
    });
}

TEST(TextFormat, FloatsIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the first one
    // returned.
    const std::string saved = previous ? previous : "C";
    // The second name is tried only when the first fails, and whichever succeeds stays set. If
    // both fail, the locale has not changed, so the skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    std::u16string out;
    const FormatArg arg = ToFormatArg(1.5);
    platform::FormatText(out, u"%.1f", &arg, 1);
    // The locale belongs to the whole process, so it is put back before anything else runs under a
    // decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(out, u"1.5");
}

TEST(TextFormat, RejectedFormatsLeaveTheOutputAlone)
{
    // "abc%" begins with three good characters, so it also shows that no part of a rejected format
    // reaches the output.
    const char16_t* rejected[] = {u"%y", u"abc%", u"%n", u"%5", u"%Z", u"%lq"};
    for (const char16_t* format : rejected)
    {
        std::u16string out = u"kept";
        int value = 0;
        // A real pointer, so that a %n that was carried out would show up as a change of value.
        const FormatArg args[] = {ToFormatArg(&value)};
        EXPECT_EQ(platform::FormatText(out, format, args, 1), -1) << Narrow(format);
        EXPECT_EQ(out, u"kept");
        EXPECT_EQ(value, 0);
    }
    std::u16string out;
    EXPECT_EQ(platform::FormatText(out, nullptr, nullptr, 0), -1);
}

TEST(TextFormat, AppendsToWhatIsThere)
{
    std::u16string out = u"n=";
    const FormatArg arg = ToFormatArg(12);
    // The count covers "12;" alone, which is 3 units, though the string then holds 5.
    EXPECT_EQ(platform::FormatText(out, u"%d;", &arg, 1), 3);
    EXPECT_EQ(out, u"n=12;");
}

} // namespace
