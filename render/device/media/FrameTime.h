#pragma once
// The graphics thread's last frame time, shared with the code that steps on
// time outside the frame's own arguments (wind field, lights, lens flares,
// rain, effects). The graphics core publishes the time and its factor once
// per tick, after it measured them under its frame-time locks; readers take
// the atomic copy, which holds the same values, without locking.

// Milliseconds and the factor (1.0 from the graphics core's start on).
void PublishGraphicsFrameTime(float milliseconds, float factor);
// The last published frame time times its factor; 0 before the first tick.
float GetFrameTimeMs();
