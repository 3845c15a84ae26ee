#include "ui/C2UI.h"

#include "foundation/GameUnbuilt.h"
#include "profile/options/C2Options.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/C2Window.h"

namespace
{
constexpr int32_t kKeyDown = 256;
constexpr int32_t kKeyUp = 257;
constexpr int32_t kPadDown = 266;
constexpr int32_t kPadUp = 267;
} // namespace

uint32_t MakeHotKey(uint64_t keyCode, bool ctrl, bool alt, bool shift)
{
    return static_cast<uint32_t>(keyCode & 0xFFFF) | (shift ? 1u << 16 : 0u) | (ctrl ? 1u << 17 : 0u) |
           (alt ? 1u << 18 : 0u);
}

uint64_t SplitHotKey(uint32_t value, bool& ctrl, bool& alt, bool& shift)
{
    shift = (value & (1u << 16)) != 0;
    ctrl = (value & (1u << 17)) != 0;
    alt = (value & (1u << 18)) != 0;
    return value & 0xFFFF;
}

bool PointerOverUI = false;

C2UI::C2UI() : m_pSenseMaps(new C2SenseMapRegistry())
{
    LoadCommandKeys();
    m_UppercaseFontTypes.Clear();
}

C2UI::~C2UI()
{
    ClearHandlerContainers();
    // Font files are installed by LoadFonts, which is not built yet: nothing to remove.
    delete m_pSenseMaps;
    m_OwnHandlers.DeleteAll();
}

void C2UI::ClearHandlerContainers()
{
    // Deleting a window may reach back into the manager (its elements ask for
    // keys); take each container out of the list before deleting its window.
    while (!m_Containers.IsEmpty())
    {
        SHandlerContainer* container = m_Containers[0];
        m_Containers.RemoveAt(0);
        if (container->handler != nullptr)
            m_Handlers.Erase(container->handler->GetWindowId());
        delete container->handler;
        delete container;
    }
    m_BlockedWindows.Clear();
    m_PopupImages.DeleteAll();
    m_pPressedElement = nullptr;
    m_pFocusElement = nullptr;
    m_OpenWindows.Clear();
}

void C2UI::AddHandler(C2UIHandler* handler)
{
    if (handler == nullptr)
        return;
    auto* container = new SHandlerContainer();
    container->handler = handler;
    m_Containers.Add(container);
    m_Handlers.Set(handler->GetWindowId(), handler);
    handler->AttachToManager(this);
}

void C2UI::RemoveHandler(C2UIHandler* handler)
{
    m_pFocusElement = nullptr;
    if (handler == nullptr)
        return;
    m_BlockedWindows.Remove(handler->GetWindowId());
    for (int32_t i = 0; i < m_Containers.GetCount(); ++i)
    {
        if (m_Containers[i]->handler != handler)
            continue;
        delete m_Containers[i];
        m_Containers.RemoveAt(i);
        return;
    }
}

uint32_t C2UI::GetElementId(uint32_t controlKey) const
{
    return m_ElementKeys.Contains(controlKey) ? m_ElementKeys.Get(controlKey) : kNoElementId;
}

uint32_t C2UI::GetElementKey(uint32_t elementId) const
{
    for (const auto& [key, id] : m_ElementKeys)
    {
        if (id == elementId)
            return key;
    }
    return kNoControlKey;
}

void C2UI::RegisterElement(C2UIElement* popup)
{
    if (popup != nullptr && !m_Popups.Contains(popup))
        m_Popups.Add(popup);
}

void C2UI::GetHandlerState(C2UIHandler* handler, bool& enabled, bool& visible, int32_t& layer, bool& modal) const
{
    if (handler == nullptr)
        return;
    for (const SHandlerContainer* container : m_Containers)
    {
        if (container->handler != handler)
            continue;
        enabled = container->enabled;
        visible = container->visible;
        layer = container->layer;
        modal = container->modal;
        return;
    }
}

void C2UI::SetHandlerState(C2UIHandler* handler, bool enabled, bool visible, int32_t layer, bool modal)
{
    if (handler == nullptr)
        return;
    for (SHandlerContainer* container : m_Containers)
    {
        if (container->handler != handler)
            continue;
        container->enabled = enabled;
        container->visible = visible;
        container->layer = layer;
        container->modal = modal;
        break;
    }
    NotifyHandlerStates();
}

void C2UI::NotifyHandlerStates()
{
    // A handler may change the states again; walk a copy of the windows.
    A2Array<C2UIHandler*> handlers;
    for (const SHandlerContainer* container : m_Containers)
        handlers.Add(container->handler);
    for (C2UIHandler* handler : handlers)
    {
        if (handler != nullptr && handler->HasPostHandler(UIMSG_HANDLER_STATES))
            handler->DispatchToHandlers(0, UIMSG_HANDLER_STATES, 0.0f, nullptr, 0);
    }
}

void C2UI::SetMessageHandler(EUIMsgType type, C2FunctorWindow* functor)
{
    delete m_OwnHandlers.FindValue(type);
    m_OwnHandlers.Erase(type);
    if (functor != nullptr)
        m_OwnHandlers.Set(type, functor);
}

void C2UI::OnWindowEvent(EUIMsgType type, uint32_t windowId, bool flag)
{
    if (C2FunctorWindow* functor = m_OwnHandlers.FindValue(type))
        functor->Invoke(windowId, flag);
}

bool C2UI::IsBlocked(uint32_t windowId) const
{
    return m_BlockedWindows.Contains(windowId);
}

// Built with the modal machinery, input routing, drawing, fonts and message boxes.
void C2UI::ApplyHandlerStates()
{
    GameUnbuilt("C2UI::ApplyHandlerStates");
}
void C2UI::SetModal(C2UIHandler*, bool)
{
    GameUnbuilt("C2UI::SetModal");
}
void C2UI::DisableInputForModal()
{
    GameUnbuilt("C2UI::DisableInputForModal");
}
void C2UI::PushModalState()
{
    GameUnbuilt("C2UI::PushModalState");
}
void C2UI::PopModalState()
{
    GameUnbuilt("C2UI::PopModalState");
}
void C2UI::BlockInputExceptWindow(uint32_t)
{
    GameUnbuilt("C2UI::BlockInputExceptWindow");
}
void C2UI::UnblockInput()
{
    GameUnbuilt("C2UI::UnblockInput");
}
void C2UI::AddOpenWindow(C2UIHandler*)
{
    GameUnbuilt("C2UI::AddOpenWindow");
}
void C2UI::RemoveOpenWindow(C2UIHandler*)
{
    GameUnbuilt("C2UI::RemoveOpenWindow");
}
void C2UI::CloseWindowGroup(int32_t)
{
    GameUnbuilt("C2UI::CloseWindowGroup");
}
bool C2UI::IsWindowGroupOpen(int32_t) const
{
    GameUnbuilt("C2UI::IsWindowGroupOpen");
}
void C2UI::HideAllWindowsExcept(uint32_t)
{
    GameUnbuilt("C2UI::HideAllWindowsExcept");
}
void C2UI::NotifyAllWindows()
{
    GameUnbuilt("C2UI::NotifyAllWindows");
}
void C2UI::SendWindowMessage(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2UI::SendWindowMessage");
}
void C2UI::SetElementPropertyByKey(uint32_t, uint32_t, uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2UI::SetElementPropertyByKey");
}
void C2UI::NotifyVideoFinished(uint32_t)
{
    GameUnbuilt("C2UI::NotifyVideoFinished");
}
void C2UI::ShowMessageBox(const char16_t*, C2FunctorMsgBox*, uint64_t, int32_t)
{
    GameUnbuilt("C2UI::ShowMessageBox");
}
void C2UI::ShowMessage(const char16_t*)
{
    GameUnbuilt("C2UI::ShowMessage");
}
void C2UI::ShowMessage(const char16_t*, C2FunctorMsgBox*, uint64_t)
{
    GameUnbuilt("C2UI::ShowMessage");
}
void C2UI::AskYesNo(const char16_t*, C2FunctorMsgBox*, uint64_t)
{
    GameUnbuilt("C2UI::AskYesNo");
}
void C2UI::LoadPopupImages()
{
    GameUnbuilt("C2UI::LoadPopupImages");
}
void C2UI::LayoutToScreen(float&, float&, uint32_t)
{
    GameUnbuilt("C2UI::LayoutToScreen");
}
void C2UI::ScreenToLayout(float&, float&, uint32_t)
{
    GameUnbuilt("C2UI::ScreenToLayout");
}
void C2UI::RectLayoutToScreen(C2Rect&, uint32_t)
{
    GameUnbuilt("C2UI::RectLayoutToScreen");
}
void C2UI::RectScreenToLayout(C2Rect&, uint32_t)
{
    GameUnbuilt("C2UI::RectScreenToLayout");
}
bool C2UI::HandleInput(int32_t, uint64_t, int64_t, const bool*, const bool*, const bool*)
{
    GameUnbuilt("C2UI::HandleInput");
}
void C2UI::Update(float, bool)
{
    GameUnbuilt("C2UI::Update");
}
void C2UI::UpdateWhenActive()
{
    GameUnbuilt("C2UI::UpdateWhenActive");
}
void C2UI::RouteMouse(float, const C2MouseParams&, const C2MouseParams&)
{
    GameUnbuilt("C2UI::RouteMouse");
}
void C2UI::Draw()
{
    GameUnbuilt("C2UI::Draw");
}
void C2UI::SetFocus(C2UIElement*)
{
    GameUnbuilt("C2UI::SetFocus");
}
bool C2UI::CaptureElement(C2UIElement*)
{
    GameUnbuilt("C2UI::CaptureElement");
}
void C2UI::StartDrag(const SDragDropInfo&)
{
    GameUnbuilt("C2UI::StartDrag");
}
void C2UI::CancelDragFrom(C2Window*)
{
    GameUnbuilt("C2UI::CancelDragFrom");
}
void C2UI::ClearDrag()
{
    GameUnbuilt("C2UI::ClearDrag");
}
void C2UI::SetDragTarget(C2Window*, int32_t)
{
    GameUnbuilt("C2UI::SetDragTarget");
}
void C2UI::SetLastPress(C2UIHandler*, uint32_t)
{
    GameUnbuilt("C2UI::SetLastPress");
}
void C2UI::SwallowKeyRelease(uint32_t)
{
    GameUnbuilt("C2UI::SwallowKeyRelease");
}
bool C2UI::UnswallowKeyRelease(uint32_t)
{
    GameUnbuilt("C2UI::UnswallowKeyRelease");
}
void C2UI::LoadFonts()
{
    GameUnbuilt("C2UI::LoadFonts");
}
C2String C2UI::GetFont(int32_t) const
{
    GameUnbuilt("C2UI::GetFont");
}
EUIFontType C2UI::FindFontType(const C2String&) const
{
    GameUnbuilt("C2UI::FindFontType");
}
bool C2UI::IsUppercaseFontType(int32_t) const
{
    GameUnbuilt("C2UI::IsUppercaseFontType");
}
void C2UI::StashCommandKeys()
{
    GameUnbuilt("C2UI::StashCommandKeys");
}
void C2UI::RestoreCommandKeys()
{
    GameUnbuilt("C2UI::RestoreCommandKeys");
}

void PostWindowMessage(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("PostWindowMessage");
}
void PostElementProperty(uint32_t, uint32_t, uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("PostElementProperty");
}
bool IsAltKeyDown()
{
    GameUnbuilt("IsAltKeyDown");
}
bool IsCtrlKeyDown()
{
    GameUnbuilt("IsCtrlKeyDown");
}
bool IsShiftKeyDown()
{
    GameUnbuilt("IsShiftKeyDown");
}

void C2UI::AddCommandKey(const SCmdKeyReg& key, const SCmdKeyRegType& value)
{
    SCommandKey entry;
    entry.message = key.message;
    entry.keyCode = key.keyCode;
    entry.alt = key.alt;
    entry.shift = key.shift;
    entry.ctrl = key.ctrl;
    entry.anyModifiers = key.anyModifiers;
    entry.extra = value.extra;
    InsertCommandKey(entry);
    if (!value.fireOnRelease)
        return;
    if (key.message == kKeyDown)
        entry.message = kKeyUp;
    else if (key.message == kPadDown)
        entry.message = kPadUp;
    entry.releaseEntry = true;
    InsertCommandKey(entry);
}

uint32_t C2UI::InsertCommandKey(const SCommandKey& entry)
{
    const uint32_t id = m_nNextCommandKeyId++;
    m_commandKeys.Set(id, entry);
    return id;
}

void C2UI::LoadCommandKeys()
{
    const C2Options* options = C2Options::GetInstance();
    for (const auto& [key, value] : options->KeyBindings)
        AddCommandKey(key, value);
}
