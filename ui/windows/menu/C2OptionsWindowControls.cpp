// The options window's controls tab: the shown commands in a scrolling list
// of 11 rows, each with a key slot that captures a new key, conflicts asked
// about or refused, and a reset to the default bindings.
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/CEventHandler.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamelogic/GameEvents.h"
#include "profile/options/C2Options.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIHotKeyCtrl.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/MenuWindowParts.h"

#include <algorithm>
#include <cstdint>

namespace
{
using ControlsHandler = C2FuncPostHFSpec<C2OptionsWindow>;
// A view of 11 rows slides over m_KeyPairs, which RefreshKeyBindings rebuilds from the options,
// with m_nFirstKeyRow as the offset. Gaining focus must come before capturing: it saves the slot's
// old key in m_PendingKey and the list row in m_nFocusedKeyRow, and OnKeyCaptured uses them to
// find the command being edited. A captured key is then bound, refused or put to the user as a
// conflict. The slots are only a display of the options, so a rejected key disappears with the
// next refresh.
constexpr uint32_t kControlsLabelColour = 0xFFEDBC5Au;
// The low 16 bits of a control key are the element's index. The conflict question's value is
// packed with MakeControlKey and read back with the same mask.
constexpr uint32_t kKeyIndexMask = 0xFFFFu;

// The shown commands of the options' list, each once, in the list's order.
std::vector<SCmdKeyRegType> ShownCommands(const C2Options& options)
{
    std::vector<SCmdKeyRegType> shown;
    for (const SCmdKeyRegType& command : options.ListedCommands)
    {
        // The first occurrence of a command fixes its position. OnKeyCaptured uses a row number
        // from m_KeyPairs on a fresh result of this function, so both must come out in the same
        // order.
        if (command.listed && std::find(shown.begin(), shown.end(), command) == shown.end())
            shown.push_back(command);
    }
    return shown;
}

// Keys of the default bindings fire with any modifiers: only their codes compare.
bool SameKey(const SCmdKeyReg& a, const SCmdKeyReg& b)
{
    // One such side is enough: a default binding with key code 65 equals Ctrl with 65, while two
    // ordinary keys must also agree in modifiers and message.
    if (a.anyModifiers || b.anyModifiers)
        return a.keyCode == b.keyCode;
    return a.keyCode == b.keyCode && a.alt == b.alt && a.shift == b.shift && a.ctrl == b.ctrl && a.message == b.message;
}

// The text key is a temporary, so the label is built within the same expression, while the key's
// buffer is still alive.
C2String CommandLabel(int32_t command)
{
    return C2String(GetText(GetCommandTextKey(command).GetBuffer()));
}
} // namespace

void C2OptionsWindow::BuildControlsPage()
{
    // A pad has its own layout of the window, without the key list.
    if (g_bGamepadEnabled.load())
        return;
    // Rows are 20 high but 35 apart, so this area lies around them to catch the wheel in the gaps
    // and margins too.
    auto* wheelArea = new C2UIDummy();
    AddElement(wheelArea, kKeyListWheelArea);
    wheelArea->SetRect(C2Rect(80, 100, 720, 540));

    auto* scrollBar = new C2UISlider();
    AddElement(scrollBar, kKeyListScrollBar);
    scrollBar->SetRect(C2Rect(660, 115, 680, 495));
    scrollBar->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    // Only a starting value: RefreshKeyBindings sets the maximum from the number of commands.
    scrollBar->SetProperty(UIProp::Maximum, 13.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::PageStep, 6.0f, nullptr, 0);
    scrollBar->SetProperty(UIProp::Span, 7.0f, nullptr, 0);
    scrollBar->SetMessageHandler(UIMSG_VALUE_CHANGED, new ControlsHandler(this, &C2OptionsWindow::OnKeyListScrolled));

    // The wheel area takes entry 0, the label of a row entry 1 + 2 * row and its slot the one
    // after, so row 10 fills entries 21 and 22, the last of 23.
    C2UIElement* wheelSources[1 + 2 * kKeyRowCount] = {wheelArea};
    for (int32_t row = 0; row < kKeyRowCount; ++row)
    {
        const int32_t top = 120 + 35 * row;
        auto* label = new C2UIText();
        AddElement(label, kFirstKeyLabel + static_cast<uint32_t>(row));
        label->SetRect(C2Rect(120, top, 420, top + 20));
        menuparts::StyleText(label, static_cast<uint32_t>(m_nBaseFontSize), UIFONT_TEXT, 0, 3, 9, kControlsLabelColour);
        // A placeholder that RefreshKeyBindings replaces with the command's name for a row that
        // has a pair.
        label->SetProperty(UIProp::Text, 0.0f, u"Control Key Slot:", 0);

        auto* slot = new C2UIHotKeyCtrl();
        AddElement(slot, kFirstKeySlot + static_cast<uint32_t>(row));
        slot->SetRect(C2Rect(440, top, 660, top + 20));
        slot->SetFont(static_cast<uint32_t>(m_nBaseFontSize - 2), UIFONT_TEXT, 0, 3);
        slot->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kControlsLabelColour);
        slot->SetMessageHandler(UIMSG_FOCUS_GAINED, new ControlsHandler(this, &C2OptionsWindow::OnKeySlotFocusGained));
        slot->SetMessageHandler(UIMSG_FOCUS_LOST, new ControlsHandler(this, &C2OptionsWindow::OnKeySlotFocusLost));
        slot->SetMessageHandler(UIMSG_VALUE_CHANGED, new ControlsHandler(this, &C2OptionsWindow::OnKeyCaptured));
        wheelSources[1 + 2 * row] = label;
        wheelSources[2 + 2 * row] = slot;
    }
    // The scroll bar is left out because it is the target the wheel messages are forwarded to.
    for (C2UIElement* source : wheelSources)
    {
        source->SetMessageHandler(UIMSG_WHEEL_DOWN, new ControlsHandler(this, &C2OptionsWindow::ForwardWheelToKeyList));
        source->SetMessageHandler(UIMSG_WHEEL_UP, new ControlsHandler(this, &C2OptionsWindow::ForwardWheelToKeyList));
    }

    C2UIIcon* defaults = AddSmallButton(kDefaultControlsButton, C2Rect(510, 505, 710, 535));
    defaults->SetMessageHandler(UIMSG_LEFT_CLICK,
                                new ControlsHandler(this, &C2OptionsWindow::OnDefaultControlsClicked));
}

void C2OptionsWindow::ApplyControlsTexts()
{
    menuparts::SetText(this, kDefaultControlsButton, GetText(u"common.options.DefaultControls"));
}

void C2OptionsWindow::ShowControlsPage(bool show)
{
    SetVisible(kKeyListWheelArea, show);
    SetVisible(kKeyListScrollBar, show);
    SetVisible(kDefaultControlsButton, show);
    for (uint32_t row = 0; row < static_cast<uint32_t>(kKeyRowCount); ++row)
    {
        SetVisible(kFirstKeyLabel + row, show);
        SetVisible(kFirstKeySlot + row, show);
    }
    // Must follow the loop above, which shows all 11 rows: with 4 commands the refresh hides rows
    // 4 to 10 again.
    if (show)
        RefreshKeyBindings();
}

// Rebuilds the pairs from the options and writes them into the rows, discarding whatever a slot
// showed before. Handlers that change or reject a key therefore end here instead of editing a row
// themselves.
void C2OptionsWindow::RefreshKeyBindings()
{
    const C2Options* options = C2Options::GetInstance();
    m_KeyPairs.clear();
    for (const SCmdKeyRegType& command : ShownCommands(*options))
        m_KeyPairs.push_back(SKeyPair{options->FindKeyByCommand(command), command});

    // A list shorter than the page scrolls nowhere: rows without a pair are hidden.
    const auto count = static_cast<int32_t>(m_KeyPairs.size());
    // With 30 commands the last possible first row is 19, so an offset of 25 is pulled back to 19;
    // with 8 commands it is 0.
    const int32_t last = std::max(0, count - kKeyRowCount);
    m_nFirstKeyRow = std::clamp(m_nFirstKeyRow, 0, last);
    // The maximum goes before the value, so that the position is measured against the new range
    // and not the old one.
    menuparts::Set(this, kKeyListScrollBar, UIProp::Maximum, static_cast<float>(last), nullptr, 0);
    menuparts::Set(this, kKeyListScrollBar, UIProp::Value, static_cast<float>(m_nFirstKeyRow), nullptr, 0);

    // Rows are hidden on any page but shown only on this one; otherwise a refresh while another
    // tab is open would draw the key list over it.
    const bool pageShown = m_nPage == kPageControls;
    for (int32_t row = 0; row < kKeyRowCount; ++row)
    {
        const uint32_t label = kFirstKeyLabel + static_cast<uint32_t>(row);
        const uint32_t slotIndex = kFirstKeySlot + static_cast<uint32_t>(row);
        const int32_t pair = m_nFirstKeyRow + row;
        if (pair >= count)
        {
            SetVisible(label, false);
            SetVisible(slotIndex, false);
            continue;
        }
        if (pageShown)
        {
            SetVisible(label, true);
            SetVisible(slotIndex, true);
        }
        const SKeyPair& entry = m_KeyPairs[static_cast<size_t>(pair)];
        menuparts::SetText(this, label, CommandLabel(entry.command.command).GetBuffer());
        if (auto* slot = dynamic_cast<C2UIHotKeyCtrl*>(menuparts::Find(this, slotIndex)))
            slot->SetHotKey(static_cast<uint16_t>(entry.key.keyCode & 0xFFFFu), entry.key.ctrl, entry.key.alt,
                            entry.key.shift);
        // A command that is not marked as saved shows its key but cannot be edited. OnKeyCaptured
        // applies the same flag when it decides whether a key may be taken from its holder.
        SetEnabled(slotIndex, entry.command.saved);
    }
}

// The slot supplies only the key code and the Ctrl, Alt and Shift states; the remaining fields,
// such as message and anyModifiers, stay as they are in the target. If the slot is not found, the
// packed key stays 0.
SCmdKeyReg C2OptionsWindow::ReadKeySlot(uint32_t controlIndex, const SCmdKeyReg& target) const
{
    SCmdKeyReg key = target;
    float unused = 0.0f;
    uint64_t packed = 0;
    if (C2UIElement* slot = menuparts::Find(this, controlIndex))
        slot->GetProperty(UIProp::GetHotKey, &unused, nullptr, 0, &packed);
    key.keyCode = SplitHotKey(static_cast<uint32_t>(packed), key.ctrl, key.alt, key.shift);
    return key;
}

void C2OptionsWindow::OnKeySlotFocusGained(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // OnKeyListScrolled moves the focus itself, and those moves must not replace the pending key
    // or the edited row.
    if (m_bScrolling)
        return;
    const uint32_t index = key & kKeyIndexMask;
    m_PendingKey = ReadKeySlot(index, m_PendingKey);
    // Turns the slot into a list row that survives scrolling: slot 131 with the first row at 5 is
    // list row 8.
    m_nFocusedKeyRow = m_nFirstKeyRow + static_cast<int32_t>(index - kFirstKeySlot);
}

void C2OptionsWindow::OnKeySlotFocusLost(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_bScrolling)
        return;
    m_nFocusedKeyRow = -1;
}

// Moves the focus between slots so that it stays with its command. With list row 8 focused,
// scrolling the first row from 5 to 7 releases slot 131 and focuses slot 129. If the row scrolls
// out of view, no slot takes the focus, but m_nFocusedKeyRow is kept, so the focus returns when
// the row does.
void C2OptionsWindow::OnKeyListScrolled(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    m_bScrolling = true;
    // Both lambdas read m_nFirstKeyRow when called, so they give the old slot before the
    // assignment below and the new slot after it.
    auto slotOf = [this](int32_t row) { return kFirstKeySlot + static_cast<uint32_t>(row - m_nFirstKeyRow); };
    auto visible = [this](int32_t row) { return row >= m_nFirstKeyRow && row < m_nFirstKeyRow + kKeyRowCount; };
    if (m_nFocusedKeyRow >= 0 && visible(m_nFocusedKeyRow))
        menuparts::SetInt(this, slotOf(m_nFocusedKeyRow), UIProp::ReleaseInputFocus, 0);
    m_nFirstKeyRow = FirstRowFromSlider(value, static_cast<int32_t>(m_KeyPairs.size()), kKeyRowCount);
    // The focus follows the row being edited, so the next key still goes to its command.
    if (m_nFocusedKeyRow >= 0 && visible(m_nFocusedKeyRow))
        menuparts::SetInt(this, slotOf(m_nFocusedKeyRow), UIProp::TakeInputFocus, 0);
    m_bScrolling = false;
    RefreshKeyBindings();
}

void C2OptionsWindow::ForwardWheelToKeyList(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // The wheel acts on the slider and not on m_nFirstKeyRow, so the offset and the slider's
    // position cannot drift apart.
    ForwardWheelToSlider(menuparts::Find(this, kKeyListScrollBar), type);
}

// When this runs the slot already shows the new key, while m_PendingKey still holds the old one.
// The old key leads to the row's command, and the holder of the new key decides between binding,
// asking and refusing. Every way out clears the pending key code except the question, whose answer
// still needs it.
void C2OptionsWindow::OnKeyCaptured(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t index = key & kKeyIndexMask;
    const SCmdKeyReg newKey = ReadKeySlot(index, SCmdKeyReg());
    if (SameKey(newKey, m_PendingKey))
    {
        m_PendingKey.keyCode = 0;
        return;
    }
    C2Options* options = C2Options::GetInstance();
    if (options->IsKeyBound(m_PendingKey))
    {
        const SCmdKeyRegType pendingCommand = options->KeyBindings.Get(m_PendingKey);
        if (options->IsKeyBound(newKey))
        {
            const SCmdKeyRegType holder = options->KeyBindings.Get(newKey);
            // If the new key already belongs to this very command, nothing is rebound and the
            // refresh at the end restores the stored key in the slot.
            if (!(holder == pendingCommand))
            {
                if (holder.saved)
                {
                    const C2String question = FormatText(C2String(GetText(u"common.options.ControlsExceptionMsg")),
                                                         CommandLabel(holder.command));
                    // The question carries the slot's index, not the key. The answer reads the
                    // slot again, so this path returns without a refresh, which would overwrite
                    // the captured key.
                    if (C2UI* manager = GetManager())
                        manager->AskYesNo(
                            question.GetBuffer(),
                            new C2FuncMsgBoxSpec<C2OptionsWindow>(this, &C2OptionsWindow::OnKeyConflictAnswered),
                            MakeControlKey(GetWindowId(), index));
                    return;
                }
                // The refusal restores the old key in the slot before the message appears.
                m_PendingKey.keyCode = 0;
                RefreshKeyBindings();
                if (C2UI* manager = GetManager())
                    manager->ShowMessage(GetText(u"common.options.controlscannotchangetoselected"));
                return;
            }
        }
        else if (pendingCommand.saved)
        {
            options->RebindKey(m_PendingKey, newKey, true);
            m_PendingKey.keyCode = 0;
            RefreshKeyBindings();
            // Posted after the rebinding, so a listener that reads the options finds the new key.
            CEventHandler::PostEvent(E2EVENT_KEY_BINDINGS_CHANGED);
            return;
        }
    }
    else if (m_nFocusedKeyRow >= 0)
    {
        // A row without a key: the command is found by counting the shown ones.
        // With no row focused there is no command to give the key to.
        const std::vector<SCmdKeyRegType> shown = ShownCommands(*options);
        if (m_nFocusedKeyRow < static_cast<int32_t>(shown.size()))
        {
            const SCmdKeyRegType& command = shown[static_cast<size_t>(m_nFocusedKeyRow)];
            // An unbound pending key does not prove that the row's command has no key, so the
            // command itself is asked first.
            if (options->IsCommandUnbound(command))
                options->BindKey(command, newKey);
        }
    }
    m_PendingKey.keyCode = 0;
    RefreshKeyBindings();
}

void C2OptionsWindow::OnKeyConflictAnswered(uint64_t value, bool answer)
{
    if (answer)
    {
        C2Options* options = C2Options::GetInstance();
        const SCmdKeyReg newKey = ReadKeySlot(static_cast<uint32_t>(value) & kKeyIndexMask, SCmdKeyReg());
        // The new key is released from its holder before the edited command moves to it. If one
        // command has key 65 and another 66, capturing 66 in the first row and answering Yes
        // clears 66 and then turns 65 into 66, which leaves the second command without a key.
        if (options->IsKeyBound(newKey))
            options->ClearKeyBinding(newKey);
        options->RebindKey(m_PendingKey, newKey, true);
    }
    // On No this is all that happens, and the refresh replaces the captured key with the stored
    // one.
    m_PendingKey.keyCode = 0;
    RefreshKeyBindings();
}

void C2OptionsWindow::OnDefaultControlsClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    if (C2UI* manager = GetManager())
        manager->AskYesNo(GetText(u"common.options.DefaultcontrolsMsg"),
                          new C2FuncMsgBoxSpec<C2OptionsWindow>(this, &C2OptionsWindow::OnDefaultControlsAnswered), 0);
}

void C2OptionsWindow::OnDefaultControlsAnswered(uint64_t, bool answer)
{
    if (!answer)
        return;
    C2Options::GetInstance()->SetDefaultKeyBindings(true);
    // The pending key was read under the old bindings, so it is dropped before the list is filled
    // again.
    m_PendingKey.keyCode = 0;
    ShowControlsPage(true);
}
