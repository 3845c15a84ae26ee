#include "foundation/FormatCheck.h"

#include <cstring>

namespace
{
constexpr char16_t kConversions[] = u"cCdiouxXeEfgGaAnPsS";

bool IsConversion(char16_t unit)
{
    for (const char16_t* c = kConversions; *c; ++c)
        if (*c == unit)
            return true;
    return false;
}

bool IsText(const platform::FormatArg& arg)
{
    return arg.kind == platform::FormatArg::Kind::WideText || arg.kind == platform::FormatArg::Kind::NarrowText;
}
} // namespace

bool FormatMatchesArguments(const char16_t* format, const platform::FormatArg* args, int32_t count)
{
    if (!format)
        return false;
    int32_t length = 0;
    while (format[length])
        ++length;
    int32_t n = 0;
    for (int32_t j = 0; j < length - 1;)
    {
        if (format[j] != u'%')
        {
            ++j;
            continue;
        }
        if (format[j + 1] == u'%')
        {
            j += 2;
            continue;
        }
        for (int32_t k = j + 1; k < length; ++k)
        {
            if (!IsConversion(format[k]))
                continue;
            if (format[k] == u's' || format[k] == u'S')
            {
                if (n >= count || !args || !IsText(args[n]))
                    return false;
            }
            break;
        }
        ++n;
        j += 2;
    }
    return n == count;
}
