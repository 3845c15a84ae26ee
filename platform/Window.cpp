/*
 * Maps Win32-style window calls onto SDL, using a table of window classes and a list that owns the
 * created windows, both guarded by one mutex. A class has to be registered before CreateWindow can
 * copy its style and procedure into a new Window. CreateWindow also caches the client area's
 * position and size in the Window; the NoteWindow functions update that cache, and the rectangle
 * and point queries answer from it without calling SDL. DestroyWindow closes the SDL window and
 * marks the object dead, while DestroyAllWindows frees the objects themselves.
 */
#include "platform/Window.h"

#include "platform/D3D9Device.h"
#include "platform/FileSystem.h"
#include "platform/VideoBackend.h"
#include "platform/VideoSystem.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
namespace
{
// Not held while a window procedure runs: the mutex is not recursive, and a procedure may itself
// create or look up windows.
std::mutex g_registryMutex;
std::map<std::u16string, WindowClass> g_classes;
std::vector<std::unique_ptr<Window>> g_windows;
} // namespace

bool RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.procedure == nullptr || windowClass.className.empty())
        return false;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // emplace leaves an existing entry untouched and reports false, so a duplicate name never
    // replaces the first class.
    return g_classes.emplace(windowClass.className, windowClass).second;
}

bool UnregisterWindowClass(const std::u16string& className)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Windows already created keep working, since they hold their own copies of the style and
    // procedure.
    return g_classes.erase(className) != 0;
}

Window::~Window()
{
    // DestroyWindow nulls m_sdl after closing it, so this closes just the windows that are still
    // open.
    if (m_sdl != nullptr)
        SDL_DestroyWindow(m_sdl);
}

Window* CreateWindow(const std::u16string& className, const std::u16string& title, uint32_t style, int32_t x, int32_t y,
                     int32_t width, int32_t height)
{
    WindowClass windowClass;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto found = g_classes.find(className);
        if (found == g_classes.end())
            return nullptr;
        // Copied so that the lock can be released before video starts, and so that unregistering
        // the class meanwhile does no harm.
        windowClass = found->second;
    }
    if (width <= 0 || height <= 0 || !InitVideo(VideoBackendKind::Auto))
        return nullptr;

    const bool popup = (style & WS_POPUP) != 0;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // The OpenGL device draws into the window itself on a desktop (headless it draws on EGL).
    if (GetChosenDeviceBackend() == D3D9BackendKind::OpenGL && HasDisplay())
        flags |= SDL_WINDOW_OPENGL;
    if (popup)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl = SDL_CreateWindow(Utf16ToUtf8(title).c_str(), x, y, width, height, flags);
    if (sdl == nullptr)
        return nullptr;

    std::unique_ptr<Window> window(new Window());
    window->m_sdl = sdl;
    window->m_sdlId = SDL_GetWindowID(sdl);
    window->m_classStyle = windowClass.style;
    window->m_procedure = windowClass.procedure;
    // Win32 sizes are outer sizes: a framed window's client area is what remains inside the frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    // With a request for 800x600 at (100, 50) and borders of 8 left, 8 right, 31 top and 8 bottom,
    // the client area becomes 784x561 at (108, 81). If SDL cannot tell the borders, or they would
    // leave no client area, the border fields stay 0 and the requested size is used for the client
    // area.
    if (!popup && SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) == 0 && left + right < width &&
        top + bottom < height)
    {
        SDL_SetWindowSize(sdl, width - left - right, height - top - bottom);
        SDL_SetWindowPosition(sdl, x + left, y + top);
        window->m_borderLeft = left;
        window->m_borderTop = top;
        window->m_borderRight = right;
        window->m_borderBottom = bottom;
    }
    int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
    // Read back from SDL rather than computed, so the cache starts with what SDL reports after any
    // adjustment.
    SDL_GetWindowPosition(sdl, &clientX, &clientY);
    SDL_GetWindowSize(sdl, &clientWidth, &clientHeight);
    window->m_x = clientX;
    window->m_y = clientY;
    window->m_width = clientWidth;
    window->m_height = clientHeight;
    window->m_alive = true;

    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_windows.push_back(std::move(window));
    // The pointer stays valid when the vector grows, because the vector moves the owning pointers
    // and not the windows.
    return g_windows.back().get();
}

bool DestroyWindow(Window* window)
{
    if (window == nullptr || !window->IsAlive())
        return false;
    // Sent while the window is still alive, so the procedure can still query its geometry.
    SendMessage(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed the window itself meanwhile.
    if (!window->m_alive.exchange(false))
        return true;
    if (window->m_sdl != nullptr)
    {
        SDL_DestroyWindow(window->m_sdl);
        window->m_sdl = nullptr;
    }
    return true;
}

bool ShowWindow(Window* window, int32_t command)
{
    if (window == nullptr || !window->IsAlive() || window->m_sdl == nullptr)
        return false;
    // Taken before the switch, whose cases change the shown state.
    const bool wasVisible = (SDL_GetWindowFlags(window->m_sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(window->m_sdl);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        SDL_ShowWindow(window->m_sdl);
        SDL_MinimizeWindow(window->m_sdl);
        // Set at once, so IsIconic is right without waiting for a NoteWindowMinimized call.
        window->m_minimized = true;
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(window->m_sdl);
        SDL_MaximizeWindow(window->m_sdl);
        window->m_minimized = false;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        SDL_ShowWindow(window->m_sdl);
        SDL_RestoreWindow(window->m_sdl);
        window->m_minimized = false;
        break;
    default:
        // Other commands just show the window and leave the minimized state as it was.
        SDL_ShowWindow(window->m_sdl);
        break;
    }
    return wasVisible;
}

bool UpdateWindow(Window* window)
{
    // Paints nothing; the result only tells whether the window is alive.
    return window != nullptr && window->IsAlive();
}

bool IsIconic(const Window* window)
{
    return window != nullptr && window->IsMinimized();
}

LRESULT SendMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (window == nullptr || window->Procedure() == nullptr)
        return 0;
    return window->Procedure()(window, message, wParam, lParam);
}

LRESULT DefWindowProc(Window* window, uint32_t message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

bool GetClientRect(const Window* window, Rect& rect)
{
    if (window == nullptr || !window->IsAlive())
        return false;
    rect = Rect{0, 0, window->m_width.load(), window->m_height.load()};
    return true;
}

bool GetWindowRect(const Window* window, Rect& rect)
{
    if (window == nullptr || !window->IsAlive())
        return false;
    const int32_t x = window->m_x.load();
    const int32_t y = window->m_y.load();
    // Undoes the frame arithmetic of CreateWindow: client origin (108, 81), size 784x561 and
    // borders 8, 31, 8, 8 give back (100, 50, 900, 650).
    rect = Rect{x - window->m_borderLeft, y - window->m_borderTop, x + window->m_width.load() + window->m_borderRight,
                y + window->m_height.load() + window->m_borderBottom};
    return true;
}

bool ScreenToClient(const Window* window, Point& point)
{
    if (window == nullptr || !window->IsAlive())
        return false;
    // The cached position is the client area's origin, so with (108, 81) the screen point (120,
    // 100) becomes (12, 19).
    point.x -= window->m_x.load();
    point.y -= window->m_y.load();
    return true;
}

bool ClientToScreen(const Window* window, Point& point)
{
    if (window == nullptr || !window->IsAlive())
        return false;
    point.x += window->m_x.load();
    point.y += window->m_y.load();
    return true;
}

Window* FindWindowBySdlId(uint32_t sdlWindowId)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Dead windows stay in the list with their old SDL id, hence the liveness test.
    for (const std::unique_ptr<Window>& window : g_windows)
        if (window->IsAlive() && window->SdlId() == sdlWindowId)
            return window.get();
    return nullptr;
}

Window* FirstLiveWindow()
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Creation order decides: the oldest window still alive wins.
    for (const std::unique_ptr<Window>& window : g_windows)
        if (window->IsAlive())
            return window.get();
    return nullptr;
}

void DestroyAllWindows()
{
    std::vector<std::unique_ptr<Window>> windows;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        // Emptying the list under the lock hides the windows from lookups first; their destructors
        // then run with the lock released.
        windows.swap(g_windows);
    }
    // Shutting video down is not the program closing its window: no WM_DESTROY.
    windows.clear();
}

void NoteWindowMoved(Window* window, int32_t x, int32_t y)
{
    window->m_x = x;
    window->m_y = y;
}

void NoteWindowResized(Window* window, int32_t width, int32_t height)
{
    // The client size, without the frame; GetWindowRect adds the borders itself.
    window->m_width = width;
    window->m_height = height;
}

void NoteWindowMinimized(Window* window, bool minimized)
{
    window->m_minimized = minimized;
}

} // namespace platform
