/*
 * Collects SDL events and posted messages into one locked queue and hands them out in order. On
 * the video thread each PeekMessage first drains SDL through the translator, then looks at the
 * queue. A loop is expected to remove a message, pass it to TranslateMessage, which may put a
 * character at the front, and then to DispatchMessage. Quitting is a flag beside the queue, looked
 * at only when the queue is empty.
 */
#include "platform/MessagePump.h"

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/InputTranslator.h"
#include "platform/KeyState.h"
#include "platform/VideoBackend.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

#include <SDL.h>

#include <deque>
#include <mutex>
#include <vector>

namespace platform
{
namespace
{
// Guards the queue and the two quit variables, but not the translator.
std::mutex g_queueMutex;
std::deque<Msg> g_queue;
bool g_quitPosted = false;
int32_t g_quitCode = 0;
InputTranslator g_translator; // touched on the video thread only

// Gives 0, which SDL uses for no window, for event types not listed here.
uint32_t EventWindowId(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

// Keeps the window's cached geometry and the tracked pointer in step with the desktop.
void NoteDeviceEvent(const SDL_Event& event, Window* window, Point origin)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MOVED)
            NoteWindowMoved(window, event.window.data1, event.window.data2);
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            NoteWindowResized(window, event.window.data1, event.window.data2);
        else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            NoteWindowMinimized(window, true);
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            NoteWindowMinimized(window, false);
        break;
    case SDL_MOUSEMOTION:
        // SDL gives positions relative to the window; the cursor is tracked in screen coordinates.
        // With the origin at (100, 50), motion to (10, 20) is tracked as (110, 70).
        TrackCursor(Point{origin.x + event.motion.x, origin.y + event.motion.y});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TrackCursor(Point{origin.x + event.button.x, origin.y + event.button.y});
        break;
    default:
        break;
    }
}

void PumpDeviceEvents()
{
    SDL_PumpEvents();
    // Gathered here first, so the queue's lock is not held while the window and translator code
    // runs.
    std::vector<Msg> messages;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    {
        // Events that name no window (or a pushed one) belong to the program's window.
        Window* window = FindWindowBySdlId(EventWindowId(event));
        if (window == nullptr)
            window = FirstLiveWindow();
        // The event has already left SDL's queue, so without a live window it is dropped.
        if (window == nullptr)
            continue;
        Point origin;
        // Worked out anew for each event, since a move noted earlier in this loop can shift the
        // client area.
        ClientToScreen(window, origin);
        NoteDeviceEvent(event, window, origin);
        TranslationTarget target;
        target.window = window;
        target.doubleClicks = (window->ClassStyle() & CS_DBLCLKS) != 0;
        target.clientOrigin = origin;
        // Messages are stamped with the time of pumping, not with the event's own SDL timestamp.
        g_translator.Translate(event, target, TimeGetTime(), messages);
    }
    if (messages.empty())
        return;
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.insert(g_queue.end(), messages.begin(), messages.end());
}

// 0 means that the key types no control character.
uint32_t TypedControlCharacter(uint32_t virtualKey)
{
    switch (virtualKey)
    {
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return 0x09;
    case VK_RETURN:
        return 0x0D;
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}
} // namespace

bool PeekMessage(Msg& msg, uint32_t removeFlags)
{
    // Other threads skip the device events and see only what is already queued.
    if (IsVideoThread())
    {
        PumpDeviceEvents();
        AnimateCursor();
    }
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (!g_queue.empty())
    {
        msg = g_queue.front();
        if (removeFlags & PM_REMOVE)
            g_queue.pop_front();
        return true;
    }
    // Reached only with an empty queue, so messages posted after PostQuitMessage still come out
    // before WM_QUIT.
    if (g_quitPosted)
    {
        msg = Msg();
        msg.message = WM_QUIT;
        // Going through uint32_t stops a negative code from being sign-extended: -1 arrives as
        // 0xFFFFFFFF.
        msg.wParam = static_cast<WPARAM>(static_cast<uint32_t>(g_quitCode));
        msg.time = TimeGetTime();
        if (removeFlags & PM_REMOVE)
            g_quitPosted = false;
        return true;
    }
    return false;
}

bool TranslateMessage(const Msg& msg)
{
    if (msg.message != WM_KEYDOWN)
        return false;
    const uint32_t character = TypedControlCharacter(static_cast<uint32_t>(msg.wParam));
    if (character == 0)
        return false;
    // The copy keeps the window, lParam and time of the key press.
    Msg typed = msg;
    typed.message = WM_CHAR;
    typed.wParam = character;
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // Put at the front so that it is read before a key release already waiting. The key press must
    // have been removed by then, or the character would come out ahead of it.
    g_queue.push_front(typed);
    return true;
}

LRESULT DispatchMessage(const Msg& msg)
{
    // The window may have died while the message waited. IsAlive is asked through the stored
    // pointer, so the object must outlast its queued messages.
    if (msg.hwnd == nullptr || !msg.hwnd->IsAlive())
        return 0;
    return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool PostMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && !window->IsAlive())
        return false;
    Msg msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = TimeGetTime();
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.push_back(msg);
    return true;
}

void PostQuitMessage(int32_t exitCode)
{
    // A later call before WM_QUIT is taken replaces the code; there is still only one WM_QUIT.
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_quitPosted = true;
    g_quitCode = exitCode;
}

// Resets the translator too, so it belongs on the video thread.
void ResetMessageQueue()
{
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        g_queue.clear();
        g_quitPosted = false;
        g_quitCode = 0;
    }
    g_translator.Reset();
    ResetKeyState();
}

} // namespace platform
