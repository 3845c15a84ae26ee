#pragma once
// The mouse pointer in the logical coordinates of the base core: client pixels
// scaled from the window's client size to the logical screen size.
#include "foundation/C2Point.h"
#include "foundation/C2Size.h"

namespace platform
{
class Window;
}

// The logical screen size the base core renders at; it sets it when it is
// created. While none is set, positions stay in client pixels.
void SetCursorLogicalSize(const C2Size& size);
C2Size GetCursorLogicalSize();

// The cursor in the window's client coordinates, scaled to the logical size:
// trunc(x / client width * logical width), likewise for y, in single precision.
// A client area of zero width or height (a minimised window) gives the client
// position unscaled.
void GetScaledCursorPos(C2Point& out, const platform::Window* window);
