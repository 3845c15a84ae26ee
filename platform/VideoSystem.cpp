/*
 * Starts and stops SDL video and routes pointer, clipboard and display requests to one of two
 * backends, picked by the driver SDL really opened. InitVideo builds the backend under
 * g_videoMutex and publishes it through an atomic pointer, which the other functions read without
 * that lock; null means video is not running. The pointer position and the clip rectangle are kept
 * here and not in the backend, so they behave the same without a display. Calls from a thread
 * other than the one that ran InitVideo change this tracked state but leave the real pointer
 * alone.
 */
#include "platform/VideoSystem.h"

#include "platform/VideoBackend.h"
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace platform
{
namespace
{
class DesktopBackend final : public VideoBackend
{
public:
    bool HasDisplay() const override { return true; }

    void MoveCursor(Point screen) override { SDL_WarpMouseGlobal(screen.x, screen.y); }

    void ConfineCursor(Window* window, const Rect* clientRect) override
    {
        if (window == nullptr || window->Sdl() == nullptr)
            return;
        if (clientRect == nullptr)
        {
            SDL_SetWindowMouseRect(window->Sdl(), nullptr);
            return;
        }
        // Rect holds edges while SDL_Rect holds a position and a size: left 10 and right 110
        // become x 10 and w 100.
        const SDL_Rect area{clientRect->left, clientRect->top, clientRect->right - clientRect->left,
                            clientRect->bottom - clientRect->top};
        SDL_SetWindowMouseRect(window->Sdl(), &area);
    }

    bool SetClipboardUtf8(std::string_view text) override
    {
        // A string_view need not end in a zero byte and SDL takes a C string, hence the copy. A
        // zero byte inside the text ends what SDL sees.
        const std::string terminated(text);
        return SDL_SetClipboardText(terminated.c_str()) == 0;
    }

    bool GetClipboardUtf8(std::string& text) override
    {
        // SDL answers an empty string both for an empty clipboard and for a failure.
        char* data = SDL_GetClipboardText();
        if (data == nullptr)
            return false;
        text = data;
        SDL_free(data);
        return true;
    }
};

// Nothing is shown: the pointer exists only as the position the program tracks.
class HeadlessBackend final : public VideoBackend
{
public:
    bool HasDisplay() const override { return false; }
    void MoveCursor(Point) override {}
    void ConfineCursor(Window*, const Rect*) override {}

    // A clipboard of this process alone, which tests read and write.
    bool SetClipboardUtf8(std::string_view text) override
    {
        std::lock_guard<std::mutex> lock(m_clipboardMutex);
        m_clipboard.assign(text);
        return true;
    }

    bool GetClipboardUtf8(std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_clipboardMutex);
        text = m_clipboard;
        return true;
    }

private:
    std::mutex m_clipboardMutex;
    std::string m_clipboard;
};

// Held through the whole of InitVideo and ShutdownVideo. It is not recursive, so nothing they call
// may call either of them again.
std::mutex g_videoMutex;
std::unique_ptr<VideoBackend> g_backend;
// Non-owning mirror of g_backend. ShutdownVideo nulls it before it destroys the object, so a later
// load finds null.
std::atomic<VideoBackend*> g_backendPointer{nullptr};
std::thread::id g_videoThread;

// The pointer position packed as two 32-bit halves, so any thread reads a consistent pair.
std::atomic<uint64_t> g_cursor{0};
std::mutex g_clipMutex;
bool g_clipped = false;
Rect g_clip;

// y goes to the high half and x to the low one. The casts through uint32_t keep a negative x from
// spreading its sign into y: (-1, 2) packs to 0x00000002FFFFFFFF.
uint64_t PackPoint(Point point)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(point.y)) << 32) | static_cast<uint32_t>(point.x);
}

Point UnpackPoint(uint64_t packed)
{
    return Point{static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFFu)),
                 static_cast<int32_t>(static_cast<uint32_t>(packed >> 32))};
}

// A null driver leaves the choice to SDL. A named one is requested through the hint just for this
// start; the reset afterwards keeps it from steering a later attempt.
bool StartDriver(const char* driver)
{
    if (driver != nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (driver != nullptr)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started;
}

bool IsHeadlessDriver(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}
} // namespace

bool InitVideo(VideoBackendKind kind)
{
    std::lock_guard<std::mutex> lock(g_videoMutex);
    if (g_backend)
        return true;
    // Ctrl+C and the like stay with the program's own defaults, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool started = false;
    switch (kind)
    {
    case VideoBackendKind::Headless:
        started = StartDriver("dummy");
        break;
    case VideoBackendKind::Desktop:
        started = StartDriver(nullptr);
        break;
    case VideoBackendKind::Auto:
        started = StartDriver(nullptr) || StartDriver("dummy");
        break;
    }
    if (!started)
        return false;
    // The driver SDL reports decides, not the kind asked for: Auto, or an environment setting, can
    // end on a driver that shows nothing. Desktop then counts as failed, and the subsystem just
    // started is stopped again.
    const bool headless = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (kind == VideoBackendKind::Desktop && headless)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (headless)
        g_backend = std::make_unique<HeadlessBackend>();
    else
        g_backend = std::make_unique<DesktopBackend>();
    g_backendPointer = g_backend.get();
    g_videoThread = std::this_thread::get_id();
    return true;
}

void ShutdownVideo()
{
    std::lock_guard<std::mutex> lock(g_videoMutex);
    if (!g_backend)
        return;
    // The queue and the windows go first, while GetVideoBackend still returns a live object and
    // SDL video still runs. SDL itself stops last, because the windows belong to it.
    ResetMessageQueue();
    DestroyAllWindows();
    g_backendPointer = nullptr;
    g_backend.reset();
    g_videoThread = std::thread::id();
    {
        std::lock_guard<std::mutex> clipLock(g_clipMutex);
        g_clipped = false;
    }
    g_cursor = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool IsVideoInitialized()
{
    return g_backendPointer.load() != nullptr;
}

bool HasDisplay()
{
    VideoBackend* backend = g_backendPointer.load();
    return backend != nullptr && backend->HasDisplay();
}

VideoBackend* GetVideoBackend()
{
    return g_backendPointer.load();
}

bool IsVideoThread()
{
    return g_backendPointer.load() != nullptr && std::this_thread::get_id() == g_videoThread;
}

void TrackCursor(Point screen)
{
    g_cursor = PackPoint(screen);
}

Rect GetDesktopRect()
{
    // Asks for display 0, so with several monitors the rectangle covers that one. It is empty when
    // video is not running or SDL gives no mode.
    SDL_DisplayMode mode;
    if (IsVideoInitialized() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        return Rect{0, 0, mode.w, mode.h};
    return Rect{};
}

bool GetCursorPos(Point& point)
{
    point = UnpackPoint(g_cursor.load());
    return true;
}

bool SetCursorPos(int32_t x, int32_t y)
{
    VideoBackend* backend = g_backendPointer.load();
    if (backend == nullptr)
        return false;
    Point target{x, y};
    {
        // Win32 keeps a moved pointer inside the clip rectangle as well.
        std::lock_guard<std::mutex> lock(g_clipMutex);
        if (g_clipped)
        {
            // The right and bottom edges lie outside the clip, so the last allowed pixel is one
            // less: with left 0 and right 100, an x of 250 becomes 99. ClipCursor refuses empty
            // rectangles, which keeps the lower bound from passing the upper.
            target.x = std::max(g_clip.left, std::min(target.x, g_clip.right - 1));
            target.y = std::max(g_clip.top, std::min(target.y, g_clip.bottom - 1));
        }
    }
    TrackCursor(target);
    if (IsVideoThread())
        backend->MoveCursor(target);
    return true;
}

bool ClipCursor(const Rect* rect)
{
    VideoBackend* backend = g_backendPointer.load();
    if (backend == nullptr)
        return false;
    // An empty or inverted rectangle is refused before anything changes, so an earlier clip stays
    // in force.
    if (rect != nullptr && (rect->right <= rect->left || rect->bottom <= rect->top))
        return false;
    {
        std::lock_guard<std::mutex> lock(g_clipMutex);
        g_clipped = rect != nullptr;
        if (rect != nullptr)
            g_clip = *rect;
    }
    // Off the video thread the clip is just recorded: SetCursorPos obeys it, but the window's real
    // confinement is left as it was.
    if (!IsVideoThread())
        return true;
    Window* window = FirstLiveWindow();
    if (rect == nullptr)
    {
        backend->ConfineCursor(window, nullptr);
        return true;
    }
    // The backend wants client coordinates, so both corners are converted. If either conversion
    // fails the real pointer is not confined, yet the clip stays recorded and the call succeeds.
    Point topLeft{rect->left, rect->top};
    Point bottomRight{rect->right, rect->bottom};
    if (ScreenToClient(window, topLeft) && ScreenToClient(window, bottomRight))
    {
        const Rect clientRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        backend->ConfineCursor(window, &clientRect);
    }
    return true;
}

bool GetClipCursor(Rect& rect)
{
    std::lock_guard<std::mutex> lock(g_clipMutex);
    if (g_clipped)
        rect = g_clip;
    return g_clipped;
}

} // namespace platform
