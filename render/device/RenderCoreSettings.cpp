/*
 * Keeps process-wide render settings in atomics, so a thread can set or read one without a lock;
 * the inactive flag and the distance factor are independent.
 */
#include "render/device/RenderCoreSettings.h"

std::atomic<bool> g_bParallelCulling{false};

namespace
{
std::atomic<bool> s_bApplicationInactive{false};
std::atomic<float> s_fViewDistanceFactor{1.0f};
} // namespace

void SetApplicationInactive(bool inactive)
{
    s_bApplicationInactive.store(inactive);
}

bool IsApplicationInactive()
{
    return s_bApplicationInactive.load();
}

void SetViewDistanceFactor(float factor)
{
    s_fViewDistanceFactor.store(factor);
}

float GetViewDistanceFactor()
{
    return s_fViewDistanceFactor.load();
}
