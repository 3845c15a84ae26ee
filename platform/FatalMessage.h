#pragma once
// The message box of a failure that ends the program: always written to
// standard error, and shown in a box when the video back-end has a display.
namespace platform
{

void ShowFatalMessage(const char16_t* caption, const char16_t* text);

} // namespace platform
