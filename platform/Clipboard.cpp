/*
 * Moves text between UTF-16 callers and a video back-end that takes and gives UTF-8. The text
 * functions convert and then go through the raw UTF-8 pair, which fetches the back-end on each
 * call and answers false when there is none. Bad input in either direction becomes a replacement
 * character instead of failing the call.
 */
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"

#include "platform/Utf8Sequence.h"
#include "platform/VideoBackend.h"

#include <cstdint>

namespace platform
{
namespace
{
constexpr uint32_t kClipReplacement = 0xFFFD;
} // namespace

std::string ClipboardUtf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of i then skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = kClipReplacement; // UTF-8 cannot carry a lone surrogate
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string ClipboardUtf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        if (s[i] < 0x80)
        {
            out.push_back(s[i]);
            ++i;
            continue;
        }
        const SUtf8Sequence sequence = ReadUtf8Sequence(s + i, n - i);
        if (!sequence.valid)
            out.push_back(static_cast<char16_t>(kClipReplacement));
        else
        {
            char16_t units[2];
            char16_t* end = PutUtf16(sequence.codePoint, units);
            out.append(units, static_cast<size_t>(end - units));
        }
        // A bad sequence also moves on by its reported length, which must be at least 1 for the
        // loop to end.
        i += sequence.length;
    }
    return out;
}

bool SetClipboardUtf8(std::string_view text)
{
    VideoBackend* backend = GetVideoBackend();
    return backend != nullptr && backend->SetClipboardUtf8(text);
}

bool GetClipboardUtf8(std::string& text)
{
    VideoBackend* backend = GetVideoBackend();
    return backend != nullptr && backend->GetClipboardUtf8(text);
}

bool SetClipboardText(std::u16string_view text)
{
    return SetClipboardUtf8(ClipboardUtf16ToUtf8(text));
}

bool GetClipboardText(std::u16string& text)
{
    std::string bytes;
    if (!GetClipboardUtf8(bytes))
        return false;
    // Assigned only after a successful read, so the caller's text is left as it was on failure.
    text = ClipboardUtf8ToUtf16(bytes);
    return true;
}

} // namespace platform
