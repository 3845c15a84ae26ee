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

// A close icon that carries a caption (its window's "Close" or "OK"): the
// caption takes its font from these styles, idle, under the pointer and
// pressed; an icon given a caption and no style draws only its picture.
inline C2UIIcon* SetCloseCaptionStyles(C2UIIcon* icon)
{
    icon->SetLabelStyle(BattleCaptionStyle(9, 2, 141));
    icon->SetRolloverLabelStyle(BattleCaptionStyle(9, 4, 154));
    icon->SetPressedLabelStyle(BattleCaptionStyle(9, 2, 155));
    return icon;
}
