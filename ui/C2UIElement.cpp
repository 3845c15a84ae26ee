#include "ui/C2UIElement.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"

EUIMsgType GamepadButtonToUIMsgType(int32_t button)
{
    switch (button)
    {
    case 4:
        return static_cast<EUIMsgType>(191);
    case 5:
        return static_cast<EUIMsgType>(192);
    case 6:
    case 19:
        return static_cast<EUIMsgType>(194);
    case 7:
    case 20:
        return static_cast<EUIMsgType>(195);
    case 8:
    case 22:
        return static_cast<EUIMsgType>(193);
    case 9:
    case 21:
        return static_cast<EUIMsgType>(196);
    case 10:
        return static_cast<EUIMsgType>(189);
    case 11:
        return static_cast<EUIMsgType>(190);
    case 13:
        return static_cast<EUIMsgType>(197);
    case 14:
        return static_cast<EUIMsgType>(199);
    case 15:
        return static_cast<EUIMsgType>(186);
    case 16:
        return static_cast<EUIMsgType>(188);
    case 17:
        return static_cast<EUIMsgType>(187);
    case 18:
        return static_cast<EUIMsgType>(185);
    case 23:
        return static_cast<EUIMsgType>(198);
    default:
        return UIMSG_NONE;
    }
}

namespace
{
// A double click is offered as its single click first.
EUIMsgType PairedClick(EUIMsgType type)
{
    switch (type)
    {
    case UIMSG_MIDDLE_DOUBLE_CLICK:
        return UIMSG_MIDDLE_CLICK;
    case UIMSG_LEFT_DOUBLE_CLICK:
        return UIMSG_LEFT_CLICK;
    case UIMSG_RIGHT_DOUBLE_CLICK:
        return UIMSG_RIGHT_CLICK;
    default:
        return UIMSG_NONE;
    }
}

bool IsClickOfDragging(EUIMsgType type)
{
    return type == UIMSG_LEFT_CLICK || type == UIMSG_LEFT_DOUBLE_CLICK;
}

template <class Functor> void RemoveBinding(A2Map<EUIMsgType, Functor*>& map, EUIMsgType type)
{
    delete map.FindValue(type);
    map.Erase(type);
}
} // namespace

C2UIElement::C2UIElement() = default;

C2UIElement::~C2UIElement()
{
    if (m_pTooltip != this)
        delete m_pTooltip;
    if (m_pCompanion != this)
        delete m_pCompanion;
    if (m_pHighlightImage != this)
        delete m_pHighlightImage;
    // Sense maps are handed out only once the registry loads them; none are held before.
    m_PreHandlers.DeleteAll();
    m_PostHandlers.DeleteAll();
    delete m_pDragDrop;
}

void C2UIElement::AttachToWindow(C2Window* window, uint32_t elementId)
{
    m_pWindow = window;
    m_nElementId = elementId;
    if (m_pTooltip != nullptr && m_pTooltip != this)
        m_pTooltip->AttachToWindow(window, 0);
    OnAttach();
}

C2Window* C2UIElement::GetWindow() const
{
    for (const C2UIElement* element = this; element != nullptr; element = element->m_pParent)
    {
        if (element->m_pWindow != nullptr)
            return element->m_pWindow;
    }
    return nullptr;
}

C2UI* C2UIElement::FindManager() const
{
    C2Window* window = GetWindow();
    return window != nullptr ? window->GetManager() : nullptr;
}

uint32_t C2UIElement::GetKey() const
{
    C2UI* manager = FindManager();
    return manager != nullptr ? manager->GetElementKey(m_nElementId) : 0;
}

void C2UIElement::AddChild(C2UIElement* child)
{
    if (child == nullptr)
        return;
    if (!m_Children.Contains(child))
        m_Children.Add(child);
    child->m_pParent = this;
}

void C2UIElement::RemoveChild(C2UIElement* child)
{
    const int32_t index = m_Children.Find(child);
    if (index < 0)
        return;
    m_Children.RemoveAt(index);
    child->m_pParent = nullptr;
}

bool C2UIElement::AddAttachedElement(C2UIElement* element)
{
    if (element == nullptr)
        return false;
    m_Attached.Add(element);
    return true;
}

bool C2UIElement::AddDragAlongElement(C2UIElement* element)
{
    if (element == nullptr)
        return false;
    m_DragAlong.Add(element);
    return true;
}

C2UIElement* C2UIElement::GetFirstChildUp() const
{
    for (const C2UIElement* element = this; element != nullptr; element = element->m_pParent)
    {
        if (element->m_pTooltip != nullptr)
            return element->m_pTooltip;
    }
    return nullptr;
}

C2UIElement* C2UIElement::GetChild(int32_t index) const
{
    if (index < 0 || index >= m_Children.GetCount())
        return nullptr;
    return m_Children[index];
}

void C2UIElement::SetMessageHandler(EUIMsgType type, C2FunctorPostHF* functor)
{
    RemoveBinding(m_PostHandlers, type);
    if (functor == nullptr)
        return;
    // Left click and double click belong to dragging once a drag-drop functor is set.
    if (IsClickOfDragging(type) && m_pDragDrop != nullptr)
    {
        delete functor;
        return;
    }
    m_PostHandlers.Set(type, functor);
}

void C2UIElement::SetPreHandler(EUIMsgType type, C2FunctorPreHF* functor)
{
    RemoveBinding(m_PreHandlers, type);
    if (functor == nullptr)
        return;
    if (IsClickOfDragging(type) && m_pDragDrop != nullptr)
    {
        delete functor;
        return;
    }
    m_PreHandlers.Set(type, functor);
}

void C2UIElement::SetDragDrop(C2FunctorDragDrop* functor, bool dragEnabled, bool dropEnabled)
{
    // The gamepad layout has no drag and drop.
    if (g_bGamepadEnabled)
    {
        delete functor;
        return;
    }
    if (functor != m_pDragDrop)
        delete m_pDragDrop;
    m_pDragDrop = functor;
    m_bDragEnabled = dragEnabled;
    m_bDropEnabled = dropEnabled;
    if (!dragEnabled)
        return;
    const bool bindsClicks =
        m_PostHandlers.Contains(UIMSG_LEFT_CLICK) || m_PostHandlers.Contains(UIMSG_LEFT_DOUBLE_CLICK) ||
        m_PreHandlers.Contains(UIMSG_LEFT_CLICK) || m_PreHandlers.Contains(UIMSG_LEFT_DOUBLE_CLICK);
    if (!bindsClicks)
        return;
    for (EUIMsgType type : {UIMSG_LEFT_CLICK, UIMSG_LEFT_DOUBLE_CLICK})
    {
        RemoveBinding(m_PostHandlers, type);
        RemoveBinding(m_PreHandlers, type);
    }
}

bool C2UIElement::FirePostHandler(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue)
{
    C2FunctorPostHF* functor = m_PostHandlers.FindValue(type);
    if (functor == nullptr)
        return false;
    C2UI* manager = FindManager();
    const uint32_t key = manager != nullptr ? manager->GetElementKey(elementId) : 0;
    functor->Invoke(key, type, value, text, intValue);
    return true;
}

bool C2UIElement::FirePreHandler(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue, bool& result)
{
    C2UI* manager = FindManager();
    if (manager == nullptr || m_pWindow == nullptr)
        return false;
    if (C2FunctorPreHF* functor = m_PreHandlers.FindValue(type))
        result = functor->Invoke(manager->GetElementKey(elementId), type, value, text, intValue);
    return true;
}

void C2UIElement::DispatchMessage(C2MouseParams* mouse, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue)
{
    // An element with a linked element speaks through that one.
    if (m_pLinkedElement != nullptr || type == UIMSG_NONE)
        return;
    const uint32_t key = GetKey();
    const EUIMsgType paired = PairedClick(type);
    if (paired != UIMSG_NONE)
    {
        C2FunctorPreHF* pre = m_PreHandlers.FindValue(paired);
        if (pre == nullptr || pre->Invoke(key, paired, value, text, intValue))
        {
            if (C2FunctorPostHF* post = m_PostHandlers.FindValue(paired))
                post->Invoke(key, paired, value, text, intValue);
        }
    }
    if (C2FunctorPreHF* pre = m_PreHandlers.FindValue(type))
    {
        if (!pre->Invoke(key, type, value, text, intValue))
            return;
    }
    C2FunctorPostHF* post = m_PostHandlers.FindValue(type);
    if (post == nullptr)
        return;
    post->Invoke(key, type, value, text, intValue);
    // The game must not take the click as well.
    if (mouse != nullptr && CMainCore::HasInstance())
    {
        if (C2Mouse* gameMouse = CMainCore::GetInstance()->GetMouse())
            gameMouse->MarkHandled(mouse);
    }
}

bool C2UIDummy::DrawContent()
{
    UpdateTooltip(false);
    return true;
}

// The rest of the element (properties, layout, cascades, frame update, drawing,
// hit testing, drag and drop, fonts) comes with the element's own step.
C2Rect* C2UIElement::GetRenderClipRect()
{
    GameUnbuilt("C2UIElement::GetRenderClipRect");
}
void C2UIElement::SetMouseEnabled(bool)
{
    GameUnbuilt("C2UIElement::SetMouseEnabled");
}
void C2UIElement::SetScreenRect(const C2Rect&)
{
    GameUnbuilt("C2UIElement::SetScreenRect");
}
void C2UIElement::OnFocusGained()
{
    GameUnbuilt("C2UIElement::OnFocusGained");
}
void C2UIElement::OnFocusLost()
{
    GameUnbuilt("C2UIElement::OnFocusLost");
}
bool C2UIElement::HandleGamepadButton(int32_t, int32_t)
{
    GameUnbuilt("C2UIElement::HandleGamepadButton");
}
void C2UIElement::ClearTooltip()
{
    GameUnbuilt("C2UIElement::ClearTooltip");
}
void C2UIElement::AddTooltipLine(const char16_t*)
{
    GameUnbuilt("C2UIElement::AddTooltipLine");
}
void C2UIElement::SetTooltipText(const char16_t*)
{
    GameUnbuilt("C2UIElement::SetTooltipText");
}
void C2UIElement::Draw()
{
    GameUnbuilt("C2UIElement::Draw");
}
void C2UIElement::SetRect(const C2Point&, const C2Size&, bool)
{
    GameUnbuilt("C2UIElement::SetRect");
}
void C2UIElement::SetRect(const C2Point&, const C2Point&, bool)
{
    GameUnbuilt("C2UIElement::SetRect");
}
void C2UIElement::SetRect(const C2Rect&, bool)
{
    GameUnbuilt("C2UIElement::SetRect");
}
void C2UIElement::SetRect(int32_t, int32_t, int32_t, int32_t, bool)
{
    GameUnbuilt("C2UIElement::SetRect");
}
void C2UIElement::UpdateLayout()
{
    GameUnbuilt("C2UIElement::UpdateLayout");
}
void C2UIElement::SetRectShared(const C2Rect&)
{
    GameUnbuilt("C2UIElement::SetRectShared");
}
void C2UIElement::Move(float, float)
{
    GameUnbuilt("C2UIElement::Move");
}
void C2UIElement::MoveTo(const C2Point&, uint32_t)
{
    GameUnbuilt("C2UIElement::MoveTo");
}
void C2UIElement::SetFont(uint32_t, uint32_t, uint32_t, uint32_t)
{
    GameUnbuilt("C2UIElement::SetFont");
}
void C2UIElement::SetTooltip(uint32_t, uint32_t, C2UIElement*)
{
    GameUnbuilt("C2UIElement::SetTooltip");
}
C2Point C2UIElement::GetAnchorPoint(uint32_t)
{
    GameUnbuilt("C2UIElement::GetAnchorPoint");
}
void C2UIElement::SetTooltipFont(uint32_t, uint32_t, uint32_t, uint32_t)
{
    GameUnbuilt("C2UIElement::SetTooltipFont");
}
bool C2UIElement::HitTest(const C2MouseParams*)
{
    GameUnbuilt("C2UIElement::HitTest");
}
void C2UIElement::ShowDropHighlight()
{
    GameUnbuilt("C2UIElement::ShowDropHighlight");
}
void C2UIElement::HideDropHighlight()
{
    GameUnbuilt("C2UIElement::HideDropHighlight");
}
bool C2UIElement::SetProperty(uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2UIElement::SetProperty");
}
bool C2UIElement::GetProperty(uint32_t, float*, char16_t*, int32_t, uint64_t*)
{
    GameUnbuilt("C2UIElement::GetProperty");
}
void C2UIElement::DragCheck(C2MouseParams*)
{
    GameUnbuilt("C2UIElement::DragCheck");
}
void C2UIElement::CollectDragVisuals(A2Array<C2UIElement*>&, bool)
{
    GameUnbuilt("C2UIElement::CollectDragVisuals");
}
void C2UIElement::CollectAttachedVisuals(A2Array<C2UIElement*>&, bool)
{
    GameUnbuilt("C2UIElement::CollectAttachedVisuals");
}
void C2UIElement::RequestSenseMap(const char16_t*)
{
    GameUnbuilt("C2UIElement::RequestSenseMap");
}
void C2UIElement::SetDropHighlightImage(const char16_t*)
{
    GameUnbuilt("C2UIElement::SetDropHighlightImage");
}
void C2UIElement::SetPosition(float, float, uint32_t)
{
    GameUnbuilt("C2UIElement::SetPosition");
}
void C2UIElement::SetMirrored(bool)
{
    GameUnbuilt("C2UIElement::SetMirrored");
}
void C2UIElement::MoveClipRect(float, float)
{
    GameUnbuilt("C2UIElement::MoveClipRect");
}
void C2UIElement::SetClipRect(const C2Rect&, bool)
{
    GameUnbuilt("C2UIElement::SetClipRect");
}
void C2UIElement::SetAnchorRecursive(uint32_t)
{
    GameUnbuilt("C2UIElement::SetAnchorRecursive");
}
C2Rect C2UIElement::GetEffectiveClipRect() const
{
    GameUnbuilt("C2UIElement::GetEffectiveClipRect");
}
bool C2UIElement::IsClipped() const
{
    GameUnbuilt("C2UIElement::IsClipped");
}
void C2UIElement::SetVisible(bool)
{
    GameUnbuilt("C2UIElement::SetVisible");
}
void C2UIElement::SetEnabled(bool)
{
    GameUnbuilt("C2UIElement::SetEnabled");
}
bool C2UIElement::IsEffectivelyVisible() const
{
    GameUnbuilt("C2UIElement::IsEffectivelyVisible");
}
bool C2UIElement::IsEffectivelyEnabled() const
{
    GameUnbuilt("C2UIElement::IsEffectivelyEnabled");
}
void C2UIElement::SetTabPage(C2UIElement*)
{
    GameUnbuilt("C2UIElement::SetTabPage");
}
void C2UIElement::TakeInputFocus()
{
    GameUnbuilt("C2UIElement::TakeInputFocus");
}
void C2UIElement::ReleaseInputFocus()
{
    GameUnbuilt("C2UIElement::ReleaseInputFocus");
}
void C2UIElement::RefreshTree()
{
    GameUnbuilt("C2UIElement::RefreshTree");
}
C2FontHelper* C2UIElement::GetFont()
{
    GameUnbuilt("C2UIElement::GetFont");
}
uint32_t C2UIElement::GetDrawColour(uint32_t) const
{
    GameUnbuilt("C2UIElement::GetDrawColour");
}
void C2UIElement::UpdateFrame(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2UIElement::UpdateFrame");
}
void C2UIElement::UpdateTooltip(bool)
{
    GameUnbuilt("C2UIElement::UpdateTooltip");
}
void C2UIElement::QueueText(float, float, uint32_t, const char16_t*, float)
{
    GameUnbuilt("C2UIElement::QueueText");
}
