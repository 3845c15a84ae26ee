#pragma once
// The children shared by the skill and ability reset windows: a title, a
// description, the price per point, the total, the gold and Reset/Cancel.
#include "foundation/C2String.h"
#include "ui/UIIds.h"

#include <cstdint>

class C2UI;
class C2Window;
class C2UIElement;

namespace reset_window
{
// Control indices of the children.
inline constexpr uint32_t kBackground = 0;
inline constexpr uint32_t kTitle = 1;
inline constexpr uint32_t kClose = 2;
inline constexpr uint32_t kDescription = 3;
inline constexpr uint32_t kPriceLabel = 4;
inline constexpr uint32_t kPrice = 5;
inline constexpr uint32_t kPriceCoin = 6;
inline constexpr uint32_t kTotalLabel = 7;
inline constexpr uint32_t kTotal = 8;
inline constexpr uint32_t kTotalCoin = 9;
inline constexpr uint32_t kReset = 10;
inline constexpr uint32_t kCancel = 11;
inline constexpr uint32_t kGold = 12;
inline constexpr uint32_t kGoldCoin = 13;

// Events both windows listen to.
inline constexpr int32_t kEventLeftObject = 22;
inline constexpr int32_t kEventGoldChanged = 6;
inline constexpr int32_t kEventAutoSaveQuery = 46;
inline constexpr int32_t kEventWindowShown = 51;
// Another interaction window (vendor, stash, trainer...) closes a reset window.
inline constexpr uint64_t kFirstInteractionWindow = 28;
inline constexpr uint64_t kLastInteractionWindow = 44;

// Builds the fourteen children (the window owns them); the window binds
// the close icon, Reset and Cancel itself, each on its PressMessage. In
// gamepad mode the three are glyph buttons: B closes, A resets, B cancels.
void Build(C2Window* window);
// The message the close icon, Reset or Cancel answers: the left click, or
// in gamepad mode the pad's B (close, Cancel) and A (Reset).
EUIMsgType PressMessage(uint32_t control);
// Hides the partner window tied to this one when it is still open: a
// partner outside the window groups is not among the manager's open windows.
void HidePartner(C2UI& manager, C2Window& window);
void SetText(C2UIElement* element, const C2String& text);
void SetTooltip(C2UIElement* element, const C2String& text);

// Escape and the close icon: the partner's unpaid changes (the skills window's
// or the sheet's) are taken back, then the window closes.
template <class Window, class Partner> bool CloseTakingBack(Window& window, Partner* partner, void (Partner::*undo)())
{
    if (partner != nullptr && partner->GetResetCost() > 0)
        (partner->*undo)();
    window.Hide();
    return true;
}

// Cancel: the partner's unpaid changes are taken back and the window stays
// open with its costs shown again; with none, the window closes. Nothing
// happens without the partner.
template <class Window, class Partner> void CancelTakingBack(Window& window, Partner* partner, void (Partner::*undo)())
{
    if (partner == nullptr)
        return;
    if (partner->GetResetCost() > 0)
    {
        (partner->*undo)();
        window.UpdateCosts();
        return;
    }
    window.Hide();
}
} // namespace reset_window
