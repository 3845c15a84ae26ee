#pragma once
// The item grid of the battle windows: one page of an item container shown as
// square cells, with an icon, a background, two essence bars and a stack count
// per item, a drop target over the whole grid and a frame that marks where a
// dragged item would land. The grid draws its items itself; their elements are
// destroyed one update after they leave the grid, so a handler may take its
// own item off.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"

#include <cstdint>
#include <utility>
#include <vector>

class CArtifact;
class CHero;
class CInventory;
class C2UIIcon;
class C2UIImage;
class C2UIText;
struct SInventoryIndex;

// bool (artifact id): a veto of the grid; a true answer forbids.
class C2FunctorCheck
{
public:
    virtual ~C2FunctorCheck() = default;
    virtual bool Invoke(uint32_t value) = 0;
    bool operator()(uint32_t value) { return Invoke(value); }
};

template <class T> class C2FunctorCheckSpec final : public C2FunctorCheck
{
public:
    using Method = bool (T::*)(uint32_t);
    C2FunctorCheckSpec(T* object, Method method) : m_object(object), m_method(method) {}
    bool Invoke(uint32_t value) override { return (m_object->*m_method)(value); }

private:
    T* m_object;
    Method m_method;
};

// What the grid tells its window (events) and asks it (checks); each carries the artifact id.
enum EUIInventoryEvent : int32_t
{
    UIINVENTORY_EVENT_MOUSE_ENTER = 0,
    UIINVENTORY_EVENT_MOUSE_LEAVE = 1,
    UIINVENTORY_EVENT_DRAG_STARTED = 2,
    UIINVENTORY_EVENT_RIGHT_CLICK = 4,
    UIINVENTORY_CHECK_DRAG = 5,
    UIINVENTORY_CHECK_DROP = 6,
};

// One shown artifact with its elements; copied by value between the map and the removed list.
struct SInventoryItem
{
    CArtifact* artifact = nullptr; // not owned
    int32_t cell = 0;              // column = cell mod 10, row = cell / 10
    CUIElementRef<C2UIIcon> icon;      // owned; in the window's element map
    CUIElementRef<C2UIIcon> background;   // owned
    CUIElementRef<C2UIImage> essenceMaxBar; // owned
    CUIElementRef<C2UIImage> essenceBar;  // owned
    CUIElementRef<C2UIText> countText;    // owned; null when the grid shows no counts
    A2Array<C2UIImage*> pictures;     // owned; never filled by the grid itself
    // The icon name and background path whose pictures the two icons show, so
    // that a refill sets pictures only where they change.
    C2String shownIconName;
    C2String shownBackground;
};

class C2UI_Inventory : public C2UIElement
{
public:
    // Layout units per cell, and the step of the count texts, which is one more.
    static constexpr int32_t kCellSize = 45;
    static constexpr int32_t kCountTextStep = 46;

    C2UI_Inventory();
    ~C2UI_Inventory() override;

    // Virtual operations of the element base, in slot order.
    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    // Moves every item to the removed list; their elements go at the next update.
    virtual void Clear();

    void SetEventHandler(EUIInventoryEvent event, C2FunctorEvent* functor);
    void SetCheckHandler(EUIInventoryEvent event, C2FunctorCheck* functor);
    void SetItems(const A2Map<SInventoryIndex, CArtifact*>& items, int32_t page);
    int32_t RemoveItem(uint32_t artifactId);
    void ClearAndFlush();
    void FlushRemovedItems();
    CInventory* GetInventory() const;
    CHero* GetTooltipHero() const;
    bool CellFromPoint(float x, float y, int32_t& column, int32_t& row, const CArtifact* artifact) const;
    void FireEvent(EUIInventoryEvent event, uint32_t artifactId);
    bool CheckEvent(EUIInventoryEvent event, uint32_t artifactId);

    // Drag and drop: the functor of every icon and of the drop target.
    bool OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    // The split window's answer: (artifact id, confirmed, chosen count).
    void OnSplitDone(uint32_t artifactId, bool ok, int32_t count);

    // Item keys. The icons and the drop target carry ordinary control keys of
    // the grid's window; the grid maps icon element ids to artifact ids.
    // The artifact id of the element a control key names; 0 for the drop
    // target and for anything that is not one of this grid's icons.
    uint32_t ArtifactIdFromKey(uint32_t controlKey) const;
    uint32_t ArtifactIdFromElement(uint32_t elementId) const;
    // The item grid of a window whose icons or drop target hold the element; null when none.
    static C2UI_Inventory* FindGridOfElement(C2Window* window, uint32_t elementId);
    // The grid a drag started from: the source window's grid that holds the
    // source element; null when the drag did not start on a grid.
    static C2UI_Inventory* FindSourceGrid(const SDragDropInfo& info);
    // Where a drag came from: the source grid's kind, 4 for anything else.
    static int32_t GetSourceKind(const SDragDropInfo& info);
    // The dragged artifact of the manager's running drag; null when none.
    CArtifact* GetDraggedArtifact() const;
    // The newest mouse position relative to the grid's top-left corner, in layout units.
    bool GetMousePoint(float& x, float& y) const;
    void LayoutItem(SInventoryItem& item);

    // Read access for the windows and the tests.
    const A2Map<uint32_t, SInventoryItem>& GetItems() const { return m_Items; }
    SInventoryItem* FindItem(uint32_t artifactId) { return m_Items.Find(artifactId); }
    const A2Array<SInventoryItem>& GetRemovedItems() const { return m_RemovedItems; }
    C2UIElement* GetDropTarget() const { return m_pDropTarget; }
    C2UIImage* GetHighlight() const { return m_pHighlight; }
    uint32_t GetHoveredArtifactId() const { return m_nHoveredArtifactId; }
    uint32_t GetHighlightedArtifactId() const { return m_nHighlightedArtifactId; }
    int32_t GetPage() const { return m_nPage; }
    // The owner key of the item popups this grid fills: (window id << 16) | element id.
    uint32_t GetPopupOwnerKey() const;

    // Configuration, set by the owning window before SetRect.
    int32_t m_nInventoryKind = 4; // EInventoryKind; 4 none (m_nKind is the element kind)
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    uint32_t m_nTooltipAnchorFlags = 0;
    uint32_t m_nTooltipAnchorPoint = 0;
    bool m_bShowStackCounts = true;
    bool m_bTooltipsLeft = false;

private:
    void AddItemElements(CArtifact* artifact, int32_t cell);
    void DestroyItemElements(SInventoryItem& item);
    void UpdateHighlight(CArtifact* artifact);
    void UpdatePopups();
    void HideOwnedPopups(bool clear);
    void SetTooltipText(SInventoryItem& item);
    bool IsInUseByWindow(CArtifact* artifact) const;
    // Adds an element to the grid's window under a free control index of it; the element id, 0 when none.
    uint32_t AddWithFreeKey(C2UIElement* element);
    void ForgetElementKey(uint32_t elementId);
    void OnItemMouseEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnItemMouseLeave(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnItemRightClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void FireItemEvent(uint32_t key, EUIInventoryEvent event);

    // Drag and drop, one step per message kind.
    bool OnDragBegin(uint32_t artifactId, SDragDropInfo& info);
    bool OnDragAccepts(uint32_t artifactId, SDragDropInfo& info);
    bool OnDrop(SDragDropInfo& info);
    bool OnDragRefused(SDragDropInfo& info);
    bool OnDragTaken(SDragDropInfo& info);
    static void PlayInventorySound(CArtifact* artifact, bool placing);
    // The split window's callback: its user value carries the artifact id.
    void OnSplitAnswer(uint64_t value, bool ok, int32_t count);
    // Puts a split-off part back onto the stack it came from; false when the stack is gone.
    bool MergeSplitPartBack(CArtifact* part, uint32_t sourceKey);

    A2Map<EUIInventoryEvent, C2FunctorEvent*> m_EventHandlers; // owned
    A2Map<EUIInventoryEvent, C2FunctorCheck*> m_CheckHandlers; // owned
    CUIElementRef<C2UIElement> m_pDropTarget;                     // owned by the window
    CUIElementRef<C2UIImage> m_pHighlight;                         // owned
    A2Map<uint32_t, SInventoryItem> m_Items;                   // by artifact id
    uint32_t m_nHoveredArtifactId = 0;
    uint32_t m_nHighlightedArtifactId = 0;

public:
    CInventory* m_pInventory = nullptr; // when null, chosen by kind

private:
    int32_t m_nPage = 0;
    A2Array<SInventoryItem> m_RemovedItems;
    // The two-way key map: icon element id <-> artifact id (the drop target maps to 0).
    A2Map<uint32_t, uint32_t> m_ArtifactByElement;
    A2Map<uint32_t, uint32_t> m_ElementByArtifact;
    // The ids of the items before a refill, with whether the refill kept them (reused between refills).
    std::vector<std::pair<uint32_t, bool>> m_RefillSeen;
    // Where the next search for a free control index of the window starts.
    uint32_t m_nNextControlIndex = kFirstItemControlIndex;
    static constexpr uint32_t kFirstItemControlIndex = 0x8000;
};
