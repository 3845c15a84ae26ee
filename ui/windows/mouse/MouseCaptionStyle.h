#pragma once
// The small shadowed caption the mouse trade windows put on their text buttons.
#include "foundation/NamedColors.h"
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

// A button's caption takes its font from its label styles: a button given a
// text but no style draws a blank bar. The trade windows' caption, idle,
// under the pointer and pressed.
inline C2UIIcon* SetCaptionStyles(C2UIIcon* button)
{
    button->SetLabelStyle(MouseCaptionStyle(2, 0xFFD2D2AAu));
    button->SetRolloverLabelStyle(MouseCaptionStyle(4, GetNamedColor(154)));
    button->SetPressedLabelStyle(MouseCaptionStyle(2, GetNamedColor(155)));
    return button;
}
