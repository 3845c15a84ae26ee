#pragma once
// The program's window: a registered class (style, procedure, name), created
// on an SDL window of the video back-end, with Win32-shaped queries. The
// geometry is cached so that other threads can read it while the main thread
// pumps events.
#include "platform/WindowMessages.h"

#include <atomic>
#include <string>

struct SDL_Window;

namespace platform
{

using WindowProc = LRESULT (*)(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);

struct WindowClass
{
    uint32_t style = 0; // CS_ flags; CS_DBLCLKS turns double clicks on
    WindowProc procedure = nullptr;
    std::u16string className;
};

// False when the procedure is missing, the name is empty or already registered.
bool RegisterWindowClass(const WindowClass& windowClass);
bool UnregisterWindowClass(const std::u16string& className);

class Window
{
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    uint32_t ClassStyle() const { return m_classStyle; }
    WindowProc Procedure() const { return m_procedure; }
    // False once DestroyWindow ran; the object itself lives on until video stops,
    // so queued messages that name it stay harmless.
    bool IsAlive() const { return m_alive.load(); }
    bool IsMinimized() const { return m_minimized.load(); }
    uint32_t SdlId() const { return m_sdlId; }
    SDL_Window* Sdl() const { return m_sdl; }

private:
    friend Window* CreateWindow(const std::u16string&, const std::u16string&, uint32_t, int32_t, int32_t, int32_t,
                                int32_t);
    friend bool DestroyWindow(Window*);
    friend bool ShowWindow(Window*, int32_t);
    friend bool GetClientRect(const Window*, Rect&);
    friend bool GetWindowRect(const Window*, Rect&);
    friend bool ScreenToClient(const Window*, Point&);
    friend bool ClientToScreen(const Window*, Point&);
    friend void NoteWindowMoved(Window*, int32_t, int32_t);
    friend void NoteWindowResized(Window*, int32_t, int32_t);
    friend void NoteWindowMinimized(Window*, bool);
    Window() = default;

    SDL_Window* m_sdl = nullptr;
    uint32_t m_sdlId = 0;
    uint32_t m_classStyle = 0;
    WindowProc m_procedure = nullptr;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_minimized{false};
    std::atomic<int32_t> m_x{0};
    std::atomic<int32_t> m_y{0};
    std::atomic<int32_t> m_width{0};
    std::atomic<int32_t> m_height{0};
    // Frame around the client area (0 for a popup).
    int32_t m_borderLeft = 0, m_borderTop = 0, m_borderRight = 0, m_borderBottom = 0;
};

// Creates a hidden window of a registered class at (x, y) with the given outer
// size; WS_POPUP makes it frameless. Starts video (Auto) when needed. Null on failure.
Window* CreateWindow(const std::u16string& className, const std::u16string& title, uint32_t style, int32_t x, int32_t y,
                     int32_t width, int32_t height);
// Sends WM_DESTROY to the procedure and closes the SDL window.
bool DestroyWindow(Window* window);
// Returns whether the window was visible before.
bool ShowWindow(Window* window, int32_t command);
bool UpdateWindow(Window* window);
bool IsIconic(const Window* window);

// Calls the window's procedure at once, on the calling thread.
LRESULT SendMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_CLOSE destroys the window; everything else returns 0.
LRESULT DefWindowProc(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Safe from any thread.
bool GetClientRect(const Window* window, Rect& rect);
bool GetWindowRect(const Window* window, Rect& rect);
bool ScreenToClient(const Window* window, Point& point);
bool ClientToScreen(const Window* window, Point& point);

} // namespace platform
