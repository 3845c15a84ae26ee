#pragma once
// Internal to the platform's window code: the back-end object chosen at
// InitVideo, the window registry and the cursor position the device events keep.
#include "platform/WindowMessages.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{

class VideoBackend
{
public:
    virtual ~VideoBackend() = default;
    virtual bool HasDisplay() const = 0;
    // Moves the real pointer (the tracked position is already updated).
    virtual void MoveCursor(Point screen) = 0;
    // Confines the real pointer to a rectangle of the window's client area; null frees it.
    virtual void ConfineCursor(Window* window, const Rect* clientRect) = 0;
    // The system clipboard's text as UTF-8; false when the clipboard refuses.
    virtual bool SetClipboardUtf8(std::string_view text) = 0;
    virtual bool GetClipboardUtf8(std::string& text) = 0;
};

// Null before InitVideo and after ShutdownVideo.
VideoBackend* GetVideoBackend();
// True on the thread that started video: only it may pump device events.
bool IsVideoThread();
// Called with every device event that moved the pointer.
void TrackCursor(Point screen);

// Window registry (Window.cpp).
Window* FindWindowBySdlId(uint32_t sdlWindowId);
Window* FirstLiveWindow();
void DestroyAllWindows();
// Keeps the cached geometry current from the window's own events.
void NoteWindowMoved(Window* window, int32_t x, int32_t y);
void NoteWindowResized(Window* window, int32_t width, int32_t height);
void NoteWindowMinimized(Window* window, bool minimized);

// Message pump (MessagePump.cpp): drops queued messages and input state.
void ResetMessageQueue();

} // namespace platform
