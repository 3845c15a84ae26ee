/*
 * Runs the life of a window: registration with the manager, opening and closing, the table of its
 * elements, its position and its part in dragging. Messages enter through HandleMessage, which
 * acts on a move directly and sends show, close and text messages to the bound handlers; the ones
 * bound in the constructor lead back to Show, Hide and the virtual hooks. Elements are stored by
 * element id, while the manager maps control keys to those ids. The last functions lay out and
 * draw a nine-part frame.
 */
#include "ui/C2Window.h"

#include "foundation/CEventHandler.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"

// The manager receives the pointer while the object is still under construction, so it must not
// call the pure virtual methods yet. The bound methods are thin forwards: by the time a message
// arrives, their virtual calls reach the derived window.
C2Window::C2Window(C2UI* manager, uint32_t windowId) : C2UIHandler(manager)
{
    m_nWindowId = windowId;
    if (manager != nullptr)
        manager->AddHandler(this);
    BindPostHandler(UIMSG_WINDOW_SHOW, new C2FuncPostHFSpec<C2Window>(this, &C2Window::OnShowRequest));
    BindPostHandler(UIMSG_WINDOW_MESSAGE_176, new C2FuncPostHFSpec<C2Window>(this, &C2Window::OnMessage176Request));
    BindPostHandler(UIMSG_APPLY_TEXTS, new C2FuncPostHFSpec<C2Window>(this, &C2Window::OnApplyTextsRequest));
}

C2Window::~C2Window()
{
    // The elements go while the window is still whole: a widget may detach
    // the parts it owns (a list its scroll bar) through it as it goes.
    m_Elements.DeleteAll();
}

void C2Window::AddElement(C2UIElement* element, uint32_t controlIndex)
{
    if (element == nullptr)
        return;
    // The element id is assigned here and differs from the control key, which is built from window
    // and index: window 3 with index 5 gives 0x30005. Without a manager the element is stored but
    // no key leads to it.
    const uint32_t id = AddElementInternal(element);
    if (m_pManager != nullptr)
        m_pManager->RegisterElementKey(MakeControlKey(m_nWindowId, controlIndex), id);
    element->SetManager(m_pManager);
}

void C2Window::OnApplyTextsRequest(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ApplyTexts();
}

void C2Window::OnMessage176Request(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                   uint64_t intValue)
{
    OnMessage176(controlKey, type, value, text, intValue);
}

namespace
{
// Game event raised each time a window gets past its show checks.
constexpr auto kEventWindowShown = static_cast<E2Event>(51);
} // namespace

void C2Window::RemoveElement(uint32_t controlIndex)
{
    C2UIHandler::RemoveElement(MakeControlKey(m_nWindowId, controlIndex));
}

// A refusal by the modal check or by CanShow leaves the window as it was, apart from the partner
// id, which is cleared before the checks. Only a window that is both visible and taking input
// counts as already open.
void C2Window::Show(bool modal)
{
    if (m_bAcceptsInput && m_bVisible)
        return;
    m_nPartnerWindowId = 0;
    // With the bypass on, the modal check, CanShow and OnShow are all skipped, while the event,
    // the state changes and the group handling still happen.
    const bool bypass = m_pManager != nullptr && m_pManager->GetShowBypass();
    if (!bypass)
    {
        // While a modal window is active, only another modal request gets through.
        if (m_pManager != nullptr && m_pManager->IsModalActive() && !modal)
            return;
        if (!CanShow(modal))
            return;
    }
    CEventHandler::RaiseEvent(kEventWindowShown, m_nWindowId);
    if (modal && m_pManager != nullptr)
        m_pManager->SetModal(this, true);
    SetInputEnabled(true, true);
    SetVisibleState(true, true);
    if (!bypass)
        OnShow();
    if (m_pManager == nullptr)
        return;
    if (m_nWindowGroup != kNoGroup)
    {
        // The group is closed before this window joins the open list. In the other order the
        // window would already be listed when its own group is closed.
        m_pManager->CloseWindowGroup(m_nWindowGroup);
        m_pManager->AddOpenWindow(this);
    }
    m_pManager->OnWindowEvent(UIMSG_WINDOW_SHOW, m_nWindowId, modal);
}

// Mirrors Show: CanHide may refuse, and the bypass skips that question as well as the drag
// cancelling and OnHide.
void C2Window::Hide()
{
    if (!m_bVisible)
        return;
    const bool bypass = m_pManager != nullptr && m_pManager->GetShowBypass();
    if (!bypass && !CanHide())
        return;
    // Read before SetModal takes the modal state away, because the closing event at the end
    // reports whether the window had been modal.
    const bool wasModal = m_bModal;
    if (m_pManager != nullptr)
        m_pManager->SetModal(this, false);
    SetInputEnabled(false, true);
    SetVisibleState(false, true);
    if (!bypass)
    {
        if (m_pManager != nullptr)
            m_pManager->CancelDragFrom(this);
        OnHide();
    }
    if (m_pManager == nullptr)
        return;
    // Called for ungrouped windows too, although Show lists only grouped ones, so the manager has
    // to accept a window that is not in its list.
    m_pManager->RemoveOpenWindow(this);
    m_pManager->OnWindowEvent(UIMSG_WINDOW_CLOSED, m_nWindowId, wasModal);
}

void C2Window::OnShowRequest(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t intValue)
{
    switch (intValue)
    {
    case 0:
        Hide();
        break;
    case 1:
        Show(value != 0.0f);
        break;
    case 2:
        // The toggle looks at visibility alone. Values other than 0, 1 and 2 do nothing.
        if (m_bVisible)
            Hide();
        else
            Show(value != 0.0f);
        break;
    default:
        break;
    }
}

void C2Window::SetElementProperty(uint32_t elementId, uint32_t propertyId, float value, const char16_t* text,
                                  uint64_t intValue)
{
    if (C2UIElement* element = FindElement(elementId))
        element->SetProperty(propertyId, value, text, intValue);
}

void C2Window::GetElementProperty(uint32_t elementId, uint32_t propertyId, float* floatOut, char16_t* text,
                                  int32_t size, uint64_t* valueOut)
{
    // Takes an element id, not a control key. For an unknown id the outputs are not written, so
    // the caller should set them beforehand.
    if (C2UIElement* element = FindElement(elementId))
        element->GetProperty(propertyId, floatOut, text, size, valueOut);
}

void C2Window::SetPropertyOnAll(uint32_t propertyId, float value, const char16_t* text, uint64_t intValue)
{
    SetPropertyOnList(GetElementIds(), propertyId, value, text, intValue);
}

// Takes the element out of the window without deleting it, so whoever detaches it is responsible
// for it afterwards. Both focus references are dropped first, so that neither outlives the
// element.
void C2Window::DetachElement(C2UIElement* element)
{
    if (element == nullptr)
        return;
    if (m_pManager != nullptr && m_pManager->GetFocus() == element)
        m_pManager->ForgetElement(element);
    if (m_pFocusElement == element)
        m_pFocusElement = nullptr;
    m_Elements.Erase(element->GetElementId());
}

void C2Window::RenewElementIdByKey(uint32_t controlKey)
{
    if (m_pManager == nullptr)
        return;
    const uint32_t oldId = m_pManager->GetElementId(controlKey);
    C2UIElement* element = oldId == kNoElementId ? nullptr : FindElement(oldId);
    if (element == nullptr)
        return;
    // The same element moves to a fresh id: the table entry is replaced, the key is pointed at the
    // new id and the element is told last. Old ids held elsewhere no longer find it, while lookups
    // by control key still do.
    const uint32_t newId = NextElementId();
    m_Elements.Erase(oldId);
    m_Elements.Set(newId, element);
    m_pManager->RegisterElementKey(controlKey, newId);
    element->AttachToWindow(this, newId);
}

void C2Window::SetPosition(float x, float y)
{
    float qx = x;
    float qy = y;
    // The conversion works on copies because x and y are stored unconverted below; SetAnchor needs
    // those originals to place the window again under other flags.
    C2UI::LayoutToScreen(qx, qy, m_nAnchorFlags);
    m_ScreenPos[0] = static_cast<float>(uiround::Trunc(qx));
    m_ScreenPos[1] = static_cast<float>(uiround::Trunc(qy));
    RelayoutElements();
    m_LayoutPos[0] = x;
    m_LayoutPos[1] = y;
    // The size is taken before the rectangle is overwritten, so a move keeps it: a window of 200
    // by 100 whose corner lands on 40, 20 ends at 240, 120.
    const int32_t width = m_WindowRect.right - m_WindowRect.left;
    const int32_t height = m_WindowRect.bottom - m_WindowRect.top;
    C2Rect rect(uiround::Trunc(m_ScreenPos[0]), uiround::Trunc(m_ScreenPos[1]), 0, 0);
    C2UI::RectLayoutToScreen(rect, 17);
    m_WindowRect = C2Rect(rect.left, rect.top, rect.left + width, rect.top + height);
}

void C2Window::SetAnchor(uint32_t flags)
{
    // The flags are stored first because SetPosition reads them for its conversion.
    m_nAnchorFlags = flags;
    SetPosition(m_LayoutPos[0], m_LayoutPos[1]);
}

void C2Window::RelayoutElements()
{
    // Works from its own array of ids and looks each one up again, so an element that is gone by
    // its turn is skipped.
    const A2Array<uint32_t> ids = GetElementIds();
    for (int32_t i = ids.GetCount() - 1; i >= 0; --i)
    {
        C2UIElement* element = FindElement(ids[i]);
        if (element == nullptr)
            continue;
        float position[2] = {static_cast<float>(element->GetLayoutRect().left),
                             static_cast<float>(element->GetLayoutRect().top)};
        // Writes the element's own layout position back to it, so that it is placed anew. The
        // value is the address of a local array, valid only during this call; the receiver must
        // copy the two floats, not keep the pointer.
        element->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(position));
    }
}

void C2Window::HandleMessage(EUIMsgType type, float value, const char16_t* text, uint64_t intValue)
{
    switch (type)
    {
    case UIMSG_WINDOW_MOVE:
        // The integer carries the address of two floats, x then y; a null address is ignored.
        if (const auto* point = reinterpret_cast<const float*>(intValue))
            SetPosition(point[0], point[1]);
        break;
    case UIMSG_WINDOW_MESSAGE:
        OnWindowMessage5(type, value, text, intValue);
        break;
    case UIMSG_WINDOW_SHOW:
    case UIMSG_WINDOW_CLOSED:
    case UIMSG_WINDOW_MESSAGE_176:
    case UIMSG_APPLY_TEXTS:
        DispatchToHandlers(m_nLastClickedElement, type, value, text, intValue);
        break;
    default:
        break;
    }
}

void C2Window::ReportPress(uint32_t elementId)
{
    // Windows that do not report presses leave the manager's drag target alone.
    if (m_bReportsPresses && m_pManager != nullptr)
        m_pManager->SetDragTarget(this, static_cast<int32_t>(elementId));
}

void C2Window::StartDrag(const SDragDropInfo& info)
{
    if (m_pManager != nullptr)
        m_pManager->StartDrag(info);
}
void C2Window::ReportDragTarget(uint32_t elementId)
{
    if (m_bReportsPresses && m_pManager != nullptr)
        m_pManager->SetDragTarget(this, static_cast<int32_t>(elementId));
}

void C2Window::ClearDrag()
{
    if (m_bReportsPresses && m_pManager != nullptr)
        m_pManager->ClearDrag();
}
bool C2Window::IsDragging() const
{
    return m_pManager != nullptr && m_pManager->IsDragActive();
}

namespace
{
// Placing also draws at once, so the order of calls in the frame function is the drawing order:
// corners, then edges, then the centre.
void PlacePart(C2UIElement* part, const C2Rect& rect)
{
    if (part == nullptr)
        return;
    part->SetScreenRect(rect);
    part->Draw();
}

void PlaceCorner(C2UIElement* corner, int32_t x, int32_t y, uint32_t flags)
{
    if (corner == nullptr)
        return;
    // The corner keeps its own size; AlignTo moves it so that the side named by the flags touches
    // the given point.
    C2Rect rect = corner->GetScreenRect();
    rect.AlignTo(x, y, flags);
    PlacePart(corner, rect);
}
} // namespace

void LayoutNineSliceFrame(const C2Rect& r, C2UIElement* topLeft, C2UIElement* topRight, C2UIElement* bottomLeft,
                          C2UIElement* bottomRight, C2UIElement* top, C2UIElement* bottom, C2UIElement* left,
                          C2UIElement* right, C2UIElement* centre)
{
    PlaceCorner(topLeft, r.left, r.top, C2Rect::kAlignLeft | C2Rect::kAlignTop);
    PlaceCorner(topRight, r.right, r.top, C2Rect::kAlignRight | C2Rect::kAlignTop);
    PlaceCorner(bottomLeft, r.left, r.bottom, C2Rect::kAlignLeft | C2Rect::kAlignBottom);
    PlaceCorner(bottomRight, r.right, r.bottom, C2Rect::kAlignRight | C2Rect::kAlignBottom);
    // The border follows the top-left corner; a corner of no size gives 10.
    int32_t w = 10, h = 10;
    if (topLeft != nullptr)
    {
        const C2Rect& corner = topLeft->GetScreenRect();
        w = corner.right - corner.left != 0 ? corner.right - corner.left : 10;
        h = corner.bottom - corner.top != 0 ? corner.bottom - corner.top : 10;
    }
    // The edges fill what the corners leave. For a frame from 0, 0 to 200, 100 and a corner of 16
    // by 16, the top edge runs from 16, 0 to 184, 16 and the centre from 16, 16 to 184, 84.
    PlacePart(top, C2Rect(r.left + w, r.top, r.right - w, r.top + h));
    PlacePart(bottom, C2Rect(r.left + w, r.bottom - h, r.right - w, r.bottom));
    PlacePart(left, C2Rect(r.left, r.top + h, r.left + w, r.bottom - h));
    PlacePart(right, C2Rect(r.right - w, r.top + h, r.right, r.bottom - h));
    if (centre != nullptr)
        centre->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0);
    PlacePart(centre, C2Rect(r.left + w, r.top + h, r.right - w, r.bottom - h));
}
