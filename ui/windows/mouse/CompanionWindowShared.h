#pragma once
// Building blocks the companion window's panels share: adding children,
// localised texts, the modifier keys of the newest mouse record.
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "ui/C2UIFunctors.h"

#include <cstdint>

class C2UIIcon;
class C2UIImage;
class C2UIText;
class C2Window;
class CBattleCompanionWindow_Win;

namespace companion_window
{
using Handler = C2FuncPostHFSpec<CBattleCompanionWindow_Win>;

// Preloaded interface sounds.
inline constexpr int32_t kSoundClick = 1;
inline constexpr int32_t kSoundWindow = 4;
inline constexpr int32_t kSoundPoints = 14;
inline constexpr int32_t kSoundReorganize = 16;

template <class T> T* Add(C2Window* window, T* element, uint32_t control, const C2Rect& rect);
C2UIImage* AddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path);
C2UIText* AddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t colour);
// An icon button with idle, rollover and pressed images (and "_in" as the
// selected image when asked), bound to a left-click handler.
C2UIIcon* AddButton(CBattleCompanionWindow_Win* window, uint32_t control, const C2Rect& rect, const char16_t* stem,
                    bool withSelected, Handler::Method method);
// The localised text of a key.
C2String Text(const char16_t* key);
// A float as an int, truncated; saturating, NaN as 0.
int32_t ClampToInt(float value);

struct SModifierKeys
{
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
};
// The modifiers of the newest mouse record: those of the click, not of the keyboard now.
SModifierKeys NewestKeys();

// The panels' labels and tooltips.
void ApplyPanelTexts(CBattleCompanionWindow_Win& window);
} // namespace companion_window

#include "ui/C2Window.h"

template <class T>
T* companion_window::Add(C2Window* window, T* element, uint32_t control, const C2Rect& rect)
{
    window->AddElement(element, control);
    element->SetRect(rect);
    return element;
}
