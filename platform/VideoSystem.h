#pragma once
// The video back-end of the program, chosen once when video starts: a real
// desktop, or SDL's dummy driver for headless runs and tests. Everything that
// differs between the two sits behind this choice; callers never test for it.
#include "platform/WindowMessages.h"

namespace platform
{

enum class VideoBackendKind
{
    Auto,     // the desktop when one can be opened (SDL_VIDEODRIVER still decides), else headless
    Desktop,  // a display is required
    Headless, // SDL's dummy driver
};

// Starts video on the calling thread, which becomes the thread that pumps
// device events. Does nothing when video already runs. False when no back-end starts.
bool InitVideo(VideoBackendKind kind = VideoBackendKind::Auto);
// Destroys every window, empties the message queue and stops video.
void ShutdownVideo();
bool IsVideoInitialized();
// True when the back-end shows things to a user (windows, message boxes, cursors).
bool HasDisplay();

// The desktop's rectangle (the client rectangle of the desktop window).
Rect GetDesktopRect();

// The mouse pointer in screen coordinates, as the last device event or move left it.
// Safe from any thread.
bool GetCursorPos(Point& point);
// Moves the pointer; kept inside the clip rectangle when one is set.
bool SetCursorPos(int32_t x, int32_t y);
// Confines the pointer to a screen rectangle; null releases it.
bool ClipCursor(const Rect* rect);
bool GetClipCursor(Rect& rect); // false when the pointer is free

} // namespace platform
