/*
 * Implements the base element of the UI tree: its place on screen, its visible, enabled and focus
 * state, its fonts and colours, and its tooltip, input, drag and drop and drawing. A layout
 * rectangle becomes a screen rectangle in UpdateLayout and then a draw transform, while clipping
 * is worked out on request by walking up the parents. Each frame UpdateFrame turns mouse changes
 * into messages for the bound pre and post handlers, and Draw queues render items into the
 * manager's frame data. Handlers may remove the very element or functor that is running, so
 * deletions go through uidefer::Delete and the calls run inside a uidefer::Scope. State is partly
 * pushed down to the children and partly looked up through window, manager and tab page.
 */
#include "ui/C2UIElement.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "platform/D3D9Types.h"
#include "render/deferred/C2FontHelper.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"
#include "ui/UIScreen.h"
#include "ui/UISettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Several buttons share one message: 6 and 19 both give 194, so a handler bound to it cannot tell
// them apart. A button not listed, such as 12, gives UIMSG_NONE, which HandleGamepadButton
// refuses.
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

// These two types are the ones the handler setters turn away, and SetDragDrop unbinds, in favour
// of dragging.
bool IsClickOfDragging(EUIMsgType type)
{
    return type == UIMSG_LEFT_CLICK || type == UIMSG_LEFT_DOUBLE_CLICK;
}

// The entry is erased at once while the functor itself lingers, so a running dispatch can finish
// and the next lookup already finds nothing.
template <class Functor> void RemoveBinding(CUIHandlerTable<Functor>& map, EUIMsgType type)
{
    // The functor may be the one running now: it goes once the dispatch returns.
    uidefer::Delete(map.FindValue(type));
    map.Erase(type);
}
} // namespace

C2UIElement::C2UIElement() = default;

C2UIElement::~C2UIElement()
{
    // The manager must not keep pointing at an element that is gone. The tree
    // links are kept mutual (an element going clears both ends), so a parent
    // freed first has already let go of this element.
    C2UI* manager = m_pManager != nullptr ? m_pManager : (m_pWindow != nullptr ? m_pWindow->GetManager() : nullptr);
    // Whatever still names the element lets go of it, whichever path frees it.
    CUIElementRefBase::ClearAll(this);
    // Children are only unlinked here, not deleted: freeing a parent leaves them alive without
    // one.
    DetachFromTree();
    if (manager != nullptr)
    {
        manager->ForgetElement(this);
        // A key left naming the id would let a later window of the same id
        // find nothing, or the wrong element, under its control index.
        if (m_nElementId != 0)
            manager->RemoveElementKeys(m_nElementId);
    }
    // A pointer that names this element itself must not be deleted from its own destructor, which
    // would free it twice.
    if (m_pTooltip != this)
        delete m_pTooltip;
    if (m_pCompanion != this)
        delete m_pCompanion;
    if (m_pHighlightImage != this)
        delete m_pHighlightImage;
    if (manager != nullptr && manager->GetSenseMapRegistry() != nullptr)
    {
        // m_SenseMapUses runs parallel to m_SenseMaps. A map requested three times is released
        // three times, so that each successful Acquire has its Release.
        for (int32_t i = 0; i < m_SenseMaps.GetCount(); ++i)
        {
            for (int32_t use = 0; use < m_SenseMapUses[i]; ++use)
            {
                C2SenseMap* map = m_SenseMaps[i];
                manager->GetSenseMapRegistry()->Release(map);
            }
        }
    }
    m_PreHandlers.DeleteAll();
    m_PostHandlers.DeleteAll();
    delete m_pDragDrop;
    CUIElementRefBase::CheckNoneName(this);
}

// Children are not handed the window, because GetWindow finds it through their parent links. The
// tooltip gets id 0, which the destructor takes as having no keys to remove.
void C2UIElement::AttachToWindow(C2Window* window, uint32_t elementId)
{
    m_pWindow = window;
    m_nElementId = elementId;
    if (m_pTooltip != nullptr && m_pTooltip != this)
        m_pTooltip->AttachToWindow(window, 0);
    OnAttach();
}

// The nearest element in the parent chain that has a window answers, starting with this one. Null
// means that nothing in the chain is attached; the layout code then simply adds no window offset.
C2Window* C2UIElement::GetWindow() const
{
    for (const C2UIElement* element = this; element != nullptr; element = element->m_pParent)
    {
        if (element->m_pWindow != nullptr)
            return element->m_pWindow;
    }
    return nullptr;
}

// Only the window is inherited through the tree. A manager set on a parent alone is not looked at.
C2UI* C2UIElement::FindManager() const
{
    // Parts added without a key have no manager of their own; their window's serves.
    if (m_pManager != nullptr)
        return m_pManager;
    C2Window* window = GetWindow();
    return window != nullptr ? window->GetManager() : nullptr;
}

// Gives 0 both without a window and without a manager. Handlers are still called in that case and
// receive 0 as their key.
uint32_t C2UIElement::GetKey() const
{
    if (GetWindow() == nullptr)
        return 0;
    C2UI* manager = FindManager();
    return manager != nullptr ? manager->GetElementKey(m_nElementId) : 0;
}

// Null is ignored, and so is this element itself or one above it: with A the parent of B, adding A
// to B changes nothing. Adding a present child again leaves a single entry.
void C2UIElement::AddChild(C2UIElement* child)
{
    if (child == nullptr)
        return;
    // The cascades recurse over the children: a cycle would never end.
    for (const C2UIElement* up = this; up != nullptr; up = up->m_pParent)
    {
        if (up == child)
            return;
    }
    // An element has one parent: a move takes it out of the old parent's
    // children, which would otherwise keep it after it is removed and freed.
    if (child->m_pParent != nullptr && child->m_pParent != this)
        child->m_pParent->RemoveChild(child);
    // A child is listed exactly when its parent link names this element, so
    // only a child already linked here needs the search of a long list.
    if (child->m_pParent != this || !m_Children.Contains(child))
        m_Children.Add(child);
    child->m_pParent = this;
}

// Cuts the link on both ends but does not free the child, which the caller still has to deal with.
// An element that is not listed here keeps its parent link.
void C2UIElement::RemoveChild(C2UIElement* child)
{
    const int32_t index = m_Children.Find(child);
    if (index < 0)
        return;
    m_Children.RemoveAt(index);
    child->m_pParent = nullptr;
}

// Takes out many children in one pass instead of searching the list for each. The vector must be
// in ascending pointer order, because it is searched by halves. The children left keep their
// order: from A B C D with B and D to remove, the list is packed to A C C D with kept at 2, and
// then cut to A C.
void C2UIElement::RemoveChildren(const std::vector<C2UIElement*>& sorted)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
    {
        C2UIElement* child = m_Children[i];
        if (child != nullptr && std::binary_search(sorted.begin(), sorted.end(), child))
        {
            child->m_pParent = nullptr;
            continue;
        }
        m_Children[kept++] = child;
    }
    // Cut from the back, where a removal has no later entries to move.
    while (m_Children.GetCount() > kept)
        m_Children.RemoveAt(m_Children.GetCount() - 1);
}

// Leaves the element with neither parent nor children. The children become roots of their own and
// no longer find a window through this element.
void C2UIElement::DetachFromTree()
{
    if (m_pParent != nullptr)
        m_pParent->RemoveChild(this);
    for (C2UIElement* child : m_Children)
    {
        if (child != nullptr && child->m_pParent == this)
            child->m_pParent = nullptr;
    }
    m_Children.Clear();
}

// The list does not own the element, as the destructor leaves it alone. No test for duplicates is
// made here, and CollectVisuals handles each entry by itself.
bool C2UIElement::AddAttachedElement(C2UIElement* element)
{
    if (element == nullptr)
        return false;
    m_Attached.Add(element);
    return true;
}

// Works as the attached list does, but its entries travel in the dragAlong part of a drag.
bool C2UIElement::AddDragAlongElement(C2UIElement* element)
{
    if (element == nullptr)
        return false;
    m_DragAlong.Add(element);
    return true;
}

// Returns the nearest tooltip, beginning with the element's own and going up through the parents.
// Children are not looked at.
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

// Takes over the functor even when it turns it away, so the caller must not use or free it
// afterwards. The old binding goes first: passing null clears the type, and a refused click leaves
// nothing bound.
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

// Follows the same ownership rules as SetMessageHandler. When a pre handler answers false,
// DispatchMessage does not run the post handler of the same type.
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
    // Setting the same functor again changes only the two flags. Deleting it here would leave the
    // member pointing at an object about to go.
    if (functor != m_pDragDrop)
        uidefer::Delete(m_pDragDrop);
    m_pDragDrop = functor;
    m_bDragEnabled = dragEnabled;
    m_bDropEnabled = dropEnabled;
    // An element that only accepts drops keeps the click handlers it already has. New ones are
    // still turned away for as long as a functor is set.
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

// Runs the post handler alone, without asking a pre handler or looking at the linked element. The
// result says whether one was bound, and HandleGamepadButton passes it on as the answer to whether
// the button was used.
bool C2UIElement::FirePostHandler(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue)
{
    C2FunctorPostHF* functor = m_PostHandlers.FindValue(type);
    if (functor == nullptr)
        return false;
    // Whatever the handler removes through the deferred delete, this element included, stays whole
    // until the scope closes.
    uidefer::Scope scope;
    C2UI* manager = FindManager();
    const uint32_t key = manager != nullptr ? manager->GetElementKey(elementId) : 0;
    functor->Invoke(key, type, value, text, intValue);
    return true;
}

// The return value says whether the element was in a state to be asked, not what the handler
// answered. With no handler bound it is true and result is left as it was, so the caller has to
// give result a value first. The element needs a window of its own here; one found through a
// parent does not count.
bool C2UIElement::FirePreHandler(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue, bool& result)
{
    C2UI* manager = FindManager();
    if (manager == nullptr || m_pWindow == nullptr)
        return false;
    if (C2FunctorPreHF* functor = m_PreHandlers.FindValue(type))
    {
        uidefer::Scope scope;
        result = functor->Invoke(manager->GetElementKey(elementId), type, value, text, intValue);
    }
    return true;
}

// A left double click can lead to four calls: pre and post for the left click, then pre and post
// for the double click. If the click's pre handler refuses, only the click's post handler is
// skipped and the double click is still offered.
void C2UIElement::DispatchMessage(C2MouseParams* mouse, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue)
{
    // An element with a linked element speaks through that one.
    if (m_pLinkedElement != nullptr || type == UIMSG_NONE)
        return;
    uidefer::Scope scope;
    // Read before a handler runs, so that all the calls carry the same key even if the first one
    // detaches the element.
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
    // Looked up only after the pre handler has returned, since that call may have replaced or
    // removed the binding.
    C2FunctorPostHF* post = m_PostHandlers.FindValue(type);
    // The mouse is marked as handled only when a post handler for the type itself has run, so this
    // return leaves the mark unset.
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

// Answering true keeps Draw from queueing a quad for this element. Draw then skips its own tooltip
// update as well, so it has to be done here.
bool C2UIDummy::DrawContent()
{
    UpdateTooltip(false);
    return true;
}

// ---------------------------------------------------------------------------
// Geometry and layout.

namespace
{
// Rectangles that do not meet give an inverted result: 0 to 20 cut with 50 to 80 gives left 50 and
// right 20. HitTest finds no point in such a rectangle, and MakeRenderClipRect turns it into an
// empty one.
C2Rect Intersect(const C2Rect& a, const C2Rect& b)
{
    return C2Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}

uint8_t Channel(uint32_t colour, int shift)
{
    return static_cast<uint8_t>((colour >> shift) & 0xFF);
}

// Component by component, each product divided by 255.
uint32_t Modulate(uint32_t a, uint32_t b)
{
    // Only the three low bytes are multiplied, so the top byte stays 0 and is free for the alpha.
    // A factor of 0xFFFFFF changes nothing: 0x80 gives 128 * 255 / 255 = 128 again.
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (static_cast<uint32_t>(Channel(a, shift)) * Channel(b, shift) / 255u) << shift;
    return result;
}

uint32_t AlphaByte(float alpha)
{
    return static_cast<uint32_t>(std::clamp(uiround::Trunc(alpha * 255.0f), 0, 255));
}
} // namespace

void C2UIElement::SetRect(const C2Point& topLeft, const C2Size& size, bool flag)
{
    SetRect(C2Rect(topLeft, size), flag);
}

void C2UIElement::SetRect(const C2Point& topLeft, const C2Point& bottomRight, bool flag)
{
    SetRect(C2Rect(topLeft, bottomRight), flag);
}

// The other overloads build a C2Rect and end here. The flag has no effect in this body.
void C2UIElement::SetRect(const C2Rect& rect, bool /*flag*/)
{
    m_LayoutRect = rect;
    UpdateLayout();
}

void C2UIElement::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool flag)
{
    SetRect(C2Rect(left, top, right, bottom), flag);
}

// Has to run after a change to the layout rectangle, the anchor flags, the mirroring or the
// window's position, as the screen rectangle is derived from them. The transform is built last
// because it reads m_ScreenRect. Children are not laid out again by this method itself.
void C2UIElement::UpdateLayout()
{
    m_ScreenRect = m_LayoutRect;
    C2UI::RectLayoutToScreen(m_ScreenRect, m_nAnchorFlags);
    if (C2Window* window = GetWindow())
    {
        const int32_t dx = uiround::Nudge(window->GetScreenX());
        const int32_t dy = uiround::Nudge(window->GetScreenY());
        m_ScreenRect.Offset(dx, dy);
    }
    OnLayout(m_ScreenRect);
    RebuildTransform();
}

// The diagonal holds the size in pixels, while the translation holds the place as a fraction of
// the screen. A rectangle from 100,50 to 300,150 on a screen of 1000 by 500 gives _11 = 200, _22 =
// 100, _41 = 100.5 / 1000 = 0.1005 and _42 = 50.5 / 500 = 0.101.
void C2UIElement::RebuildTransform()
{
    // Mirroring swaps the two edges, so the width turns negative and the drawing starts at the
    // right edge. With edges 100 and 300, _11 becomes -200.
    const float left = static_cast<float>(m_bMirrored ? m_ScreenRect.right : m_ScreenRect.left);
    const float right = static_cast<float>(m_bMirrored ? m_ScreenRect.left : m_ScreenRect.right);
    const float top = static_cast<float>(m_ScreenRect.top);
    const float bottom = static_cast<float>(m_ScreenRect.bottom);
    const int32_t width = UIScreenWidth();
    const int32_t height = UIScreenHeight();
    D3DXMatrixIdentity(&m_DrawTransform);
    m_DrawTransform._11 = right - left;
    m_DrawTransform._22 = bottom - top;
    m_DrawTransform._33 = m_fDepth;
    // A screen of no size yet places everything at the origin.
    m_DrawTransform._41 = width > 0 ? (left + 0.5f) / static_cast<float>(width) : 0.0f;
    m_DrawTransform._42 = height > 0 ? (top + 0.5f) / static_cast<float>(height) : 0.0f;
}

// Places the element directly in screen pixels, past anchor flags and window offset. The layout
// rectangle keeps its old value, so the next UpdateLayout overwrites this place.
void C2UIElement::SetScreenRect(const C2Rect& rect)
{
    m_ScreenRect = rect;
    OnLayout(m_ScreenRect);
    RebuildTransform();
}

// Gives the companion the same layout rectangle before this element is laid out. The test against
// this element prevents an endless recursion when it is its own companion.
void C2UIElement::SetRectShared(const C2Rect& rect)
{
    m_LayoutRect = rect;
    if (m_pCompanion != nullptr && m_pCompanion != this)
        m_pCompanion->SetRectShared(rect);
    UpdateLayout();
}

// The edges are whole numbers, so a fraction of the movement is lost in each call and not carried
// into the next. A caller that moves in small steps has to add them up itself.
void C2UIElement::Move(float dx, float dy)
{
    const C2Rect old = m_LayoutRect;
    m_LayoutRect.left = uiround::Nudge(static_cast<float>(old.left) + dx);
    m_LayoutRect.top = uiround::Trunc(static_cast<float>(old.top) + dy);
    m_LayoutRect.right = uiround::Trunc(static_cast<float>(old.right) + dx);
    m_LayoutRect.bottom = uiround::Trunc(static_cast<float>(old.bottom) + dy);
    UpdateLayout();
}

void C2UIElement::MoveTo(const C2Point& point, uint32_t alignment)
{
    m_LayoutRect.AlignTo(point, alignment);
    UpdateLayout();
}

// The flags say which part of the rectangle is put on the point. They are not stored, and
// m_nAnchorFlags stays as it is.
void C2UIElement::SetPosition(float x, float y, uint32_t anchorFlags)
{
    MoveTo(C2Point(uiround::Position(x), uiround::Position(y)), anchorFlags);
}

// The layout rectangle does not change; the swap of the edges takes place when the transform is
// rebuilt.
void C2UIElement::SetMirrored(bool mirrored)
{
    if (m_bMirrored == mirrored)
        return;
    m_bMirrored = mirrored;
    UpdateLayout();
}

// The clip rectangle is kept in layout coordinates, and OwnScreenClipRect converts it afresh at
// each query. The layout call here gives kinds their OnLayout after the move.
void C2UIElement::MoveClipRect(float dx, float dy)
{
    const C2Rect old = m_ClipRect;
    m_ClipRect.left = uiround::Nudge(static_cast<float>(old.left) + dx);
    m_ClipRect.top = uiround::Trunc(static_cast<float>(old.top) + dy);
    m_ClipRect.right = uiround::Trunc(static_cast<float>(old.right) + dx);
    m_ClipRect.bottom = uiround::Trunc(static_cast<float>(old.bottom) + dy);
    UpdateLayout();
}

// Switching the clipping off also empties the stored rectangle, so switching it on again needs a
// new one.
void C2UIElement::SetClipRect(const C2Rect& rect, bool on)
{
    m_bClipping = on;
    m_ClipRect = on ? rect : C2Rect(0, 0, 0, 0);
}

// Only the flags are set here, children before this element's own hook. Screen rectangles follow
// the new anchor when UpdateLayout next runs.
void C2UIElement::SetAnchorRecursive(uint32_t flags)
{
    m_nAnchorFlags = flags;
    for (C2UIElement* child : m_Children)
        child->SetAnchorRecursive(flags);
    OnAnchorChanged();
}

C2Rect C2UIElement::GetEffectiveClipRect() const
{
    // Each element from this one up to the highest clipping one above it cuts
    // with its own rectangle; walked once instead of asking every parent
    // whether something above it clips.
    if (m_pFrozenClip != nullptr)
        return *m_pFrozenClip;
    // Finds where the walk ends. If the parent does not clip, the one above it does and the one
    // above that does not, then this element, the parent and the grandparent all cut, and the
    // fourth is left out.
    const C2UIElement* top = this;
    for (const C2UIElement* element = m_pParent; element != nullptr; element = element->m_pParent)
    {
        if (element->m_bClipping)
            top = element;
    }
    // The element's own rectangle cuts even if its own clipping is off.
    C2Rect clip = OwnScreenClipRect();
    for (const C2UIElement* element = this; element != top;)
    {
        element = element->m_pParent;
        // A frozen rectangle stands for everything from that element upwards, so the walk can end
        // here.
        if (element->m_pFrozenClip != nullptr)
            return Intersect(clip, *element->m_pFrozenClip);
        clip = Intersect(clip, element->OwnScreenClipRect());
    }
    return clip;
}

// The conversion uses the fixed flags 17, whatever m_nAnchorFlags says, so changing the element's
// anchor does not move its clip rectangle.
C2Rect C2UIElement::OwnScreenClipRect() const
{
    C2Rect clip = m_ClipRect;
    C2UI::RectLayoutToScreen(clip, 17);
    if (C2Window* window = GetWindow())
        clip.Offset(uiround::Trunc(window->GetScreenX()), uiround::Trunc(window->GetScreenY()));
    return clip;
}

// One clipping element in the chain is enough. Callers ask this first, because the effective
// rectangle has a meaning only when something clips.
bool C2UIElement::IsClipped() const
{
    for (const C2UIElement* element = this; element != nullptr; element = element->m_pParent)
    {
        if (element->m_bClipping)
            return true;
    }
    return false;
}

bool C2UIElement::GetRenderClipRect(C2Rect& clip)
{
    return MakeRenderClipRect(m_ScreenRect, clip);
}

// An element that nothing clips leaves the item without a clip rectangle, rather than giving it
// one of the size of the screen.
void C2UIElement::ApplyRenderClip(S2GUIRenderData* item)
{
    C2Rect clip;
    if (GetRenderClipRect(clip))
        item->SetClipRect(clip);
}

// Returns false and leaves clip untouched when nothing clips. Otherwise the result lies within the
// screen and its right and bottom are not less than its left and top.
bool C2UIElement::MakeRenderClipRect(const C2Rect& area, C2Rect& clip) const
{
    if (!IsClipped())
        return false;
    clip = Intersect(area, GetEffectiveClipRect());
    // std::clamp needs an upper bound that is not below the lower one, so a negative screen size
    // must not reach it.
    const int32_t width = std::max(UIScreenWidth(), 0);
    const int32_t height = std::max(UIScreenHeight(), 0);
    clip.left = std::clamp(clip.left, 0, width);
    clip.right = std::clamp(clip.right, 0, width);
    clip.top = std::clamp(clip.top, 0, height);
    clip.bottom = std::clamp(clip.bottom, 0, height);
    // An inverted intersection becomes an empty one: left 50 and right 20 end as 50 and 50.
    clip.right = std::max(clip.right, clip.left);
    clip.bottom = std::max(clip.bottom, clip.top);
    return true;
}

// HitTest and GetAnchorPoint both start from this rectangle, so the point a tooltip is anchored to
// follows the area that takes the mouse.
C2Rect C2UIElement::GetHitRect() const
{
    return m_ScreenRect;
}

// Flags of 0 mean the anchor stored by SetTooltip. On each axis the first bit found wins: 0x02
// before 0x01 before 0x04 across, 0x10 before 0x20 before 0x08 down. For 100,50 to 300,150 the
// flags 0x11 give 100,50 and 0x0C gives the middle, 200,100. An axis without a bit stays at 0.
C2Point C2UIElement::GetAnchorPoint(uint32_t flags)
{
    if (flags == 0)
        flags = m_nTooltipAnchor;
    const C2Rect rect = GetHitRect();
    C2Point point(0, 0);
    if (flags & 0x02)
        point.x = rect.right;
    else if (flags & 0x01)
        point.x = rect.left;
    else if (flags & 0x04)
        point.x = rect.left + (rect.right - rect.left) / 2;
    if (flags & 0x10)
        point.y = rect.top;
    else if (flags & 0x20)
        point.y = rect.bottom;
    else if (flags & 0x08)
        point.y = rect.top + (rect.bottom - rect.top) / 2;
    return point;
}

// ---------------------------------------------------------------------------
// State and cascades.

void C2UIElement::SetVisible(bool visible)
{
    m_bVisible = visible;
    for (C2UIElement* child : m_Children)
    {
        child->SetVisible(visible);
        for (C2UIElement* grandChild : child->m_Children)
            grandChild->SetVisible(visible);
        // The kind's own property code hears of the change as well, so that it can act on it
        // beyond the flag.
        child->SetPropertyEx(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
    }
    // Hiding an element cancels its pending auto hide. FLT_MAX stands for no timer, and
    // UpdateFrame tests for exactly that value.
    if (!m_bVisible)
        m_fAutoHideTime = FLT_MAX;
}

// The children's own settings are overwritten: enabling a parent also enables a child that had
// been disabled by itself before.
void C2UIElement::SetEnabled(bool enabled)
{
    m_bEnabled = enabled;
    for (C2UIElement* child : m_Children)
        child->SetEnabled(enabled);
}

void C2UIElement::SetMouseEnabled(bool enabled)
{
    m_bMouseEnabled = enabled;
    for (C2UIElement* child : m_Children)
        child->SetMouseEnabled(enabled);
}

// Parents are not asked. A hidden parent counts only because SetVisible has written the flag into
// its children, so a child added to a parent that is already hidden keeps its own flag.
bool C2UIElement::IsEffectivelyVisible() const
{
    const C2UIElement* page = GetTabPage();
    return m_bVisible && (page == nullptr || page->m_bVisible);
}

// The element, its window and its tab page must all be enabled. A missing window or page does not
// count against it.
bool C2UIElement::IsEffectivelyEnabled() const
{
    if (!m_bEnabled)
        return false;
    if (const C2Window* window = GetWindow(); window != nullptr && !window->AreElementsEnabled())
        return false;
    const C2UIElement* page = GetTabPage();
    return page == nullptr || page->m_bEnabled;
}

// The page's linked element is read now, so a link set on the page later is not picked up until
// this runs again. The whole subtree is set before this element's hook is called.
void C2UIElement::SetTabPage(C2UIElement* page)
{
    m_pTabPage = page;
    m_pTabPageLink = page != nullptr ? page->m_pLinkedElement.Get() : nullptr;
    m_bTabPageLinked = m_pTabPageLink.Get() != nullptr;
    for (C2UIElement* child : m_Children)
        child->SetTabPage(page);
    OnTabPageChanged();
}

// The flag is set before the hook and the handler run, so a call back into this method from either
// of them returns at once.
void C2UIElement::TakeInputFocus()
{
    if (m_bInputFocus)
        return;
    m_bInputFocus = true;
    OnInputFocusGained();
    FirePostHandler(m_nElementId, UIMSG_FOCUS_GAINED, 0.0f, nullptr, 0);
}

// The counterpart of TakeInputFocus, with the same order. Without the focus nothing is sent, so
// one gain is followed by at most one loss.
void C2UIElement::ReleaseInputFocus()
{
    if (!m_bInputFocus)
        return;
    m_bInputFocus = false;
    OnInputFocusLost();
    FirePostHandler(m_nElementId, UIMSG_FOCUS_LOST, 0.0f, nullptr, 0);
}

// The element refreshes before its children, and its handler hears of it only when the whole
// subtree is done.
void C2UIElement::RefreshTree()
{
    Refresh();
    // The count is read again in each round, because a refresh may run handlers that add or remove
    // children.
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->RefreshTree();
    FirePostHandler(m_nElementId, UIMSG_LAYOUT_REFRESHED, 0.0f, nullptr, 0);
}

void C2UIElement::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    m_nFontSize = size;
    m_nFontFlags = flags;
    m_nFontType = fontType;
    m_nFontWeight = weight;
    ResolveFont();
}

// The font name comes from the manager, so a font chosen before the manager was known has to be
// resolved again.
void C2UIElement::SetManager(C2UI* manager)
{
    m_pManager = manager;
    if (m_nFontType != UIFONT_NONE)
        ResolveFont();
}

// Turns the stored font settings into a name, a key for the render items and a helper for use on
// this side. It has to run again when one of the settings or the manager changes.
void C2UIElement::ResolveFont()
{
    C2UI* manager = FindManager();
    m_FontName = manager != nullptr ? manager->GetFont(static_cast<int32_t>(m_nFontType)) : C2String();
    const char16_t* face = m_FontName.GetBuffer() != nullptr ? m_FontName.GetBuffer() : u"";
    const auto isize = static_cast<int32_t>(m_nFontSize);
    const auto iweight = static_cast<int32_t>(m_nFontWeight);
    const auto iflags = static_cast<int32_t>(m_nFontFlags);
    // The key of the font the graphics thread loads: only the styles a font request carries.
    m_nFontKey = CMainCore::MakeFontKey(face, isize, iweight, iflags & kFontRequestStyles);
    // The helper is asked for with all the flags, unlike the key above, which leaves out those
    // outside kFontRequestStyles.
    m_pFont = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetFontHelper(face, isize, iweight, iflags)
                                       : nullptr;
    // Remembered so that GetFont can tell when the helper pointer has gone stale. The pointer must
    // not be used without that comparison.
    m_nFontGeneration = CMainCore::GetFontHelperGeneration();
}

// A helper of the current generation is returned as it is. One of an older generation is asked for
// again by name and settings, and if there is still none it is looked up by key at every call
// until it turns up. The result can be null.
C2FontHelper* C2UIElement::GetFont()
{
    const uint64_t generation = CMainCore::GetFontHelperGeneration();
    if (m_pFont != nullptr && m_nFontGeneration != generation)
    {
        // The helper went with the main core's others: ask for the same font again.
        m_pFont = nullptr;
        if (CMainCore::HasInstance() && m_FontName.GetBuffer() != nullptr)
            m_pFont = CMainCore::GetInstance()->GetFontHelper(
                m_FontName.GetBuffer(), static_cast<int32_t>(m_nFontSize), static_cast<int32_t>(m_nFontWeight),
                static_cast<int32_t>(m_nFontFlags));
        m_nFontGeneration = generation;
    }
    if (m_pFont == nullptr && CMainCore::HasInstance())
    {
        m_pFont = CMainCore::GetInstance()->FindFontHelper(m_nFontKey);
        m_nFontGeneration = generation;
    }
    return m_pFont;
}

// Multiplies up to three colours. With a white element and both the disabled and the dimmed colour
// at 0x808080, the first step gives 128 and the second 128 * 128 / 255 = 64, so the result is
// 0x404040. The top byte is 0; GetDrawColour adds the alpha.
uint32_t C2UIElement::GetBaseDrawColour() const
{
    const C2Window* window = GetWindow();
    const bool disabled = !m_bEnabled || (window != nullptr && !window->AreElementsEnabled()) ||
                          (GetTabPage() != nullptr && !GetTabPage()->m_bEnabled);
    const uint32_t a = disabled ? m_nDisabledColour : 0xFFFFFFu;
    const C2UI* manager = FindManager();
    // While a modal window is active, everything outside modal windows is dimmed, including an
    // element without a window.
    const bool dimmed = manager != nullptr && manager->IsModalActive() && (window == nullptr || !window->IsModal());
    const uint32_t b = dimmed ? m_nDimmedColour : 0xFFFFFFu;
    return Modulate(Modulate(m_nColour, a), b);
}

// The product has an empty top byte, so the alpha can simply be set into it. Three white colours
// with an alpha of 1 give 0xFFFFFFFF.
uint32_t C2UIElement::GetDrawColour(uint32_t extraColour) const
{
    return Modulate(GetBaseDrawColour(), extraColour) | (AlphaByte(m_fAlpha) << 24);
}

// ---------------------------------------------------------------------------
// Tooltips and drop highlighting.

void C2UIElement::SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor)
{
    // Replaces an earlier tooltip. It goes through the deferred delete because this call may come
    // from one of its own handlers.
    if (m_pTooltip != this)
        uidefer::Delete(m_pTooltip);
    m_pTooltip = nullptr;
    auto* popup = new C2UIPopup();
    m_pTooltip = popup;
    // Window and manager are set before the rectangle, because the layout reads the window's
    // position. Id 0 leaves the popup without an element id of its own.
    popup->AttachToWindow(GetWindow(), 0);
    popup->SetManager(FindManager());
    popup->SetRect(m_ScreenRect);
    popup->SetOwner(this);
    // The element's own popup goes with it: anchored to itself, nothing else names it.
    if (anchor != nullptr && anchor != this)
        popup->SetAnchorElement(anchor);
    else
        popup->SetOwnerAnchor(this);
    m_nTooltipPlacement = placementFlags;
    m_nTooltipAnchor = anchorFlags;
}

// SetTooltip has to come first. Without a tooltip the settings are dropped and not kept for a
// later one, and the same goes for the text calls below.
void C2UIElement::SetTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetFont(size, fontType, flags, weight);
}

void C2UIElement::ClearTooltip()
{
    // The cast is not checked, so an element stored in m_pTooltip has to be a C2UIPopup.
    if (auto* popup = static_cast<C2UIPopup*>(m_pTooltip.Get()))
        popup->Clear();
}

void C2UIElement::AddTooltipLine(const char16_t* text)
{
    if (auto* popup = static_cast<C2UIPopup*>(m_pTooltip.Get()))
        popup->AppendText(text);
}

void C2UIElement::SetTooltipText(const char16_t* text)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetTooltipText(text);
}

// The handler runs before the tooltip is looked at, so it can still create or fill the one that is
// shown right after.
void C2UIElement::OnFocusGained()
{
    FirePostHandler(m_nElementId, UIMSG_MOUSE_ENTER, 0.0f, nullptr, 0);
    if (m_pTooltip != nullptr)
        m_pTooltip->SetVisible(true);
}

void C2UIElement::OnFocusLost()
{
    FirePostHandler(m_nElementId, UIMSG_MOUSE_LEAVE, 0.0f, nullptr, 0);
    if (m_pTooltip != nullptr)
        m_pTooltip->SetVisible(false);
}

// Does nothing unless highlighting is switched on for this element. A highlight image is
// preferred; without one the element's own additive colour changes. Clearing the rest flag makes
// the next HideDropHighlight do its work.
void C2UIElement::ShowDropHighlight()
{
    if (!m_bDropHighlightOn)
        return;
    m_bDropHighlightAtRest = false;
    if (m_pHighlightImage != nullptr)
        m_pHighlightImage->SetVisible(true);
    else
        m_nAdditiveColour = 0x80B29444u;
}

void C2UIElement::HideDropHighlight()
{
    // Windows put out the highlights of whole panels every redraw, nearly all
    // already out: nothing has lit this one, or coloured it or its parts, since
    // the last time it was put out.
    if (m_bDropHighlightAtRest && m_nAdditiveColour == 0x7F7F7Fu &&
        (m_pHighlightImage == nullptr || !m_pHighlightImage->IsVisible()))
        return;
    // Through the property, so that kinds see the change.
    SetProperty(UIProp::AdditiveColour, 0.0f, nullptr, 0x7F7F7F);
    if (m_pHighlightImage != nullptr)
        m_pHighlightImage->SetVisible(false);
    // Has to be set last, because setting the additive colour property above clears it.
    m_bDropHighlightAtRest = true;
}

// A null or empty path only takes the present image away, after which the highlight falls back to
// the additive colour.
void C2UIElement::SetDropHighlightImage(const char16_t* imagePath)
{
    m_bDropHighlightAtRest = false;
    if (m_pHighlightImage != this)
        uidefer::Delete(m_pHighlightImage);
    m_pHighlightImage = nullptr;
    if (imagePath == nullptr || imagePath[0] == u'\0')
        return;
    auto* image = new C2UIImage();
    // Only the size matters here. While the image is visible, UpdateFrame puts it on the element's
    // layout rectangle.
    image->SetRect(C2Rect(0, 0, m_LayoutRect.right - m_LayoutRect.left, m_LayoutRect.bottom - m_LayoutRect.top));
    image->SetImage(imagePath, false);
    image->SetVisible(false);
    image->SetManager(FindManager());
    m_pHighlightImage = image;
    image->AttachToWindow(GetWindow(), m_nElementId);
}

// ---------------------------------------------------------------------------
// Properties.

bool C2UIElement::SetProperty(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    // Several properties run handlers (a drop, a cancelled drag, the input
    // focus) that may remove this element; the kind's part still runs after them.
    uidefer::Scope scope;
    // The base part runs first, so the kind already sees the new state in SetPropertyEx. An id of
    // 0 or above LastBaseSetId goes to the kind alone, and the result is the kind's in either
    // case.
    if (id >= 1 && id <= UIProp::LastBaseSetId)
        SetBaseProperty(id, value, text, intValue);
    return SetPropertyEx(id, value, text, intValue);
}

void C2UIElement::SetBaseProperty(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    // The low 32 bits serve as a colour, a font size or font flags, depending on the id. The
    // position, rectangle and drag properties instead carry an address in intValue, and a null one
    // is ignored.
    const auto colour = static_cast<uint32_t>(intValue);
    switch (id)
    {
    case UIProp::Visible:
        SetVisible(intValue != 0);
        for (C2UIElement* child : m_Children)
            child->SetVisible(intValue != 0);
        break;
    case UIProp::AutoHideTime:
        m_fAutoHideTime = value;
        break;
    case UIProp::ClearText:
        ClearText();
        break;
    case UIProp::Enabled:
        SetEnabled(intValue != 0);
        break;
    case UIProp::Text:
        SetText(text);
        break;
    case UIProp::TextEx:
        SetTextEx(text, intValue != 0);
        break;
    case UIProp::SecondaryText:
        SetSecondaryText(text);
        break;
    case UIProp::TertiaryText:
        SetTertiaryText(text);
        break;
    case UIProp::Position:
    case UIProp::PositionAlt:
        if (const auto* point = reinterpret_cast<const float*>(intValue))
            SetPosition(point[0], point[1], 17);
        break;
    case UIProp::ForegroundColour:
        m_nForegroundColour = colour;
        break;
    case UIProp::SecondForegroundColour:
        m_nSecondForegroundColour = colour;
        break;
    case UIProp::Colour:
        m_nColour = colour;
        break;
    case UIProp::DisabledColour:
        m_nDisabledColour = colour;
        break;
    case UIProp::DimmedColour:
        m_nDimmedColour = colour;
        break;
    case UIProp::ClearTooltip:
        ClearTooltip();
        break;
    case UIProp::AddTooltipLine:
        AddTooltipLine(text);
        break;
    case UIProp::TooltipText:
        SetTooltipText(text);
        break;
    case UIProp::Rect:
        if (const auto* rect = reinterpret_cast<const C2Rect*>(intValue))
        {
            m_LayoutRect = *rect;
            UpdateLayout();
        }
        break;
    case UIProp::Marked:
        // The hook runs only on a real change, so setting the same mark again is quiet.
        if (m_bMarked != (intValue != 0))
        {
            m_bMarked = intValue != 0;
            OnMarkChanged();
        }
        break;
    case UIProp::FontSize:
        // The value is the font size here, not a colour. The other three settings are passed on
        // unchanged and the font is resolved anew.
        SetFont(colour, m_nFontType, m_nFontFlags, m_nFontWeight);
        break;
    case UIProp::FontFlags:
        SetFont(m_nFontSize, m_nFontType, colour, m_nFontWeight);
        break;
    case UIProp::DragLeave:
        if (auto* info = reinterpret_cast<SDragDropInfo*>(intValue); info != nullptr && m_pDragDrop != nullptr &&
                                                                     m_bDropEnabled)
        {
            // The highlight goes out before the handler runs, so a colour the handler sets is not
            // overwritten.
            HideDropHighlight();
            InvokeDragDrop(UIMSG_DRAG_LEAVE, *info);
        }
        break;
    case UIProp::DragDrop:
        if (auto* info = reinterpret_cast<SDragDropInfo*>(intValue))
            Drop(*info);
        break;
    case UIProp::DragCancel:
        // This is the source's side and needs dragging enabled, while leaving is the target's side
        // and needs dropping enabled. The source hears a cancelled drag as the same message as a
        // refused drop.
        if (auto* info = reinterpret_cast<SDragDropInfo*>(intValue); info != nullptr && m_pDragDrop != nullptr &&
                                                                      m_bDragEnabled)
            InvokeDragDrop(UIMSG_DRAG_REFUSED, *info);
        break;
    case UIProp::Alpha:
        // Stored as given. The range is enforced only when GetDrawColour makes the alpha byte.
        m_fAlpha = value;
        break;
    case UIProp::TakeInputFocus:
        TakeInputFocus();
        break;
    case UIProp::ReleaseInputFocus:
        ReleaseInputFocus();
        break;
    case UIProp::AdditiveColour:
        // A kind passes the colour on to its parts as well.
        m_nAdditiveColour = colour & 0xFFFFFFu;
        m_bDropHighlightAtRest = false;
        break;
    case UIProp::RenderFactor:
        m_fRenderFactor = value;
        break;
    default:
        break;
    }
}

bool C2UIElement::GetProperty(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut)
{
    // Asking whether a target accepts a drag runs its handler, which may remove it.
    uidefer::Scope scope;
    // A buffer of no size takes nothing, whatever the kind would write.
    if (size <= 0)
        text = nullptr;
    // The caller may pass no place for the value, which makes the query a call for the kind's part
    // alone.
    auto put = [valueOut](uint64_t value) {
        if (valueOut != nullptr)
            *valueOut = value;
    };
    switch (id)
    {
    case UIProp::IsEnabled:
        put(IsEffectivelyEnabled() ? 1 : 0);
        break;
    case UIProp::IsVisible:
        put(IsEffectivelyVisible() ? 1 : 0);
        break;
    case UIProp::GetPosition:
    case UIProp::GetPositionAlt:
        // valueOut is read here, not written: on entry it holds the address of two floats, which
        // receive the left and top layout edges. GetRect works the same way with the address of a
        // C2Rect.
        if (valueOut != nullptr)
        {
            if (auto* point = reinterpret_cast<float*>(*valueOut))
            {
                point[0] = static_cast<float>(m_LayoutRect.left);
                point[1] = static_cast<float>(m_LayoutRect.top);
            }
        }
        break;
    case UIProp::GetForegroundColour:
        put(m_nForegroundColour);
        break;
    case UIProp::GetSecondForegroundColour:
        put(m_nSecondForegroundColour);
        break;
    case UIProp::GetColour:
        put(m_nColour);
        break;
    case UIProp::GetDisabledColour:
        put(m_nDisabledColour);
        break;
    case UIProp::GetDimmedColour:
        put(m_nDimmedColour);
        break;
    case UIProp::GetRect:
        if (valueOut != nullptr)
        {
            if (auto* rect = reinterpret_cast<C2Rect*>(*valueOut))
                *rect = m_LayoutRect;
        }
        break;
    case UIProp::IsMarked:
        put(m_bMarked ? 1 : 0);
        break;
    case UIProp::GetFontSize:
        put(m_nFontSize);
        break;
    case UIProp::GetFontFlags:
        put(m_nFontFlags);
        break;
    case UIProp::DragAccepts:
        // This query acts as well: it runs the target's handler and lights the highlight if the
        // handler accepts. The drag record comes in through valueOut, and the answer goes out as 1
        // or 0 in floatOut.
        if (valueOut != nullptr)
        {
            bool accepts = false;
            if (auto* info = reinterpret_cast<SDragDropInfo*>(*valueOut);
                info != nullptr && m_bDropEnabled && m_pDragDrop != nullptr)
            {
                accepts = InvokeDragDrop(UIMSG_DRAG_ACCEPTS, *info);
                if (accepts)
                    ShowDropHighlight();
            }
            if (floatOut != nullptr)
                *floatOut = accepts ? 1.0f : 0.0f;
        }
        break;
    case UIProp::HasInputFocus:
        put(m_bInputFocus ? 1 : 0);
        break;
    case UIProp::GetAdditiveColour:
        put(m_nAdditiveColour);
        break;
    case UIProp::GetRenderFactor:
        if (floatOut != nullptr)
            *floatOut = m_fRenderFactor;
        break;
    default:
        break;
    }
    // The kind runs last, is handed the same outputs, and so can replace what the base has
    // written.
    return GetPropertyEx(id, floatOut, text, size, valueOut);
}

// ---------------------------------------------------------------------------
// Hit testing, mouse messages and gamepad buttons.

bool C2UIElement::HitTest(const C2MouseParams* mouse)
{
    if (mouse == nullptr || !m_bMouseEnabled || !m_bHitFlag || !IsEffectivelyVisible())
        return false;
    C2Rect rect = GetHitRect();
    if (IsClipped())
        rect = Intersect(rect, GetEffectiveClipRect());
    const float x = mouse->x;
    const float y = mouse->y;
    // Left and top belong to the element, right and bottom do not: with edges 100 and 200, x = 100
    // hits and x = 200 misses. Two elements that share an edge therefore do not both take the same
    // point.
    if (!(static_cast<float>(rect.left) <= x && x < static_cast<float>(rect.right) &&
          static_cast<float>(rect.top) <= y && y < static_cast<float>(rect.bottom)))
        return false;
    // Tested after the rectangle: the cursor search rejects most elements there, cheaply.
    if (m_pWindow != nullptr)
    {
        // While one element holds the capture, the others under the cursor do not answer.
        const C2UI* manager = FindManager();
        if (manager != nullptr && manager->GetCapturedElement() != nullptr && manager->GetCapturedElement() != this)
            return false;
    }
    if (m_pSenseMap == nullptr)
        return true;
    // Scales the cursor's offset in the rectangle to a cell of the map: 50 pixels into a width of
    // 200, on a map 64 wide, gives 64 * 50 / 200 = 16. The divisors are not 0, because the test
    // above passes only if right lies beyond left and bottom beyond top.
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    const float sx = static_cast<float>(m_pSenseMap->GetWidth()) *
                     static_cast<float>(uiround::Trunc(x) - rect.left) / width;
    const float sy = static_cast<float>(m_pSenseMap->GetHeight()) *
                     static_cast<float>(uiround::Trunc(y) - rect.top) / height;
    return m_pSenseMap->GetBit(static_cast<uint32_t>(uiround::Trunc(sx)), static_cast<uint32_t>(uiround::Trunc(sy)));
}

// Being enabled is not enough here; the element must be visible too. Mouse messages and the auto
// hide timer both depend on this.
bool C2UIElement::IsClickable() const
{
    if (!IsEffectivelyVisible() || !m_bEnabled)
        return false;
    if (const C2Window* window = GetWindow(); window != nullptr && !window->AreElementsEnabled())
        return false;
    const C2UIElement* page = GetTabPage();
    return page == nullptr || page->m_bEnabled;
}

// Compares this frame's mouse with the previous one and sends one message for the result, besides
// entering and leaving. Without a previous state a button that is down counts as just pressed.
void C2UIElement::UpdateMouse(C2MouseParams* mouse, const C2MouseParams* previous)
{
    if (!IsClickable())
        return;
    C2UI* manager = FindManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (focus != nullptr && focus->m_pLinkedElement != nullptr)
        focus = focus->m_pLinkedElement;
    // A part whose direct parent has the focus counts as hovered too, so mouse messages reach the
    // parts of a composed element.
    const bool hovered = focus != nullptr && (focus == this || focus == m_pParent);
    if (!hovered)
    {
        // Leaving is sent only if entering was noted, which the code below does not do in the
        // gamepad layout.
        if (m_bMouseInside)
        {
            m_bMouseInside = false;
            DispatchMessage(nullptr, UIMSG_MOUSE_LEAVE, 0.0f, nullptr, 0);
        }
        return;
    }
    SUIMouseInfo info;
    if (mouse != nullptr)
    {
        info.x = uiround::Trunc(mouse->x);
        info.y = uiround::Trunc(mouse->y);
        info.ctrl = mouse->bCtrl ? 1 : 0;
        info.shift = mouse->bShift ? 1 : 0;
    }
    // Handlers get the address of a local as their integer value. It is good only during the call
    // and must not be kept.
    const auto infoValue = reinterpret_cast<uint64_t>(&info);
    if (!m_bMouseInside && !g_bGamepadEnabled)
    {
        m_bMouseInside = true;
        DispatchMessage(mouse, UIMSG_MOUSE_ENTER, 0.0f, nullptr, infoValue);
    }
    // Comes before the button tests, so that a drag begun here already counts as active below and
    // the same frame sends no press or click.
    if (mouse != nullptr)
        DragCheck(mouse);
    EUIMsgType message = UIMSG_MOUSE_OVER;
    if (manager != nullptr && !manager->IsDragActive() && mouse != nullptr)
    {
        // A press begun elsewhere is forgotten once the cursor is over this element. Letting go
        // here, or after returning to the first element, then makes no click.
        if (manager->GetPressedElement() != this)
            manager->SetPressedElement(nullptr);
        const bool wasLeft = previous != nullptr && previous->bDown[0];
        const bool wasRight = previous != nullptr && previous->bDown[2];
        // The first match wins. Double clicks are tested before presses, so a frame that shows
        // both reports the double click.
        if (mouse->bClicked[1])
            message = UIMSG_MIDDLE_CLICK;
        else if (mouse->bDoubleClicked[0])
            message = UIMSG_LEFT_DOUBLE_CLICK;
        else if (mouse->bDoubleClicked[1])
            message = UIMSG_MIDDLE_DOUBLE_CLICK;
        else if (mouse->bDoubleClicked[2])
            message = UIMSG_RIGHT_DOUBLE_CLICK;
        else if (mouse->bDown[0] && !wasLeft)
        {
            message = UIMSG_LEFT_DOWN;
            manager->SetPressedElement(this);
        }
        else if (mouse->bDown[2] && !wasRight)
        {
            message = UIMSG_RIGHT_DOWN;
            manager->SetPressedElement(this);
        }
        else if (!mouse->bDown[0] && wasLeft)
        {
            // A click is made on the release, and only if the press was noted for this same
            // element.
            if (manager->GetPressedElement() == this)
            {
                message = UIMSG_LEFT_CLICK;
                manager->SetPressedElement(nullptr);
            }
        }
        else if (!mouse->bDown[2] && wasRight)
        {
            if (manager->GetPressedElement() == this)
            {
                message = UIMSG_RIGHT_CLICK;
                manager->SetPressedElement(nullptr);
            }
        }
        else if (mouse->nWheel < 0)
        {
            message = UIMSG_WHEEL_DOWN;
            // Used up here, so that an element updated later in the frame does not act on the same
            // wheel step.
            mouse->nWheel = 0;
        }
        else if (mouse->nWheel > 0)
        {
            message = UIMSG_WHEEL_UP;
            mouse->nWheel = 0;
        }
        else if (mouse->nIdleTime >= GetUISettings().GetHoverTime())
        {
            // Starts the wait again: the next hover message needs the full hover time once more.
            mouse->nIdleTime = 0;
            message = UIMSG_MOUSE_HOVER;
        }
    }
    // With no other event, and all through an active drag, this sends the mouse over message in
    // every hovered frame.
    DispatchMessage(mouse, message, 0.0f, nullptr, infoValue);
}

// The result says whether the button was used up, not whether a handler has run.
bool C2UIElement::HandleGamepadButton(int32_t message, int32_t button)
{
    C2UI* manager = FindManager();
    const bool focused = manager != nullptr && manager->GetFocus() == this;
    const EUIMsgType type = GamepadButtonToUIMsgType(button);
    // Without the focus an element answers only buttons it has a post handler for, and only if it
    // cannot take the gamepad focus itself. Such a binding works as a shortcut.
    if (!focused && (m_bGamepadFocusable || !m_PostHandlers.Contains(type)))
        return false;
    if (message != UIMSG_PAD_DOWN && message != UIMSG_PAD_UP)
        return false;
    if (type == UIMSG_NONE)
        return false;
    constexpr int32_t kConfirmButton = 17;
    // The confirm button stands in for the left mouse button: the press sends the left down
    // message and notes the element, and the release sends the click if the element is still the
    // noted one.
    if (button == kConfirmButton)
    {
        if (message == UIMSG_PAD_DOWN)
        {
            if (m_PostHandlers.Contains(UIMSG_LEFT_CLICK))
            {
                DispatchMessage(nullptr, UIMSG_LEFT_DOWN, 0.0f, nullptr, 0);
                if (manager != nullptr)
                    manager->SetPressedElement(this);
                return true;
            }
            return m_PostHandlers.Contains(type);
        }
        // Both answers are taken before the pressed element is cleared, which would make them
        // false.
        const bool pressed = manager != nullptr && manager->GetPressedElement() == this;
        const bool click = pressed && m_PostHandlers.Contains(UIMSG_LEFT_CLICK);
        if (manager != nullptr)
            manager->SetPressedElement(nullptr);
        if (click)
        {
            DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            return true;
        }
        // With no click to make, the release falls back on a handler bound to the button's own
        // message.
        return FirePostHandler(m_nElementId, type, 0.0f, nullptr, 0);
    }
    // Directions act on the press (and its repeats), so that a held stick
    // keeps scrolling; every other button acts on the release.
    const bool direction = type == static_cast<EUIMsgType>(193) || type == static_cast<EUIMsgType>(194) ||
                           type == static_cast<EUIMsgType>(195) || type == static_cast<EUIMsgType>(196);
    // The half that does not act runs no handler but still reports the button as used if one is
    // bound. Button 6 gives 194, a direction: its press fires and its release only returns whether
    // a handler exists.
    if ((message == UIMSG_PAD_DOWN) != direction)
        return m_PostHandlers.Contains(type);
    return FirePostHandler(m_nElementId, type, 0.0f, nullptr, 0);
}

// ---------------------------------------------------------------------------
// Drag and drop.

bool C2UIElement::InvokeDragDrop(EUIMsgType type, SDragDropInfo& info)
{
    if (m_pDragDrop == nullptr)
        return false;
    uidefer::Scope scope;
    return m_pDragDrop->Invoke(GetKey(), type, info);
}

// Without copies the list is passed on as it is. With copies, hidden elements are left out, an
// element with a companion goes in itself, and others are replaced by whatever CreateDragCopy
// makes. The result can therefore mix real elements with copies.
void C2UIElement::CollectVisuals(const A2Array<C2UIElement*>& from, A2Array<C2UIElement*>& visuals, bool makeCopies)
{
    if (!makeCopies)
    {
        visuals = from;
        return;
    }
    visuals.Clear();
    for (C2UIElement* element : from)
    {
        if (element == nullptr || !element->IsEffectivelyVisible())
            continue;
        if (element->m_pCompanion != nullptr)
        {
            visuals.Add(element);
            continue;
        }
        C2UIElement* copy = element->CreateDragCopy();
        if (copy == nullptr)
            continue;
        // DeleteDragCopies goes by this mark. A copy without it would not be freed there, and a
        // real element with it would be.
        copy->m_bIsDragCopy = true;
        copy->m_bDrawnAsDragCopy = true;
        visuals.Add(copy);
    }
}

void C2UIElement::CollectDragVisuals(A2Array<C2UIElement*>& visuals, bool makeCopies)
{
    CollectVisuals(m_DragAlong, visuals, makeCopies);
}

void C2UIElement::CollectAttachedVisuals(A2Array<C2UIElement*>& visuals, bool makeCopies)
{
    CollectVisuals(m_Attached, visuals, makeCopies);
}

void C2UIElement::DeleteDragCopies(SDragDropInfo& info)
{
    for (A2Array<C2UIElement*>* list : {&info.dragAlong, &info.attached})
    {
        // Walked from the back, so that removing an entry does not shift those still to be
        // visited.
        for (int32_t i = list->GetCount() - 1; i >= 0; --i)
        {
            C2UIElement* element = (*list)[i];
            if (element == nullptr || !element->m_bIsDragCopy)
                continue;
            list->RemoveAt(i);
            uidefer::Delete(element);
        }
    }
}

void C2UIElement::DragCheck(C2MouseParams* mouse)
{
    if (m_pLinkedElement != nullptr || mouse == nullptr)
        return;
    C2Window* window = GetWindow();
    if (window == nullptr)
        return;
    window->ReportPress(m_nElementId);
    C2UI* manager = FindManager();
    if (manager == nullptr || manager->GetDragCandidate() != this)
        return;
    // A drag can begin with the button held and the mouse moving, or with a click after which the
    // button is up. The record keeps which of the two it was.
    bool held = false;
    if (mouse->bDown[0] && mouse->bDragging[0])
        held = true;
    else if (!mouse->bClicked[0])
        return;
    if (manager->IsDragActive())
        return;
    if (!m_bDragEnabled || m_pDragDrop == nullptr)
        return;
    SDragDropInfo info;
    info.sourceWindow = window;
    info.sourceKey = GetKey();
    info.dragImage = m_pCompanion;
    info.heldButton = held;
    CollectDragVisuals(info.dragAlong, true);
    CollectAttachedVisuals(info.attached, true);
    // The source's handler has the last word. If it refuses, nobody has taken the copies yet, so
    // they are freed here.
    if (!InvokeDragDrop(UIMSG_DRAG_BEGIN, info))
    {
        DeleteDragCopies(info);
        return;
    }
    // From here the manager's record owns the copies.
    window->StartDrag(info);
}

void C2UIElement::Drop(SDragDropInfo& info)
{
    if (m_pDragDrop == nullptr)
        return;
    // The target's handler may remove the target, the source or rebuild the
    // source's window: everything removed meanwhile stays whole until the
    // source has had its answer, and the manager keeps the drag while the drop
    // is delivered, so the source is found again by window and key.
    uidefer::Scope scope;
    C2UI* manager = FindManager();
    if (manager == nullptr && info.sourceWindow != nullptr)
        manager = info.sourceWindow->GetManager();
    C2UI::DropDelivery delivery(manager);
    HideDropHighlight();
    // The target answers first, and only then does the source hear whether its content was taken
    // or refused.
    const bool taken = InvokeDragDrop(UIMSG_DRAG_DROP, info);
    C2UIElement* source = nullptr;
    if (info.sourceWindow != nullptr)
    {
        if (C2UI* manager = info.sourceWindow->GetManager())
        {
            // The source may be gone by now. Then the lookup gives null and nobody is told the
            // outcome.
            const uint32_t id = manager->GetElementId(info.sourceKey);
            source = id == kNoElementId ? nullptr : info.sourceWindow->FindElement(id);
        }
    }
    if (source != nullptr)
    {
        if (taken)
        {
            source->HideDropHighlight();
            source->InvokeDragDrop(UIMSG_DRAG_TAKEN, info);
        }
        else if (source->m_bDragEnabled)
        {
            // A refusal is told only to a source that still allows dragging, whereas a taken drop
            // is told in any case.
            source->InvokeDragDrop(UIMSG_DRAG_REFUSED, info);
        }
    }
    // Comes last, because the handlers above are given the record with the copies still listed in
    // it.
    DeleteDragCopies(info);
}

void C2UIElement::RequestSenseMap(const char16_t* imagePath)
{
    RequestSenseMap(imagePath, imagePath != nullptr ? HashName(imagePath) : 0);
}

void C2UIElement::RequestSenseMap(const char16_t* imagePath, uint32_t pathKey)
{
    C2UI* manager = FindManager();
    C2SenseMapRegistry* registry = manager != nullptr ? manager->GetSenseMapRegistry() : nullptr;
    // Replaces the map used for hit testing. If none is found, the whole rectangle takes the mouse
    // again; maps acquired earlier stay listed and are released when the element goes.
    m_pSenseMap = registry != nullptr ? registry->Acquire(imagePath, pathKey) : nullptr;
    if (m_pSenseMap == nullptr)
        return;
    // Each request is one use, given back when the element goes.
    const int32_t index = m_SenseMaps.Find(m_pSenseMap);
    if (index >= 0)
    {
        // A second request for a listed map raises its use count to 2 instead of adding another
        // entry, and the destructor then releases it twice.
        ++m_SenseMapUses[index];
        return;
    }
    m_SenseMaps.Add(m_pSenseMap);
    m_SenseMapUses.Add(1);
}

// ---------------------------------------------------------------------------
// Frame update and drawing.

void C2UIElement::UpdateFrame(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous)
{
    uidefer::Scope scope;
    UpdateMouse(mouse, previous);
    // The report lasts one frame. It goes by the plain screen rectangle with all four edges
    // included, without the clipping or the sense map that HitTest applies.
    m_nClickReport = 0;
    if (mouse != nullptr && IsEffectivelyVisible() && mouse->bClicked[0])
    {
        const float x = mouse->x;
        const float y = mouse->y;
        if (static_cast<float>(m_ScreenRect.left) <= x && x <= static_cast<float>(m_ScreenRect.right) &&
            static_cast<float>(m_ScreenRect.top) <= y && y <= static_cast<float>(m_ScreenRect.bottom))
            m_nClickReport = m_nClickReportValue;
    }
    Update(frameTime, mouse);
    // The timer runs only while the element can be clicked, so a disabled one keeps its remaining
    // time. With 0.5 left and frames of 0.2 it falls to about 0.3 and 0.1, and the third frame
    // hides the element.
    if (m_fAutoHideTime != FLT_MAX && IsClickable())
    {
        m_fAutoHideTime -= frameTime;
        if (m_fAutoHideTime <= 0.0f)
        {
            m_fAutoHideTime = FLT_MAX;
            SetVisible(false);
        }
    }
    // The highlight image has no layout of its own, so it is put back on the element in each frame
    // in which it shows.
    if (m_pHighlightImage != nullptr && m_pHighlightImage->IsEffectivelyVisible())
        m_pHighlightImage->SetRect(m_LayoutRect, true);
}

// Takes over the item in either case: it goes to the frame data or is deleted. The caller must not
// touch it afterwards.
void C2UIElement::QueueItem(S2GUIRenderData* item)
{
    C2UI* manager = FindManager();
    CGameToGraphicsInterchangeData* frame = manager != nullptr ? manager->GetFrameData() : nullptr;
    if (frame == nullptr)
    {
        delete item;
        return;
    }
    frame->AddGUIRenderData(item);
}

void C2UIElement::Draw()
{
    if (!IsEffectivelyVisible())
        return;
    // True means that the kind has drawn itself, including its tooltip update. False asks for the
    // plain quad with the element's texture, colours and transform.
    if (!DrawContent())
    {
        C2UI* manager = FindManager();
        if (manager != nullptr && manager->GetFrameData() != nullptr)
        {
            auto* item = new S2GUIRenderData();
            item->nKind = S2GUIRenderData::kKindQuad;
            item->mTransform = m_DrawTransform;
            ApplyRenderClip(item);
            item->nColor = GetDrawColour(0xFFFFFFu);
            item->nSecondColor = m_nAdditiveColour;
            item->nTextureId = static_cast<uint32_t>(m_nTextureId);
            item->fFactor = m_fRenderFactor;
            QueueItem(item);
        }
        UpdateTooltip(false);
        // A popup stays on screen only while its owner shows it again every frame.
        if (m_nKind == UIKIND_POPUP)
            SetVisible(false);
    }
    // Queued after the element's own content, whichever way that was drawn.
    if (m_pHighlightImage != nullptr && m_pHighlightImage->IsEffectivelyVisible())
        m_pHighlightImage->Draw();
}

// Registers the tooltip with the manager anew in each drawn frame that passes the tests. Force
// skips only the tests on the focus; a modal window elsewhere, or a window that accepts no input,
// still keeps the tooltip away.
void C2UIElement::UpdateTooltip(bool force)
{
    if (m_pTooltip == nullptr)
        return;
    C2Window* window = GetWindow();
    C2UI* manager = FindManager();
    if (window == nullptr || manager == nullptr)
        return;
    if (manager->IsModalActive() && !window->IsModal())
        return;
    C2UIElement* focus = manager->GetFocus();
    if (focus != nullptr && focus->m_pLinkedElement != nullptr)
        focus = focus->m_pLinkedElement;
    if (focus == nullptr && !force)
        return;
    if (!window->AcceptsInput())
        return;
    // A part also shows its tooltip while its parent has the focus, except when that parent is a
    // slider.
    if (!force && !(focus == this || (focus == m_pParent && m_pParent->m_nKind != UIKIND_SLIDER)))
        return;
    if (!m_pTooltip->IsEffectivelyVisible())
        m_pTooltip->SetVisible(true);
    manager->RegisterElement(m_pTooltip);
}

void C2UIElement::QueueText(float x, float y, uint32_t colour, const char16_t* text, float scale)
{
    C2UI* manager = FindManager();
    if (manager == nullptr || manager->GetFrameData() == nullptr)
        return;
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindText;
    D3DXMatrixIdentity(&item->mTransform);
    item->mTransform._41 = x;
    item->mTransform._42 = y;
    item->nColor = colour;
    // The item names the font by the key that ResolveFont made, so SetFont has to come before text
    // is queued.
    item->nFontKey = m_nFontKey;
    item->nMaskTextureId = S2GUIRenderData::kNoTexture;
    item->pText = new C2String(text != nullptr ? text : u"");
    item->nShadowColor = m_nTextBackColour;
    ApplyRenderClip(item);
    // A scale this close to 1 counts as 1 and is left unset: 1.0005 is passed over, while 1.01 is
    // stored.
    if (std::fabs(scale - 1.0f) > 0.001f)
    {
        item->SetValue(scale);
    }
    if (m_bDrawnAsDragCopy)
        item->nFlags |= S2GUIRenderData::kFlagScreenOrigin;
    QueueItem(item);
}

// Gives 0 as long as there is no main core. Code that divides by it has to test for that, as
// RebuildTransform does.
int32_t UIScreenWidth()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetScreenWidth() : 0;
}

int32_t UIScreenHeight()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetScreenHeight() : 0;
}

// A negative size becomes 0, because the viewport fields are unsigned and -1 would turn into
// 4294967295.
platform::D3DVIEWPORT9 UIScreenViewport(int32_t width, int32_t height)
{
    platform::D3DVIEWPORT9 viewport;
    viewport.Width = static_cast<uint32_t>(std::max(width, 0));
    viewport.Height = static_cast<uint32_t>(std::max(height, 0));
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    return viewport;
}

// A stem of "button" gives button_idle.tga, button_rollover.tga and button_pressed.tga, and with
// the selected state also button_in.tga. The strings are locals, so the buffers passed on are good
// only until this returns.
void C2UIElement::SetIconImagesFromStem(const C2String& stem, bool withSelected)
{
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    if (withSelected)
    {
        const C2String selected = stem + u"_in.tga";
        SetIconImagesWithOverlay(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), selected.GetBuffer(),
                                 false);
    }
    else
    {
        SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
    }
}
