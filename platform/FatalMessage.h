#pragma once
// The message box of a failure that ends the program: always written to
// standard error, and shown in a box when the video back-end has a display.
namespace platform
{

void ShowFatalMessage(const char16_t* caption, const char16_t* text);

// Where a failure that ends the program goes: the message, then the process
// ends with the exit code. Tests put a sink of their own in its place, which
// may return; callers then leave the failed operation.
using FatalSink = void (*)(const char16_t* caption, const char16_t* text, int exitCode);
void FatalExit(const char16_t* caption, const char16_t* text, int exitCode);
// Returns the sink before; null restores the one that shows and exits.
FatalSink SetFatalSink(FatalSink sink);

} // namespace platform
