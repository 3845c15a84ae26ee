// Format texts and number texts from outside input: localised texts reach the
// formatter, configuration values the number parsers.
#include "platform/TextFormat.h"
#include "platform/TextNumbers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;

    std::u16string wide(size / 2, u'\0');
    if (!wide.empty())
        std::memcpy(wide.data(), data, wide.size() * 2);
    const std::string narrow(reinterpret_cast<const char*>(data), size);

    if (mode & 1)
    {
        const char16_t* wideEnd = nullptr;
        const char* narrowEnd = nullptr;
        platform::ParseLong(wide.c_str(), &wideEnd, mode >> 1 & 31);
        if (wideEnd < wide.c_str() || wideEnd > wide.c_str() + wide.size())
            std::abort();
        platform::ParseULong(narrow.c_str(), &narrowEnd, mode >> 1 & 31);
        if (narrowEnd < narrow.c_str() || narrowEnd > narrow.c_str() + narrow.size())
            std::abort();
        platform::ParseDouble(wide.c_str(), &wideEnd);
        platform::ParseDouble(narrow.c_str(), &narrowEnd);
        return 0;
    }

    // The formatter honours any width, as the platform does, and a '*' reads
    // its width from the next argument whatever that is. The harness keeps
    // widths to five digits and gives '*' only small integers, so that it
    // measures the parsing, not the allocator.
    int digits = 0;
    bool star = false;
    for (char16_t u : wide)
    {
        digits = (u >= u'0' && u <= u'9') ? digits + 1 : 0;
        star = star || u == u'*';
        if (digits > 5)
            return 0;
    }
    int value = 0;
    const platform::FormatArg smallIntegers[] = {
        platform::ToFormatArg(3), platform::ToFormatArg(-4), platform::ToFormatArg(5),  platform::ToFormatArg(u'A'),
        platform::ToFormatArg(0), platform::ToFormatArg(-1), platform::ToFormatArg(77), platform::ToFormatArg(true),
    };
    const platform::FormatArg mixed[] = {
        platform::ToFormatArg(-12345),
        platform::ToFormatArg(2.5),
        platform::ToFormatArg(u"wide"),
        platform::ToFormatArg("narrow"),
        platform::ToFormatArg(&value),
        platform::ToFormatArg(int64_t{-9000000000}),
        platform::ToFormatArg(static_cast<const char16_t*>(nullptr)),
        platform::ToFormatArg(1e300),
    };
    const bool useMixed = (mode & 2) == 0;
    if (useMixed && star)
        return 0;
    const platform::FormatArg* args = useMixed ? mixed : smallIntegers;
    std::u16string out = u"x";
    const int32_t written = platform::FormatText(out, wide.c_str(), args, (mode >> 2) % 9);
    if (written >= 0 ? out.size() != static_cast<size_t>(written) + 1 : out != u"x")
        std::abort();
    return 0;
}
