/*
 * Runs a queue of messages in which the entry at index 0 is the one on screen. AddMessage appends
 * and opens a hidden window, ShowNext puts the front entry into the title, text and buttons, and
 * Answer acts on it, removes it and calls ShowNext again. The buttons, Enter and Escape all end in
 * Answer, so a reply has the same effect whichever way it is given.
 */
#include "ui/windows/menu/CMenuMsgBoxWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/GetText.h"
#include "profile/options/C2Options.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

CMenuMsgBoxWindow::CMenuMsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // The backdrop runs from -1080 to 2160, three times 1080 units high, so it reaches well past
    // the message above and below.
    C2UIImage* backdrop = menuparts::AddImage(this, kBackdrop, C2Rect(0, -1080, 1920, 2160), menuparts::kBlackTexture);
    backdrop->SetProperty(UIProp::Alpha, 0.8f, nullptr, 0);
    C2UIIcon* first = menuparts::AddStandardButton(this, kFirstButton, C2Rect(735, 900, 885, 940));
    first->SetMessageHandler(UIMSG_LEFT_CLICK,
                             new C2FuncPostHFSpec<CMenuMsgBoxWindow>(this, &CMenuMsgBoxWindow::OnFirstButton));
    C2UIIcon* second = menuparts::AddStandardButton(this, kSecondButton, C2Rect(1035, 900, 1185, 940));
    second->SetMessageHandler(UIMSG_LEFT_CLICK,
                              new C2FuncPostHFSpec<CMenuMsgBoxWindow>(this, &CMenuMsgBoxWindow::OnSecondButton));
    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(600, 75, 1320, 125));
    menuparts::StyleText(title, 14, UIFONT_TITLES, 1, 3, 12, 0xFFF0B446u);
    auto* text = new C2UITextBox(0);
    AddElement(text, kText);
    text->SetRect(C2Rect(600, 125, 1320, 880));
    menuparts::StyleText(text, 12, UIFONT_TEXT, 0, 0, 9, 0xFFE9D9AAu);

    ApplyTexts();
    SetAnchor(12);
    // AddMessage opens the window only when it finds it hidden, so it has to start that way.
    Hide();
    SetDrawnLast(true);
}

CMenuMsgBoxWindow::~CMenuMsgBoxWindow() = default;

void CMenuMsgBoxWindow::ApplyTexts()
{
    menuparts::SetText(this, kFirstButton, GetText(u"common.agree"));
    menuparts::SetText(this, kSecondButton, GetText(u"common.exit"));
}

void CMenuMsgBoxWindow::AddMessage(int32_t kind, const C2String& title, const C2String& text)
{
    SMsgQueue message;
    message.kind = kind;
    message.title = title;
    message.text = text;
    m_Queue.Add(message);
    // While a message is showing, a new one only waits: of two added in a row, the first is shown
    // and the second appears once Answer has removed the first.
    if (!IsVisible())
        ShowNext();
}

void CMenuMsgBoxWindow::ShowNext()
{
    // A false result means there is nothing to show; returning here keeps m_Queue[0] from being
    // read on an empty queue.
    if (!menuparts::SyncQueuedModal(this, m_Queue.IsEmpty()))
        return;
    const SMsgQueue& first = m_Queue[0];
    menuparts::SetText(this, kTitle, first.title.GetBuffer());
    menuparts::SetText(this, kText, first.text.GetBuffer());
    const char16_t* accept = nullptr;
    if (first.kind == kKindAgreement)
        accept = u"common.agree";
    else if (first.kind == kKindVersionNotice)
        accept = u"common.ok";
    // The captions are set again for each message because the first button differs by kind: agree
    // for kind 0, ok for kind 1.
    if (accept != nullptr)
    {
        menuparts::SetText(this, kFirstButton, GetText(accept));
        menuparts::SetText(this, kSecondButton, GetText(u"common.exit"));
        menuparts::SetInt(this, kFirstButton, UIProp::Visible, 1);
        menuparts::SetInt(this, kSecondButton, UIProp::Visible, 1);
    }
}

void CMenuMsgBoxWindow::Answer(bool yes)
{
    if (m_Queue.IsEmpty())
        return;
    menuparts::PlayClick();
    // The kind is copied out because the entry is removed further down.
    const int32_t kind = m_Queue[0].kind;
    if (kind == kKindAgreement || kind == kKindVersionNotice)
    {
        // Declining either kind requests the ending mode and stores nothing; the message still
        // leaves the queue.
        if (!yes)
            CMainCore::SetNextCoreMode(CMainCore::kModeEnding);
        else if (kind == kKindAgreement)
            C2Options::GetInstance()->SetEULAAccepted(true);
        else
            C2Options::GetInstance()->SetGameVersion(static_cast<int32_t>(C2Archive::CurrentVersion));
    }
    // Checked again: nothing above may have emptied it, but a removal from an
    // empty queue must never happen.
    if (!m_Queue.IsEmpty())
        m_Queue.RemoveAt(0);
    ShowNext();
}

void CMenuMsgBoxWindow::OnFirstButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Answer(true);
}

void CMenuMsgBoxWindow::OnSecondButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Answer(false);
}

bool CMenuMsgBoxWindow::OnEscape()
{
    Answer(false);
    return true;
}

bool CMenuMsgBoxWindow::OnEnter()
{
    Answer(true);
    return true;
}
