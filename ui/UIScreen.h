#pragma once
// The screen size the interface lays itself out in; 0 while no main core exists.
#include <cstdint>

namespace platform
{
struct D3DVIEWPORT9;
}

int32_t UIScreenWidth();
int32_t UIScreenHeight();
// The viewport that projects world points onto a screen of that size, at
// depths 0 to 1 (a negative size counts as 0).
platform::D3DVIEWPORT9 UIScreenViewport(int32_t width, int32_t height);
