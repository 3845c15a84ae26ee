#pragma once
// The system clipboard's text, through the video back-end chosen at start-up:
// SDL's clipboard on a desktop, a store of this process when headless.
#include <string>
#include <string_view>

namespace platform
{

// False when video is not running or the clipboard refuses ("cannot open the clipboard").
// A lone surrogate goes out as U+FFFD.
bool SetClipboardText(std::u16string_view text);
// Ill-formed UTF-8 on the clipboard comes in as U+FFFD per bad sequence.
bool GetClipboardText(std::u16string& text);

// The raw UTF-8 form, for tests that put bytes on the headless clipboard.
bool SetClipboardUtf8(std::string_view text);
bool GetClipboardUtf8(std::string& text);

std::string ClipboardUtf16ToUtf8(std::u16string_view text);
std::u16string ClipboardUtf8ToUtf16(std::string_view text);

} // namespace platform
