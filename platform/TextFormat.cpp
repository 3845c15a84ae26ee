/*
 * Expands a printf-style UTF-16 format and appends the result to the caller's string. Run parses
 * each conversion into a Spec and hands it to the handler for its letter, which draws its value
 * from one shared argument cursor; star widths and precisions draw from that cursor first.
 * Integers, characters, texts and non-finite reals are laid out by Field, while finite reals get
 * their whole layout from snprintf. A handler that returns false ends the run, and FormatText then
 * cuts the string back to its old length.
 */
#include "platform/TextFormat.h"

#include "platform/TextChars.h"
#include "platform/TextLocale.h"

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string_view>

namespace platform
{
namespace
{

// Limits the whole string, including what it held before the call, so the count FormatText returns
// fits an int32_t.
constexpr size_t kMaxOutput = INT32_MAX - 1;

enum Flag : unsigned
{
    kLeft = 1,
    kPlus = 2,
    kSpace = 4,
    kAlternate = 8,
    kZero = 16,
};

// Which width of character or text a size prefix selects for c, C, s and S.
enum class TextWidth
{
    Default,
    Narrow,
    Wide,
};

// One parsed conversion. Handlers that adjust it, such as Integer and Real, work on their own
// copy.
struct Spec
{
    unsigned flags = 0;
    int32_t width = 0;
    int32_t precision = -1; // -1: none given
    int bits = 32;          // integer size
    TextWidth textWidth = TextWidth::Default;
    char16_t conversion = 0;
};

class Formatter
{
public:
    Formatter(std::u16string& out, const FormatArg* args, size_t count) : m_out(out), m_args(args), m_count(count) {}

    bool Run(const char16_t* format);

private:
    // Once the arguments run out, this returns a default-constructed one instead of reading past
    // the array, so a format with too many conversions still completes. With a count of 0, m_args
    // is never read.
    const FormatArg& NextArg()
    {
        static const FormatArg missing{};
        return m_next < m_count ? m_args[m_next++] : missing;
    }

    // Gives the argument's raw 64 bits whatever its kind, so a mismatch prints a bit pattern: %llx
    // of the real 1.0 gives 3ff0000000000000.
    static uint64_t SlotBits(const FormatArg& arg)
    {
        switch (arg.kind)
        {
        case FormatArg::Kind::Real:
            return std::bit_cast<uint64_t>(arg.real);
        case FormatArg::Kind::WideText:
        case FormatArg::Kind::NarrowText:
        case FormatArg::Kind::Pointer:
            return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg.pointer));
        case FormatArg::Kind::Integer:
            break;
        }
        return arg.bits;
    }

    // The first test keeps the subtraction in the second from wrapping around.
    bool Room(size_t units) const { return units <= kMaxOutput && m_out.size() <= kMaxOutput - units; }

    bool Pad(int32_t count, char16_t unit)
    {
        if (count <= 0)
            return true;
        if (!Room(static_cast<size_t>(count)))
            return false;
        m_out.append(static_cast<size_t>(count), unit);
        return true;
    }

    // The platform's layout of one field: spaces, prefix (sign or 0x), zeros,
    // body, trailing spaces. A '0' flag pads with zeros for every conversion.
    template <class Body> bool Field(const Spec& spec, std::u16string_view prefix, size_t bodyLength, Body&& body)
    {
        // Computed in 64 bits because a body may be longer than the width, which makes the
        // difference negative and means no padding. The body callback must append exactly
        // bodyLength units, since padding and room are both derived from it.
        const int64_t padding =
            static_cast<int64_t>(spec.width) - static_cast<int64_t>(prefix.size()) - static_cast<int64_t>(bodyLength);
        const int32_t pad = padding > 0 ? static_cast<int32_t>(padding) : 0;
        // Room for the whole field is checked before anything is appended, which is why the
        // results of the Pad calls below can be ignored.
        if (!Room(prefix.size() + bodyLength) || !Room(prefix.size() + bodyLength + static_cast<size_t>(pad)))
            return false;
        // Spaces go before the sign but zeros after it: -42 in width 8 gives "     -42", or
        // "-0000042" with the '0' flag. When '-' and '0' are both given, '-' wins and the field is
        // filled with trailing spaces.
        if (!(spec.flags & (kLeft | kZero)))
            Pad(pad, u' ');
        m_out.append(prefix);
        if ((spec.flags & kZero) && !(spec.flags & kLeft))
            Pad(pad, u'0');
        body();
        if (spec.flags & kLeft)
            Pad(pad, u' ');
        return true;
    }

    bool Integer(const Spec& spec);
    bool Character(const Spec& spec);
    bool Text(const Spec& spec);
    bool Real(const Spec& spec);

    // Borrowed, like the argument array; the formatter lives only for one FormatText call.
    std::u16string& m_out;
    const FormatArg* m_args;
    size_t m_count;
    size_t m_next = 0;
};

bool Formatter::Integer(const Spec& specIn)
{
    Spec spec = specIn;
    uint64_t bits = SlotBits(NextArg());
    const char16_t c = spec.conversion;
    const bool isSigned = (c == u'd' || c == u'i');
    unsigned base = 10;
    bool upper = false;
    if (c == u'o')
        base = 8;
    else if (c == u'x' || c == u'X' || c == u'p')
        base = 16;
    upper = (c == u'X' || c == u'p');
    if (c == u'p')
    {
        // A pointer overrides any size prefix and precision, so it shows 16 upper-case digits with
        // leading zeros.
        spec.bits = 64;
        spec.precision = 16;
    }

    bool negative = false;
    uint64_t magnitude = 0;
    if (spec.bits < 64)
    {
        // Cuts the value to its size and reads the sign from the top remaining bit: %hd of 65535
        // keeps 0xFFFF, finds bit 15 set and gets magnitude 1, printing "-1". A 64-bit size needs
        // the separate branches below because shifting by 64 is undefined.
        const uint64_t mask = (uint64_t{1} << spec.bits) - 1;
        bits &= mask;
        if (isSigned && (bits >> (spec.bits - 1)) != 0)
        {
            negative = true;
            magnitude = ((~bits) & mask) + 1;
        }
        else
        {
            magnitude = bits;
        }
    }
    else if (isSigned && static_cast<int64_t>(bits) < 0)
    {
        negative = true;
        // Unsigned subtraction also handles the smallest int64_t, whose magnitude of 2^63 has no
        // signed 64-bit form.
        magnitude = 0 - bits;
    }
    else
    {
        magnitude = bits;
    }

    // Digits, least significant first.
    char16_t digits[24];
    // The longest case, 64 bits in octal, takes 22 digits and fits the array. Zero produces no
    // digits here; the default precision of 1 supplies its "0", and an explicit precision of 0
    // prints nothing for it.
    size_t count = 0;
    const char16_t* alphabet = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
    for (uint64_t v = magnitude; v != 0; v /= base)
        digits[count++] = alphabet[v % base];

    size_t precision = 1;
    if (spec.precision >= 0)
    {
        precision = static_cast<size_t>(spec.precision);
        // A given precision turns zero padding off: %08.3d of 5 gives five spaces and "005".
        spec.flags &= ~kZero;
    }
    size_t zeros = precision > count ? precision - count : 0;
    // Added only when precision has not already put a zero in front: %#o of 8 gives "010", while 0
    // stays "0".
    if (c == u'o' && (spec.flags & kAlternate) && zeros == 0)
        zeros = 1; // the alternate form shows a leading 0

    char16_t prefixBuffer[2];
    size_t prefixLength = 0;
    if (isSigned)
    {
        if (negative)
            prefixBuffer[prefixLength++] = u'-';
        else if (spec.flags & kPlus)
            prefixBuffer[prefixLength++] = u'+';
        else if (spec.flags & kSpace)
            prefixBuffer[prefixLength++] = u' ';
    }
    else if (base == 16 && (spec.flags & kAlternate) && magnitude != 0)
    {
        // The hexadecimal prefix, left out for a zero value; %p counts as %X.
        prefixBuffer[prefixLength++] = u'0';
        prefixBuffer[prefixLength++] = upper ? u'X' : u'x';
    }
    if (!Room(zeros))
        return false;
    return Field(spec, std::u16string_view(prefixBuffer, prefixLength), zeros + count, [&] {
        m_out.append(zeros, u'0');
        for (size_t i = count; i > 0; --i)
            m_out.push_back(digits[i - 1]);
    });
}

bool Formatter::Character(const Spec& spec)
{
    // The field is always one unit long, so a zero character is appended too and the output may
    // contain embedded zeros.
    const uint64_t bits = SlotBits(NextArg());
    // An explicit size prefix overrides the letter: %hc is narrow and %lC is wide.
    const bool narrow =
        spec.textWidth == TextWidth::Narrow || (spec.textWidth == TextWidth::Default && spec.conversion == u'C');
    // A narrow character widens byte for unit (ISO 8859-1).
    const char16_t unit = narrow ? static_cast<char16_t>(bits & 0xFF) : static_cast<char16_t>(bits & 0xFFFF);
    return Field(spec, {}, 1, [&] { m_out.push_back(unit); });
}

bool Formatter::Text(const Spec& spec)
{
    const FormatArg& arg = NextArg();
    // The limit is tested before each unit is read, so a text with a precision needs no terminator
    // within that many units.
    const size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
    // The argument's own kind decides how it is read, so a narrow text given to
    // %s (or a wide one to %S) prints as what it is.
    if (arg.kind == FormatArg::Kind::NarrowText && arg.narrow != nullptr)
    {
        const char* text = arg.narrow;
        size_t length = 0;
        while (length < limit && text[length] != 0)
            ++length;
        return Field(spec, {}, length, [&] {
            // Going through unsigned char keeps bytes from 0x80 up from sign-extending to 0xFFxx
            // where char is signed.
            for (size_t i = 0; i < length; ++i)
                m_out.push_back(static_cast<unsigned char>(text[i]));
        });
    }
    // Stands in for a null pointer and for any argument that is not a text. Precision cuts it as
    // well: %.3s gives "(nu".
    const char16_t* text = u"(null)";
    if (arg.kind == FormatArg::Kind::WideText && arg.wide != nullptr)
        text = arg.wide;
    size_t length = 0;
    while (length < limit && text[length] != 0)
        ++length;
    return Field(spec, {}, length, [&] { m_out.append(text, length); });
}

bool Formatter::Real(const Spec& specIn)
{
    Spec spec = specIn;
    const FormatArg& arg = NextArg();
    // An argument of another kind has its bits reinterpreted, not converted: a slot holding the
    // integer 1 becomes a tiny denormal and prints as 0.000000 with %f.
    const double value = arg.kind == FormatArg::Kind::Real ? arg.real : std::bit_cast<double>(SlotBits(arg));
    const bool upper =
        spec.conversion == u'E' || spec.conversion == u'F' || spec.conversion == u'G' || spec.conversion == u'A';

    if (!std::isfinite(value))
    {
        // The platform's spellings of infinities and NaNs; padded with spaces.
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        // Read from the sign bit because comparing a NaN with 0 is always false.
        const bool negative = std::signbit(value);
        const char* body = "inf";
        if (std::isnan(value))
        {
            // Bit 51, the top mantissa bit, marks a quiet NaN; the 51 bits below it are the
            // payload. The pattern 0xFFF8000000000000 is negative and quiet with payload 0, so it
            // prints as "-nan(ind)".
            const bool quiet = (bits & (uint64_t{1} << 51)) != 0;
            const uint64_t payload = bits & ((uint64_t{1} << 51) - 1);
            if (!quiet)
                body = "nan(snan)";
            else if (negative && payload == 0)
                body = "nan(ind)";
            else
                body = "nan";
        }
        char16_t prefix = 0;
        if (negative)
            prefix = u'-';
        else if (spec.flags & kPlus)
            prefix = u'+';
        else if (spec.flags & kSpace)
            prefix = u' ';
        // Without this, Field would put zeros between the sign and the word.
        spec.flags &= ~kZero;
        const size_t length = std::strlen(body);
        return Field(spec, std::u16string_view(&prefix, prefix ? 1 : 0), length, [&] {
            for (size_t i = 0; i < length; ++i)
            {
                const char16_t unit = static_cast<unsigned char>(body[i]);
                m_out.push_back(upper ? ToUpperAscii(unit) : unit);
            }
        });
    }

    if ((spec.conversion == u'a' || spec.conversion == u'A') && spec.precision < 0)
        spec.precision = 13; // the platform always shows all 13 hexadecimal digits

    // Rebuilds the conversion for snprintf. Flags are single bits, so repeated ones collapse and
    // the text needs at most 11 chars with its terminator. The size prefix is dropped because the
    // value passed is a plain double, which an L would misdescribe.
    char conversionSpec[48];
    char* p = conversionSpec;
    *p++ = '%';
    if (spec.flags & kLeft)
        *p++ = '-';
    if (spec.flags & kPlus)
        *p++ = '+';
    if (spec.flags & kSpace)
        *p++ = ' ';
    if (spec.flags & kAlternate)
        *p++ = '#';
    if (spec.flags & kZero)
        *p++ = '0';
    *p++ = '*';
    *p++ = '.';
    *p++ = '*';
    *p++ = static_cast<char>(spec.conversion);
    *p = 0;
    const int precision = spec.precision; // -1 means none to snprintf as well

    // Switches the locale of the calling thread only. Both snprintf calls must run before the
    // restore below, and no return may come between.
    const locale_t previous = uselocale(CLocale());
    char small[128];
    int length = std::snprintf(small, sizeof small, conversionSpec, spec.width, precision, value);
    std::string large;
    const char* text = small;
    // snprintf returns the full length without the terminator, so 128 already means a cut result.
    // For example, %f of 1e300 needs 308 characters and is printed again into a buffer of 309.
    if (length >= static_cast<int>(sizeof small))
    {
        large.resize(static_cast<size_t>(length) + 1);
        std::snprintf(large.data(), large.size(), conversionSpec, spec.width, precision, value);
        text = large.c_str();
    }
    uselocale(previous);
    // A negative length is an snprintf error and fails the whole call.
    if (length < 0 || !Room(static_cast<size_t>(length)))
        return false;
    for (int i = 0; i < length; ++i)
        m_out.push_back(static_cast<unsigned char>(text[i]));
    return true;
}

bool Formatter::Run(const char16_t* format)
{
    const char16_t* f = format;
    while (*f != 0)
    {
        if (*f != u'%')
        {
            // Plain text up to the next '%' is copied in one append.
            const char16_t* start = f;
            while (*f != 0 && *f != u'%')
                ++f;
            if (!Room(static_cast<size_t>(f - start)))
                return false;
            m_out.append(start, static_cast<size_t>(f - start));
            continue;
        }
        ++f;
        if (*f == u'%')
        {
            if (!Room(1))
                return false;
            m_out.push_back(u'%');
            ++f;
            continue;
        }

        Spec spec;
        // Flags may come in any order and repeat. A leading 0 is consumed here, so it never counts
        // as a width digit.
        for (;; ++f)
        {
            if (*f == u'-')
                spec.flags |= kLeft;
            else if (*f == u'+')
                spec.flags |= kPlus;
            else if (*f == u' ')
                spec.flags |= kSpace;
            else if (*f == u'#')
                spec.flags |= kAlternate;
            else if (*f == u'0')
                spec.flags |= kZero;
            else
                break;
        }

        auto readNumber = [&f]() {
            int64_t n = 0;
            // Clamping keeps n from overflowing while all digits are still consumed. With no
            // digits the result is 0, so "%.f" means precision 0.
            for (; *f >= u'0' && *f <= u'9'; ++f)
                n = std::min<int64_t>(n * 10 + (*f - u'0'), INT32_MAX);
            return static_cast<int32_t>(n);
        };
        // Only the low 32 bits of the argument count, read as signed.
        auto readStarArgument = [this]() { return static_cast<int32_t>(static_cast<uint32_t>(SlotBits(NextArg()))); };

        if (*f == u'*')
        {
            ++f;
            const int32_t w = readStarArgument();
            if (w < 0)
            {
                // A negative star width means left alignment in its absolute value: -6 acts like
                // "%-6". The smallest int32_t has no positive counterpart, so it is clamped.
                spec.flags |= kLeft;
                spec.width = w == INT32_MIN ? INT32_MAX : -w;
            }
            else
            {
                spec.width = w;
            }
        }
        else
        {
            spec.width = readNumber();
        }

        if (*f == u'.')
        {
            ++f;
            if (*f == u'*')
            {
                ++f;
                const int32_t precision = readStarArgument();
                // A negative star precision counts as none given, so each conversion falls back to
                // its default.
                spec.precision = precision < 0 ? -1 : precision;
            }
            else
            {
                spec.precision = readNumber();
            }
        }

        // Size prefixes.
        switch (*f)
        {
        // One prefix is taken, with hh and ll as its doubled forms. Any further prefix is then
        // read as the conversion letter, so "%lhd" is rejected.
        case u'h':
            ++f;
            spec.bits = 16;
            spec.textWidth = TextWidth::Narrow;
            if (*f == u'h')
            {
                ++f;
                spec.bits = 8;
            }
            break;
        case u'l':
            ++f;
            // A single l leaves integers at 32 bits: %ld of 0x100000005 prints 5.
            spec.textWidth = TextWidth::Wide;
            if (*f == u'l')
            {
                ++f;
                spec.bits = 64;
            }
            break;
        case u'w':
            ++f;
            spec.textWidth = TextWidth::Wide;
            break;
        case u'L':
            ++f;
            break;
        case u'j':
        case u'z':
        case u't':
            ++f;
            spec.bits = 64;
            break;
        case u'I':
            ++f;
            // The second unit is read only if the first matched, so the look-ahead cannot pass the
            // terminator.
            if (f[0] == u'6' && f[1] == u'4')
            {
                f += 2;
                spec.bits = 64;
            }
            else if (f[0] == u'3' && f[1] == u'2')
            {
                f += 2;
                spec.bits = 32;
            }
            else
            {
                spec.bits = 64; // size_t on a 64-bit platform
            }
            break;
        default:
            break;
        }

        spec.conversion = *f;
        // A format that ends inside a conversion, such as "100%", fails as a whole.
        if (spec.conversion == 0)
            return false;
        ++f;
        bool ok = true;
        switch (spec.conversion)
        {
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
        case u'p':
            ok = Integer(spec);
            break;
        case u'c':
        case u'C':
            ok = Character(spec);
            break;
        case u's':
        case u'S':
            if (spec.textWidth == TextWidth::Default && spec.conversion == u'S')
                spec.textWidth = TextWidth::Narrow;
            ok = Text(spec);
            break;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            ok = Real(spec);
            break;
        default:
            return false; // %n and unknown letters are rejected
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// The format and the text arguments must not point into out, since appending may reallocate its
// storage while they are still being read.
int32_t FormatText(std::u16string& out, const char16_t* format, const FormatArg* args, size_t count)
{
    if (format == nullptr)
        return -1;
    const size_t before = out.size();
    Formatter formatter(out, args, count);
    if (!formatter.Run(format))
    {
        // Drops partial output, so after a failure the caller's string holds just what it held
        // before.
        out.resize(before);
        return -1;
    }
    return static_cast<int32_t>(out.size() - before);
}

} // namespace platform
