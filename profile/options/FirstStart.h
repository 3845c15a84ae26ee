#pragma once
// The first start: the machine is measured on the program's window and the
// settings configure themselves from the figures (C2Options::AutoConfigure).
// The entry point calls it only while the settings hold no measurement.
#include <cstdint>

namespace platform
{
class Window;
}

// Fills the three figures: processors, local video memory in MiB, GPU score 0-100.
using HardwareMeasurement = void (*)(platform::Window* window, int32_t& processorCount, int32_t& videoMemoryMiB,
                                     int32_t& score);

// Starts from 4 processors, 1024 MiB and score 500, measures, and hands the
// figures to the settings, which store what they chose and the measurement.
void ConfigureFirstStart(platform::Window* window);

// What the program installs: a start without a display (headless) measures
// nothing and stores nothing, so its settings keep their defaults and the next
// start on a display measures.
void ConfigureFirstStartOnDisplay(platform::Window* window);

// The measurement ConfigureFirstStart runs: the hardware probe unless a test
// gives its own (null: the probe again).
void SetHardwareMeasurement(HardwareMeasurement measure);
