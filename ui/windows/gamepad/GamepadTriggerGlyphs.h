#pragma once
// The LB and RB glyphs at the two ends of a gamepad window bar: each answers
// its shoulder button's message with the window's trigger handler.
#include "ui/C2UIFunctors.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/C2Window.h"

#include <cstdint>

inline constexpr EUIMsgType kGamepadLeftTrigger = static_cast<EUIMsgType>(191);
inline constexpr EUIMsgType kGamepadRightTrigger = static_cast<EUIMsgType>(192);

// The glyphs stand half outside the bar, the left one at x -15, the right one
// centred on the bar's width.
template <class Window>
void AddGamepadTriggerGlyphs(Window* window, uint32_t leftControl, uint32_t rightControl, int32_t barWidth,
                             void (Window::*onTrigger)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t))
{
    struct SGlyph
    {
        uint32_t control;
        C2Rect rect;
        uint32_t anchor;
        int32_t glyph;
        EUIMsgType message;
    };
    const SGlyph glyphs[] = {{leftControl, C2Rect(-15, 5, 15, 35), 9, 4, kGamepadLeftTrigger},
                             {rightControl, C2Rect(barWidth - 15, 5, barWidth + 15, 35), 10, 5, kGamepadRightTrigger}};
    for (const SGlyph& g : glyphs)
    {
        auto* button = new C2UI_XBOXButton();
        window->AddElement(button, g.control);
        button->SetRect(g.rect);
        button->SetAnchorFlags(g.anchor);
        ApplyGlyphButtonStyle(button, 8, 0xFFE9D9AAu);
        button->SetGlyph(g.glyph);
        button->SetMessageHandler(g.message, new C2FuncPostHFSpec<Window>(window, onTrigger));
    }
}
