#pragma once
// Program-wide state of the entry point and its window procedure that other
// parts of the application frame read.
#include <atomic>

// Set while the window is active; the window procedure clears it on
// deactivation. While it is false the scheduler does not poll the pads.
extern std::atomic<bool> g_bWindowActive;

// The gamepad switch: on when tuning constant CONTROLLER_ENABLED is set and pad 0
// answered at start-up. Read from every thread.
extern std::atomic<bool> g_bGamepadEnabled;
