/*
 * Lets the player choose an amount with a slider and an edit box that mirror each other, and hands
 * the answer to a callback. The edit box holds the amount that is read at the end. Each change
 * handler writes the other control, and m_nWriting keeps those writes from coming back as new
 * input. The window is shown first and Setup called after, since OnShow puts the slider at 0. A
 * stored callback runs at most once: Close invokes and deletes it, while Dismiss, OnEscape and the
 * destructor delete it uncalled.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleSplitWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "ui/C2UI.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

#include <algorithm>
#include <cstdint>

namespace
{
using SplitWinHandler = C2FuncPostHFSpec<CBattleSplitWindow>;
constexpr uint32_t kSplitWinAnchor = 36;
constexpr const char16_t* kSplitWinButtonStem = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy";

C2UIIcon* SplitWinAddButton(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(C2String(kSplitWinButtonStem));
    return SetCaptionStyles(button);
}

C2String SplitWinNumber(int32_t amount)
{
    return FormatText(C2String(u"%d"), amount);
}
} // namespace

CBattleSplitWindow::CBattleSplitWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(-150, -70, 150, 70));
    background->SetImage(u"UI\\Inventory\\SplitWindow.tga", false);
    // A text element draws nothing until it has a font.
    AddElementAt(new C2UIText(), kTitle, C2Rect(-150, -55, 150, -25))->SetFont(14, UIFONT_GENERAL, 0, 3);

    auto* slider = AddElementAt(new C2UISlider(), kSlider, C2Rect(-125, -15, 75, 5));
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new SplitWinHandler(this, &CBattleSplitWindow::OnSliderChanged));

    auto* edit = AddElementAt(new C2UIEditBox(), kEdit, C2Rect(85, -15, 150, 5));
    // Digits only, to match ReadAmount, which stops at the first character outside 0 to 9 and
    // would read "-5" as 0.
    edit->SetProperty(UIProp::CharacterFilter, 0.0f, u"1234567890", 0);
    edit->SetProperty(UIProp::FrameShown, 0.0f, nullptr, 0);
    edit->SetMessageHandler(UIMSG_VALUE_CHANGED, new SplitWinHandler(this, &CBattleSplitWindow::OnEditChanged));
    edit->SetMessageHandler(UIMSG_ENTER, new SplitWinHandler(this, &CBattleSplitWindow::OnEditEnter));
    edit->SetMessageHandler(UIMSG_ESCAPE, new SplitWinHandler(this, &CBattleSplitWindow::OnEditEscape));

    SplitWinAddButton(this, kOk, C2Rect(-123, 28, -25, 50))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new SplitWinHandler(this, &CBattleSplitWindow::OnOkClicked));
    SplitWinAddButton(this, kCancel, C2Rect(25, 28, 123, 50))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new SplitWinHandler(this, &CBattleSplitWindow::OnCancelClicked));

    ApplyTexts();
    SetAnchor(kSplitWinAnchor);
    SetPosition(960.0f, 660.0f);
    C2Window::Hide();
    m_nMinimum = 0;
    m_nMaximum = INT32_MAX;
}

CBattleSplitWindow::~CBattleSplitWindow()
{
    DeleteCallback();
}

void CBattleSplitWindow::DeleteCallback()
{
    // The member is emptied before the delete, so code run by the callback's destructor finds no
    // callback here and cannot delete it a second time.
    CFunctorSplitWinBase* callback = m_pCallback;
    m_pCallback = nullptr;
    delete callback;
}

int32_t CBattleSplitWindow::ReadAmount(const char16_t* text)
{
    // Saturated before any range rule: a long run of digits must not wrap.
    int64_t number = 0;
    // A null text, an empty one or a leading non-digit gives 0, and "12a" gives 12. "99999999999"
    // reaches the cap at its tenth digit; the eleventh makes 21474836479, which still fits the
    // 64-bit number and is capped again.
    for (const char16_t* unit = text; unit != nullptr && *unit >= u'0' && *unit <= u'9'; ++unit)
        number = std::min<int64_t>(number * 10 + (*unit - u'0'), INT32_MAX);
    return static_cast<int32_t>(number);
}

bool CBattleSplitWindow::OnEscape()
{
    // Closes without an answer: unlike the Cancel button or Escape inside the edit box, this drops
    // the callback uncalled.
    Hide();
    DeleteCallback();
    return true;
}

void CBattleSplitWindow::ApplyTexts()
{
    if (C2UIElement* ok = ElementAt(kOk))
        ok->SetProperty(UIProp::Text, 0.0f, GetText(u"common.ok"), 0);
    if (C2UIElement* cancel = ElementAt(kCancel))
        cancel->SetProperty(UIProp::Text, 0.0f, GetText(u"common.cancel"), 0);
}

void CBattleSplitWindow::OnShow()
{
    if (C2UIElement* edit = ElementAt(kEdit))
    {
        edit->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 1);
        edit->SetProperty(UIProp::Select, -1.0f, nullptr, 0);
    }
    if (C2UIElement* slider = ElementAt(kSlider))
    {
        ++m_nWriting;
        slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
        --m_nWriting;
    }
    // Only with a gamepad does the window act like a modal one: the other open windows lose their
    // input until OnHide gives it back.
    if (!g_bGamepadEnabled.load())
        return;
    m_DisabledWindows.Clear();
    C2UI* manager = GetManager();
    if (manager == nullptr)
        return;
    // A copy: disabling a window must not change the list being walked.
    const A2Array<C2UIHandler*> open = manager->GetOpenWindows();
    for (C2UIHandler* window : open)
    {
        if (window == nullptr || window == this)
            continue;
        window->SetInputEnabled(false, false);
        m_DisabledWindows.Add(window->GetWindowId());
    }
}

void CBattleSplitWindow::OnHide()
{
    C2UI* manager = GetManager();
    // The ids are looked up again because a window may be gone by now; such an id is skipped. The
    // list alone decides, so the input comes back even if the gamepad was switched off in the
    // meantime.
    for (uint32_t id : m_DisabledWindows)
    {
        if (C2UIHandler* window = manager != nullptr ? manager->GetHandler(id) : nullptr)
            window->SetInputEnabled(true, false);
    }
    m_DisabledWindows.Clear();
}

void CBattleSplitWindow::Setup(int32_t minimum, int32_t maximum, int32_t initial, const C2String& title,
                               CFunctorSplitWinBase* callback, uint64_t value)
{
    m_nMinimum = minimum;
    m_nMaximum = maximum;
    if (C2UIElement* slider = ElementAt(kSlider))
    {
        // The range has to be in place before SetAmount below, so that the amount meets the new
        // limits and not those of the previous dialog.
        ++m_nWriting;
        slider->SetProperty(UIProp::Minimum, static_cast<float>(minimum), nullptr, 0);
        slider->SetProperty(UIProp::Maximum, static_cast<float>(maximum), nullptr, 0);
        slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
        slider->SetProperty(UIProp::PageStep, 10.0f, nullptr, 0);
        slider->SetProperty(UIProp::Span, 1.0f, nullptr, 0);
        --m_nWriting;
    }
    SetAmount(initial);
    if (C2UIElement* text = ElementAt(kTitle))
        text->SetProperty(UIProp::Text, 0.0f, title.GetBuffer() != nullptr ? title.GetBuffer() : u"", 0);
    if (C2UIElement* edit = ElementAt(kEdit))
        edit->SetProperty(UIProp::Select, -1.0f, nullptr, 0);
    // A pending dialog's callback is replaced silently.
    if (callback != m_pCallback)
        DeleteCallback();
    m_pCallback = callback;
    m_nUserValue = value;
}

void CBattleSplitWindow::SetAmount(int32_t amount)
{
    // The amount is shown as given; keeping it inside the range is up to the caller. Both writes
    // are guarded, so neither change handler answers them.
    ++m_nWriting;
    if (C2UIElement* slider = ElementAt(kSlider))
        slider->SetProperty(UIProp::Value, static_cast<float>(amount), nullptr, 0);
    if (C2UIElement* edit = ElementAt(kEdit))
        edit->SetProperty(UIProp::Text, 0.0f, SplitWinNumber(amount).GetBuffer(), 0);
    --m_nWriting;
}

int32_t CBattleSplitWindow::GetAmount()
{
    C2UIElement* edit = ElementAt(kEdit);
    return edit != nullptr ? ReadAmount(edit->GetText()) : 0;
}

void CBattleSplitWindow::Close(bool accepted, int32_t amount)
{
    // The callback is taken out of the member first, so nothing that Hide sets off can run it
    // again. When it is invoked the window is hidden, the focus released and the member empty, so
    // the callback may call Setup for a new question without its new callback being deleted here.
    CFunctorSplitWinBase* callback = m_pCallback;
    m_pCallback = nullptr;
    Hide();
    // A callback stored while hiding belongs to no dialog any more.
    DeleteCallback();
    if (C2UI* manager = GetManager())
        manager->SetFocus(nullptr);
    if (callback != nullptr)
    {
        callback->Invoke(m_nUserValue, accepted, amount);
        delete callback;
    }
}

void CBattleSplitWindow::Dismiss()
{
    Hide();
    DeleteCallback();
}

void CBattleSplitWindow::OnSliderChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    if (m_nWriting > 0)
        return;
    // INT32_MAX becomes 2147483648.0 as a float, so the test must be >=: converting a float
    // outside the int32_t range is undefined. Inside it the fraction is cut off, 7.9 giving 7.
    const int32_t amount = value >= static_cast<float>(INT32_MAX)   ? INT32_MAX
                           : value <= static_cast<float>(INT32_MIN) ? INT32_MIN
                                                                    : static_cast<int32_t>(value);
    if (amount != GetAmount())
        SetAmount(amount);
}

void CBattleSplitWindow::OnEditChanged(uint32_t, EUIMsgType, float, const char16_t* text, uint64_t)
{
    // An empty box is left alone, so the player can clear it before typing a new number.
    if (m_nWriting > 0 || text == nullptr || *text == 0)
        return;
    // With a range of 1 to 20, "50" becomes 20 and "0" becomes 1. The minimum is applied last and
    // wins if the limits cross.
    const int32_t limited = std::max(std::min(ReadAmount(text), m_nMaximum), m_nMinimum);
    const C2String shown = SplitWinNumber(limited);
    ++m_nWriting;
    // The texts are compared, not the numbers, so "007" is rewritten as "7" while "7" stays
    // untouched.
    if (shown != C2String(text))
    {
        if (C2UIElement* edit = ElementAt(kEdit))
            edit->SetProperty(UIProp::Text, 0.0f, shown.GetBuffer(), 0);
    }
    if (C2UIElement* slider = ElementAt(kSlider))
        slider->SetProperty(UIProp::Value, static_cast<float>(limited), nullptr, 0);
    --m_nWriting;
}

void CBattleSplitWindow::OnEditEnter(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2UIElement* edit = ElementAt(kEdit);
    const char16_t* text = edit != nullptr ? edit->GetText() : nullptr;
    if (text == nullptr || *text == 0)
        return;
    Close(true, ReadAmount(text));
}

void CBattleSplitWindow::OnEditEscape(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Close(false, 0);
}

void CBattleSplitWindow::OnOkClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t amount = GetAmount();
    // An amount of 0, which also stands for an empty box, leaves the dialog open and its callback
    // stored.
    if (amount != 0)
        Close(true, amount);
}

void CBattleSplitWindow::OnCancelClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Close(false, 0);
}
