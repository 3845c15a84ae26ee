/*
 * Keeps one hidden box with all its buttons and reuses it for each question. Setup stores the
 * text, callback and value, picks the buttons and shows the box; the click handlers, Escape and
 * Enter all end in OnAnswer, which closes it and passes the value and the answer on. The callback
 * pointer needs the most care, since Setup may run over an open box or from inside a callback.
 */
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include "foundation/GetText.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

C2MsgBoxWindow::C2MsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 480, 320), menuparts::kBoxBackground);
    struct SButton
    {
        uint32_t index;
        C2Rect rect;
        void (C2MsgBoxWindow::*handler)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
    };
    // OK spans 158 to 322, the middle of the 480 wide box, and overlaps both Yes (58 to 222) and
    // No (258 to 422), so it must not be visible together with them.
    const SButton buttons[] = {
        {kOkButton, C2Rect(158, 242, 322, 286), &C2MsgBoxWindow::OnOkClicked},
        {kNoButton, C2Rect(258, 242, 422, 286), &C2MsgBoxWindow::OnNoClicked},
        {kYesButton, C2Rect(58, 242, 222, 286), &C2MsgBoxWindow::OnYesClicked},
    };
    for (const SButton& b : buttons)
    {
        C2UIIcon* icon = menuparts::AddStandardButton(this, b.index, b.rect);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<C2MsgBoxWindow>(this, b.handler));
    }
    auto* message = new C2UITextBox(0);
    AddElement(message, kMessage);
    message->SetRect(C2Rect(40, 45, 440, 225));
    menuparts::StyleText(message, 14, UIFONT_TEXT, 0, 0, 12, 0xFFE9D9AAu);

    ApplyTexts();
    SetAnchor(12);
    SetPosition(720.0f, 280.0f);
    Hide();
    SetDrawnLast(true);
}

C2MsgBoxWindow::~C2MsgBoxWindow()
{
    delete m_pCallback;
}

void C2MsgBoxWindow::Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind)
{
    // Read before Show, after which the box would count as open and the push would be skipped.
    const bool open = IsVisible();
    m_Text = C2String(text != nullptr ? text : u"");
    // A request over an open box replaces the earlier one, which is never answered.
    delete m_pCallback;
    m_pCallback = functor;
    m_nCallbackValue = value;
    m_bYesNo = kind != 0;
    menuparts::SetInt(this, kOkButton, UIProp::Visible, m_bYesNo ? 0 : 1);
    menuparts::SetInt(this, kNoButton, UIProp::Visible, m_bYesNo ? 1 : 0);
    menuparts::SetInt(this, kYesButton, UIProp::Visible, m_bYesNo ? 1 : 0);
    menuparts::SetText(this, kMessage, m_Text.GetBuffer());
    C2UI* manager = GetManager();
    // The state saved by the open box stays the one to restore: no second push.
    if (!open && manager != nullptr)
    {
        // Saved before input is switched off; the other way round, the answer would restore the
        // switched-off state.
        manager->PushModalState();
        manager->DisableInputForModal();
    }
    Show(true);
}

void C2MsgBoxWindow::OnAnswer(bool answer)
{
    menuparts::PlayClick();
    // Closed and popped before the callback runs, so a Setup made there finds the box closed and
    // pushes a state of its own.
    Hide();
    if (C2UI* manager = GetManager())
        manager->PopModalState();
    // Taken first: the callback may set the box up again.
    C2FunctorMsgBox* callback = m_pCallback;
    // Without this, a Setup inside the callback would delete the functor that is still running,
    // and the delete below would free it again.
    m_pCallback = nullptr;
    if (callback != nullptr)
    {
        callback->Invoke(m_nCallbackValue, answer);
        delete callback;
    }
}

void C2MsgBoxWindow::OnOkClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnAnswer(true);
}

void C2MsgBoxWindow::OnYesClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnAnswer(true);
}

void C2MsgBoxWindow::OnNoClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnAnswer(false);
}

bool C2MsgBoxWindow::OnEscape()
{
    OnAnswer(!m_bYesNo);
    return true;
}

bool C2MsgBoxWindow::OnEnter()
{
    OnAnswer(true);
    return true;
}

void C2MsgBoxWindow::ApplyTexts()
{
    // The leading :: is needed: the member GetText, which returns the message, hides the global
    // lookup here.
    menuparts::SetText(this, kOkButton, ::GetText(u"common.ok"));
    menuparts::SetText(this, kNoButton, ::GetText(u"common.no"));
    menuparts::SetText(this, kYesButton, ::GetText(u"common.yes"));
}

void C2MsgBoxWindow::OnMessage176(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) {}
