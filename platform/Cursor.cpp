/*
 * Loads cursors, turns their frames into SDL cursors on demand and keeps track of the one on show.
 * The current cursor, its start time and its frame are shared by all threads under one mutex. SDL
 * is told of a change only on the video thread; a choice made elsewhere sets a pending flag that
 * the next AnimateCursor call on the video thread carries out. The current cursor is a plain
 * pointer that is not owned here, so a dying cursor takes itself out of it.
 */
#include "platform/Cursor.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/VideoBackend.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace platform
{
namespace
{
// Guards the four variables below. ShowFrame does not lock, so its callers must already hold this.
std::mutex g_cursorMutex;
Cursor* g_current = nullptr;
uint32_t g_shownSince = 0;
size_t g_shownFrame = 0;
bool g_showPending = false; // chosen on another thread, shown by the next pump

// A jiffy is 1/60 s; a step of 0 jiffies still lasts one.
uint32_t StepMilliseconds(uint32_t jiffies)
{
    // One jiffy gives 1000 / 60 = 16 ms. The product is made in 64 bits and capped, as a rate read
    // from a file can be any 32-bit value.
    const uint64_t ms = static_cast<uint64_t>(jiffies == 0 ? 1 : jiffies) * 1000 / 60;
    return static_cast<uint32_t>(std::min<uint64_t>(ms == 0 ? 1 : ms, 0x7FFFFFFF));
}

void ShowFrame(Cursor* cursor, size_t frame)
{
    if (!IsVideoThread())
    {
        g_showPending = true;
        return;
    }
    g_showPending = false;
    if (cursor == nullptr)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (SDL_Cursor* sdl = cursor->FrameCursor(frame))
        SDL_SetCursor(sdl);
    SDL_ShowCursor(SDL_ENABLE);
}
} // namespace

Cursor::Cursor(CursorAnimation animation, int32_t size) : m_animation(std::move(animation))
{
    if (size > 0)
        for (CursorImage& frame : m_animation.frames)
            frame = ScaleCursorImage(frame, size);
    // Both lists run parallel to the frames and are indexed by frame number.
    m_sdl.assign(m_animation.frames.size(), nullptr);
    m_tried.assign(m_animation.frames.size(), false);
}

Cursor::~Cursor()
{
    {
        // Clearing the pointer under the lock keeps AnimateCursor from reaching a cursor that is
        // being destroyed.
        std::lock_guard<std::mutex> lock(g_cursorMutex);
        if (g_current == this)
        {
            g_current = nullptr;
            ShowFrame(nullptr, 0);
        }
    }
    for (SDL_Cursor* sdl : m_sdl)
        if (sdl != nullptr)
            SDL_FreeCursor(sdl);
}

SDL_Cursor* Cursor::FrameCursor(size_t frame)
{
    if (frame >= m_sdl.size())
        return nullptr;
    if (!m_tried[frame])
    {
        // Set before the attempt, so a frame that SDL refuses is not tried again at every step.
        m_tried[frame] = true;
        CursorImage& image = m_animation.frames[frame];
        // The surface borrows the frame's pixels without copying them, so freeing it below leaves
        // them in place.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr)
        {
            m_sdl[frame] = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
            SDL_FreeSurface(surface);
        }
    }
    return m_sdl[frame];
}

std::unique_ptr<Cursor> LoadCursorFromBytes(const uint8_t* data, size_t size, int32_t cursorSize, std::string* error)
{
    CursorAnimation animation;
    if (!ParseCursorFile(data, size, cursorSize, animation, error))
        return nullptr;
    return std::make_unique<Cursor>(std::move(animation), cursorSize);
}

std::unique_ptr<Cursor> LoadCursorFromFile(std::u16string_view gamePath, int32_t cursorSize, std::string* error)
{
    File file;
    std::string why;
    std::vector<uint8_t> bytes;
    if (!file.Open(gamePath))
        why = "cannot open the file";
    else if (file.Size() > kMaxCursorFileSize)
        why = "file too large";
    else
    {
        bytes.resize(static_cast<size_t>(file.Size()));
        // Cuts the buffer to the bytes really read, so a short read does not leave zeros for the
        // parser.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    }
    std::unique_ptr<Cursor> cursor;
    if (why.empty())
        cursor = LoadCursorFromBytes(bytes.data(), bytes.size(), cursorSize, &why);
    if (!cursor && error != nullptr)
        *error = Utf16ToUtf8(gamePath) + ": " + why;
    return cursor;
}

Cursor* SetCursor(Cursor* cursor)
{
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    Cursor* previous = g_current;
    g_current = cursor;
    // The animation starts over from its first step, even when the same cursor is set again.
    g_shownSince = TimeGetTime();
    g_shownFrame = cursor != nullptr && !cursor->Animation().sequence.empty() ? cursor->Animation().sequence[0] : 0;
    ShowFrame(cursor, g_shownFrame);
    return previous;
}

Cursor* GetCursor()
{
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    return g_current;
}

void AnimateCursor()
{
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    if (g_showPending)
        ShowFrame(g_current, g_shownFrame);
    if (g_current == nullptr)
        return;
    const CursorAnimation& animation = g_current->Animation();
    if (animation.sequence.size() < 2)
        return;
    // Each step lasts at least 1 ms, so with two or more steps the period cannot be zero in the
    // division below.
    uint64_t period = 0;
    for (uint32_t rate : animation.rates)
        period += StepMilliseconds(rate);
    // The unsigned 32-bit difference stays right when the millisecond clock wraps.
    uint64_t elapsed = (TimeGetTime() - g_shownSince) % period;
    size_t step = 0;
    // Walks off whole steps. With two steps of 10 jiffies (166 ms each, period 332), 200 ms leaves
    // 34 ms in step 1.
    while (step + 1 < animation.sequence.size() && elapsed >= StepMilliseconds(animation.rates[step]))
        elapsed -= StepMilliseconds(animation.rates[step++]);
    const size_t frame = animation.sequence[step];
    if (frame != g_shownFrame)
    {
        g_shownFrame = frame;
        ShowFrame(g_current, frame);
    }
}

} // namespace platform
