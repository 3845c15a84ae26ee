/*
 * Shows a chat log that fades out when idle, and an input line with completion for commands that
 * begin with a slash. AddLine feeds the log, and UpdateFade dims it by the time since
 * m_nLastActivity. StartTyping opens the input, whose messages come back to the OnInput handlers;
 * these ask C2Console for matches, for earlier commands and to carry out the line. m_TypedText
 * holds the text that completion last worked from, and m_bCompletionEnabled is cleared around the
 * completion code's own writes to the box.
 */
#include "ui/windows/battle/C2BattleChatWindow.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/NamedColors.h"
#include "platform/Clock.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/C2Console.h"

namespace
{
using ChatHandler = C2FuncPostHFSpec<C2BattleChatWindow>;
constexpr uint32_t kChatReadableMs = 10000;
constexpr uint32_t kChatFadeMs = 500;
constexpr float kChatBackgroundAlpha = 0.2f;
constexpr int32_t kChatMaxMatches = 20;
constexpr uint64_t kChatKeyBackspace = 8;
constexpr uint64_t kChatKeyDelete = 0x2E;
constexpr uint64_t kChatKeyUp = 0x26;
constexpr uint64_t kChatKeyDown = 0x28;

void ChatSetProperty(C2UIElement* element, uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (element != nullptr)
        element->SetProperty(id, value, text, intValue);
}
} // namespace

C2BattleChatWindow::C2BattleChatWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = new C2UIImage();
    AddElement(background, kLogBackground);
    background->SetRect(C2Rect(10, 680, 410, 880));
    background->SetImage(u"UI\\BlackTexture.tga", false);
    background->SetMouseEnabled(false);

    auto* log = new C2UITextBox(0);
    AddElement(log, kLog);
    log->SetRect(C2Rect(14, 680, 406, 850));
    log->SetFont(12, 4, 0, 3);
    log->SetAlignment(33);
    log->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(136));
    log->SetMouseEnabled(false);

    auto* input = new C2UIChatEditBox();
    AddElement(input, kInput);
    input->SetRect(C2Rect(10, 850, 410, 880));
    input->SetFont(14, 4, 0, 3);
    input->SetAlignment(9);
    input->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFE1D5AAu);
    input->SetMessageHandler(UIMSG_VALUE_CHANGED, new ChatHandler(this, &C2BattleChatWindow::OnInputChanged));
    input->SetMessageHandler(UIMSG_ESCAPE, new ChatHandler(this, &C2BattleChatWindow::OnInputEscape));
    input->SetMessageHandler(UIMSG_ENTER, new ChatHandler(this, &C2BattleChatWindow::OnInputEnter));
    input->SetMessageHandler(UIMSG_EDIT_KEY, new ChatHandler(this, &C2BattleChatWindow::OnInputKey));
    input->SetMessageHandler(UIMSG_FOCUS_LOST, new ChatHandler(this, &C2BattleChatWindow::OnInputFocusLost));
    m_pInputBox = input;

    auto* listBackground = new C2UIImage();
    AddElement(listBackground, kListBackground);
    listBackground->SetRect(C2Rect(10, 880, 410, 1030));
    listBackground->SetImage(u"UI\\common\\console\\console.tga", false);
    listBackground->SetMouseEnabled(false);

    auto* list = new C2UIListBox();
    AddElement(list, kList);
    list->SetRect(C2Rect(10, 880, 410, 1030));
    list->SetFont(14, 3, 0, 3);
    list->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFE1D5AAu);
    list->SetProperty(UIProp::SkinShown, 1.0f, nullptr, 1);
    list->SetMessageHandler(UIMSG_ENTER, new ChatHandler(this, &C2BattleChatWindow::OnListEnter));
    list->SetMessageHandler(UIMSG_ESCAPE, new ChatHandler(this, &C2BattleChatWindow::OnListEscape));
    list->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, new ChatHandler(this, &C2BattleChatWindow::OnListDoubleClick));

    SetAnchor(33);
    SetPosition(0.0f, 0.0f);
    Show(false);
    // The window itself stays shown so that the log can appear at any time; only the input and the
    // completion list start hidden.
    for (uint32_t index : {kInput, kListBackground, kList})
        SetShown(index, false);
    // Comes after the AddElement calls so that it reaches the elements made above. For the log and
    // its background the value lasts only until UpdateFade sets their alpha.
    SetPropertyOnAll(UIProp::Alpha, 0.5f, nullptr, 0);
}

C2BattleChatWindow::~C2BattleChatWindow() = default;

void C2BattleChatWindow::ApplyTexts() {}
void C2BattleChatWindow::OnShow() {}
void C2BattleChatWindow::OnHide() {}

void C2BattleChatWindow::SetShown(uint32_t index, bool shown)
{
    ChatSetProperty(ElementAt(index), UIProp::Visible, shown ? 1.0f : 0.0f, nullptr, shown ? 1 : 0);
}

bool C2BattleChatWindow::IsShown(uint32_t index) const
{
    const C2UIElement* element = ElementAt(index);
    return element != nullptr && element->IsEffectivelyVisible();
}

void C2BattleChatWindow::UpdateVisible(float)
{
    UpdateFade();
}

void C2BattleChatWindow::UpdateFade()
{
    const uint32_t now = platform::TimeGetTime();
    // An open input counts as activity, so the log cannot fade while the player is typing.
    if (IsShown(kInput))
        m_nLastActivity = now;
    // The unsigned subtraction stays right when the millisecond clock wraps: now = 100 and a last
    // activity of 4294967196 give 200.
    const uint32_t elapsed = now - m_nLastActivity;
    C2UIElement* background = ElementAt(kLogBackground);
    C2UIElement* log = ElementAt(kLog);
    if (elapsed > kChatReadableMs + kChatFadeMs)
    {
        SetShown(kLogBackground, false);
        SetShown(kLog, false);
        return;
    }
    // Full strength for 10 seconds, then a straight fall to zero: at 10250 ms f is 1 - 250 * 0.002
    // = 0.5 and the background's alpha is 0.1. The factor 0.002 is 1 / kChatFadeMs, so the two
    // must change together.
    const float f = elapsed < kChatReadableMs ? 1.0f : 1.0f - static_cast<float>(elapsed - kChatReadableMs) * 0.002f;
    SetShown(kLogBackground, true);
    SetShown(kLog, true);
    ChatSetProperty(background, UIProp::Alpha, kChatBackgroundAlpha * f, nullptr, 0);
    ChatSetProperty(log, UIProp::Alpha, f, nullptr, 0);
}

void C2BattleChatWindow::AddLine(const C2String& text, bool wake)
{
    if (C2ConstArray::GetInt(ConstId::CHAT_ON) != 1)
        return;
    if (C2UITextBox* log = GetLog())
        log->AddLogLine(text, kMaxLines);
    // Without wake the line still joins the log, but a log that has faded out stays hidden.
    if (wake)
        m_nLastActivity = platform::TimeGetTime();
}

C2UITextBox* C2BattleChatWindow::GetLog() const
{
    return static_cast<C2UITextBox*>(ElementAt(kLog));
}

void C2BattleChatWindow::StartTyping(const C2String& text)
{
    SetShown(kInput, true);
    SetInput(text);
    ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    // The log takes the mouse only while the input is open; CloseInput turns this off again, so
    // the log does not catch clicks the rest of the time.
    if (C2UIElement* log = ElementAt(kLog))
        log->SetMouseEnabled(true);
}

C2String C2BattleChatWindow::GetInputText()
{
    const char16_t* text = m_pInputBox != nullptr ? m_pInputBox->GetText() : nullptr;
    return C2String(text != nullptr ? text : u"");
}

A2Array<C2String> C2BattleChatWindow::GetLines(int32_t count)
{
    const C2UITextBox* log = GetLog();
    return log != nullptr ? log->GetLogLines(count) : A2Array<C2String>();
}

// The text goes in with the caret at its end.
void C2BattleChatWindow::SetInput(const C2String& text)
{
    const char16_t* units = text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
    ChatSetProperty(m_pInputBox, UIProp::Text, 0.0f, units, 0);
    if (text.GetLength() == 0)
        ChatSetProperty(m_pInputBox, UIProp::ClearText, 0.0f, nullptr, 0);
    ChatSetProperty(m_pInputBox, UIProp::Caret, static_cast<float>(text.GetLength()), nullptr, 0);
}

void C2BattleChatWindow::CloseInput()
{
    SetShown(kInput, false);
    if (C2UIElement* log = ElementAt(kLog))
        log->SetMouseEnabled(false);
}

bool C2BattleChatWindow::OnEscape()
{
    // With no input open there is nothing to close, so the key is reported as not handled.
    if (!IsShown(kInput))
        return false;
    CloseInput();
    SetInput(C2String());
    ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_TypedText = C2String();
    return true;
}

void C2BattleChatWindow::OnInputEscape(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Only hides the box. Its text and m_TypedText stay as they are, unlike in OnEscape, and the
    // next StartTyping replaces the text.
    CloseInput();
}

void C2BattleChatWindow::OnInputEnter(uint32_t, EUIMsgType, float, const char16_t* typed, uint64_t)
{
    const C2String text = typed != nullptr ? C2String(typed) : GetInputText();
    auto* box = dynamic_cast<C2UIEditBox*>(m_pInputBox);
    // A cleared selection keeps its old ends: only a live, non-empty one is a proposal.
    const bool proposed =
        box != nullptr && box->HasSelection() && box->GetSelectionStart() != box->GetSelectionEnd();
    // The first Enter accepts a proposed completion and a second one submits it. If /ab was
    // completed to /abcd, the part from 3 to 5 is selected; Enter drops the selection, puts the
    // caret at 5 and leaves the box open.
    if (text.GetLength() != 0 && proposed)
    {
        m_TypedText = text;
        ChatSetProperty(m_pInputBox, UIProp::Select, 0.0f, nullptr, 0);
        ChatSetProperty(m_pInputBox, UIProp::Caret, static_cast<float>(text.GetLength()), nullptr, 0);
        return;
    }
    if (text.GetLength() != 0)
    {
        C2Console* console = C2Console::GetInstance();
        // Set before the line is submitted, so that the console's output for it is directed to
        // this window's log.
        console->SetLogTarget(static_cast<int32_t>(GetWindowId()), kLog);
        console->SubmitLine(text);
    }
    SetInput(C2String());
    ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_TypedText = C2String();
    CloseInput();
}

void C2BattleChatWindow::OnInputKey(uint32_t, EUIMsgType, float, const char16_t*, uint64_t key)
{
    if (key == kChatKeyBackspace || key == kChatKeyDelete)
    {
        // Remembered for OnInputChanged, which then proposes no completion; otherwise the end the
        // player has just deleted would come straight back.
        m_bDeleting = true;
        return;
    }
    if (key != kChatKeyUp && key != kChatKeyDown)
        return;
    C2Console* console = C2Console::GetInstance();
    // With several matches the arrow keys move into the list, starting at its first row, instead
    // of recalling earlier commands. If giving up the focus raises OnInputFocusLost, that handler
    // keeps the input open as long as the list is shown.
    if (console->GetMatches().GetCount() > 1)
    {
        ChatSetProperty(m_pInputBox, UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
        C2UIElement* list = ElementAt(kList);
        ChatSetProperty(list, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
        ChatSetProperty(list, UIProp::Select, 0.0f, nullptr, 0);
        return;
    }
    const C2String command = key == kChatKeyUp ? console->GetPreviousCommand() : console->GetNextCommand();
    // The console's commands come without the slash, which this box needs to recognise a command.
    SetInput(C2String(u"/") + command);
}

void C2BattleChatWindow::OnInputChanged(uint32_t, EUIMsgType, float, const char16_t* typed, uint64_t)
{
    if (!m_bCompletionEnabled)
        return;
    // Hidden first, so that no early return below leaves an outdated list on the screen.
    SetShown(kList, false);
    SetShown(kListBackground, false);
    C2String text = typed != nullptr ? C2String(typed) : GetInputText();
    if (text.GetLength() == 0 || text.GetAt(0) != u'/')
        return;
    const bool wasDeleting = m_bDeleting;
    m_bDeleting = false;
    bool trailingSpace = false;
    const int32_t space = text.Find(u' ');
    // A space is stripped only when the first one in the text is also its last character: "/ab "
    // is looked up as "ab", while "/ab 5" is looked up with its argument.
    if (space >= 0 && space == text.GetLength() - 1)
    {
        text = text.Left(space);
        trailingSpace = true;
    }
    C2Console* console = C2Console::GetInstance();
    const A2Array<C2String>& found = console->FindMatchingCommands(text.Mid(1));
    A2Array<C2String> matches;
    for (int32_t i = 0; i < found.GetCount(); ++i)
        matches.Add(C2String(u"/") + found[i]);
    // More than 20 matches are not listed. A text that equals m_TypedText, ignoring case, has
    // already been handled and is not completed a second time.
    if (matches.GetCount() == 0 || matches.GetCount() > kChatMaxMatches ||
        (m_TypedText.GetLength() != 0 && m_TypedText.EqualsNoCase(text)))
        return;
    // The writes to the box below could raise this handler again; the cleared flag makes such a
    // nested call return at once. No return may be added before the flag is set again, or
    // completion would stay off.
    m_bCompletionEnabled = false;
    if (matches.GetCount() == 1)
    {
        m_TypedText = text;
        const C2String& match = matches[0];
        if (!wasDeleting && trailingSpace)
        {
            SetInput(match + u" ");
            ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
            ChatSetProperty(m_pInputBox, UIProp::Select, 0.0f, nullptr, 0);
        }
        else if (!wasDeleting && !(match == text))
        {
            SetInput(match);
            ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
            // Leaves the proposed part selected so that further typing replaces it. For /ab and
            // the match /abcd the caret and the start of the selection are 3 and its end is 5.
            ChatSetProperty(m_pInputBox, UIProp::Caret, static_cast<float>(m_TypedText.GetLength()), nullptr, 0);
            ChatSetProperty(m_pInputBox, UIProp::Select, static_cast<float>(m_TypedText.GetLength()), nullptr,
                            static_cast<uint64_t>(match.GetLength()));
        }
    }
    else
    {
        SetShown(kListBackground, true);
        SetShown(kList, true);
        C2UIElement* list = ElementAt(kList);
        ChatSetProperty(list, UIProp::ClearRows, 0.0f, nullptr, 0);
        for (int32_t i = 0; i < matches.GetCount(); ++i)
            ChatSetProperty(list, UIProp::AddRow, 0.0f, matches[i].GetBuffer(), 0);
        if (m_TypedText.GetLength() != 0 && m_TypedText.GetLength() < text.GetLength())
            m_TypedText.AppendChar(text.GetAt(m_TypedText.GetLength()));
        else
            m_TypedText = text;
    }
    m_bCompletionEnabled = true;
}

void C2BattleChatWindow::ChooseCompletion(int32_t index)
{
    const A2Array<C2String>& matches = C2Console::GetInstance()->GetMatches();
    // A row number serves directly as an index into the console's matches, which works because
    // OnInputChanged adds the rows in that order. A row of -1, meaning no selection, is refused
    // here.
    if (index < 0 || index >= matches.GetCount())
        return;
    m_bCompletionEnabled = false;
    SetShown(kListBackground, false);
    SetShown(kList, false);
    SetInput(C2String(u"/") + matches[index]);
    ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_bCompletionEnabled = true;
}

void C2BattleChatWindow::OnInputFocusLost(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The focus may have gone to the completion list, which still belongs to typing; closing the
    // input now would end it before a row is chosen.
    if (IsShown(kList))
        return;
    CloseInput();
}

void C2BattleChatWindow::OnListEnter(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    ChooseCompletion(static_cast<int32_t>(value));
}

void C2BattleChatWindow::OnListEscape(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Keeps the return of the focus from starting another completion. The list is not hidden here.
    m_bCompletionEnabled = false;
    ChatSetProperty(m_pInputBox, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_bCompletionEnabled = true;
}

void C2BattleChatWindow::OnListDoubleClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The value stays -1 when the list is missing or reports no row, and ChooseCompletion then
    // does nothing.
    float selected = -1.0f;
    if (C2UIElement* list = ElementAt(kList))
        list->GetProperty(114, &selected, nullptr, 0, nullptr);
    ChooseCompletion(static_cast<int32_t>(selected));
}
