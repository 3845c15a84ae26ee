/*
 * Creates and styles the children the two reset windows have in common and decides which message
 * presses them. Build adds the children with their places, fonts and images but no wording or
 * prices; those go in through SetText and SetTooltip, and the window binds its own handlers on
 * what PressMessage returns. Both functions read the gamepad flag for themselves, so they must run
 * under the same mode.
 */
#include "ui/windows/lair/ResetWindowLayout.h"

#include "app/core/MainWindowState.h"
#include "foundation/C2Rect.h"
#include "foundation/NamedColors.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/C2Window.h"
#include "ui/windows/battle/BattleCaptionStyle.h"

namespace reset_window
{
namespace
{
constexpr const char16_t* kCoinImage = u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga";
constexpr uint32_t kLabelColour = 0xFFE9D9AAu;

// The element comes in ready made so that plain texts and text boxes share the same font settings
// and anchor flags; only size and colour differ.
void AddText(C2Window* window, C2UIElement* element, uint32_t control, const C2Rect& rect, uint32_t size,
             uint32_t colour)
{
    window->AddElementAt(element, control, rect);
    element->SetFont(size, 0, 1, 3);
    element->SetAnchorFlags(12);
    element->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
}

constexpr int32_t kGlyphA = 17;
constexpr int32_t kGlyphB = 16;

void AddGlyph(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* glyph = window->AddElementAt(new C2UI_XBOXButton(), control, rect);
    ApplyGlyphButtonStyle(glyph, 8, GetNamedColor(141));
    // Any control but Reset gets the B glyph. This has to match PressMessage, which sends the
    // close icon and Cancel to the same button.
    glyph->SetGlyph(control == kReset ? kGlyphA : kGlyphB);
}

void AddCoin(C2Window* window, uint32_t control, const C2Rect& rect)
{
    window->AddElementAt(new C2UIImage(), control, rect)->SetImage(kCoinImage, false);
}
} // namespace

void Build(C2Window* window)
{
    window->AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 500))
        ->SetImage(u"UI\\ResetWindow\\Reset_hatter.tga", false);
    AddText(window, new C2UIText(), kTitle, C2Rect(80, 10, 400, 50), 20, 0xFFF0B446u);
    const bool gamepad = g_bGamepadEnabled.load();
    if (gamepad)
        AddGlyph(window, kClose, C2Rect(432, 12, 468, 48));
    else
    {
        auto* close = window->AddElementAt(new C2UIIcon(true), kClose, C2Rect(432, 12, 468, 48));
        close->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"));
        close->SetTooltip(34, 18, nullptr);
        // The ability reset windows caption it, the skill reset window gives it a tooltip only.
        SetCloseCaptionStyles(close);
    }
    AddText(window, new C2UITextBox(0), kDescription, C2Rect(40, 110, 440, 240), 12, kLabelColour);
    AddText(window, new C2UIText(), kPriceLabel, C2Rect(100, 288, 260, 312), 12, kLabelColour);
    AddText(window, new C2UIText(), kPrice, C2Rect(260, 288, 340, 312), 12, kLabelColour);
    // A coin is 16 high and sits in the middle of its 24-high row: 288 to 312 and 292 to 308 both
    // centre on 300. A row that moves must take its coin along.
    AddCoin(window, kPriceCoin, C2Rect(342, 292, 358, 308));
    AddText(window, new C2UIText(), kTotalLabel, C2Rect(100, 358, 260, 382), 12, kLabelColour);
    AddText(window, new C2UIText(), kTotal, C2Rect(260, 358, 340, 382), 12, kLabelColour);
    AddCoin(window, kTotalCoin, C2Rect(342, 362, 358, 378));
    for (uint32_t control : {kReset, kCancel})
    {
        // Both buttons are 185 wide: 50 + 185 + 10 + 185 + 50 fills the background's 480.
        const C2Rect rect = control == kReset ? C2Rect(50, 392, 235, 436) : C2Rect(245, 392, 430, 436);
        if (gamepad)
        {
            AddGlyph(window, control, rect);
            continue;
        }
        auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
        button->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
        button->SetLabelStyle(BattleCaptionStyle(9, 2, 141));
        button->SetRolloverLabelStyle(BattleCaptionStyle(9, 4, 154));
        button->SetPressedLabelStyle(BattleCaptionStyle(9, 2, 155));
    }
    AddText(window, new C2UIText(), kGold, C2Rect(130, 456, 250, 480), 12, 0xFFDCDCDCu);
    AddCoin(window, kGoldCoin, C2Rect(252, 460, 268, 476));
}

EUIMsgType PressMessage(uint32_t control)
{
    constexpr auto kPadA = static_cast<EUIMsgType>(187);
    constexpr auto kPadB = static_cast<EUIMsgType>(188);
    // Without the pad all three controls answer the left click; with it kReset gives 187 and the
    // other two give 188.
    if (!g_bGamepadEnabled.load())
        return UIMSG_LEFT_CLICK;
    return control == kReset ? kPadA : kPadB;
}

void HidePartner(C2UI& manager, C2Window& window)
{
    auto* partner = dynamic_cast<C2Window*>(manager.GetHandler(window.GetPartnerWindowId()));
    // The tie must run both ways: a partner that has since been paired with another window is left
    // open. The cast turns a missing handler, or one that is no C2Window, into null, and a window
    // named as its own partner is skipped.
    if (partner != nullptr && partner != &window && partner->IsVisible() &&
        partner->GetPartnerWindowId() == window.GetWindowId())
        partner->Hide();
}

void SetText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void SetTooltip(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::TooltipText, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}
} // namespace reset_window
