// The manager's keyboard and pad input: windows first, then the command keys.
#include "ui/C2UI.h"

#include "app/core/C2Mouse.h"
#include "app/core/PadKeys.h"
#include "app/main/CMainCore.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UISettings.h"

#include <climits>
#include <vector>

namespace
{
constexpr int32_t kKeyDown = 256;
constexpr int32_t kKeyUp = 257;
constexpr int32_t kChar = 258;
constexpr int32_t kSysKeyDown = 260;
constexpr int32_t kSysKeyUp = 261;
constexpr int32_t kPadDown = 266;
constexpr int32_t kPadUp = 267;
constexpr uint64_t kEscape = 27;
constexpr uint64_t kReturn = 13;
// lParam bit 30: the key was already down (auto-repeat, and every release).
constexpr int64_t kRepeatBit = 0x40000000;

// GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the value
// negative. The low bit only holds the toggle state, so a test for non-zero would also report a
// latched key.
bool KeyPressed(uint32_t virtualKey)
{
    return platform::GetKeyState(virtualKey) < 0;
}
} // namespace

bool IsAltKeyDown()
{
    return KeyPressed(platform::VK_MENU);
}

bool IsShiftKeyDown()
{
    return KeyPressed(platform::VK_SHIFT);
}

bool IsCtrlKeyDown()
{
    // AltGr arrives as right Alt with left Ctrl: then only the right Ctrl counts.
    if (KeyPressed(platform::VK_RMENU))
        return KeyPressed(platform::VK_RCONTROL);
    return KeyPressed(platform::VK_LCONTROL) || KeyPressed(platform::VK_RCONTROL);
}

// Decides whether a window may receive input right now. It needs a handler that is not blocked,
// and a container that is both enabled and visible. While m_bModalActive is set, only containers
// marked modal pass.
bool C2UI::IsEligible(const SHandlerContainer* container) const
{
    const C2UIHandler* handler = container->handler;
    if (handler == nullptr || IsBlocked(handler->GetWindowId()))
        return false;
    if (!container->enabled || !container->visible)
        return false;
    return !m_bModalActive || container->modal;
}

// Entry point for key and pad messages. It either passes the input to HandleInputNow and returns
// whether it was used, or queues it in m_HeldInput and returns false, so false does not prove that
// nobody will use the key.
bool C2UI::HandleInput(int32_t message, uint64_t wParam, int64_t lParam, const bool* alt, const bool* ctrl,
                       const bool* shift)
{
    // A null modifier pointer means "read the key state now". The result is stored with a held
    // key, so a late delivery still sees the modifiers as they were when the key arrived.
    const bool altDown = alt != nullptr ? *alt : KeyPressed(platform::VK_MENU);
    const bool ctrlDown = ctrl != nullptr ? *ctrl : KeyPressed(platform::VK_CONTROL);
    const bool shiftDown = shift != nullptr ? *shift : KeyPressed(platform::VK_SHIFT);
    // The keys of a frame arrive before its interface update routes the
    // mouse: a key that follows a button change still to be routed waits for
    // it (pad keys go with the pad's own pointer, not the mouse history).
    const bool keyboard = message == kKeyDown || message == kKeyUp || message == kChar || message == kSysKeyDown ||
                          message == kSysKeyUp;
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    if (keyboard && mouse != nullptr)
    {
        const uint32_t frame = mouse->GetFrameNumber();
        // With -1 as the routed record, this flushes what is left from other frames. Input held in
        // the current frame has an afterRecord of at least 1 and stays queued.
        DeliverHeldInputUpTo(frame, -1);
        const int32_t newest = mouse->m_history.GetCount() - 1;
        // A routed record noted in another frame says nothing about this history, so counting
        // restarts at 0. Example: four records give newest = 3; with nothing routed this frame, 3
        // > 0 and the key is held with afterRecord 3, until record 3 has been routed.
        const int32_t routed = m_nRoutedFrame == frame ? m_nRoutedRecord : 0;
        if (!g_bGamepadEnabled && mouse->HasButtonChange() && newest > routed)
        {
            m_HeldInput.push_back({message, wParam, lParam, altDown, ctrlDown, shiftDown, frame, newest});
            return false;
        }
    }
    return HandleInputNow(message, wParam, lParam, altDown, ctrlDown, shiftDown);
}

// INT32_MAX switches off the stop condition in DeliverHeldInputUpTo, so the whole queue is drained
// and the frame argument of 0 has no effect.
void C2UI::DeliverHeldInput()
{
    DeliverHeldInputUpTo(0, INT32_MAX);
}

void C2UI::DeliverHeldInputUpTo(uint32_t frame, int32_t routedRecord)
{
    // Taken from the front one at a time: a window a key opens may make the
    // manager hold or deliver again.
    while (!m_HeldInput.empty())
    {
        const SHeldInput held = m_HeldInput.front();
        // Stops at the first input that must still wait, even if later ones could go, because keys
        // have to be delivered in the order they arrived. Input from a different frame never
        // waits.
        if (held.frame == frame && routedRecord < INT32_MAX && held.afterRecord > routedRecord)
            break;
        // The entry is copied and erased before it is handled. A nested delivery started by a
        // handler would otherwise find the same key at the front and deliver it twice.
        m_HeldInput.erase(m_HeldInput.begin());
        HandleInputNow(held.message, held.wParam, held.lParam, held.alt, held.ctrl, held.shift);
    }
}

// Offers the input to the windows and then, if none used it, to the command keys. System-key
// messages match neither window branch and go straight to FireCommandKeys.
bool C2UI::HandleInputNow(int32_t message, uint64_t wParam, int64_t lParam, bool altDown, bool ctrlDown,
                          bool shiftDown)
{
    uidefer::Scope scope;

    // The swallowed list holds 32-bit codes. Without the range check, the cast would cut a larger
    // wParam down to some other key's code.
    if ((message == kKeyUp || message == kPadUp) && wParam <= 0xFFFFFFFFu &&
        UnswallowKeyRelease(static_cast<uint32_t>(wParam)))
        return true;

    bool used = false;
    // Read once before any handler runs: a key that closes the modal window must not fall through
    // to the command keys in the same call.
    const bool modal = m_bModalActive;
    if (message == kKeyDown || message == kKeyUp || message == kChar)
    {
        // From the top window down; the count is read again on every pass, as
        // handlers may add or remove windows.
        for (int32_t i = m_Containers.GetCount() - 1; i >= 0; --i)
        {
            if (i >= m_Containers.GetCount())
                continue;
            SHandlerContainer* container = m_Containers[i];
            if (!IsEligible(container))
                continue;
            C2UIHandler* handler = container->handler;
            if (handler->HandleKey(message, wParam, lParam))
            {
                used = true;
                break;
            }
            bool answered = false;
            if (message == kKeyDown && wParam == kEscape)
                answered = handler->OnEscape();
            else if (message == kKeyDown && wParam == kReturn)
                answered = handler->OnEnter();
            // Unlike HandleKey, an answered Escape or Enter does not end the walk when no modal
            // window is open, so windows further down are offered the same key too.
            if (answered)
            {
                ApplyHandlerStates();
                if (modal)
                    return true;
                used = true;
            }
        }
        // While a modal window is open keys never reach the command keys.
        if (modal)
            return used;
    }
    else if (message == kPadDown || message == kPadUp)
    {
        // The window under the focus element gets the first chance at pad input; the others follow
        // in container order. Handlers are collected first, so changes to m_Containers during the
        // calls cannot upset the loop.
        std::vector<C2UIHandler*> windows;
        C2UIHandler* hoveredWindow = m_pFocusElement != nullptr ? m_pFocusElement->GetWindow() : nullptr;
        for (SHandlerContainer* container : m_Containers)
        {
            if (!IsEligible(container))
                continue;
            if (container->handler == hoveredWindow)
                windows.insert(windows.begin(), container->handler);
            else
                windows.push_back(container->handler);
        }
        for (C2UIHandler* handler : windows)
        {
            // An earlier handler in this list may have removed this one, so membership is checked
            // before the pointer is used.
            if (!HoldsHandler(handler))
                continue;
            if (handler->HandleGamepadInput(message, static_cast<int32_t>(wParam & 0x7FFFFFFF), lParam))
            {
                used = true;
                break;
            }
        }
        if (modal)
            return used;
    }

    // FireCommandKeys takes shift before ctrl, while this method's own parameters have ctrl before
    // shift. All are bool, so the compiler would not notice a swap.
    if (!used)
        FireCommandKeys(message, wParam, lParam, altDown, shiftDown, ctrlDown, used);
    return used;
}

// Runs the callback of each command key that matches message, key and modifiers. The walk does not
// stop at the first match, so two bindings on one key both fire.
void C2UI::FireCommandKeys(int32_t message, uint64_t wParam, int64_t lParam, bool alt, bool shift, bool ctrl,
                           bool& used)
{
    if (message == kSysKeyDown)
        message = kKeyDown;
    else if (message == kSysKeyUp)
        message = kKeyUp;
    // A callback may rebind keys while the walk runs: walk the numbers as they
    // were and skip entries that are gone.
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(m_commandKeys.GetCount()));
    for (const auto& entry : m_commandKeys)
        ids.push_back(entry.first);
    const bool repeated = (lParam & kRepeatBit) != 0;
    for (uint32_t id : ids)
    {
        if (!m_commandKeys.Contains(id))
            continue;
        // Copied, because the callback may remove or replace the stored entry while
        // m_pRunningCommandKey still points at this one.
        const SCommandKey entry = m_commandKeys.Get(id);
        if (entry.message != message || entry.keyCode != wParam)
            continue;
        if (!entry.anyModifiers && (entry.alt != alt || entry.shift != shift || entry.ctrl != ctrl))
            continue;
        if (!entry.repeat && repeated)
            continue;
        m_pRunningCommandKey = &entry;
        // The callback gets the modifiers of the entry, not those currently held. OnCommandKey
        // builds its lookup key from them, and with anyModifiers the two can differ.
        if (entry.callback)
            entry.callback(message, wParam, lParam, entry.alt, entry.shift, entry.ctrl);
        used = true;
        m_pRunningCommandKey = nullptr;
    }
}

void C2UI::SwallowKeyRelease(uint32_t keyCode)
{
    // Once only: a second copy would swallow a later, real release.
    if (!m_SwallowedKeyReleases.Contains(keyCode))
        m_SwallowedKeyReleases.Add(keyCode);
}

// Removes the code it finds, so one SwallowKeyRelease call eats exactly one release.
bool C2UI::UnswallowKeyRelease(uint32_t keyCode)
{
    const int32_t index = m_SwallowedKeyReleases.Find(keyCode);
    if (index < 0)
        return false;
    m_SwallowedKeyReleases.RemoveAt(index);
    return true;
}

// ---------------------------------------------------------------------------
// Command keys.

void C2UI::AddCommandKey(const SCmdKeyReg& key, const SCmdKeyRegType& value)
{
    SCommandKey entry;
    entry.message = key.message;
    entry.keyCode = key.keyCode;
    entry.alt = key.alt;
    entry.shift = key.shift;
    entry.ctrl = key.ctrl;
    entry.anyModifiers = key.anyModifiers;
    // The binding's fourth flag asks for auto-repeat.
    entry.repeat = value.extra;
    entry.callback = OnCommandKey;
    InsertCommandKey(entry);
    if (!value.fireOnRelease)
        return;
    // The same entry is stored a second time under the matching release message, so a press and
    // its release are two command keys with separate numbers.
    entry.message = key.message == kPadDown ? kPadUp : kKeyUp;
    // A release always carries lParam bit 30.
    entry.repeat = true;
    InsertCommandKey(entry);
}

uint32_t C2UI::InsertCommandKey(const SCommandKey& entry)
{
    // Numbers come from a running counter, so keys added while others are stashed do not collide
    // with those when RestoreCommandKeys puts them back under their old numbers.
    const uint32_t id = m_nNextCommandKeyId++;
    m_commandKeys.Set(id, entry);
    return id;
}

void C2UI::LoadCommandKeys()
{
    for (const auto& [key, value] : GetUISettings().GetKeyBindings())
        AddCommandKey(key, value);
}

void C2UI::StashCommandKeys()
{
    for (const auto& entry : m_commandKeys)
        m_stashedCommandKeys.Set(entry.first, entry.second);
    m_commandKeys.Clear();
}

void C2UI::RestoreCommandKeys()
{
    for (const auto& entry : m_stashedCommandKeys)
        m_commandKeys.Set(entry.first, entry.second);
    m_stashedCommandKeys.Clear();
}

namespace
{
GameCommandHandler g_gameCommandHandler = nullptr;
} // namespace

void SetGameCommandHandler(GameCommandHandler handler)
{
    g_gameCommandHandler = handler;
}

// Callback of the keys made by AddCommandKey: finds the binding again and passes its command to
// the game handler.
void OnCommandKey(int32_t message, uint64_t key, int64_t lParam, bool alt, bool shift, bool ctrl)
{
    SCmdKeyReg registration;
    registration.keyCode = key;
    registration.alt = alt;
    registration.shift = shift;
    registration.ctrl = ctrl;
    // Bindings are registered under the press message, so a release is turned back into its press
    // for the lookup. The game handler still receives the original message and can tell the two
    // apart.
    registration.message = message == kKeyUp ? kKeyDown : (message == kPadUp ? kPadDown : message);
    const IUISettings::KeyBindingMap& bindings = GetUISettings().GetKeyBindings();
    if (!bindings.Contains(registration))
        return;
    const SCmdKeyRegType binding = bindings.Get(registration);
    if (message == kPadDown && IsPadKey(key) && lParam == 0)
    {
        if (C2UI* ui = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetActiveUI() : nullptr)
            ui->SwallowKeyRelease(PadKeyToButtonIndex(key));
    }
    if (g_gameCommandHandler != nullptr)
        g_gameCommandHandler(message, binding.command);
}
