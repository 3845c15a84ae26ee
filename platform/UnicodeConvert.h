#pragma once
// UTF-8 <-> UTF-16 for the edges where the program meets the desktop (typed
// text, window titles, message boxes). Malformed input becomes U+FFFD.
#include <string>
#include <string_view>

namespace platform
{

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace platform
