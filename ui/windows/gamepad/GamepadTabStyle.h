#pragma once
// The caption style of the gamepad windows' tab icons: the skills and the
// companion window differ only in the font size.
#include "foundation/NamedColors.h"
#include "ui/C2UIIcon.h"

#include <cstdint>

inline SIconLabelStyle GamepadTabLabelStyle(int32_t fontSize, int32_t weight, int32_t namedColour)
{
    SIconLabelStyle style;
    style.fontSize = fontSize;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = 0;
    style.textColour = GetNamedColor(namedColour);
    style.anchorFlags = 12;
    style.offset = C2Point(0, 0);
    return style;
}
