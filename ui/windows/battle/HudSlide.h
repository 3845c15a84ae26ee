#pragma once
// The slide of a lower HUD panel in or out of the screen: a quadratic ease
// measured on the wall clock.
#include <cstdint>

struct SHudSlideStep
{
    bool moving = false;   // false while the panel rests open or closed
    float x = 0.0f;        // the share slid out, squared, 0 to 1
    bool finished = false; // the slide ended in this step
};

// States 0 open, 1 closed, 2 opening, 3 closing. Advances a moving slide by
// the clock (the unsigned difference stays right across its wrap); at its
// end the state becomes open or closed and the time starts again from 0.
SHudSlideStep AdvanceHudSlide(int32_t& state, float& time, uint32_t& lastUpdate, float durationMs);
