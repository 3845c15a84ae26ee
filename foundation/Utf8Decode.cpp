#include "foundation/Utf8Decode.h"

#include "platform/Utf8Sequence.h"

namespace
{
constexpr char16_t kReplacement = 0xFFFD;
} // namespace

void DecodeUtf8(const uint8_t* data, size_t size, std::u16string& out)
{
    // At most one unit per byte: size the output once and write through a pointer.
    const size_t start = out.size();
    out.resize(start + size);
    char16_t* dst = out.data() + start;
    char16_t* const first = dst;
    size_t i = 0;
    while (i < size)
    {
        // Runs of ASCII, the bulk of the text files, without the checks below.
        while (i < size && data[i] != 0 && data[i] < 0x80)
            *dst++ = data[i++];
        if (i >= size)
            break;
        if (data[i] == 0)
            break; // a zero byte ends the text
        const platform::SUtf8Sequence sequence = platform::ReadUtf8Sequence(data + i, size - i);
        if (sequence.valid)
            dst = platform::PutUtf16(sequence.codePoint, dst);
        else
            *dst++ = kReplacement; // one for the well-formed prefix; the offending byte is examined again
        i += sequence.length;
    }
    out.resize(start + static_cast<size_t>(dst - first));
}
