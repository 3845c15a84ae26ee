#include "ui/C2UI.h"
#include "ui/C2UIWMVPlayer.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "app/core/GameCorePost.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"
#include "ui/C2UIImage.h"
#include "ui/WindowIds.h"
#include "ui/WindowInterfaces.h"
#include "platform/Gdi.h"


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
    EndDrag();
    ClearHandlerContainers();
    for (const C2String& file : m_FontFiles)
        platform::RemoveFontResourceExW(file.GetBuffer(), platform::FR_PRIVATE, nullptr);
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
    m_pDragCandidate = nullptr;
    m_pCapturedElement = nullptr;
    m_Popups.Clear();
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
    // Nothing the frame keeps may point at the window once it has left.
    if (m_pDropWindow == handler)
        m_pDropWindow = nullptr;
    if (m_pPreviousDropWindow == handler)
        m_pPreviousDropWindow = nullptr;
    if (m_pLastPressWindow == handler)
        m_pLastPressWindow = nullptr;
    if (m_bDragActive && m_DragInfo.sourceWindow == handler)
        EndDrag();
    m_OpenWindows.Remove(handler);
    auto inWindow = [handler](const C2UIElement* element) {
        return element != nullptr && static_cast<const C2UIHandler*>(element->GetWindow()) == handler;
    };
    if (inWindow(m_pPressedElement))
        m_pPressedElement = nullptr;
    if (inWindow(m_pDragCandidate))
        m_pDragCandidate = nullptr;
    if (inWindow(m_pCapturedElement))
        m_pCapturedElement = nullptr;
    for (int32_t i = m_Popups.GetCount() - 1; i >= 0; --i)
    {
        if (inWindow(m_Popups[i]))
            m_Popups.RemoveAt(i);
    }
    // The window map and the saved modal records let go of the window too:
    // its owner deletes it next, and a record that kept its address would
    // restore the state of the old window onto whatever is made there later.
    // Only the window's own registration goes; a later one under the same id stays.
    if (m_Handlers.FindValue(handler->GetWindowId()) == handler)
        m_Handlers.Erase(handler->GetWindowId());
    for (A2Array<SHandlerContainer>& records : m_ModalStack)
    {
        for (int32_t i = records.GetCount() - 1; i >= 0; --i)
        {
            if (records[i].handler == handler)
                records.RemoveAt(i);
        }
    }
    for (int32_t i = 0; i < m_Containers.GetCount(); ++i)
    {
        if (m_Containers[i]->handler != handler)
            continue;
        delete m_Containers[i];
        m_Containers.RemoveAt(i);
        break;
    }
    // The drag record lets go of the window's elements it carries along.
    // Elements of other windows hold the window's elements by references,
    // which the elements clear when the window frees them.
    for (A2Array<C2UIElement*>* list : {&m_DragInfo.dragAlong, &m_DragInfo.attached})
    {
        for (int32_t i = list->GetCount() - 1; i >= 0; --i)
        {
            if (!(*list)[i]->IsDragCopy() && inWindow((*list)[i]))
                list->RemoveAt(i);
        }
    }
}

uint32_t C2UI::GetElementId(uint32_t controlKey) const
{
    const auto found = m_ElementKeys.find(controlKey);
    return found != m_ElementKeys.end() ? found->second : kNoElementId;
}

namespace
{
uint64_t ElementKeyPair(uint32_t elementId, uint32_t controlKey)
{
    return (uint64_t{elementId} << 32) | controlKey;
}
} // namespace

void C2UI::RegisterElementKey(uint32_t controlKey, uint32_t elementId)
{
    ++m_nElementKeysVersion;
    if (const auto found = m_ElementKeys.find(controlKey); found != m_ElementKeys.end())
        m_KeysByElement.erase(ElementKeyPair(found->second, controlKey));
    m_ElementKeys[controlKey] = elementId;
    m_KeysByElement.insert(ElementKeyPair(elementId, controlKey));
}

void C2UI::RemoveElementKey(uint32_t controlKey)
{
    const auto found = m_ElementKeys.find(controlKey);
    if (found == m_ElementKeys.end())
        return;
    ++m_nElementKeysVersion;
    m_KeysByElement.erase(ElementKeyPair(found->second, controlKey));
    m_ElementKeys.erase(found);
}

void C2UI::RemoveElementKeys(uint32_t elementId)
{
    auto it = m_KeysByElement.lower_bound(ElementKeyPair(elementId, 0));
    while (it != m_KeysByElement.end() && (*it >> 32) == elementId)
    {
        ++m_nElementKeysVersion;
        m_ElementKeys.erase(static_cast<uint32_t>(*it));
        it = m_KeysByElement.erase(it);
    }
}

uint32_t C2UI::GetElementKey(uint32_t elementId) const
{
    const auto lowest = m_KeysByElement.lower_bound(ElementKeyPair(elementId, 0));
    if (lowest == m_KeysByElement.end() || (*lowest >> 32) != elementId)
        return kNoControlKey;
    return static_cast<uint32_t>(*lowest);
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
        NotifyHandlerStates();
        return;
    }
    // A window the manager does not hold changes nothing.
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
    // The functor may be the one running now (a window-opened handler that
    // rebinds itself): it goes once the dispatch returns.
    uidefer::Delete(m_OwnHandlers.FindValue(type));
    m_OwnHandlers.Erase(type);
    if (functor != nullptr)
        m_OwnHandlers.Set(type, functor);
}

void C2UI::OnWindowEvent(EUIMsgType type, uint32_t windowId, bool flag)
{
    uidefer::Scope scope;
    if (C2FunctorWindow* functor = m_OwnHandlers.FindValue(type))
        functor->Invoke(windowId, flag);
}

bool C2UI::IsBlocked(uint32_t windowId) const
{
    if (m_BlockedWindows.IsEmpty())
        return false;
    return m_BlockedWindows.BinarySearch(windowId) >= 0;
}

// ---------------------------------------------------------------------------
// The modal machinery and blocking.

void C2UI::ApplyHandlerStates()
{
    m_bModalActive = false;
    for (int32_t i = 0; i < m_Containers.GetCount(); ++i)
    {
        SHandlerContainer* container = m_Containers[i];
        if (container->handler == nullptr)
            continue;
        container->handler->MirrorState(container->enabled, container->visible, container->modal);
        if (container->modal && container->enabled && container->visible &&
            !IsBlocked(container->handler->GetWindowId()))
            m_bModalActive = true;
    }
    NotifyHandlerStates();
}

void C2UI::DisableInputForModal()
{
    for (SHandlerContainer* container : m_Containers)
    {
        container->modal = false;
        if (container->handler != nullptr)
            container->handler->MirrorState(container->handler->AcceptsInput(), container->handler->IsVisible(),
                                            false);
    }
    m_bModalActive = false;
    NotifyHandlerStates();
}

void C2UI::PushModalState()
{
    A2Array<SHandlerContainer> records;
    for (const SHandlerContainer* container : m_Containers)
        records.Add(*container);
    m_ModalStack.Add(std::move(records));
}

void C2UI::PopModalState()
{
    if (m_ModalStack.IsEmpty())
        return;
    // Records are matched by window, not by position: a window removed since
    // the push would shift every later record onto the wrong container.
    // Containers added since the push keep their state.
    const A2Array<SHandlerContainer> records = m_ModalStack[m_ModalStack.GetCount() - 1];
    m_ModalStack.RemoveAt(m_ModalStack.GetCount() - 1);
    for (SHandlerContainer* container : m_Containers)
    {
        for (const SHandlerContainer& record : records)
        {
            if (record.handler != container->handler)
                continue;
            *container = record;
            break;
        }
    }
    ApplyHandlerStates();
}

void C2UI::BlockInputExceptWindow(uint32_t windowId)
{
    m_BlockedWindows.Clear();
    for (const SHandlerContainer* container : m_Containers)
    {
        const C2UIHandler* handler = container->handler;
        if (handler == nullptr)
            continue;
        const auto* window = dynamic_cast<const C2Window*>(handler);
        if (window != nullptr && window->GetWindowId() == windowId)
            continue;
        if (!m_BlockedWindows.Contains(handler->GetWindowId()))
            m_BlockedWindows.InsertSorted(handler->GetWindowId());
    }
    ApplyHandlerStates();
}

void C2UI::UnblockInput()
{
    m_BlockedWindows.Clear();
    ApplyHandlerStates();
}

void C2UI::HideAllWindowsExcept(uint32_t windowId)
{
    A2Array<C2UIHandler*> handlers;
    for (const auto& entry : m_Handlers)
        handlers.Add(entry.second);
    for (C2UIHandler* handler : handlers)
    {
        // Hiding one window may remove another from the manager.
        if (!HoldsHandler(handler))
            continue;
        auto* window = dynamic_cast<C2Window*>(handler);
        if (window != nullptr && window->IsVisible() && window->GetWindowId() != windowId)
            window->Hide();
    }
}

void C2UI::NotifyAllWindows()
{
    A2Array<C2UIHandler*> handlers;
    for (const auto& entry : m_Handlers)
        handlers.Add(entry.second);
    for (C2UIHandler* handler : handlers)
    {
        // A reset may remove another window from the manager.
        if (handler != nullptr && HoldsHandler(handler))
            handler->OnReset();
    }
}

// ---------------------------------------------------------------------------
// Messages and properties.

bool C2UI::HoldsHandler(const C2UIHandler* handler) const
{
    for (const SHandlerContainer* container : m_Containers)
    {
        if (container->handler == handler)
            return true;
    }
    return false;
}

void C2UI::SendWindowMessage(uint32_t windowId, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue)
{
    if (windowId != kAllWindows)
    {
        if (auto* window = dynamic_cast<C2Window*>(GetHandler(windowId)))
            window->HandleMessage(type, value, text, intValue);
        return;
    }
    // Every window, hidden ones too, in container order; a handler may add or remove windows.
    A2Array<C2UIHandler*> handlers;
    for (const SHandlerContainer* container : m_Containers)
        handlers.Add(container->handler);
    for (C2UIHandler* handler : handlers)
    {
        if (!HoldsHandler(handler))
            continue;
        if (auto* window = dynamic_cast<C2Window*>(handler))
            window->HandleMessage(type, value, text, intValue);
    }
}

void C2UI::SetElementPropertyByKey(uint32_t windowId, uint32_t controlKey, uint32_t propertyId, float value,
                                   const char16_t* text, uint64_t intValue)
{
    auto* window = dynamic_cast<C2Window*>(GetHandler(windowId));
    const uint32_t elementId = GetElementId(controlKey);
    if (window == nullptr || elementId == kNoElementId)
        return;
    window->SetElementProperty(elementId, propertyId, value, text, intValue);
}

void C2UI::NotifyVideoFinished(uint32_t elementId)
{
    for (const auto& [id, handler] : m_Handlers)
    {
        C2UIElement* element = handler != nullptr ? handler->FindElement(elementId) : nullptr;
        if (element == nullptr)
            continue;
        // Only the video element reports the end of its video; it clears its
        // playing flag before it tells its window.
        if (auto* video = dynamic_cast<C2UIWMVPlayer*>(element))
            video->OnVideoFinished();
        return;
    }
}

// ---------------------------------------------------------------------------
// Message boxes.

void C2UI::ShowMessageBox(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value, int32_t kind)
{
    auto* box = dynamic_cast<IMessageBoxWindow*>(GetHandler(WindowId::MessageBox));
    if (box == nullptr)
    {
        // Nobody will answer: the callback is the manager's to free.
        delete functor;
        return;
    }
    box->Setup(text, functor, value, kind);
}

void C2UI::ShowMessage(const char16_t* text)
{
    ShowMessageBox(text, nullptr, 0, 0);
}

void C2UI::ShowMessage(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value)
{
    ShowMessageBox(text, functor, value, 0);
}

void C2UI::AskYesNo(const char16_t* text, C2FunctorMsgBox* functor, uint64_t value)
{
    ShowMessageBox(text, functor, value, 1);
}

// ---------------------------------------------------------------------------
// The popup frame.

void C2UI::LoadPopupImages()
{
    // In the order popups index them: corners, top and bottom, left and right, centre.
    static const char16_t* const kNames[] = {u"topleft.tga",       u"topright.tga",         u"bottomleft.tga",
                                             u"bottomright.tga",   u"horizontaltop.tga",    u"horizontalbottom.tga",
                                             u"verticalleft.tga",  u"verticalright.tga",    u"repeatingitem.tga"};
    m_PopupImages.DeleteAll();
    for (const char16_t* name : kNames)
    {
        auto* image = new C2UIImage();
        image->SetManager(this);
        image->SetImage((C2String(u"UI\\Element\\popup\\") + C2String(name)).GetBuffer(), false);
        image->SetRect(0, 0, 8, 8);
        m_PopupImages.Add(image);
    }
}

void C2UI::SetLastPress(C2UIHandler* window, uint32_t elementId)
{
    m_pLastPressWindow = window;
    m_nLastPressElement = elementId;
}

// ---------------------------------------------------------------------------
// Modal marks, open windows and groups.

void C2UI::SetModal(C2UIHandler* window, bool modal)
{
    m_bModalActive = false;
    for (SHandlerContainer* container : m_Containers)
    {
        if (container->handler == window)
        {
            container->modal = modal;
            if (window != nullptr)
                window->MirrorState(window->AcceptsInput(), window->IsVisible(), modal);
        }
        if (container->modal && container->handler != nullptr && !IsBlocked(container->handler->GetWindowId()))
            m_bModalActive = true;
    }
    NotifyHandlerStates();
}

void C2UI::AddOpenWindow(C2UIHandler* window)
{
    m_OpenWindows.Add(window);
}

void C2UI::RemoveOpenWindow(C2UIHandler* window)
{
    m_OpenWindows.Remove(window);
    if (window == nullptr)
        return;
    // Windows opened with this one close with it; a window already closing is
    // no longer visible, so partners that name each other end here.
    const A2Array<C2UIHandler*> open = m_OpenWindows;
    for (C2UIHandler* handler : open)
    {
        auto* owned = dynamic_cast<C2Window*>(handler);
        if (owned != nullptr && owned->GetPartnerWindowId() == window->GetWindowId())
            owned->Hide();
    }
}

void C2UI::CloseWindowGroup(int32_t group)
{
    const A2Array<C2UIHandler*> open = m_OpenWindows;
    for (C2UIHandler* handler : open)
    {
        auto* window = dynamic_cast<C2Window*>(handler);
        if (window != nullptr && window->GetWindowGroup() == group)
            window->Hide();
    }
}

bool C2UI::IsWindowGroupOpen(int32_t group) const
{
    for (C2UIHandler* handler : m_OpenWindows)
    {
        auto* window = dynamic_cast<C2Window*>(handler);
        if (window != nullptr && window->GetWindowGroup() == group)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Layout space (1600 x 1080) and the screen.

namespace
{
constexpr float kLayoutWidth = 1600.0f;
constexpr float kLayoutHeight = 1080.0f;
constexpr float kLayoutAspect = 1.4814814f;

struct SLayoutScreen
{
    float W, H;     // screen size
    bool wide;      // wider than the layout space
    float Wl, Hl;   // the layout space's extent on this screen
};

SLayoutScreen ReadScreen()
{
    SLayoutScreen s{};
    if (CMainCore::HasInstance())
    {
        const CMainCore* core = CMainCore::GetInstance();
        s.W = static_cast<float>(core->GetScreenWidth());
        s.H = static_cast<float>(core->GetScreenHeight());
    }
    s.wide = s.H > 0.0f && s.W / s.H >= kLayoutAspect;
    s.Hl = s.wide ? s.H : s.W * 0.675f;
    s.Wl = s.wide ? s.H * kLayoutAspect : s.W;
    return s;
}
} // namespace

namespace
{
void LayoutToScreenOn(const SLayoutScreen& s, float& x, float& y, uint32_t anchorFlags)
{
    if (!(anchorFlags & 0x10))
    {
        const float yl = y / kLayoutHeight * s.Hl;
        if (anchorFlags & 0x20)
            y = s.H - (s.Hl - yl);
        else if (anchorFlags & 0x08)
            y = s.H * 0.5f - (s.Hl * 0.5f - yl);
        else
            y = y / kLayoutHeight * s.H;
    }
    else
    {
        y = y / kLayoutHeight * s.Hl;
    }
    if (!(anchorFlags & 0x01))
    {
        const float xl = x / kLayoutWidth * s.Wl;
        const float margin = 0.2f * s.Wl;
        if (anchorFlags & 0x02)
            x = s.W - (s.Wl - xl) - margin;
        else if (anchorFlags & 0x04)
            x = s.W * 0.5f - (s.Wl * 0.5f - xl) - margin * 0.5f;
        else
            x = x / kLayoutWidth * s.W;
    }
    else
    {
        x = x / kLayoutWidth * s.Wl;
    }
}
} // namespace

void C2UI::LayoutToScreen(float& x, float& y, uint32_t anchorFlags)
{
    LayoutToScreenOn(ReadScreen(), x, y, anchorFlags);
}

void C2UI::ScreenToLayout(float& x, float& y, uint32_t anchorFlags)
{
    const SLayoutScreen s = ReadScreen();
    // A screen of no size maps everything to the origin.
    y = s.Hl > 0.0f ? y / s.Hl * kLayoutHeight : 0.0f;
    x = s.Wl > 0.0f ? x / s.Wl * kLayoutWidth : 0.0f;
    if (anchorFlags & 0x02)
        x += 320.0f;
    else if (anchorFlags & 0x04)
        x += 160.0f;
}

void C2UI::RectLayoutToScreen(C2Rect& rect, uint32_t anchorFlags)
{
    float left = static_cast<float>(rect.left), top = static_cast<float>(rect.top);
    float right = static_cast<float>(rect.right), bottom = static_cast<float>(rect.bottom);
    // One read of the screen for both corners: clip rectangles are converted
    // for every element drawn.
    const SLayoutScreen s = ReadScreen();
    LayoutToScreenOn(s, left, top, anchorFlags);
    LayoutToScreenOn(s, right, bottom, anchorFlags == 0 ? 0x22u : anchorFlags);
    rect = C2Rect(uiround::Half(left), uiround::Half(top), uiround::Half(right), uiround::Half(bottom));
}

void C2UI::RectScreenToLayout(C2Rect& rect, uint32_t anchorFlags)
{
    float left = static_cast<float>(rect.left), top = static_cast<float>(rect.top);
    float right = static_cast<float>(rect.right), bottom = static_cast<float>(rect.bottom);
    ScreenToLayout(left, top, anchorFlags);
    ScreenToLayout(right, bottom, anchorFlags);
    rect = C2Rect(uiround::Half(left), uiround::Half(top), uiround::Half(right), uiround::Half(bottom));
}

// ---------------------------------------------------------------------------
// Focus, capture and drag bookkeeping.

void C2UI::SetFocus(C2UIElement* element)
{
    if (element == m_pFocusElement)
        return;
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    C2MouseParams* current = mouse != nullptr ? &mouse->m_current : nullptr;
    const C2MouseParams* previous = mouse != nullptr ? &mouse->m_previous : nullptr;
    uidefer::Scope scope;
    C2UIElement* old = m_pFocusElement;
    m_pFocusElement = nullptr;
    if (old != nullptr)
    {
        old->OnFocusLost();
        C2Window* oldWindow = old->GetWindow();
        if (element != nullptr && oldWindow != nullptr && element->GetWindow() == oldWindow &&
            oldWindow->GetFocusElement() == old)
            oldWindow->SetFocusElement(nullptr);
        old->UpdateFrame(0.0f, current, previous);
    }
    if (element == nullptr)
        return;
    m_pFocusElement = element;
    element->OnFocusGained();
    if (C2Window* window = element->GetWindow())
        window->SetFocusElement(element);
    element->UpdateFrame(0.0f, current, previous);
}

bool C2UI::CaptureElement(C2UIElement* element)
{
    if (m_pCapturedElement != nullptr && m_pCapturedElement != element)
        return false;
    m_pCapturedElement = element;
    return true;
}

void C2UI::ForgetElement(const C2UIElement* element)
{
    if (element == nullptr)
        return;
    if (m_pFocusElement == element)
        m_pFocusElement = nullptr;
    if (m_pPressedElement == element)
        m_pPressedElement = nullptr;
    if (m_pDragCandidate == element)
        m_pDragCandidate = nullptr;
    if (m_pCapturedElement == element)
        m_pCapturedElement = nullptr;
    m_Popups.Remove(const_cast<C2UIElement*>(element));
    if (C2UIElement* tooltip = element->GetTooltip())
        m_Popups.Remove(tooltip);
    // The running drag carries the element along, or shows its companion.
    for (A2Array<C2UIElement*>* list : {&m_DragInfo.dragAlong, &m_DragInfo.attached})
    {
        for (int32_t i = list->GetCount() - 1; i >= 0; --i)
        {
            if ((*list)[i] == element)
                list->RemoveAt(i);
        }
    }
    if (m_DragInfo.dragImage != nullptr &&
        (m_DragInfo.dragImage == element || m_DragInfo.dragImage == element->GetCompanionElement()))
        m_DragInfo.dragImage = nullptr;
}

void C2UI::ForgetRemovedElement(C2UIElement* element)
{
    if (element == nullptr)
        return;
    CUIElementRefBase::ClearAll(element);
    ForgetElement(element);
}

void C2UI::StartDrag(const SDragDropInfo& info)
{
    // A drag started over a running one ends the old one first, with its copies.
    if (m_bDragActive)
        EndDrag();
    m_nAcceptedDropTarget = 0;
    m_DragInfo = info;
    m_bDragActive = true;
}

C2UIElement* C2UI::FindDragSource() const
{
    if (m_DragInfo.sourceWindow == nullptr)
        return nullptr;
    const uint32_t id = GetElementId(m_DragInfo.sourceKey);
    return id == kNoElementId ? nullptr : m_DragInfo.sourceWindow->FindElement(id);
}

void C2UI::CancelDragFrom(C2Window* window)
{
    // A drop being delivered decides the drag itself: a target's handler that
    // closes the source window must not have the source refuse what it took.
    if (!m_bDragActive || window == nullptr || m_DragInfo.sourceWindow != window || IsDeliveringDrop())
        return;
    CancelDragWith(FindDragSource());
}

void C2UI::CancelDragWith(C2UIElement* source)
{
    if (!m_bDragActive)
        return;
    uidefer::Scope scope;
    SDragDropInfo info = std::move(m_DragInfo);
    m_DragInfo = SDragDropInfo();
    m_nAcceptedDropTarget = 0;
    m_bDragActive = false;
    if (source != nullptr)
        source->SetProperty(UIProp::DragCancel, 0.0f, nullptr, reinterpret_cast<uint64_t>(&info));
    DeleteRecordCopies(info);
}

void C2UI::ClearDrag()
{
    EndDrag();
}

void C2UI::DeleteRecordCopies(SDragDropInfo& info)
{
    // The lists leave the record before any copy goes: a copy's destructor
    // tells the manager, which scrubs the running record.
    const A2Array<C2UIElement*> lists[2] = {std::move(info.dragAlong), std::move(info.attached)};
    info.dragAlong.Clear();
    info.attached.Clear();
    for (const A2Array<C2UIElement*>& list : lists)
    {
        for (C2UIElement* element : list)
        {
            if (element != nullptr && element->IsDragCopy())
                uidefer::Delete(element);
        }
    }
}

void C2UI::EndDrag()
{
    // The copies made for the drag belong to the manager's record, however the drag ends.
    SDragDropInfo info = std::move(m_DragInfo);
    m_DragInfo = SDragDropInfo();
    m_nAcceptedDropTarget = 0;
    m_bDragActive = false;
    DeleteRecordCopies(info);
}

C2UI::DropDelivery::DropDelivery(C2UI* manager) : m_pManager(manager)
{
    if (m_pManager != nullptr)
        ++m_pManager->m_nDropDeliveries;
}

C2UI::DropDelivery::~DropDelivery()
{
    if (m_pManager != nullptr)
        --m_pManager->m_nDropDeliveries;
}

void C2UI::SetDragTarget(C2Window* window, int32_t elementId)
{
    m_pDropWindow = window;
    m_nDropElement = elementId;
}

// ---------------------------------------------------------------------------
// Posting from any thread (command 104). Only numbers and a copied text cross
// the thread: the command names a window and a control index, and the game
// thread finds the element when it executes it.

void PostWindowMessage(uint32_t windowId, EUIMsgType type, float value, const char16_t* text, uint64_t intValue)
{
    PostToGameCore(new CCTID_MC_HandleUIMessage(static_cast<int32_t>(windowId), -1, static_cast<int32_t>(type), value,
                                                C2String(text != nullptr ? text : u""),
                                                static_cast<int32_t>(static_cast<uint32_t>(intValue))));
}

void PostElementProperty(uint32_t windowId, uint32_t controlKey, uint32_t propertyId, float value, const char16_t* text,
                         uint64_t intValue)
{
    // A full control key names the same index as its low half; no control key
    // is the window itself (index -1), whose low half would name element 65535.
    const int32_t index = controlKey == kNoControlKey ? -1 : static_cast<int32_t>(controlKey & 0xFFFF);
    PostToGameCore(new CCTID_MC_HandleUIMessage(static_cast<int32_t>(windowId), index,
                                                static_cast<int32_t>(propertyId), value,
                                                C2String(text != nullptr ? text : u""),
                                                static_cast<int32_t>(static_cast<uint32_t>(intValue))));
}
