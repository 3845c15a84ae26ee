/*
 * Builds the console from a log, an input line and a drop-down list, and turns typed text into
 * commands or completions. While completion is on, a change of the input line asks C2Console for
 * matching names: a single match is written into the line with its untyped part selected, several
 * fill the list. m_TypedText holds what the player typed as against what was proposed.
 * m_bCompletionEnabled is off while a completion is being written, so that this edit starts no new
 * one.
 */
#include "ui/windows/menu/C2ConsoleWindow.h"

#include "cameras/CCameraManager.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/C2Console.h"

#include <cmath>

namespace consolewindow
{
using Handler = C2FuncPostHFSpec<C2ConsoleWindow>;
constexpr int32_t kMaxMatches = 20;
constexpr uint64_t kKeyBackspace = 8;
constexpr uint64_t kKeyDelete = 0x2E;
constexpr uint64_t kKeyUp = 0x26;
constexpr uint64_t kKeyDown = 0x28;
constexpr uint32_t kInputColour = 0xFFE1D5AAu;
constexpr const char16_t* kBackgroundPicture = u"UI\\common\\console\\console.tga";

// A row index carried as a float; anything that is no row is -1.
int32_t RowOf(float value)
{
    // The range test comes before the cast, because converting NaN or a float too large for
    // int32_t is undefined: 3.0 gives row 3, while -1.0, NaN and 2000000.0 give -1.
    return std::isfinite(value) && value >= 0.0f && value < 1.0e6f ? static_cast<int32_t>(value) : -1;
}

void LockCameraInput(bool locked)
{
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetInputLocked(locked);
}
} // namespace consolewindow

C2ConsoleWindow::C2ConsoleWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    using namespace consolewindow;
    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 1920, 250));
    background->SetImage(kBackgroundPicture, false);

    auto* log = new C2UITextBox(1);
    AddElement(log, kLog);
    log->SetRect(C2Rect(4, 0, 1916, 220));
    log->SetFont(12, 4, 0, 3);
    log->SetAlignment(17);
    log->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFFFFFFu);
    log->SetMaxLines(C2Console::kLogLines);

    m_pInputLine = new C2UIConsoleEditBox();
    AddElement(m_pInputLine, kInput);
    m_pInputLine->SetRect(C2Rect(0, 220, 1920, 250));
    m_pInputLine->SetFont(14, 4, 0, 3);
    m_pInputLine->SetAlignment(9);
    m_pInputLine->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kInputColour);
    m_pInputLine->SetMessageHandler(UIMSG_VALUE_CHANGED, new Handler(this, &C2ConsoleWindow::OnInputChanged));
    m_pInputLine->SetMessageHandler(UIMSG_ENTER, new Handler(this, &C2ConsoleWindow::OnInputEnter));
    m_pInputLine->SetMessageHandler(UIMSG_ESCAPE, new Handler(this, &C2ConsoleWindow::OnInputEscape));
    m_pInputLine->SetMessageHandler(UIMSG_EDIT_KEY, new Handler(this, &C2ConsoleWindow::OnInputKey));

    auto* listBackground = new C2UIImage();
    AddElement(listBackground, kListBackground);
    listBackground->SetRect(C2Rect(0, 250, 1920, 400));
    listBackground->SetImage(kBackgroundPicture, false);

    auto* list = new C2UIListBox();
    AddElement(list, kList);
    list->SetRect(C2Rect(0, 250, 1920, 400));
    list->SetFont(14, 3, 0, 3);
    list->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kInputColour);
    list->SetProperty(UIProp::SkinShown, 1.0f, nullptr, 1);
    list->SetMessageHandler(UIMSG_ENTER, new Handler(this, &C2ConsoleWindow::OnListEnter));
    list->SetMessageHandler(UIMSG_ESCAPE, new Handler(this, &C2ConsoleWindow::OnListEscape));
    list->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, new Handler(this, &C2ConsoleWindow::OnListDoubleClick));

    SetShown(kListBackground, false);
    SetShown(kList, false);
    SetPropertyOnAll(UIProp::Alpha, 0.5f, nullptr, 0);
    SetAnchor(0);
    SetPosition(0.0f, 0.0f);
    Hide();
    SetDrawnLast(true);
}

C2ConsoleWindow::~C2ConsoleWindow() = default;

bool C2ConsoleWindow::OnEscape()
{
    // The key is reported as not used here; the input line closes the window through
    // OnInputEscape.
    return false;
}

void C2ConsoleWindow::ApplyTexts() {}

void C2ConsoleWindow::OnShow()
{
    consolewindow::LockCameraInput(true);
    SetInput(C2String());
    SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
}

// Gives back the camera input that OnShow locked. The two must stay paired, or the camera stays
// locked once the console is gone.
void C2ConsoleWindow::OnHide()
{
    consolewindow::LockCameraInput(false);
}

void C2ConsoleWindow::SetOn(uint32_t index, uint32_t propertyId, float value, const char16_t* text, uint64_t intValue)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetProperty(propertyId, value, text, intValue);
}

void C2ConsoleWindow::SetShown(uint32_t index, bool shown)
{
    SetOn(index, UIProp::Visible, shown ? 1.0f : 0.0f, nullptr, shown ? 1 : 0);
}

void C2ConsoleWindow::SetInput(const C2String& text)
{
    SetOn(kInput, UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void C2ConsoleWindow::OnInputEnter(uint32_t, EUIMsgType, float, const char16_t* typed, uint64_t)
{
    const C2String text(typed != nullptr ? typed : u"");
    if (text.GetLength() == 0)
    {
        m_TypedText = C2String();
        SetInput(C2String());
        SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
        return;
    }
    // A proposal is showing while a non-empty range is selected. With "he" typed and "help"
    // proposed the range is 2 to 4, so the first Enter only accepts "help" and the second submits
    // it. Equal ends count as no proposal.
    if (m_pInputLine != nullptr && m_pInputLine->HasSelection() &&
        m_pInputLine->GetSelectionStart() != m_pInputLine->GetSelectionEnd())
    {
        // Enter accepts the completion that is showing.
        m_TypedText = text;
        SetOn(kInput, UIProp::Select, 0.0f, nullptr, 0);
        SetOn(kInput, UIProp::Caret, static_cast<float>(text.GetLength()), nullptr,
              static_cast<uint64_t>(text.GetLength()));
        SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
        return;
    }
    C2Console* console = C2Console::GetInstance();
    console->SetLogTarget(2, 1);
    // SubmitLine would send a line without the slash to the other players as chat: "help" goes out
    // as "/help", and "/help" is left alone. GetAt(0) relies on the empty text having been handled
    // above.
    console->SubmitLine(text.GetAt(0) == u'/' ? text : C2String(u"/") + text);
    SetInput(C2String());
    SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_TypedText = C2String();
}

void C2ConsoleWindow::OnInputEscape(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

void C2ConsoleWindow::OnInputKey(uint32_t, EUIMsgType, float, const char16_t*, uint64_t key)
{
    using namespace consolewindow;
    if (key == kKeyBackspace || key == kKeyDelete)
    {
        // Only noted here; the next OnInputChanged reads and clears it, so that a deletion is not
        // undone at once by the same completion.
        m_bDeleting = true;
        return;
    }
    if (key != kKeyUp && key != kKeyDown)
        return;
    C2Console* console = C2Console::GetInstance();
    // A single match is completed in the line itself, so the arrows enter the list only from two
    // matches on and otherwise walk the history.
    if (console->GetMatches().GetCount() >= 2)
    {
        SetOn(kInput, UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
        SetOn(kList, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
        SetOn(kList, UIProp::Select, 0.0f, nullptr, 0);
        return;
    }
    SetInput(key == kKeyUp ? console->GetPreviousCommand() : console->GetNextCommand());
}

void C2ConsoleWindow::OnInputChanged(uint32_t, EUIMsgType, float, const char16_t* typed, uint64_t)
{
    if (!m_bCompletionEnabled)
        return;
    const bool wasDeleting = m_bDeleting;
    m_bDeleting = false;
    SetShown(kList, false);
    SetShown(kListBackground, false);
    const C2String text(typed != nullptr ? typed : u"");
    C2String word = text;
    bool trailingSpace = false;
    const int32_t space = word.Find(u' ');
    // Only a first space at the very end is cut: "help " is looked up as "help", while "help x" is
    // looked up whole. The length test keeps an empty line from comparing the search result with
    // -1.
    if (word.GetLength() != 0 && space == word.GetLength() - 1)
    {
        word = word.Left(space);
        trailingSpace = true;
    }
    const A2Array<C2String>& matches = C2Console::GetInstance()->FindMatchingCommands(word);
    if (matches.GetCount() == 0 || matches.GetCount() > consolewindow::kMaxMatches)
        return;
    // When a deletion leaves just what was typed, as "help" cut back to "he", the same proposal
    // would come straight back; text equal to m_TypedText, ignoring case, therefore ends here.
    if (m_TypedText.GetLength() != 0 && m_TypedText.EqualsNoCase(text))
        return;
    // No early return may follow: the flag has to be set again at the end, or completion would
    // stay off.
    m_bCompletionEnabled = false;
    if (matches.GetCount() == 1)
    {
        m_TypedText = text;
        const C2String match = matches[0];
        if (wasDeleting)
        {
            // Backspace or Delete: the user is taking characters away.
        }
        else if (trailingSpace)
        {
            // "he " with the single match "help" becomes "help ", with the caret at 5 and nothing
            // selected, ready for arguments.
            const C2String completed = match + u" ";
            SetInput(completed);
            SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
            SetOn(kInput, UIProp::Caret, static_cast<float>(completed.GetLength()), nullptr,
                  static_cast<uint64_t>(completed.GetLength()));
            SetOn(kInput, UIProp::Select, 0.0f, nullptr, 0);
        }
        else if (!match.Equals(text))
        {
            // Taken from what was typed, not from the name: "he" and "help" put the caret at 2 and
            // select 2 to 4.
            const auto typedLength = static_cast<uint64_t>(m_TypedText.GetLength());
            SetInput(match);
            SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
            SetOn(kInput, UIProp::Caret, static_cast<float>(typedLength), nullptr, typedLength);
            // From the end of the name back to what was typed: typing on replaces the completed part.
            SetOn(kInput, UIProp::Select, static_cast<float>(typedLength), nullptr,
                  static_cast<uint64_t>(match.GetLength()));
        }
    }
    else
    {
        SetShown(kListBackground, true);
        SetShown(kList, true);
        // Old rows go first and the new ones keep the order of the matches, since ChooseCompletion
        // uses the row as an index into them.
        SetOn(kList, UIProp::ClearRows, 0.0f, nullptr, 0);
        for (const C2String& match : matches)
            SetOn(kList, UIProp::AddRow, 0.0f, match.GetBuffer(), 0);
        if (m_TypedText.GetLength() != 0 && m_TypedText.GetLength() < text.GetLength())
            m_TypedText.AppendChar(text.GetAt(m_TypedText.GetLength()));
        else
            m_TypedText = text;
    }
    m_bCompletionEnabled = true;
}

void C2ConsoleWindow::ChooseCompletion(int32_t index)
{
    if (!m_bCompletionEnabled)
        return;
    const A2Array<C2String>& matches = C2Console::GetInstance()->GetMatches();
    if (index < 0 || index >= matches.GetCount())
        return;
    // A copy, so that the name does not depend on the console's list while the elements are being
    // set.
    const C2String chosen = matches[index];
    m_bCompletionEnabled = false;
    SetShown(kListBackground, false);
    SetShown(kList, false);
    SetInput(chosen);
    SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_bCompletionEnabled = true;
}

void C2ConsoleWindow::OnListEnter(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    ChooseCompletion(consolewindow::RowOf(value));
}

void C2ConsoleWindow::OnListEscape(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The list stays shown and the window open; only the focus goes back, with completion off in
    // case the move reports a change of text.
    m_bCompletionEnabled = false;
    SetOn(kInput, UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    m_bCompletionEnabled = true;
}

void C2ConsoleWindow::OnListDoubleClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Unlike on Enter, the row is not taken from the message but asked of the list. The -1 stands
    // when there is no list, and ChooseCompletion ignores it.
    float selected = -1.0f;
    if (C2UIElement* list = ElementAt(kList))
        list->GetProperty(UIProp::Selected, &selected, nullptr, 0, nullptr);
    ChooseCompletion(consolewindow::RowOf(selected));
}
