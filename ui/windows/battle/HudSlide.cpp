/*
 * Advances a HUD panel's slide by the milliseconds since the previous call; the caller keeps the
 * state, time and stamp.
 */
#include "ui/windows/battle/HudSlide.h"

#include "platform/Clock.h"

#include <algorithm>

SHudSlideStep AdvanceHudSlide(int32_t& state, float& time, uint32_t& lastUpdate, float durationMs)
{
    constexpr int32_t open = 0;
    constexpr int32_t closed = 1;
    constexpr int32_t opening = 2;
    const uint32_t now = platform::TimeGetTime();
    SHudSlideStep step;
    if (state == open || state == closed)
    {
        // The stamp follows the clock at rest too, or a slide's first step would count the whole
        // rest as elapsed.
        lastUpdate = now;
        return step;
    }
    time += static_cast<float>(now - lastUpdate);
    lastUpdate = now;
    float x = std::clamp(time / durationMs, 0.0f, 1.0f);
    // Opening, 50 of 200 ms: 0.75, squared 0.5625.
    if (state == opening)
        x = 1.0f - x;
    step.moving = true;
    step.x = x * x;
    if (time >= durationMs)
    {
        time = 0.0f;
        state = state == opening ? open : closed;
        step.finished = true;
    }
    return step;
}
