#pragma once
// The shadowed caption of the battle's text buttons (message boxes, game menu).
#include "foundation/NamedColors.h"
#include "ui/C2UIIcon.h"

#include <cstdint>

inline SIconLabelStyle BattleCaptionStyle(int32_t fontSize, int32_t weight, int32_t colourName)
{
    SIconLabelStyle style;
    style.fontSize = fontSize;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.textColour = GetNamedColor(colourName);
    style.anchorFlags = 12;
    return style;
}
