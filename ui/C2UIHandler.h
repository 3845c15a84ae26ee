#pragma once
// The base of everything that takes interface input through the manager: a
// set of owned elements by element id, the window-level handler functors,
// the per-frame update, drawing and the element under the cursor. C2Window
// derives from it.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIElementRef.h"
#include "ui/UIElementStore.h"
#include "ui/UIIds.h"

#include <cstdint>
#include <vector>

class C2UI;
class C2UIElement;
class C2UIPopup;
struct C2MouseParams;

class C2UIHandler
{
public:
    // The manager is not kept here: registering with it sets the pointer.
    explicit C2UIHandler(C2UI* manager);
    C2UIHandler(const C2UIHandler&) = delete;
    C2UIHandler& operator=(const C2UIHandler&) = delete;

    // Virtual operations, in slot order. The destructor deletes the elements
    // and the functors; unregistering from the manager is the owner's task.
    virtual ~C2UIHandler();
    virtual void RemoveElement(uint32_t controlKey);
    // Removes each listed element of this window as RemoveElement does, in one
    // pass over the window's elements: a window that drops a whole list at
    // once pays no key search and no shift per element. Elements that are not
    // this window's (or listed twice) are skipped.
    void RemoveElements(const std::vector<C2UIElement*>& elements);
    virtual void OnReset() {}
    virtual bool OnEscape() { return false; }
    virtual bool OnEnter() { return false; }
    // Fills the tooltip popup of the element with the control key.
    virtual void OnNotify(uint32_t /*controlKey*/, C2UIPopup* /*popup*/) {}
    // Every frame, for every window.
    virtual void Update(float /*frameTime*/, C2MouseParams* /*mouse*/, const C2MouseParams* /*previous*/) {}
    // Every frame, only while visible.
    virtual void UpdateVisible(float /*frameTime*/) {}
    virtual void OnWindowMessage5(EUIMsgType /*type*/, float /*value*/, const char16_t* /*text*/, uint64_t /*intValue*/)
    {
    }

    // Takes the manager and its container's state (C2UI::AddHandler calls it).
    void AttachToManager(C2UI* manager);
    // Gives the element the next element id and attaches it without a control key; 0 for null.
    uint32_t AddElementInternal(C2UIElement* element);
    void AddElementHandle(C2UIElement* element);
    C2UIElement* FindElement(uint32_t elementId) const { return m_Elements.FindValue(elementId); }
    // The element of this window under a control index; null when none.
    // Windows ask for the same controls many times a frame, so the answers
    // are kept by index until the manager's keys or this window's elements
    // change; the first look-up after a change asks the manager again.
    C2UIElement* ElementAt(uint32_t controlIndex) const;
    void BindPostHandler(EUIMsgType type, C2FunctorPostHF* functor);
    void BindPreHandler(EUIMsgType type, C2FunctorPreHF* functor);
    bool DispatchToHandlers(uint32_t elementId, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SetPropertyOnList(const A2Array<uint32_t>& elementIds, uint32_t propertyId, float value, const char16_t* text,
                           uint64_t intValue);
    void SetElementText(uint32_t elementId, uint32_t propertyId, const char16_t* text);
    void UpdateFrame(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous);
    void DrawWindow();
    C2UIElement* FindFocusElement(const C2MouseParams* mouse, bool remember);
    bool HandleGamepadInput(int32_t message, int32_t button, int64_t value);
    bool HandleKey(int32_t message, uint64_t key, int64_t value);
    void SetInputEnabled(bool enabled, bool recursive);
    void SetVisibleState(bool visible, bool recursive);
    void AddSubWindow(uint32_t windowId);
    bool HasSubWindow(uint32_t windowId) const { return m_SubWindows.Contains(windowId); }
    A2Array<uint32_t> GetElementIds() const;
    void SetLayerValue(uint32_t value) { m_nLayerValue = value; }
    void TakeLastClick(uint32_t& elementId, int32_t& value);

    uint32_t GetWindowId() const { return m_nWindowId; }
    uint32_t GetHandlerNumber() const { return m_nHandlerNumber; }
    C2UI* GetManager() const { return m_pManager; }
    bool AcceptsInput() const { return m_bAcceptsInput; }
    bool IsVisible() const { return m_bVisible; }
    uint32_t GetLayerValue() const { return m_nLayerValue; }
    bool IsModal() const { return m_bModal; }
    bool IsDrawnLast() const { return m_bDrawnLast; }
    bool AreElementsEnabled() const { return m_bElementsEnabled; }
    C2UIElement* GetFocusElement() const { return m_pFocusElement; }
    float GetScreenX() const { return m_ScreenPos[0]; }
    float GetScreenY() const { return m_ScreenPos[1]; }
    // The position last given to C2Window::SetPosition, in layout units.
    float GetLayoutX() const { return m_LayoutPos[0]; }
    float GetLayoutY() const { return m_LayoutPos[1]; }
    const C2Rect& GetWindowRect() const { return m_WindowRect; }
    uint32_t GetAnchor() const { return m_nAnchorFlags; }
    bool IsMovable() const { return m_bMovable; }
    void SetMovable(bool movable) { m_bMovable = movable; }
    bool IsBeingDragged() const { return m_bBeingDragged; }
    bool IsLayoutDirty() const { return m_bLayoutDirty; }
    void SetElementsEnabled(bool enabled) { m_bElementsEnabled = enabled; }
    void SetFocusElement(C2UIElement* element) { m_pFocusElement = element; }
    const CUIElementStore& GetElements() const { return m_Elements; }
    bool HasPostHandler(EUIMsgType type) const { return m_PostHandlers.Contains(type); }
    // The manager copies its container's flags in when it applies the states.
    void MirrorState(bool enabled, bool visible, bool modal)
    {
        m_bAcceptsInput = enabled;
        m_bVisible = visible;
        m_bModal = modal;
    }

    // The element counter is global: element ids are unique across windows.
    static uint32_t NextElementId();

protected:
    // Sets the own flags and writes them to the manager's container.
    void ApplyOwnState(bool enabled, bool visible);
    void UpdateWindowDrag(const C2MouseParams& mouse);
    // Visits the elements in id order. The visitor may add or remove elements:
    // the walk then finds its place again after the id it last visited.
    template <class Visit> void ForEachElement(Visit&& visit);
    // Moves the gamepad focus along rows of the layout; true when it moved.
    bool MoveGamepadFocus(int32_t button);

    uint32_t m_nHandlerNumber;
    uint32_t m_nLastClickedElement = 0;
    int32_t m_nLastClickReport = 0;
    CUIElementStore m_Elements; // owned
    C2Rect m_WindowRect{0, 0, 0, 0};
    float m_ScreenPos[2] = {0.0f, 0.0f};
    float m_LayoutPos[2] = {0.0f, 0.0f};
    float m_DragOffset[2] = {0.0f, 0.0f};
    bool m_bBeingDragged = false;
    C2UI* m_pManager = nullptr;
    bool m_bAcceptsInput = true;
    bool m_bVisible = true;
    uint32_t m_nLayerValue = 0;
    bool m_bModal = false;
    bool m_bDrawnLast = false;
    bool m_bLayoutDirty = true;
    A2Map<EUIMsgType, C2FunctorPostHF*> m_PostHandlers; // owned
    A2Map<EUIMsgType, C2FunctorPreHF*> m_PreHandlers;   // owned
    CUIElementRef<C2UIElement> m_pFocusElement;
    CUIElementRefList m_DragHandles;
    bool m_bMovable = false;
    bool m_bElementsEnabled = true;
    uint32_t m_nAnchorFlags = 17;
    A2Array<uint32_t> m_SubWindows;
    bool m_bReportsPresses = true;
    // The window's own id (0 for a handler that is not a window); C2Window sets it.
    uint32_t m_nWindowId = 0;

private:
    C2UIElement* ResolveElementAt(uint32_t controlIndex) const;

    // ElementAt's answers by control index: an entry holds while its stamp is
    // the current one, and a change of either version below starts a new stamp.
    struct SControlSlot
    {
        C2UIElement* element = nullptr;
        uint64_t stamp = 0;
    };
    mutable std::vector<SControlSlot> m_ControlSlots;
    mutable uint64_t m_nControlStamp = 0;
    mutable uint64_t m_nControlKeysVersion = ~uint64_t{0};
    mutable uint64_t m_nControlStoreVersion = ~uint64_t{0};
};

template <class Visit> void C2UIHandler::ForEachElement(Visit&& visit)
{
    uint64_t version = m_Elements.GetVersion();
    for (int32_t index = 0; index < m_Elements.GetCount(); ++index)
    {
        const auto [id, element] = m_Elements.At(index);
        visit(id, element);
        if (m_Elements.GetVersion() == version)
            continue;
        version = m_Elements.GetVersion();
        index = m_Elements.LowerBound(id);
        if (index >= m_Elements.GetCount() || m_Elements.At(index).first != id)
            --index;
    }
}
