#include "ui/windows/menu/C2InputWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "gamecontrol/PasswordExchange.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/MenuWindowParts.h"

C2InputWindow::C2InputWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 404, 112), u"UI\\MAINMENU\\profile\\Start_profile_hatter.tga");
    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(30, 20, 374, 44));
    menuparts::StyleText(title, 16, UIFONT_GENERAL, 0, 3, 12, 0xFFF5EBAAu);

    auto* edit = new C2UIEditBox();
    AddElement(edit, kEdit);
    edit->SetRect(C2Rect(42, 46, 362, 90));
    edit->SetFont(12, UIFONT_TEXT, 0, 3);
    edit->SetAlignment(9);
    edit->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFF5EBAAu);
    edit->SetProperty(UIProp::FrameShown, 0.0f, nullptr, 0);
    // The box asks for a game's password: what is typed shows as stars.
    edit->SetProperty(UIProp::MaskCharacter, 0.0f, nullptr, u'*');
    edit->SetMessageHandler(UIMSG_ENTER, new C2FuncPostHFSpec<C2InputWindow>(this, &C2InputWindow::OnEditEnter));
    edit->SetMessageHandler(UIMSG_ESCAPE, new C2FuncPostHFSpec<C2InputWindow>(this, &C2InputWindow::OnEditEscape));

    ApplyTexts();
    SetAnchor(12);
    // Below the Connecting box (758, 238, 480 x 320), which stays open while
    // the host asks: at (758, 484) this box lay over its Cancel button.
    SetPosition(758.0f, 566.0f);
    Hide();
    SetDrawnLast(true);
    m_bSent = false;
}

C2InputWindow::~C2InputWindow() = default;

void C2InputWindow::Clear()
{
    m_bSent = false;
    m_bEnterHeld = false;
    menuparts::SetText(this, kEdit, u"");
}

void C2InputWindow::OnShow()
{
    menuparts::SetInt(this, kEdit, UIProp::TakeInputFocus, 0);
    m_bSent = false;
    m_bAsked = false;
    m_bEnterHeld = false;
}

bool C2InputWindow::OnRequested()
{
    if (m_bAsked)
        return false;
    m_bAsked = true;
    if (m_bEnterHeld)
    {
        m_bEnterHeld = false;
        OnEnter();
    }
    return true;
}

bool C2InputWindow::OnEnter()
{
    C2UIElement* edit = menuparts::Find(this, kEdit);
    // An empty box sends nothing: a host with a password takes no empty one.
    if (edit == nullptr || m_bSent || edit->GetText() == nullptr || *edit->GetText() == 0)
        return true;
    if (!m_bAsked)
    {
        m_bEnterHeld = true;
        return true;
    }
    // The text as typed: the host compares the hash of its own text, letter case kept.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        SendPasswordMessage(*control, edit->GetText());
    m_bSent = true;
    return true;
}

bool C2InputWindow::OnEscape()
{
    Hide();
    return true;
}

void C2InputWindow::ApplyTexts()
{
    menuparts::SetText(this, kTitle, GetText(u"menu.servercreator.password"));
}

void C2InputWindow::OnEditEnter(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEnter();
}

void C2InputWindow::OnEditEscape(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}
