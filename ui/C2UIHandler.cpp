/*
 * Runs one set of owned interface elements: gives them ids, routes messages to functors, ticks and
 * draws them, picks the focus and removes them again. The element store maps ids to elements,
 * while the manager maps control keys to those ids, so a look-up by control index passes through
 * both. Frame, key, gamepad and drawing calls each open a deferred-delete scope, because handlers
 * may remove the element or functor that is running. Walks over the elements therefore either
 * watch the store's version or look each id up again. Enabled and visible flags are kept here and
 * written through to the manager's container. AttachToManager has to come before work that needs
 * control keys.
 */
#include "ui/C2UIHandler.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Both counters belong to the game thread, like the whole toolkit.
uint32_t s_nextHandlerNumber = 0;
// Starts at 1 so that 0 stays free: AddElementInternal returns 0 for a null element, and
// DispatchToHandlers is given 0 for messages of the window itself.
uint32_t s_nextElementId = 1;

// Replaces the functor bound to a message type. A null functor just unbinds the type, since the
// old entry is erased either way. The map owns what is set here.
template <class Functor> void Rebind(A2Map<EUIMsgType, Functor*>& map, EUIMsgType type, Functor* functor)
{
    // The functor may be the one running now: it goes once the dispatch returns.
    uidefer::Delete(map.FindValue(type));
    map.Erase(type);
    if (functor != nullptr)
        map.Set(type, functor);
}
} // namespace

uint32_t C2UIHandler::NextElementId()
{
    return s_nextElementId++;
}

C2UIHandler::C2UIHandler(C2UI* /*manager*/) : m_nHandlerNumber(s_nextHandlerNumber++) {}

C2UIHandler::~C2UIHandler()
{
    m_Elements.DeleteAll();
    m_PostHandlers.DeleteAll();
    m_PreHandlers.DeleteAll();
}

// A null manager only detaches: the flags and layer keep their last values. Otherwise the
// container's state overwrites the handler's own, so flags set before registration give way to
// what the manager holds.
void C2UIHandler::AttachToManager(C2UI* manager)
{
    m_pManager = manager;
    // Another manager's keys may stand at the same version.
    m_nControlKeysVersion = ~uint64_t{0};
    if (manager == nullptr)
        return;
    int32_t layer = 0;
    manager->GetHandlerState(this, m_bAcceptsInput, m_bVisible, layer, m_bModal);
    m_nLayerValue = static_cast<uint32_t>(layer);
}

// Takes ownership of the element. It gets an id but no control key, so ElementAt and RemoveElement
// can't find it until the manager has a key for that id.
uint32_t C2UIHandler::AddElementInternal(C2UIElement* element)
{
    if (element == nullptr)
        return 0;
    const uint32_t id = NextElementId();
    // The cast gives null when this handler is not a window, so the element is then attached with
    // an id but without a window.
    element->AttachToWindow(dynamic_cast<C2Window*>(this), id);
    m_Elements.Set(id, element);
    return id;
}

void C2UIHandler::BindPostHandler(EUIMsgType type, C2FunctorPostHF* functor)
{
    Rebind(m_PostHandlers, type, functor);
}

void C2UIHandler::BindPreHandler(EUIMsgType type, C2FunctorPreHF* functor)
{
    Rebind(m_PreHandlers, type, functor);
}

// Runs the pre functor, then the post functor. A pre functor that returns false stops the message:
// the post functor is skipped and the caller gets false. With nothing bound the result is true.
bool C2UIHandler::DispatchToHandlers(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                     uint64_t intValue)
{
    // The key is read before any handler runs, so the post functor still gets the element's key
    // when the pre functor has removed the element.
    const uint32_t key = m_pManager != nullptr ? m_pManager->GetElementKey(elementId) : kNoControlKey;
    uidefer::Scope scope;
    if (C2FunctorPreHF* pre = m_PreHandlers.FindValue(type))
    {
        if (!pre->Invoke(key, type, value, text, intValue))
            return false;
    }
    // Looked up only after the pre functor has run, so a post functor bound or unbound by it
    // already counts for this message.
    if (C2FunctorPostHF* post = m_PostHandlers.FindValue(type))
        post->Invoke(key, type, value, text, intValue);
    return true;
}

// Returns a copy in id order, which lets HandleKey and HandleGamepadInput walk on while handlers
// change the store.
A2Array<uint32_t> C2UIHandler::GetElementIds() const
{
    A2Array<uint32_t> ids;
    for (const auto& entry : m_Elements)
        ids.Add(entry.first);
    return ids;
}

// Sub-windows are held by id, not by pointer. One that has gone is simply not found when the
// states are passed down. An id is listed once, so it is visited once.
void C2UIHandler::AddSubWindow(uint32_t windowId)
{
    if (!m_SubWindows.Contains(windowId))
        m_SubWindows.Add(windowId);
}

// Reading clears the click, so it is handed out once. UpdateFrame also clears it at the start of a
// visible frame, so a click not taken by then is lost.
void C2UIHandler::TakeLastClick(uint32_t& elementId, int32_t& value)
{
    elementId = m_nLastClickedElement;
    value = m_nLastClickReport;
    m_nLastClickedElement = 0;
    m_nLastClickReport = 0;
}


// ---------------------------------------------------------------------------
// Elements.

namespace
{
// Windows number their controls from 0 to a few hundred; a higher index is
// looked up each time rather than growing the table.
constexpr uint32_t kHandlerCachedControls = 2048;
} // namespace

// Needs a manager; ElementAt checks for that. A key may name an id that isn't in this store, and
// the answer is then null.
C2UIElement* C2UIHandler::ResolveElementAt(uint32_t controlIndex) const
{
    const uint32_t id = m_pManager->GetElementId(MakeControlKey(m_nWindowId, controlIndex));
    return id == kNoElementId ? nullptr : m_Elements.FindValue(id);
}

C2UIElement* C2UIHandler::ElementAt(uint32_t controlIndex) const
{
    if (m_pManager == nullptr)
        return nullptr;
    const uint64_t keys = m_pManager->GetElementKeysVersion();
    const uint64_t store = m_Elements.GetVersion();
    if (keys != m_nControlKeysVersion || store != m_nControlStoreVersion)
    {
        // A new stamp makes the stored slots stale at once without touching them. Both versions
        // start at the highest value, so the first look-up normally raises the stamp to 1, and
        // fresh slots with stamp 0 don't pass for answers.
        ++m_nControlStamp;
        m_nControlKeysVersion = keys;
        m_nControlStoreVersion = store;
    }
    // The key keeps the low 16 bits of the index: so does the table.
    const uint32_t index = controlIndex & 0xFFFFu;
    // Index 0x10005 was cut to 5 above and shares its slot, just as both share a key. Index 3000
    // is past the limit of 2048 and goes to the manager each time.
    if (index >= kHandlerCachedControls)
        return ResolveElementAt(index);
    if (index < m_ControlSlots.size() && m_ControlSlots[index].stamp == m_nControlStamp)
        return m_ControlSlots[index].element;
    if (index >= m_ControlSlots.size())
        m_ControlSlots.resize(index + 1);
    SControlSlot& slot = m_ControlSlots[index];
    // A null answer is stored too, so asking repeatedly for a missing control costs one search per
    // stamp.
    slot.element = ResolveElementAt(index);
    slot.stamp = m_nControlStamp;
    return slot.element;
}

// Removes the element behind a control key. Unknown keys, and keys whose element belongs to
// another window, do nothing, because the id must also be found in this window's store.
void C2UIHandler::RemoveElement(uint32_t controlKey)
{
    if (m_pManager == nullptr)
        return;
    const uint32_t id = m_pManager->GetElementId(controlKey);
    C2UIElement* element = id == kNoElementId ? nullptr : m_Elements.FindValue(id);
    if (element == nullptr)
        return;
    // The element's own handler may be running, and the handlers reached from
    // here may remove it again: it stays whole until the outermost dispatch returns.
    uidefer::Scope scope;
    // A drag from the element ends with it, told while its key still names it.
    // A drop being delivered keeps its drag: the drop finds the source again
    // by window and key once the target's handler has returned.
    if (m_pManager->IsDragActive() && !m_pManager->IsDeliveringDrop() && m_pManager->FindDragSource() == element)
    {
        m_pManager->CancelDragWith(element);
        // A handler of the cancel removed it already (or renewed its id).
        if (m_Elements.FindValue(id) != element)
            return;
    }
    // Out of the window and the key table first, then every pointer to it:
    // nothing may reach it once it is freed.
    m_Elements.Erase(id);
    m_pManager->RemoveElementKeys(id);
    element->DetachFromTree();
    m_pManager->ForgetRemovedElement(element);
    uidefer::Delete(element);
}

void C2UIHandler::RemoveElements(const std::vector<C2UIElement*>& elements)
{
    if (m_pManager == nullptr || elements.empty())
        return;
    // Opened before the drag is cancelled: an element removed by a cancel handler stays allocated,
    // so the loop below can still read its id from the caller's list.
    uidefer::Scope scope;
    // A drag from one of them ends first, as for a single removal; its
    // handlers may remove or renew some of the list, which is read after.
    if (m_pManager->IsDragActive() && !m_pManager->IsDeliveringDrop())
    {
        C2UIElement* source = m_pManager->FindDragSource();
        if (source != nullptr && std::find(elements.begin(), elements.end(), source) != elements.end())
            m_pManager->CancelDragWith(source);
    }
    std::vector<std::pair<uint32_t, C2UIElement*>> removing;
    removing.reserve(elements.size());
    for (C2UIElement* element : elements)
    {
        // Comparing the stored pointer as well as the id drops elements of other windows and those
        // a cancel handler has just removed.
        if (element != nullptr && m_Elements.FindValue(element->GetElementId()) == element)
            removing.emplace_back(element->GetElementId(), element);
    }
    // EraseSorted gets its ids in ascending order this way. Sorting also puts repeats side by side
    // for unique, without which an element listed twice would be deleted twice: ids 7, 3, 7 become
    // 3, 7.
    std::sort(removing.begin(), removing.end());
    removing.erase(std::unique(removing.begin(), removing.end()), removing.end());
    std::vector<uint32_t> ids;
    ids.reserve(removing.size());
    for (const auto& entry : removing)
        ids.push_back(entry.first);
    // Out of the window and the key table first, then every pointer to each:
    // nothing may reach them once they are freed.
    m_Elements.EraseSorted(ids);
    // Each parent lets go of its removed children in one pass: a pane with
    // hundreds of children would otherwise be searched once per element.
    std::vector<C2UIElement*> doomed;
    std::vector<C2UIElement*> parents;
    doomed.reserve(removing.size());
    for (const auto& entry : removing)
    {
        doomed.push_back(entry.second);
        if (C2UIElement* parent = entry.second->GetParent())
            parents.push_back(parent);
    }
    std::sort(doomed.begin(), doomed.end());
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    // A parent may be on the list itself. It is still whole here, because the deletes come only in
    // the loop below.
    for (C2UIElement* parent : parents)
        parent->RemoveChildren(doomed);
    for (const auto& [id, element] : removing)
    {
        m_pManager->RemoveElementKeys(id);
        element->DetachFromTree();
        m_pManager->ForgetRemovedElement(element);
        uidefer::Delete(element);
    }
}

// Adds the element as a handle by which the window can be dragged; UpdateWindowDrag starts a drag
// only while such an element has the focus.
void C2UIHandler::AddElementHandle(C2UIElement* element)
{
    if (AddElementInternal(element) == 0)
        return;
    element->SetManager(m_pManager);
    if (!m_DragHandles.Contains(element))
        m_DragHandles.Add(element);
    const C2Rect& screen = element->GetScreenRect();
    // The window takes the size of the handle added last and keeps its own left and top. With left
    // 100 and a handle spanning 40 to 240 on screen, right becomes 300.
    m_WindowRect.right = m_WindowRect.left + (screen.right - screen.left);
    m_WindowRect.bottom = m_WindowRect.top + (screen.bottom - screen.top);
}

void C2UIHandler::SetPropertyOnList(const A2Array<uint32_t>& elementIds, uint32_t propertyId, float value,
                                    const char16_t* text, uint64_t intValue)
{
    for (uint32_t id : elementIds)
    {
        // Each id is looked up at its turn, so an id that is unknown, or whose element went during
        // an earlier step, is skipped.
        if (C2UIElement* element = m_Elements.FindValue(id))
            element->SetProperty(propertyId, value, text, intValue);
    }
}

void C2UIHandler::SetElementText(uint32_t elementId, uint32_t propertyId, const char16_t* text)
{
    C2UIElement* element = m_Elements.FindValue(elementId);
    if (element == nullptr)
        return;
    // These two texts have setters of their own, which run in addition to the general property
    // call below.
    if (propertyId == UIProp::SecondaryText)
        element->SetSecondaryText(text);
    else if (propertyId == UIProp::TertiaryText)
        element->SetTertiaryText(text);
    element->SetPropertyEx(propertyId, 0.0f, text, 0);
}

// ---------------------------------------------------------------------------
// The frame.

void C2UIHandler::UpdateFrame(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous)
{
    uidefer::Scope scope;
    // Runs for hidden windows too. Visibility is tested afterwards, so a window that shows or
    // hides itself in Update is treated accordingly in the same frame.
    Update(frameTime, mouse, previous);
    if (!m_bVisible)
        return;
    m_nLastClickedElement = 0;
    m_nLastClickReport = 0;
    // The result is ignored: a pre functor returning false stops the window's post functor, but
    // the elements still get their ticks.
    DispatchToHandlers(0, UIMSG_FRAME_TICK, frameTime, nullptr, 0);
    // Handlers may add or remove elements. The walk goes down the ids and,
    // once the set has changed, finds its place again below the last id it
    // visited; elements added meanwhile get higher ids and wait for the next frame.
    int32_t index = m_Elements.GetCount() - 1;
    uint64_t version = m_Elements.GetVersion();
    while (index >= 0)
    {
        const auto [id, element] = m_Elements.At(index);
        --index;
        element->FirePostHandler(id, UIMSG_FRAME_TICK, frameTime, nullptr, 0);
        if (m_Elements.GetVersion() != version)
        {
            // With ids 3, 5, 9 and 5 just visited, LowerBound(5) is 1 and the walk goes on at 0,
            // id 3. If 5 was removed, 9 now stands at 1 and the next is again 3.
            index = m_Elements.LowerBound(id) - 1;
            version = m_Elements.GetVersion();
            // The tick handler removed this element or gave it another id, so it gets no update
            // under the old one.
            if (m_Elements.FindValue(id) != element)
                continue;
        }
        element->UpdateFrame(frameTime, mouse, previous);
        // The walk goes down the ids and later reports overwrite earlier ones: if 9 and 4 both
        // report a click, 4 is the one kept.
        if (element->GetClickReport() != 0 && id != 0)
        {
            m_nLastClickedElement = id;
            m_nLastClickReport = element->GetClickReport();
        }
        if (m_Elements.GetVersion() != version)
        {
            index = m_Elements.LowerBound(id) - 1;
            version = m_Elements.GetVersion();
        }
    }
    if (m_bMovable && mouse != nullptr)
        UpdateWindowDrag(*mouse);
    UpdateVisible(frameTime);
}

// Works over several frames: the first one with the button down on a handle stores the grip
// offset, later ones move the window, and releasing the button ends the drag.
void C2UIHandler::UpdateWindowDrag(const C2MouseParams& mouse)
{
    if (!mouse.bDown[0])
    {
        m_bBeingDragged = false;
        return;
    }
    if (!m_bBeingDragged)
    {
        C2UIElement* focus = m_pManager != nullptr ? m_pManager->GetFocus() : nullptr;
        const bool onHandle = focus != nullptr && m_DragHandles.Contains(focus);
        const auto left = static_cast<float>(m_WindowRect.left);
        const auto right = static_cast<float>(m_WindowRect.right);
        const auto top = static_cast<float>(m_WindowRect.top);
        // The grip is a strip 10 units high at the top of the window, edges excluded: with top 50,
        // y must lie between 50 and 60. A drag already under way, of the mouse or of an element,
        // keeps the window still.
        if (!mouse.bDragging[0] && m_pManager != nullptr && !m_pManager->IsDragActive() && onHandle &&
            left < mouse.x && mouse.x < right && top < mouse.y && mouse.y < top + 10.0f)
        {
            m_bBeingDragged = true;
            m_DragOffset[0] = mouse.x - left;
            m_DragOffset[1] = mouse.y - top;
        }
        return;
    }
    // Keeps the grabbed point under the cursor: a window at 100 gripped at 130 has offset 30, so a
    // mouse at 180 puts its left edge at 150.
    float x = mouse.x - m_DragOffset[0];
    float y = mouse.y - m_DragOffset[1];
    C2UI::ScreenToLayout(x, y, 17);
    if (auto* window = dynamic_cast<C2Window*>(this))
        window->SetPosition(x, y);
}

void C2UIHandler::DrawWindow()
{
    uidefer::Scope scope;
    // Set from the start and whenever the window turns visible, so the first drawing after either
    // refreshes the elements before anything is painted.
    if (m_bLayoutDirty)
    {
        DispatchToHandlers(0, UIMSG_LAYOUT_REFRESHED, 0.0f, nullptr, 0);
        ForEachElement([](uint32_t, C2UIElement* element) { element->RefreshTree(); });
        m_bLayoutDirty = false;
    }
    // Popups go first, in id order: drawn in place, or handed to the manager,
    // which draws them over every window.
    ForEachElement([this](uint32_t, C2UIElement* element) {
        if (!element->IsDrawnByWindow() || element->GetKind() != UIKIND_POPUP)
            return;
        if (element->IsPopupDrawnInPlace())
        {
            // The cast rests on the kind test above: only elements of the popup kind get this far.
            static_cast<C2UIPopup*>(element)->RebuildIfSet();
            element->Draw();
        }
        else if (element->IsEffectivelyVisible() && m_pManager != nullptr)
        {
            m_pManager->RegisterElement(element);
        }
    });
    // Indexed: a drawing element may make the list sort itself again.
    const std::vector<C2UIElement*>& order = m_Elements.ByDrawOrder();
    for (size_t i = 0; i < order.size(); ++i)
    {
        C2UIElement* element = order[i];
        if (element->IsDrawnByWindow() && element->GetKind() != UIKIND_POPUP)
            element->Draw();
    }
}

// With a gamepad the current focus is kept while it is usable, else the usable element with the
// lowest id is returned; neither the mouse nor remember plays a part. Otherwise the element under
// the cursor is returned, and stored if remember is set.
C2UIElement* C2UIHandler::FindFocusElement(const C2MouseParams* mouse, bool remember)
{
    if (g_bGamepadEnabled)
    {
        auto usable = [](const C2UIElement* e) {
            return e->IsEffectivelyEnabled() && e->IsEffectivelyVisible() && e->IsGamepadFocusable();
        };
        if (m_pFocusElement != nullptr && usable(m_pFocusElement))
            return m_pFocusElement;
        for (const auto& [id, element] : m_Elements)
        {
            if (usable(element))
                return element;
        }
        return nullptr;
    }
    const std::vector<C2UIElement*>& order = m_Elements.ByDrawOrder();
    // Walks the draw order backwards, so where elements overlap, the one drawn last, on top, is
    // hit first.
    for (size_t i = order.size(); i-- > 0;)
    {
        C2UIElement* element = order[i];
        if (!element->HitTest(mouse))
            continue;
        if (remember)
            m_pFocusElement = element;
        return element;
    }
    return nullptr;
}

// Offers the key to the elements from the highest id down until one takes it. The ids are a
// snapshot: an element removed by a handler is no longer found, and one added meanwhile is not
// asked.
bool C2UIHandler::HandleKey(int32_t message, uint64_t key, int64_t value)
{
    uidefer::Scope scope;
    const A2Array<uint32_t> ids = GetElementIds();
    for (int32_t i = ids.GetCount() - 1; i >= 0; --i)
    {
        C2UIElement* element = m_Elements.FindValue(ids[i]);
        if (element == nullptr || !element->IsEffectivelyEnabled() || !element->IsEffectivelyVisible())
            continue;
        if (element->HandleKey(message, key, value))
            return true;
    }
    return false;
}

namespace
{
enum class EMove
{
    None,
    Left,
    Right,
    Up,
    Down
};

// Two button codes stand for each direction. The second group is not in the order of the first: 21
// is down and 22 is up.
EMove DirectionOf(int32_t button)
{
    switch (button)
    {
    case 6:
    case 19:
        return EMove::Left;
    case 7:
    case 20:
        return EMove::Right;
    case 8:
    case 22:
        return EMove::Up;
    case 9:
    case 21:
        return EMove::Down;
    default:
        return EMove::None;
    }
}

// Position of one element as measured for a single focus move. The pointer is borrowed and isn't
// kept past that move.
struct SFocusCandidate
{
    C2UIElement* element;
    uint32_t id;
    float cx, cy;
    int32_t row;
};

SFocusCandidate Describe(C2UIElement* element, uint32_t id)
{
    const C2Rect& r = element->GetLayoutRect();
    const float cx = (static_cast<float>(r.left) + static_cast<float>(r.right)) * 0.5f;
    const float cy = (static_cast<float>(r.top) + static_cast<float>(r.bottom)) * 0.5f;
    // A row is a band 25 layout units high, taken from the element's centre: centres at 110 and
    // 120 give 4.4 and 4.8, both row 4, while 130 gives 5.2, row 5.
    return {element, id, cx, cy, uiround::Trunc(0.04f * cy)};
}
} // namespace

// Left and right step through the focus element's row; up and down go to the next row in use and
// take the nearest element there. False means the focus stayed, and the caller may offer the
// button elsewhere.
bool C2UIHandler::MoveGamepadFocus(int32_t button)
{
    const EMove move = DirectionOf(button);
    if (move == EMove::None || m_pFocusElement == nullptr)
        return false;
    std::vector<SFocusCandidate> all;
    const SFocusCandidate* focus = nullptr;
    for (const auto& [id, element] : m_Elements)
    {
        if (element->IsEffectivelyEnabled() && element->IsEffectivelyVisible() && element->IsGamepadFocusable())
            all.push_back(Describe(element, id));
    }
    SFocusCandidate current = Describe(m_pFocusElement, m_pFocusElement->GetElementId());
    for (const SFocusCandidate& c : all)
    {
        if (c.element == m_pFocusElement)
            focus = &c;
    }
    if (focus != nullptr)
        current = *focus;
    const bool noWrap = m_pFocusElement->IsNoWrap();
    C2UIElement* chosen = nullptr;
    if (move == EMove::Left || move == EMove::Right)
    {
        std::vector<SFocusCandidate> row;
        for (const SFocusCandidate& c : all)
        {
            if (c.row == current.row)
                row.push_back(c);
        }
        std::sort(row.begin(), row.end(), [](const SFocusCandidate& a, const SFocusCandidate& b) {
            const C2Rect& ra = a.element->GetLayoutRect();
            const C2Rect& rb = b.element->GetLayoutRect();
            // Equal left edges are ordered by id, so the order of a row doesn't change from one
            // press to the next.
            return ra.left != rb.left ? ra.left < rb.left : a.id < b.id;
        });
        const auto at = std::find_if(row.begin(), row.end(),
                                     [&](const SFocusCandidate& c) { return c.element == m_pFocusElement; });
        // The focus element is missing from the row when it is disabled, hidden or not focusable;
        // there is no place to step from then.
        if (row.empty() || at == row.end())
            return false;
        auto index = static_cast<int32_t>(at - row.begin());
        const auto count = static_cast<int32_t>(row.size());
        index += move == EMove::Right ? 1 : -1;
        if (index < 0 || index >= count)
        {
            if (noWrap)
                return false;
            // Wraps round at both ends: with 3 elements, -1 becomes 2 and 3 becomes 0. A lone
            // element comes back to itself and is turned down further below.
            index = (index + count) % count;
        }
        chosen = row[static_cast<size_t>(index)].element;
    }
    else
    {
        std::vector<int32_t> rows;
        for (const SFocusCandidate& c : all)
            rows.push_back(c.row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // Only rows holding a usable element are listed, so gaps are jumped: from row 2 in 2, 5,
        // 9, down leads to 5. A focus element that is no longer usable can still move if a usable
        // one shares its row.
        const auto at = std::find(rows.begin(), rows.end(), current.row);
        if (rows.empty() || at == rows.end())
            return false;
        auto index = static_cast<int32_t>(at - rows.begin());
        const auto count = static_cast<int32_t>(rows.size());
        index += move == EMove::Down ? 1 : -1;
        if (index < 0 || index >= count)
        {
            if (noWrap)
                return false;
            index = (index + count) % count;
        }
        const int32_t targetRow = rows[static_cast<size_t>(index)];
        float best = 0.0f;
        for (const SFocusCandidate& c : all)
        {
            if (c.row != targetRow)
                continue;
            const float dx = c.cx - current.cx;
            const float dy = c.cy - current.cy;
            // The squared distance orders the candidates just as the true one would, so no root is
            // needed. On a tie the lower id stays, as the candidates come in id order.
            const float distance = dx * dx + dy * dy;
            if (chosen == nullptr || distance < best)
            {
                chosen = c.element;
                best = distance;
            }
        }
    }
    if (chosen == nullptr || chosen == m_pFocusElement)
        return false;
    // Two linked elements count as one stop, so a step from one to the other is no move.
    if (chosen == m_pFocusElement->GetLinkedElement() || chosen->GetLinkedElement() == m_pFocusElement)
        return false;
    // The focus lands on the chosen element's partner if it has one: choosing A linked to B
    // focuses B.
    m_pFocusElement = chosen->GetLinkedElement() != nullptr ? chosen->GetLinkedElement() : chosen;
    return true;
}

// A direction button pressed first tries to move the focus. If it can't move, the press goes to
// the elements like any other button, highest id first.
bool C2UIHandler::HandleGamepadInput(int32_t message, int32_t button, int64_t /*value*/)
{
    uidefer::Scope scope;
    const bool direction = DirectionOf(button) != EMove::None;
    if (direction && m_pFocusElement != nullptr)
    {
        if (message == UIMSG_PAD_DOWN && MoveGamepadFocus(button))
            return true;
        if (message == UIMSG_PAD_UP)
        {
            // The release of a direction goes to the focus element alone and counts as handled
            // whatever that element answers.
            m_pFocusElement->HandleGamepadButton(message, button);
            return true;
        }
    }
    const A2Array<uint32_t> ids = GetElementIds();
    for (int32_t i = ids.GetCount() - 1; i >= 0; --i)
    {
        C2UIElement* element = m_Elements.FindValue(ids[i]);
        if (element == nullptr || !element->IsEffectivelyEnabled() || !element->IsEffectivelyVisible())
            continue;
        if (element->HandleGamepadButton(message, button))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Input and visibility states.

void C2UIHandler::ApplyOwnState(bool enabled, bool visible)
{
    m_bAcceptsInput = enabled;
    m_bVisible = visible;
    if (m_pManager == nullptr)
        return;
    bool containerEnabled = false, containerVisible = false, modal = false;
    int32_t layer = 0;
    // SetHandlerState writes four values at once, so the layer and modal flag are read first and
    // handed back unchanged. The container's enabled and visible values are read only to be
    // replaced.
    m_pManager->GetHandlerState(this, containerEnabled, containerVisible, layer, modal);
    m_pManager->SetHandlerState(this, enabled, visible, layer, modal);
    m_pManager->NotifyHandlerStates();
}

// Sub-windows come before the test for a change, so they are reached even if this window already
// has the wanted state.
void C2UIHandler::SetInputEnabled(bool enabled, bool recursive)
{
    if (recursive && m_pManager != nullptr)
    {
        // Walks a copy, since a state change further down may reach code that alters the list.
        for (uint32_t id : A2Array<uint32_t>(m_SubWindows))
        {
            if (C2UIHandler* sub = m_pManager->GetHandler(id); sub != nullptr && sub != this)
                sub->SetInputEnabled(enabled, true);
        }
    }
    if (m_bAcceptsInput == enabled)
        return;
    ApplyOwnState(enabled, m_bVisible);
}

void C2UIHandler::SetVisibleState(bool visible, bool recursive)
{
    if (recursive && m_pManager != nullptr)
    {
        for (uint32_t id : A2Array<uint32_t>(m_SubWindows))
        {
            if (C2UIHandler* sub = m_pManager->GetHandler(id); sub != nullptr && sub != this)
                sub->SetVisibleState(visible, true);
        }
    }
    if (m_bVisible == visible)
        return;
    // Only a change from hidden to visible gets here. The mark makes the next DrawWindow send the
    // layout message and refresh the elements.
    if (visible)
        m_bLayoutDirty = true;
    ApplyOwnState(m_bAcceptsInput, visible);
}
