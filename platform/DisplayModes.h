#pragma once
// The display modes the screen offers, as the adapter lists them.
#include <cstdint>
#include <vector>

namespace platform
{

struct DisplayMode
{
    int32_t width = 0;
    int32_t height = 0;
};

// The modes of the first display, in the back-end's order; empty when video
// is not running or the back-end lists none.
std::vector<DisplayMode> GetDisplayModes();

} // namespace platform
