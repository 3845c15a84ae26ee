/*
 * Shows queued messages one at a time, oldest first, and reports answers to their callbacks.
 * AddMessage appends an entry, ShowFront displays m_Queue[0], and a button, Enter or a timeout
 * goes through Answer, which removes the entry, calls back and shows the next. The entry on
 * display stays at the front until answered, so Update reads its timer there. The queue owns the
 * callbacks: Answer deletes the one it takes out, the destructor the rest.
 */
#include "ui/windows/battle/CBattleMsgBoxWindow.h"

#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "platform/Clock.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIProgressBar.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/BattleCaptionStyle.h"

namespace
{
using MsgBoxHandler = C2FuncPostHFSpec<CBattleMsgBoxWindow>;
constexpr int32_t kMsgBoxClickSound = 1;
constexpr int32_t kMsgBoxBarRange = 10000;
constexpr uint32_t kMsgBoxProgressWindow = 59;
constexpr const char16_t* kMsgBoxButtonStem = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy";

void MsgBoxSetVisible(C2Window* window, uint32_t index, bool visible)
{
    if (C2UIElement* element = window->ElementAt(index))
        element->SetProperty(UIProp::Visible, visible ? 1.0f : 0.0f, nullptr, visible ? 1 : 0);
}

void MsgBoxSetText(C2Window* window, uint32_t index, const char16_t* text)
{
    if (C2UIElement* element = window->ElementAt(index))
        element->SetProperty(UIProp::Text, 0.0f, text, 0);
}
} // namespace

CBattleMsgBoxWindow::CBattleMsgBoxWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 480, 320));
    background->SetImage(u"UI\\msgbox\\MsgBox_hatter.tga", false);
    struct SButton
    {
        uint32_t index;
        C2Rect rect;
        void (CBattleMsgBoxWindow::*handler)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
    };
    // OK spans 167 to 314 and overlaps both No (from 293) and Yes (to 187), so it must not be
    // visible together with them. OK and Yes share a handler, as both answer true.
    const SButton buttons[] = {
        {kOkButton, C2Rect(167, 237, 314, 270), &CBattleMsgBoxWindow::OnYesOrOk},
        {kNoButton, C2Rect(293, 237, 440, 270), &CBattleMsgBoxWindow::OnNo},
        {kYesButton, C2Rect(40, 237, 187, 270), &CBattleMsgBoxWindow::OnYesOrOk},
    };
    for (const SButton& b : buttons)
    {
        auto* icon = new C2UIIcon(true);
        AddElement(icon, b.index);
        icon->SetRect(b.rect);
        icon->SetIconImagesFromStem(C2String(kMsgBoxButtonStem));
        icon->SetLabelStyle(BattleCaptionStyle(9, 2, 153));
        icon->SetRolloverLabelStyle(BattleCaptionStyle(9, 4, 154));
        icon->SetPressedLabelStyle(BattleCaptionStyle(9, 2, 155));
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new MsgBoxHandler(this, b.handler));
    }
    auto* text = new C2UITextBox(0);
    AddElement(text, kText);
    text->SetRect(C2Rect(30, 45, 450, 225));
    text->SetFont(14, 3, 0, 0);
    text->SetAlignment(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    auto* bar = new C2UIProgressBar();
    AddElement(bar, kTimeBar);
    bar->SetRect(C2Rect(80, 278, 400, 290));
    bar->SetBackgroundImage(C2Rect(0, 0, 320, 12), u"UI\\Alap_UI\\BattleMsgBox\\hatter.tga");
    bar->AddBar(C2Rect(0, 0, 320, 12), u"UI\\Alap_UI\\BattleMsgBox\\skala.tga");
    bar->SetRange(0, kMsgBoxBarRange);
    bar->SetBarValue(kMsgBoxBarRange, 0);
    bar->SetTooltip(36, 20, nullptr);

    ApplyTexts();
    SetAnchor(34);
    SetPosition(1440.0f, 560.0f);
    C2Window::Hide();
    SetDrawnLast(true);
}

// Messages still waiting get no answer: their callbacks are deleted, not invoked.
CBattleMsgBoxWindow::~CBattleMsgBoxWindow()
{
    for (int32_t i = 0; i < m_Queue.GetCount(); ++i)
        delete m_Queue[i].callback;
    m_Queue.Clear();
}

// Escape neither closes the box nor answers the message.
bool CBattleMsgBoxWindow::OnEscape()
{
    return false;
}

// Enter counts as OK or as yes, depending on the type of the front message.
bool CBattleMsgBoxWindow::OnEnter()
{
    Answer(true);
    return true;
}

void CBattleMsgBoxWindow::ApplyTexts()
{
    MsgBoxSetText(this, kOkButton, GetText(u"common.ok"));
    MsgBoxSetText(this, kNoButton, GetText(u"common.no"));
    MsgBoxSetText(this, kYesButton, GetText(u"common.yes"));
}

void CBattleMsgBoxWindow::OnMessage176(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) {}

// Takes ownership of the callback, which may be null; the caller must not delete it.
void CBattleMsgBoxWindow::AddMessage(const C2String& text, C2FunctorMsgBox* callback, uint64_t value, int32_t type,
                                     const C2String& buttonText, int32_t timeoutMs)
{
    SMsgInfo info;
    info.text = text;
    info.buttonText = buttonText;
    info.callback = callback;
    info.value = value;
    info.type = type;
    if (timeoutMs != 0)
    {
        // The clock starts on queueing, not on display: a message with 10000 ms that waits 4000 ms
        // behind another appears with 6000 ms left. A timeout of 0 means none.
        info.startTime = platform::TimeGetTime();
        info.hasTimeout = true;
        info.timeoutMs = static_cast<uint32_t>(timeoutMs);
    }
    m_Queue.Add(info);
    // A box already on screen keeps its message; Answer reaches the new one later.
    if (!IsVisible())
        ShowFront();
}

void CBattleMsgBoxWindow::ShowFront()
{
    if (m_Queue.GetCount() == 0)
    {
        Hide();
        return;
    }
    C2UI* manager = GetManager();
    if (manager == nullptr || manager->IsModalActive())
        return;
    const SMsgInfo& front = m_Queue[0];
    MsgBoxSetText(this, kText, front.text.GetBuffer());
    // All four are hidden first, so nothing is left from the previous message's type. A type other
    // than 0, 1 or 2 shows no button.
    for (uint32_t index : {kOkButton, kNoButton, kYesButton, kTimeBar})
        MsgBoxSetVisible(this, index, false);
    if (front.type == 0)
    {
        MsgBoxSetVisible(this, kOkButton, true);
        // Set again each time, because a type 1 message puts its own caption on this same button.
        MsgBoxSetText(this, kOkButton, GetText(u"common.ok"));
    }
    else if (front.type == 1)
    {
        MsgBoxSetVisible(this, kOkButton, true);
        MsgBoxSetText(this, kOkButton, front.buttonText.GetBuffer());
    }
    else if (front.type == 2)
    {
        MsgBoxSetVisible(this, kNoButton, true);
        MsgBoxSetVisible(this, kYesButton, true);
    }
    MsgBoxSetVisible(this, kTimeBar, front.hasTimeout);
    Show(false);
}

void CBattleMsgBoxWindow::Answer(bool answer)
{
    PlayInterfaceSound(kMsgBoxClickSound);
    if (m_Queue.GetCount() == 0)
    {
        Hide();
        return;
    }
    // Taken out of the queue before the call: the callback may queue another message.
    SMsgInfo front = m_Queue[0];
    m_Queue.RemoveAt(0);
    // Type 1 reports only a true answer: when it times out, its callback is deleted without being
    // invoked.
    if (front.callback != nullptr && !(front.type == 1 && !answer))
        front.callback->Invoke(front.value, answer);
    delete front.callback;
    ShowFront();
}

void CBattleMsgBoxWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // A visible progress window is dismissed through its own Escape handling.
    if (C2UI* manager = GetManager())
        if (auto* progress = dynamic_cast<C2Window*>(manager->GetHandler(kMsgBoxProgressWindow)))
            if (progress->IsVisible())
                progress->OnEscape();
    if (m_Queue.GetCount() == 0)
    {
        Hide();
        return;
    }
    const SMsgInfo& front = m_Queue[0];
    if (!front.hasTimeout)
        return;
    const uint32_t total = front.timeoutMs;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x100 gives 512
    // ms.
    const uint32_t elapsed = platform::TimeGetTime() - front.startTime;
    if (auto* bar = dynamic_cast<C2UIProgressBar*>(ElementAt(kTimeBar)))
    {
        // With 2500 of 10000 ms gone, left is 0.75, the bar stands at 7500 and the tip gets 7
        // seconds, as the division drops the rest. The elapsed test also keeps total - elapsed
        // from wrapping.
        const double left = elapsed >= total ? 0.0 : 1.0 - static_cast<double>(elapsed) / total;
        bar->SetBarValue(static_cast<int32_t>(left * kMsgBoxBarRange), 0);
        const uint32_t secondsLeft = elapsed >= total ? 0 : (total - elapsed) / 1000;
        const C2String tip = FormatText(C2String(GetText(u"Battle.GUI.MsgBox.timeleft")),
                                        static_cast<double>(secondsLeft));
        bar->SetTooltipText(tip.GetBuffer());
    }
    // Must come last: Answer removes the entry that front refers to.
    if (elapsed >= total)
        Answer(false);
}

void CBattleMsgBoxWindow::OnYesOrOk(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Answer(true);
}

void CBattleMsgBoxWindow::OnNo(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Answer(false);
}
