// The manager's frame: the mouse history turned into hover, clicks, capture
// and drag and drop, then the windows, popups and drag images drawn by layer.
#include "ui/C2UI.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "render/device/core/CRenderCore.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIHandler.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace
{
// Gives null until the main core exists and whatever GetMouse returns after that, so callers test
// the result before using it.
C2Mouse* GameMouse()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
}

void MarkHandled(C2MouseParams& record)
{
    if (C2Mouse* mouse = GameMouse())
        mouse->MarkHandled(&record);
}

// Every open window runs its elements' mouse step, last registered first. A
// step may close windows, so the count is read again each time round.
void StepOpenWindows(const A2Array<C2UI::SHandlerContainer*>& containers, float stepTime, C2MouseParams& current,
                     const C2MouseParams& previous)
{
    for (int32_t i = containers.GetCount() - 1; i >= 0; --i)
    {
        // With five windows open, a step at index 4 that closes three of them leaves a count of 2:
        // indices 3 and 2 are passed over here and the walk goes on at 1.
        if (i >= containers.GetCount())
            continue;
        const C2UI::SHandlerContainer* container = containers[i];
        // The container's flags and the handler's own visibility must all agree; a window that
        // fails one of them gets no mouse step here.
        C2UIHandler* handler = container->handler;
        if (handler == nullptr || !container->enabled || !container->visible || !handler->IsVisible())
            continue;
        handler->UpdateFrame(stepTime, &current, &previous);
    }
}
} // namespace

// Runs one frame of interface input. With the mouse, each pair of neighbouring snapshots gets its
// own routing, drag step and delivery of held input; with the gamepad the current snapshot is
// routed once. Each way out passes through DeliverHeldInput, so held input also goes on when
// interface rendering is off or there is no mouse.
void C2UI::Update(float frameTime, bool drawNow)
{
    // Emptied ahead of the early returns, so popups collected for an earlier frame are not left
    // for a later draw.
    m_Popups.Clear();
    if (!CRenderCore::IsGUIRenderingEnabled())
    {
        DeliverHeldInput();
        return;
    }
    uidefer::Scope scope;
    C2Mouse* mouse = GameMouse();
    if (mouse == nullptr)
    {
        DeliverHeldInput();
        return;
    }
    const uint32_t frame = mouse->GetFrameNumber();
    DeliverHeldInputUpTo(frame, -1);
    if (!g_bGamepadEnabled)
    {
        // One step per pair of snapshots, the frame shared evenly between them.
        // The keys that came after a snapshot go on after its step.
        const int32_t count = mouse->m_history.GetCount();
        // Four snapshots make three steps, so a frame time of 0.03 gives each step 0.01. The lower
        // bound of 1 keeps the divisor above zero with one snapshot or none, when the loop does
        // not run.
        const float stepTime = frameTime / static_cast<float>(std::max(1, count - 1));
        for (int32_t i = 1; i < mouse->m_history.GetCount(); ++i)
        {
            C2MouseParams& current = *mouse->m_history[i];
            const C2MouseParams& previous = *mouse->m_history[i - 1];
            // The drop target is cleared before routing and has to be reported again in each step.
            // StepDrag compares the new pair with the previous one to notice that the pointer has
            // reached or left a target.
            m_pPreviousDropWindow = m_pDropWindow;
            m_nPreviousDropElement = m_nDropElement;
            m_pDropWindow = nullptr;
            m_nDropElement = 0;
            if (C2UIElement* captured = m_pCapturedElement)
            {
                const C2Window* window = captured->GetWindow();
                // Capture ends when the element or its window is hidden, or when a modal window is
                // active and the element is not in a modal one. An element without a window counts
                // as not modal.
                if (!captured->IsEffectivelyVisible() || (window != nullptr && !window->IsVisible()) ||
                    (m_bModalActive && (window == nullptr || !window->IsModal())))
                {
                    // The release comes first, so the extra step that follows already runs without
                    // the capture. The local pointer still names the element for that step.
                    ReleaseCapture();
                    captured->UpdateFrame(stepTime, &current, &previous);
                }
            }
            RouteMouse(stepTime, current, previous);
            // Tested after routing, because DragCheck is called in there: a drag that it starts
            // takes its first step with the same snapshot.
            if (m_bDragActive)
                StepDrag(stepTime, current, previous);
            m_nRoutedFrame = frame;
            m_nRoutedRecord = i;
            DeliverHeldInputUpTo(frame, i);
            // Without deferral the interface is drawn after each step, so three steps draw it
            // three times. With deferral the drawing waits for UpdateWhenActive.
            if (!m_bDeferredDraw && drawNow)
                Draw();
            PointerOverUI = m_pFocusElement != nullptr;
        }
        DeliverHeldInput();
        return;
    }
    m_pPreviousDropWindow = m_pDropWindow;
    m_nPreviousDropElement = m_nDropElement;
    m_pDropWindow = nullptr;
    m_nDropElement = 0;
    // The same snapshot is passed as current and previous, so the step sees no change between the
    // two, and it takes the whole frame time.
    RouteMouse(frameTime, mouse->m_current, mouse->m_current);
    DeliverHeldInput();
    if (!m_bDeferredDraw && drawNow)
        Draw();
    PointerOverUI = m_pFocusElement != nullptr;
}

void C2UI::UpdateWhenActive()
{
    if (m_bDeferredDraw)
        Draw();
    // What the frame shows goes out once it is drawn: the tooltips of the
    // hovered elements join the frame's popups only while they draw.
    if (CRenderCore::IsGUIRenderingEnabled())
        AnswerShownTextsRequest();
}

// The order matters: a waiting drag candidate may turn into a drag, the hovered element is found,
// the windows take their mouse step, and the candidate for the next step is chosen. The first part
// therefore works with the candidate and the pressed element left by the step before.
void C2UI::RouteMouse(float stepTime, const C2MouseParams& currentIn, const C2MouseParams& previous)
{
    // The elements write to the step's snapshot (handled clicks, the wheel taken).
    auto& current = const_cast<C2MouseParams&>(currentIn);
    if (g_bGamepadEnabled)
    {
        RouteMouseGamepad(stepTime, current, previous);
        return;
    }
    m_pFocusElement = nullptr;

    // A drag begins on the element that took the press.
    C2UIElement* candidate = m_pDragCandidate;
    // Two gestures start a drag: moving with the button down, or a single click that picks the
    // object up. A double click starts none. The candidate must also still be the element that was
    // pressed.
    if (candidate != nullptr && candidate->GetDragDrop() != nullptr && candidate == m_pPressedElement &&
        ((current.bDown[0] && current.bDragging[0]) || (current.bClicked[0] && !current.bDoubleClicked[0])))
    {
        C2Window* window = candidate->GetWindow();
        if (window != nullptr && !window->IsDragging())
        {
            candidate->DragCheck(&current);
            m_pDragCandidate = nullptr;
            MarkHandled(current);
        }
    }

    // The element under the pointer: the first window from the top that reports one.
    for (int32_t i = m_Containers.GetCount() - 1; i >= 0; --i)
    {
        if (i >= m_Containers.GetCount())
            continue;
        const SHandlerContainer* container = m_Containers[i];
        if (!IsEligible(container) || !container->handler->IsVisible())
            continue;
        if (C2UIElement* hit = container->handler->FindFocusElement(&current, true))
        {
            m_pFocusElement = hit;
            break;
        }
    }

    // Every open window runs its elements' mouse step, blocked and non-modal ones included.
    StepOpenWindows(m_Containers, stepTime, current, previous);

    // A press that has not moved yet makes a candidate. If the movement comes with the next
    // snapshot, the candidate is still set at the top of that call, where DragCheck runs;
    // bDragging then clears it here. A linked element takes the place of the hovered one.
    if (current.bDown[0] && !current.bDragging[0] && m_pFocusElement != nullptr &&
        m_pFocusElement == m_pPressedElement)
    {
        C2UIElement* delegate = m_pFocusElement->GetLinkedElement();
        m_pDragCandidate = delegate != nullptr ? delegate : m_pFocusElement;
    }
    else
    {
        m_pDragCandidate = nullptr;
    }
    // Cleared last, because the click that arrives with the release is still compared with the
    // pressed element at the top of this call.
    if (!current.bDown[0] && !current.bDown[2])
        m_pPressedElement = nullptr;
}

// The window that already has the focus is asked first, then the others from the top down. With
// three windows and the focus in the bottom one the order is bottom, top, middle, so the focus
// leaves a window only when that window reports no element.
void C2UI::RouteMouseGamepad(float stepTime, C2MouseParams& current, const C2MouseParams& previous)
{
    C2UIElement* old = m_pFocusElement;
    m_pFocusElement = nullptr;
    C2UIHandler* oldWindow = old != nullptr ? old->GetWindow() : nullptr;
    std::vector<C2UIHandler*> windows;
    for (int32_t i = m_Containers.GetCount() - 1; i >= 0; --i)
    {
        const SHandlerContainer* container = m_Containers[i];
        if (!IsEligible(container) || !container->handler->IsVisible())
            continue;
        if (container->handler == oldWindow)
            windows.insert(windows.begin(), container->handler);
        else
            windows.push_back(container->handler);
    }
    for (C2UIHandler* handler : windows)
    {
        if (C2UIElement* focus = handler->FindFocusElement(&current, true))
        {
            m_pFocusElement = focus;
            break;
        }
    }
    // Both elements are told only when the focus really moves, the old one before the new one, and
    // before the windows take their step.
    if (m_pFocusElement != old)
    {
        if (old != nullptr)
            old->OnFocusLost();
        if (m_pFocusElement != nullptr)
            m_pFocusElement->OnFocusGained();
    }
    StepOpenWindows(m_Containers, stepTime, current, previous);
}

// Moves the drag images, then either follows the target under the pointer or, once the drag ends,
// delivers the drop. A drop reaches only a target that accepted the record in an earlier step;
// otherwise the drag's source, if it is found, gets DragCancel.
void C2UI::StepDrag(float stepTime, C2MouseParams& current, const C2MouseParams& previous)
{
    // The drag images follow: each is placed relative to the drag image's centre.
    if (C2UIElement* image = m_DragInfo.dragImage)
    {
        std::vector<C2UIElement*> images{image};
        for (const A2Array<C2UIElement*>* list : {&m_DragInfo.dragAlong, &m_DragInfo.attached})
        {
            for (C2UIElement* element : *list)
            {
                if (element == nullptr)
                    continue;
                C2UIElement* companion = element->GetCompanionElement();
                images.push_back(companion != nullptr ? companion : element);
            }
        }
        // A copy, not a reference: the drag image is the first in the list, and its own update may
        // move the rectangle that the others are measured from.
        const C2Rect anchor = image->GetScreenRect();
        for (C2UIElement* element : images)
        {
            element->UpdateFrame(stepTime, &current, &previous);
            const C2Rect& rect = element->GetScreenRect();
            // An image spanning 100 to 140 and a companion whose left edge is 150 give 150 - 100 -
            // 20 = 30; the image itself gets -20, half its width. The array is passed by address
            // and lasts only for this round of the loop.
            float point[2] = {
                static_cast<float>(rect.left - anchor.left) - static_cast<float>(anchor.right - anchor.left) / 2.0f,
                static_cast<float>(rect.top - anchor.top) - static_cast<float>(anchor.bottom - anchor.top) / 2.0f};
            element->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
        }
    }
    const uint64_t info = reinterpret_cast<uint64_t>(&m_DragInfo);
    // A drag with the button held drops on release; one picked up by a click drops on the next
    // click or double click.
    const bool dropped =
        m_DragInfo.heldButton ? !current.bDown[0] : (current.bClicked[0] || current.bDoubleClicked[0]);
    if (!dropped)
    {
        // While the pointer stays on one target nothing is sent, and the answer in
        // m_nAcceptedDropTarget stands.
        if (m_pDropWindow == m_pPreviousDropWindow && m_nDropElement == m_nPreviousDropElement)
            return;
        // The window may have closed since the previous step, so its pointer is used only while
        // the manager still holds it. The element is looked up by id for the same reason.
        if (m_pPreviousDropWindow != nullptr && HoldsHandler(m_pPreviousDropWindow))
        {
            if (C2UIElement* left = m_pPreviousDropWindow->FindElement(static_cast<uint32_t>(m_nPreviousDropElement)))
                left->SetProperty(UIProp::DragLeave, 0.0f, nullptr, info);
        }
        m_nAcceptedDropTarget = 0;
        if (m_pDropWindow != nullptr && m_nDropElement != 0 && HoldsHandler(m_pDropWindow))
        {
            if (C2UIElement* target = m_pDropWindow->FindElement(static_cast<uint32_t>(m_nDropElement)))
            {
                // The target is handed the record's address and answers through the float.
                // Starting from 0, a target that writes nothing counts as refusing.
                float accepts = 0.0f;
                uint64_t value = info;
                target->GetProperty(UIProp::DragAccepts, &accepts, nullptr, 0, &value);
                if (accepts > 0.0f)
                    m_nAcceptedDropTarget = m_nDropElement;
            }
        }
        return;
    }
    m_DragInfo.targetElementId = m_nDropElement;
    // If element 7 accepted and the release comes in the very step that first reaches element 9,
    // the ids differ, there is no target, and the source is told of a cancel.
    C2UIElement* target = m_pDropWindow != nullptr && m_nAcceptedDropTarget != 0 &&
                                  m_nAcceptedDropTarget == m_nDropElement && HoldsHandler(m_pDropWindow)
                              ? m_pDropWindow->FindElement(static_cast<uint32_t>(m_nDropElement))
                              : nullptr;
    if (target != nullptr)
        target->SetProperty(UIProp::DragDrop, 0.0f, nullptr, info);
    else if (C2UIElement* source = FindDragSource())
        source->SetProperty(UIProp::DragCancel, 0.0f, nullptr, info);
    // Comes after the messages, which carry the address of m_DragInfo.
    EndDrag();
    MarkHandled(current);
}

// ---------------------------------------------------------------------------
// Drawing.

void C2UI::DrawLayer(int32_t layer)
{
    // Windows that want to be drawn last are set aside and follow the rest of their layer. Each is
    // checked again before its turn, since drawing another window may have removed it.
    std::vector<C2UIHandler*> late;
    for (int32_t i = 0; i < m_Containers.GetCount(); ++i)
    {
        const SHandlerContainer* container = m_Containers[i];
        C2UIHandler* handler = container->handler;
        if (handler == nullptr || IsBlocked(handler->GetWindowId()) || !container->visible ||
            container->layer != layer)
            continue;
        if (handler->IsDrawnLast())
            late.push_back(handler);
        else
            handler->DrawWindow();
    }
    for (C2UIHandler* handler : late)
    {
        if (HoldsHandler(handler))
            handler->DrawWindow();
    }
}

// Draws from back to front: layer 0, popups, layer 1, then the drag images. Popups are left out
// during a drag.
void C2UI::Draw()
{
    if (!CRenderCore::IsGUIRenderingEnabled())
        return;
    uidefer::Scope scope;
    DrawLayer(0);
    if (!m_bDragActive)
        DrawPopups();
    DrawLayer(1);
    if (m_bDragActive && m_DragInfo.dragImage != nullptr)
    {
        for (C2UIElement* element : m_DragInfo.dragAlong)
            element->Draw();
        m_DragInfo.dragImage->Draw();
        for (C2UIElement* element : m_DragInfo.attached)
            element->Draw();
    }
}

// Works in two passes: the first refreshes and measures the visible popups and finds the anchor,
// the second places and draws them. Positions need the total width, which is known only after the
// first pass.
void C2UI::DrawPopups()
{
    struct SRow
    {
        C2UIPopup* popup;
        int32_t width;
        int32_t height;
        bool anchored;
    };
    std::vector<SRow> row;
    int32_t total = 0;
    int32_t tallest = 0;
    uint32_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Walked as a copy, because OnNotify runs window code that may change the manager's own list.
    const A2Array<C2UIElement*> popups = m_Popups;
    for (C2UIElement* element : popups)
    {
        if (element == nullptr || element->GetKind() != UIKIND_POPUP || !element->IsEffectivelyVisible())
            continue;
        auto* popup = static_cast<C2UIPopup*>(element);
        C2UIElement* owner = popup->GetOwner();
        if (C2Window* window = popup->GetWindow())
        {
            // The window hears of the popup before it is rebuilt and measured, so text set in
            // answer counts towards its size.
            const uint32_t key = owner != nullptr ? GetElementKey(owner->GetElementId()) : kNoControlKey;
            window->OnNotify(key, popup);
        }
        popup->RebuildIfSet();
        const C2Rect& rect = popup->GetScreenRect();
        SRow entry{popup, rect.right - rect.left, rect.bottom - rect.top, false};
        total += entry.width;
        tallest = std::max(tallest, entry.height);
        if (owner != nullptr && owner->GetTooltipPlacement() != 0)
        {
            entry.anchored = true;
            flags = owner->GetTooltipPlacement();
            C2UIElement* anchor = popup->GetAnchorElement() != nullptr ? popup->GetAnchorElement() : owner;
            const C2Point point = anchor->GetAnchorPoint(owner->GetTooltipAnchor());
            x = point.x;
            y = point.y;
            // For a single popup 80 wide, 0x01 starts it at the anchor point, 0x02 ends it there
            // (x - 80) and 0x04 centres it (x - 40). With several anchored popups the last one
            // decides x, y and the flags.
            if (flags & 0x01)
                x -= total - entry.width;
            else if (flags & 0x02)
                x -= total;
            else if (flags & 0x04)
                x -= total - entry.width / 2;
        }
        row.push_back(entry);
    }
    if (row.empty())
        return;
    // On a screen 1024 wide, a row of 200 at x = 900 moves back to 824. The outer bound wins, so a
    // row wider than the screen starts at 0.
    x = std::max(std::min(x, UIScreenWidth() - total), 0);
    if (flags & 0x10)
        y = std::max(y, 0);
    else if (flags & 0x20)
        y = std::max(std::min(y, UIScreenHeight()), 0);
    else if (flags & 0x08)
        y = std::max(std::min(y, UIScreenHeight() - tallest / 2), 0);

    // Widths 100 and 60 start the offset at -80 and give the centres -30 and 50, so the popups
    // touch at 20.
    int32_t offset = -(total / 2);
    for (const SRow& entry : row)
    {
        if (!entry.anchored)
        {
            // Unanchored popups form a row centred on the pointer.
            offset += entry.width / 2;
            entry.popup->SetFixedPosition(FLT_MAX, 0.0f);
            entry.popup->SetOffset(static_cast<float>(offset), 0.0f);
            offset += entry.width / 2;
        }
        else
        {
            // The vertical flags use each popup's own height: 0x20 puts its bottom edge on y, 0x08
            // its middle, and otherwise y is its top.
            int32_t top = y;
            if (flags & 0x20)
                top = y - entry.height;
            else if (flags & 0x08)
                top = y - entry.height / 2;
            entry.popup->SetFixedPosition(static_cast<float>(x), static_cast<float>(top));
            entry.popup->SetOffset(0.0f, 0.0f);
            x += entry.width;
        }
        entry.popup->Draw();
    }
}
