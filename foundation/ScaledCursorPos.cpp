/*
 * Turns the screen cursor into logical coordinates in three steps: read it, make it relative to
 * the window's client area, then scale each axis on its own. The logical size is shared state held
 * in atomics, so it can be set on one thread and read on others without a lock.
 */
#include "foundation/ScaledCursorPos.h"

#include "foundation/C2IntOps.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

#include <atomic>

namespace
{
// Set by the base core on its thread, read by the game and render threads.
std::atomic<int32_t> g_logicalWidth{0};
std::atomic<int32_t> g_logicalHeight{0};

int32_t Scale(int32_t position, int32_t clientExtent, int32_t logicalExtent)
{
    // Guards the division, and covers the time before a logical size is set.
    if (clientExtent == 0 || logicalExtent <= 0)
        return position;
    // At position 960 in a client width of 1920 and a logical width of 1280, 0.5 * 1280 gives 640.
    return c2int::TruncFloat(static_cast<float>(position) / static_cast<float>(clientExtent) *
                             static_cast<float>(logicalExtent));
}
} // namespace

void SetCursorLogicalSize(const C2Size& size)
{
    g_logicalWidth.store(size.cx);
    g_logicalHeight.store(size.cy);
}

C2Size GetCursorLogicalSize()
{
    return C2Size(g_logicalWidth.load(), g_logicalHeight.load());
}

void GetScaledCursorPos(C2Point& out, const platform::Window* window)
{
    platform::Point cursor;
    platform::GetCursorPos(cursor);
    platform::ScreenToClient(window, cursor);
    platform::Rect client;
    platform::GetClientRect(window, client);
    out = C2Point(Scale(cursor.x, c2int::Sub(client.right, client.left), g_logicalWidth.load()),
                  Scale(cursor.y, c2int::Sub(client.bottom, client.top), g_logicalHeight.load()));
}
