#pragma once
// The message queue of the main thread, pumped the Win32 way: PeekMessage
// turns pending device events into messages and hands out the oldest one,
// TranslateMessage adds the characters of keys that type one, and
// DispatchMessage calls the window's procedure. Messages posted from any
// thread (and by tests) join the same queue.
#include "platform/WindowMessages.h"

namespace platform
{

constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

// False when no message is waiting. WM_QUIT comes out once the queue is empty.
// Device events are read only on the thread that started video.
bool PeekMessage(Msg& msg, uint32_t removeFlags);
// For a key press of Backspace, Tab, Enter or Escape, queues the WM_CHAR that
// Win32 makes of it, to be read next; typed text arrives as WM_CHAR by itself.
bool TranslateMessage(const Msg& msg);
// Calls the procedure of the message's window; a message without a live window goes nowhere.
LRESULT DispatchMessage(const Msg& msg);

// Safe from any thread. A null window makes a thread message.
bool PostMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int32_t exitCode);

} // namespace platform
