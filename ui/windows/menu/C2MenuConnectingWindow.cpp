/*
 * Shows how a join is getting on by polling the transport's connection state in Update and turning
 * its changes into a status text and a button caption. Only the text's key is stored; ShowStatus
 * looks it up and adds the dots that Update counts while connecting or authenticating. The button
 * and Escape both close this window and the password box, but only the button disconnects.
 */
#include "ui/windows/menu/C2MenuConnectingWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "net/INetworkBase.h"
#include "platform/Clock.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
// Compared directly with the transport's m_nConnectionState, so these values must keep its
// numbering.
constexpr int32_t kConnectingStateNone = 0;
constexpr int32_t kConnectingStateConnecting = 1;
constexpr int32_t kConnectingStateAuthenticating = 2;
constexpr int32_t kConnectingStateConnected = 3;
// The count runs 0, 1, 2, 3 and back to 0, so every fourth step shows the text without dots.
constexpr int32_t kConnectingMaxDots = 3;
// The reason a disconnection by the player's command carries.
constexpr int32_t kConnectingUserCommand = 1;
} // namespace

C2MenuConnectingWindow::C2MenuConnectingWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 480, 320), menuparts::kBoxBackground);
    C2UIIcon* button = menuparts::AddCaptionButton(
        this, kButton, C2Rect(293, 245, 440, 278), menuparts::kButtonIdle, menuparts::kButtonRollover,
        menuparts::kButtonPressed, menuparts::CaptionStyle(9, 2, menuparts::kCaptionColour, -1),
        menuparts::CaptionStyle(9, 4, menuparts::kCaptionRolloverColour, -1),
        menuparts::CaptionStyle(9, 2, menuparts::kCaptionColour, -1));
    button->SetMessageHandler(UIMSG_LEFT_CLICK,
                              new C2FuncPostHFSpec<C2MenuConnectingWindow>(this, &C2MenuConnectingWindow::OnButton));
    auto* status = new C2UITextBox(0);
    AddElement(status, kStatus);
    status->SetRect(C2Rect(30, 45, 450, 225));
    menuparts::StyleText(status, 14, UIFONT_TEXT, 0, 0, 12, 0xFFE9D9AAu);

    // Writes to the button and the status box, so both must have been added by now.
    UpdateTexts();
    SetAnchor(12);
    SetPosition(758.0f, 238.0f);
    Hide();
    SetDrawnLast(true);
    m_nLastState = kConnectingStateNone;
    m_bAnimating = false;
}

C2MenuConnectingWindow::~C2MenuConnectingWindow() = default;

// Looks the transport up afresh on each call instead of keeping a pointer. An existing game
// control decides alone: if its network is null, the core's is not tried.
INetworkBase* C2MenuConnectingWindow::FindTransport()
{
    // The game control's transport is the main core's unless a test machine gave it its own.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        return control->GetNetwork();
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetNetwork() : nullptr;
}

void C2MenuConnectingWindow::SetButtonText(const char16_t* key)
{
    menuparts::SetText(this, kButton, GetText(key));
}

void C2MenuConnectingWindow::ShowStatus(bool withDots)
{
    C2String line(GetText(m_StatusKey.GetBuffer() != nullptr ? m_StatusKey.GetBuffer() : u""));
    if (withDots)
    {
        for (int32_t i = 0; i < m_nDotCount; ++i)
            line.AppendChar(u'.');
    }
    menuparts::SetText(this, kStatus, line.GetBuffer());
}

void C2MenuConnectingWindow::UpdateTexts()
{
    SetButtonText(u"common.cancel");
    m_StatusKey = C2String(u"common.network.pinging");
    ShowStatus(false);
}

void C2MenuConnectingWindow::OnShow()
{
    // Starting from the none state means that an idle transport is no change: the pinging text
    // stays until a connection starts, and only a later fall back to none reads as refused.
    m_nLastState = kConnectingStateNone;
    m_bAnimating = false;
    m_StatusKey = C2String(u"common.network.pinging");
    ShowStatus(false);
}

void C2MenuConnectingWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    INetworkBase* transport = FindTransport();
    // A missing transport counts as the none state, so losing it during a join also ends in the
    // refused text.
    const int32_t state = transport != nullptr ? transport->m_nConnectionState : kConnectingStateNone;
    const uint32_t now = platform::TimeGetTime();
    bool textChanged = false;
    if (state != m_nLastState)
    {
        switch (state)
        {
        case kConnectingStateNone:
            m_bAnimating = false;
            m_nDotCount = 0;
            m_StatusKey = C2String(u"common.network.connection_refused");
            SetButtonText(u"common.close");
            textChanged = true;
            break;
        case kConnectingStateConnecting:
            // The connecting text first shows with its first dot.
            m_StatusKey = C2String(u"common.network.connecting");
            m_bAnimating = true;
            m_nAnimationStart = now;
            m_nDotCount = 0;
            SetButtonText(u"common.cancel");
            break;
        case kConnectingStateAuthenticating:
            m_bAnimating = true;
            m_nAnimationStart = now;
            m_nDotCount = 0;
            m_StatusKey = C2String(u"common.network.authenticating");
            SetButtonText(u"common.cancel");
            // Shown at once and without dots, as the step test below sees a difference of 0 in
            // this same Update.
            textChanged = true;
            break;
        case kConnectingStateConnected:
            m_bAnimating = false;
            m_nDotCount = 0;
            m_StatusKey = C2String(u"common.network.connected");
            SetButtonText(u"common.close");
            textChanged = true;
            break;
        default:
            break;
        }
    }
    // Unsigned difference: a clock that wraps keeps the steps.
    if (m_bAnimating && now - m_nAnimationStart > kDotStepMs)
    {
        m_nAnimationStart = now;
        ++m_nDotCount;
        if (m_nDotCount > kConnectingMaxDots)
            m_nDotCount = 0;
    }
    else if (!textChanged)
    {
        // The state is stored on this path too. Otherwise connecting, which leaves textChanged
        // false, would count as new in each Update and restart m_nAnimationStart, and the first
        // dot would never come.
        m_nLastState = state;
        return;
    }
    ShowStatus(m_bAnimating);
    m_nLastState = state;
}

void C2MenuConnectingWindow::HideThePasswordBox()
{
    // The password box opened with the join asks for this connection's
    // password: a join the player ends leaves no box behind.
    C2UI* ui = GetManager();
    // dynamic_cast gives null for a null pointer or another type, and nothing is hidden then.
    if (auto* input = ui != nullptr ? dynamic_cast<C2Window*>(ui->GetHandler(WindowId::MenuInput)) : nullptr)
        input->Hide();
}

// Runs for Cancel and Close alike: the caption follows the state, the disconnect does not.
void C2MenuConnectingWindow::OnButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
    HideThePasswordBox();
    if (INetworkBase* transport = FindTransport())
        transport->Disconnect(kConnectingUserCommand);
}

bool C2MenuConnectingWindow::OnEscape()
{
    Hide();
    HideThePasswordBox();
    return true;
}
