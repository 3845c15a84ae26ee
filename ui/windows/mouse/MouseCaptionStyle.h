#pragma once
// The small shadowed caption the mouse trade windows put on their text buttons.
#include "ui/C2UIIcon.h"

#include <cstdint>

inline SIconLabelStyle MouseCaptionStyle(int32_t weight, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 8;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = 0;
    style.textColour = colour;
    style.anchorFlags = 12;
    style.offset = C2Point(0, -1);
    return style;
}
