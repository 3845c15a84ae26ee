/*
 * Runs a measurement through a replaceable function pointer and passes its three figures to the
 * settings singleton.
 */
#include "profile/options/FirstStart.h"

#include "profile/options/C2Options.h"
#include "platform/VideoSystem.h"
#include "render/device/HardwareProbe.h"

namespace
{
void ProbeTheHardware(platform::Window* window, int32_t& processorCount, int32_t& videoMemoryMiB, int32_t& score)
{
    CHardwareProbe probe;
    ProbeHardware(probe, window, processorCount, videoMemoryMiB, score);
}

HardwareMeasurement g_measure = &ProbeTheHardware;
} // namespace

void SetHardwareMeasurement(HardwareMeasurement measure)
{
    g_measure = measure != nullptr ? measure : &ProbeTheHardware;
}

void ConfigureFirstStart(platform::Window* window)
{
    // The figures go in by reference already filled, so one that the measurement leaves untouched
    // reaches AutoConfigure with the value set here instead of being uninitialized.
    int32_t processorCount = 4;
    int32_t videoMemoryMiB = 1024;
    int32_t score = 500;
    g_measure(window, processorCount, videoMemoryMiB, score);
    C2Options::GetInstance()->AutoConfigure(processorCount, videoMemoryMiB, score);
}

void ConfigureFirstStartOnDisplay(platform::Window* window)
{
    if (platform::HasDisplay())
        ConfigureFirstStart(window);
}
