#include "ui/windows/menu/C2MsgBoxWindow.h"

#include "ui/C2UI.h"

C2MsgBoxWindow::C2MsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2MsgBoxWindow::~C2MsgBoxWindow()
{
    delete m_pCallback;
}

void C2MsgBoxWindow::Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind)
{
    const bool open = IsVisible();
    m_Text = C2String(text != nullptr ? text : u"");
    // A request over an open box replaces the earlier one, which is never answered.
    delete m_pCallback;
    m_pCallback = functor;
    m_nCallbackValue = value;
    m_bYesNo = kind != 0;
    C2UI* manager = GetManager();
    // The state saved by the open box stays the one to restore: no second push.
    if (!open && manager != nullptr)
    {
        manager->PushModalState();
        manager->DisableInputForModal();
    }
    Show(true);
}

void C2MsgBoxWindow::OnAnswer(bool answer)
{
    Hide();
    if (C2UI* manager = GetManager())
        manager->PopModalState();
    // Taken first: the callback may set the box up again.
    C2FunctorMsgBox* callback = m_pCallback;
    m_pCallback = nullptr;
    if (callback != nullptr)
    {
        callback->Invoke(m_nCallbackValue, answer);
        delete callback;
    }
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

void C2MsgBoxWindow::ApplyTexts() {}

void C2MsgBoxWindow::OnMessage176(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) {}
