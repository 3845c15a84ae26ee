#pragma once
// The pieces the small menu windows build alike: the framed caption button,
// a plain image, a text of one style, and the interface click.
#include "foundation/C2Rect.h"
#include "ui/C2UIIcon.h"

#include <cstdint>

class C2UIElement;
class C2UIImage;
class C2UIText;
class C2Window;

namespace menuparts
{
// The three looks of the large captioned button of the common windows.
inline constexpr const char16_t* kButtonIdle = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_idle.tga";
inline constexpr const char16_t* kButtonRollover = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_rollover.tga";
inline constexpr const char16_t* kButtonPressed = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_pressed.tga";
// The backdrop of the small boxes.
inline constexpr const char16_t* kBoxBackground = u"UI\\msgbox\\MsgBox_hatter.tga";
inline constexpr const char16_t* kBlackTexture = u"UI\\blacktexture.tga";

// Caption colours: dim at rest and pressed, bright under the pointer.
inline constexpr uint32_t kCaptionColour = 0xFFA7A788u;
inline constexpr uint32_t kCaptionRolloverColour = 0xFFEEEEEEu;
inline constexpr uint32_t kCaptionOutline = 0xFF000000u;

// A caption style of font type 1, black outline, centred (12).
SIconLabelStyle CaptionStyle(int32_t size, int32_t weight, uint32_t colour, int32_t offsetY = 0);

// Adds an icon button under the index, lays it out, gives it the three looks
// and the three caption styles (normal, rollover, pressed), makes it take the
// gamepad focus. The caller binds its click.
C2UIIcon* AddCaptionButton(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* idle,
                           const char16_t* rollover, const char16_t* pressed, const SIconLabelStyle& normal,
                           const SIconLabelStyle& rolloverStyle, const SIconLabelStyle& pressedStyle);
// The usual button: the large captioned looks, size 11, weights 2 and 4.
C2UIIcon* AddStandardButton(C2Window* window, uint32_t index, const C2Rect& rect);

C2UIImage* AddImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* texture);

// A text element's font, alignment and colour, after it was added and laid out.
void StyleText(C2UIText* text, uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight, uint32_t alignment,
               uint32_t colour);

// The element under a control index of the window; null when none.
C2UIElement* Find(const C2Window* window, uint32_t index);
// Sets a property on the element under a control index; nothing when none.
void Set(const C2Window* window, uint32_t index, uint32_t property, float value, const char16_t* text,
         uint64_t intValue);
inline void SetInt(const C2Window* window, uint32_t index, uint32_t property, uint64_t intValue)
{
    Set(window, index, property, 0.0f, nullptr, intValue);
}
inline void SetText(const C2Window* window, uint32_t index, const char16_t* text)
{
    Set(window, index, 12, 0.0f, text != nullptr ? text : u"", 0);
}

// The interface click (preloaded sound 1), when an audio manager lives.
void PlayClick();

// Brings a window that shows the head of a queue in line with it: with the
// queue empty a shown window hides and gives the modal state back; otherwise a
// hidden one takes the modal state and shows. True when there is a head to show.
bool SyncQueuedModal(C2Window* window, bool queueEmpty);
} // namespace menuparts
