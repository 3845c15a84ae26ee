#pragma once
// Process-wide settings of the render core that the application frame sets
// or reads before and while the render core runs.
#include <atomic>

// While set, the modal video loop sleeps (the window lost the focus).
void SetApplicationInactive(bool inactive);
bool IsApplicationInactive();

// Multiplies the view distances derived from the detail options (1.0 by default).
void SetViewDistanceFactor(float factor);
float GetViewDistanceFactor();

// On while at least three scheduler slots are in use; then the base core
// prepares the terrain for the latest view in parallel with the frame.
extern std::atomic<bool> g_bParallelCulling;

// Frees the list of device objects; called once at shutdown.
void DestroyDeviceObjectList();
