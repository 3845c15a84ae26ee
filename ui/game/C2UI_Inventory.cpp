/*
 * Shows one page of artifacts as a grid of icons and keeps those icons in step with the model.
 * SetRect makes the drop target and the drag highlight, then SetItems compares a page with the
 * records in m_Items, laying out what stays, building what is new and retiring what is gone. Two
 * maps tie element ids to artifact ids, so window messages and drags can be traced back to an
 * item. Retired records lose their map entries at once, but their elements wait in m_RemovedItems
 * until Update or an explicit flush destroys them. Each frame Update shows either tooltip popups
 * or the drag highlight, and DrawContent draws the parts in a fixed order.
 */
#include "ui/game/C2UI_Inventory.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// Colours are packed with alpha in the top byte, then red, green and blue: 0xFFFFFF00 is opaque
// yellow.
constexpr uint32_t kInventoryTintGrey = 0xFFAAAAAAu;
constexpr uint32_t kInventoryTintWhite = 0xFFFFFFFFu;
constexpr uint32_t kInventoryTintRed = 0xFFFF0000u;
constexpr uint32_t kInventoryTintYellow = 0xFFFFFF00u;
constexpr uint32_t kInventoryCountColour = 0xFFFF8832u;
// One past the last worn slot: the popup code accepts slots 0 to 11 and treats this value as
// nothing to compare.
constexpr int32_t kInventoryNoSlot = 12;
constexpr int32_t kInventoryLabelColour = 140;
constexpr int32_t kInventoryTooExpensiveColour = 113;

// A point farther out than this is off every grid; it also keeps the float-to-int steps defined.
constexpr float kInventoryFarPoint = 1.0e6f;

// May be null when no battle is running, so the callers below test the result before using it.
CGLBattleCore* InventoryBattleCore()
{
    return CMainCore::FindBattleCore();
}

// The battle core's window of the id while it is shown; null otherwise.
C2Window* InventoryOpenWindow(uint32_t windowId)
{
    CGLBattleCore* battle = InventoryBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(windowId) : nullptr;
    return window != nullptr && window->IsVisible() ? window : nullptr;
}

// The history's last entry is the newest state; with three entries that is index 2. An empty
// history falls back to m_current, and without a core or a mouse the result is null, which callers
// must test.
const C2MouseParams* InventoryNewestMouse()
{
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    if (mouse == nullptr)
        return nullptr;
    return mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
}

// Without a profile or a game state the gold counts as 0, so anything with a positive price then
// looks too expensive.
int32_t InventoryGold()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    return state != nullptr ? state->gold : 0;
}

// The localized text of the key, wrapped in the label colour so that the mouse action stands out
// within the tooltip line.
C2String InventoryLabel(const char16_t* key)
{
    C2String label(GetText(key));
    WrapInColorTag(label, kInventoryLabelColour);
    return label;
}

// "\n" and the action text of a key with its mouse label.
void AppendInventoryAction(C2String& text, const C2String& key, const char16_t* mouseKey)
{
    text += u"\n";
    text += FormatText(C2String(::GetText(key.GetBuffer())), InventoryLabel(mouseKey));
}

C2String InventoryDecimal(int32_t value)
{
    return C2String::FromFormat(u"%d", value);
}

// Accepts null, which lets callers pass parts that were not built. The property is set only on a
// real change, since the layout and frame code call this again and again with the same value.
void SetInventoryVisible(C2UIElement* element, bool visible)
{
    if (element != nullptr && element->IsVisible() != visible)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

// Unlike SetInventoryVisible this needs a real icon; LayoutItem and DrawContent test theirs first.
void SetInventoryIconState(C2UIIcon* icon, int32_t state)
{
    if (icon->GetState() != state)
        icon->SetProperty(UIProp::State, 0.0f, nullptr, static_cast<uint64_t>(state));
}

// Laying an item out again each refill must stay cheap: the pictures, places
// and texts that did not change are not set again (setting them again would
// only reload the same textures, rebuild the drag picture and re-measure the text).
void SetInventoryStateImages(C2UIIcon* icon, const C2String& base, bool makeDragPicture)
{
    // The three looks of an icon differ only in the file suffix: the base "UI\Artifacts\Ring"
    // would give "UI\Artifacts\Ring_idle.tga" and so on.
    const C2String idle = base + u"_idle.tga";
    const C2String rollover = base + u"_rollover.tga";
    const C2String pressed = base + u"_pressed.tga";
    icon->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), makeDragPicture);
}

// The decimal of a count in a small buffer.
const char16_t* InventoryCountText(int32_t value, char16_t (&buffer)[16])
{
    // The longest value, -2147483648, takes 11 characters, so 16 are enough. to_chars writes no
    // terminator; result.ptr marks the end, and the copy below adds the final zero itself.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    int32_t length = 0;
    for (const char* at = digits; at < result.ptr && length < 15; ++at)
        buffer[length++] = static_cast<char16_t>(*at);
    buffer[length] = u'\0';
    return buffer;
}

// Two nulls are equal, and a null differs from every real string. The loop stops at the first
// difference or at the end of the left text, so the last comparison is true only when both ended
// together: "1" against "12" compares a terminator with '2' and fails.
bool InventorySameText(const char16_t* left, const char16_t* right)
{
    if (left == nullptr || right == nullptr)
        return left == right;
    while (*left != u'\0' && *left == *right)
    {
        ++left;
        ++right;
    }
    return *left == *right;
}

// The element must not be null. Comparing with the layout rectangle first spares a new layout when
// a refill leaves the item where it was.
void SetInventoryRect(C2UIElement* element, const C2Rect& rect)
{
    if (!(element->GetLayoutRect() == rect))
        element->SetRect(rect);
}
} // namespace

// FindGridOfElement picks grids by this kind and then casts without a further check, so the kind
// must be set on every grid.
C2UI_Inventory::C2UI_Inventory()
{
    m_nKind = UIKIND_INVENTORY;
}

// Teardown goes from the handlers to the items, then to the drop target and the highlight. The
// window is asked for while the grid can still reach it, because how an element is released
// depends on whether that window still holds it.
C2UI_Inventory::~C2UI_Inventory()
{
    // The grid owns its functors: both handler maps delete what they hold here.
    for (auto& [event, functor] : m_EventHandlers)
        delete functor;
    m_EventHandlers.Clear();
    for (auto& [event, functor] : m_CheckHandlers)
        delete functor;
    m_CheckHandlers.Clear();
    // Clear only moves the records to the removed list, so the flush must follow for their
    // elements to be destroyed.
    Clear();
    FlushRemovedItems();
    C2Window* window = GetWindow();
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    if (m_pDropTarget != nullptr)
    {
        // The member is emptied before the element is released, so nothing reached from the
        // removal finds a target that is going away.
        C2UIElement* target = m_pDropTarget;
        m_pDropTarget = nullptr;
        const uint32_t id = target->GetElementId();
        m_ArtifactByElement.Erase(id);
        // The pointer is compared as well as the id, so an element the window does not hold under
        // this id is not removed through it. In that case the grid deletes the target itself.
        if (window != nullptr && window->FindElement(id) == target)
        {
            // A control key holds the window id in its upper 16 bits and the control index in the
            // lower 16: 0x00058001 is index 0x8001 of window 5. Only the index goes to
            // RemoveElement.
            const uint32_t key = manager != nullptr ? manager->GetElementKey(id) : kNoControlKey;
            if (key != kNoControlKey && (key >> 16) == window->GetWindowId())
                window->RemoveElement(key & 0xFFFF);
            // Without a manager the window keeps it and deletes it with its other elements.
        }
        else
        {
            uidefer::Delete(target);
        }
    }
    // Taken out of the reference first: letting go of it clears every
    // reference to it, this one too.
    if (C2UIImage* highlight = m_pHighlight)
    {
        m_pHighlight = nullptr;
        if (manager != nullptr)
            manager->ForgetRemovedElement(highlight);
        uidefer::Delete(highlight);
    }
}

// The grid answers no extended property, neither here nor in the setter below.
bool C2UI_Inventory::GetPropertyEx(uint32_t, float*, char16_t*, int32_t, uint64_t*)
{
    return false;
}

bool C2UI_Inventory::SetPropertyEx(uint32_t, float, const char16_t*, uint64_t)
{
    return false;
}

// ---------------------------------------------------------------------------
// Configuration and the key map.

void C2UI_Inventory::SetEventHandler(EUIInventoryEvent event, C2FunctorEvent* functor)
{
    // Takes ownership of the functor and deletes the one it replaces. Setting the same pointer
    // again must not delete it, or the map would keep a dangling pointer.
    if (C2FunctorEvent* old = m_EventHandlers.FindValue(event); old != nullptr && old != functor)
        delete old;
    m_EventHandlers.Set(event, functor);
}

void C2UI_Inventory::SetCheckHandler(EUIInventoryEvent event, C2FunctorCheck* functor)
{
    // The same ownership rule as for event handlers, including the test for the same pointer.
    if (C2FunctorCheck* old = m_CheckHandlers.FindValue(event); old != nullptr && old != functor)
        delete old;
    m_CheckHandlers.Set(event, functor);
}

// An event without a handler is silently dropped.
void C2UI_Inventory::FireEvent(EUIInventoryEvent event, uint32_t artifactId)
{
    if (C2FunctorEvent* functor = m_EventHandlers.FindValue(event))
        functor->Invoke(artifactId);
}

// Without a check handler the answer is false, so an action that depends on it is refused by
// default.
bool C2UI_Inventory::CheckEvent(EUIInventoryEvent event, uint32_t artifactId)
{
    C2FunctorCheck* functor = m_CheckHandlers.FindValue(event);
    return functor != nullptr && functor->Invoke(artifactId);
}

// Adds the element under the next unused control index and returns its element id. A result of 0
// means that it was not added, for want of a window, a manager or a free index, and the caller
// still owns it.
uint32_t C2UI_Inventory::AddWithFreeKey(C2UIElement* element)
{
    C2Window* window = GetWindow();
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    if (window == nullptr || manager == nullptr)
        return 0;
    const uint32_t windowId = window->GetWindowId();
    // The windows number their own elements from 0 up; the grids take the upper
    // half of the index range, sharing it through the manager's key table.
    for (uint32_t tries = 0; tries < 0x10000u - kFirstItemControlIndex; ++tries)
    {
        // The search goes on from where the last one ended and wraps from 0xFFFF back to
        // kFirstItemControlIndex. The loop bound equals the size of that range, so each index is
        // tried at most once before giving up.
        const uint32_t index = m_nNextControlIndex;
        m_nNextControlIndex = index >= 0xFFFFu ? kFirstItemControlIndex : index + 1;
        if (manager->GetElementId(MakeControlKey(windowId, index)) != kNoElementId)
            continue;
        window->AddElement(element, index);
        return element->GetElementId();
    }
    return 0;
}

// Cuts both directions of the element and artifact link. A second call for the same element finds
// no entry and returns, which matters because an item is forgotten when it is retired and again
// when its elements are destroyed.
void C2UI_Inventory::ForgetElementKey(uint32_t elementId)
{
    const uint32_t* artifactId = m_ArtifactByElement.Find(elementId);
    if (artifactId == nullptr)
        return;
    // The reverse entry goes only while it still names this element. If the artifact has since
    // been given a new icon, that icon's entry must survive.
    const uint32_t* mapped = m_ElementByArtifact.Find(*artifactId);
    if (mapped != nullptr && *mapped == elementId)
        m_ElementByArtifact.Erase(*artifactId);
    m_ArtifactByElement.Erase(elementId);
}

// Gives 0 both for an unknown element and for the drop target, which is stored with artifact id 0.
// Callers therefore treat 0 as "no item".
uint32_t C2UI_Inventory::ArtifactIdFromElement(uint32_t elementId) const
{
    const uint32_t* artifactId = m_ArtifactByElement.Find(elementId);
    return artifactId != nullptr ? *artifactId : 0;
}

// Resolves a message's control key in two steps, from key to element id through the manager and
// from element id to artifact id through the grid's map.
uint32_t C2UI_Inventory::ArtifactIdFromKey(uint32_t controlKey) const
{
    C2UI* manager = FindManager();
    if (manager == nullptr || controlKey == kNoControlKey)
        return 0;
    const uint32_t elementId = manager->GetElementId(controlKey);
    return elementId == kNoElementId ? 0 : ArtifactIdFromElement(elementId);
}

// Finds the grid that registered the element. Testing for the entry rather than its value lets the
// drop target, which is mapped to 0, lead to its grid as well.
C2UI_Inventory* C2UI_Inventory::FindGridOfElement(C2Window* window, uint32_t elementId)
{
    if (window == nullptr || elementId == kNoElementId)
        return nullptr;
    for (const auto& [id, element] : window->GetElements())
    {
        if (element->GetKind() != UIKIND_INVENTORY)
            continue;
        auto* grid = static_cast<C2UI_Inventory*>(element);
        if (grid->m_ArtifactByElement.Contains(elementId))
            return grid;
    }
    return nullptr;
}

C2UI_Inventory* C2UI_Inventory::FindSourceGrid(const SDragDropInfo& info)
{
    // The source is looked up in the window where the drag began, which need not be the window of
    // the grid that asks.
    C2Window* window = info.sourceWindow;
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    return FindGridOfElement(window, manager->GetElementId(info.sourceKey));
}

int32_t C2UI_Inventory::GetSourceKind(const SDragDropInfo& info)
{
    const C2UI_Inventory* grid = FindSourceGrid(info);
    return grid != nullptr ? grid->m_nInventoryKind : 4; // not a grid
}

// Marks the popups this grid opens: UpdatePopups passes the key to ShowArtifact, and
// HideOwnedPopups looks for it again. Window 3 with element id 0x12345 gives 0x00032345, as only
// the low 16 bits of the element id are kept.
uint32_t C2UI_Inventory::GetPopupOwnerKey() const
{
    const C2Window* window = GetWindow();
    const uint32_t windowId = window != nullptr ? window->GetWindowId() : 0;
    return (windowId << 16) | (m_nElementId & 0xFFFFu);
}

// ---------------------------------------------------------------------------
// Model.

CInventory* C2UI_Inventory::GetInventory() const
{
    // An inventory set on the grid wins over the profile's. A kind without a container in the
    // profile, such as the shop, gives null unless one was set, so callers must test the result.
    if (m_pInventory != nullptr)
        return m_pInventory;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return nullptr;
    switch (m_nInventoryKind)
    {
    case INVENTORY_HERO:
        return &profile->HeroInventory;
    case INVENTORY_COMPANION:
        return &profile->CompanionInventory;
    case INVENTORY_STORAGE:
        return &profile->StorageInventory;
    default:
        return nullptr;
    }
}

// Chooses whose worn items the popups compare with. A companion grid starts with the companion and
// the other kinds with the hero; holding Alt swaps the two. The result is null without a battle or
// a local hero, and may be null when there is no companion.
CHero* C2UI_Inventory::GetTooltipHero() const
{
    CGLBattleCore* battle = InventoryBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return nullptr;
    bool companion = m_nInventoryKind == INVENTORY_COMPANION;
    const C2MouseParams* mouse = InventoryNewestMouse();
    if (mouse != nullptr && mouse->bAlt)
        companion = !companion;
    return companion ? hero->GetCompanion() : hero;
}

// Turns a point relative to the grid, in layout units, into the top left cell of the artifact held
// at that point. A null artifact counts as one cell. The column and row are written even when the
// result is false, so callers must use them only on true.
bool C2UI_Inventory::CellFromPoint(float x, float y, int32_t& column, int32_t& row, const CArtifact* artifact) const
{
    int32_t width = 1, height = 1;
    if (artifact != nullptr)
        artifact->GetCellSize(width, height);
    // Moves from the held point to the item's left edge in whole cells: one cell for a width of 2
    // or 3, none for a width of 1.
    const float fx = x - static_cast<float>((width / 2) * kCellSize);
    const float fy = y - static_cast<float>((height / 2) * kCellSize);
    // The negated comparisons also catch NaN, for which every "less than" is false. Converting
    // such a value to an integer would be undefined.
    if (!(std::fabs(fx) < kInventoryFarPoint) || !(std::fabs(fy) < kInventoryFarPoint))
    {
        column = row = -1;
        return false;
    }
    // Integer division truncates towards zero: a point a little left of the grid still gives column 0.
    column = static_cast<int32_t>(fx) / kCellSize;
    row = static_cast<int32_t>(fy) / kCellSize;
    // Items of even size snap to the nearer cell border.
    if (fx - static_cast<float>(column * kCellSize) > 22.0f)
        column += (width - 1) % 2;
    // For a height of 2 the point was moved up a full cell, so past 22 units into a cell the row
    // goes down by (2 - 1) % 2 = 1. For a height of 3 the term is 0 and nothing changes.
    if (fy - static_cast<float>(row * kCellSize) > 22.0f)
        row += (height - 1) % 2;
    // The whole item must fit, not just its first cell: on 10 columns an item of width 2 fits at
    // column 8 but not at column 9.
    return column >= 0 && row >= 0 && column + width <= m_nColumns && row + height <= m_nRows;
}

// Besides moving the grid, this builds its helper elements on first use, as they need the window
// and its manager. Later calls only move the drop target along with the grid.
void C2UI_Inventory::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    C2Window* window = GetWindow();
    if (m_pDropTarget != nullptr)
    {
        m_pDropTarget->SetRect(rect, flag);
    }
    else if (window != nullptr && window->GetManager() != nullptr)
    {
        auto* target = new C2UIDummy();
        target->SetManager(FindManager());
        target->SetRect(rect, flag);
        // The target covers the whole grid and shares OnDragDrop with the icons, so a drop on an
        // empty cell also reaches the grid.
        target->SetDragDrop(new C2FunctorDragDropSpec<C2UI_Inventory>(this, &C2UI_Inventory::OnDragDrop), false,
                            true);
        const uint32_t id = AddWithFreeKey(target);
        // No window took the element, so it is deleted here. m_pDropTarget stays null and the next
        // SetRect tries again.
        if (id == 0)
        {
            delete target;
        }
        else
        {
            m_pDropTarget = target;
            // The id 0 says that no artifact belongs to this element, yet the entry lets
            // FindGridOfElement lead from the target to this grid.
            m_ArtifactByElement.Set(id, 0);
        }
    }
    if (m_pHighlight == nullptr)
    {
        m_pHighlight = new C2UIImage();
        m_pHighlight->SetManager(FindManager());
        // The size only has to be valid for now: UpdateHighlight sets the real one for each
        // dragged artifact before the picture is shown.
        m_pHighlight->SetRect(C2Rect(0, 0, 10, 10));
        m_pHighlight->SetDrawOrder(0);
        SetInventoryVisible(m_pHighlight, false);
        m_pHighlight->AttachToWindow(window, 0);
    }
}

// Builds the elements of one item, registers its icon and lays it out. Nothing is stored when the
// window, the manager or the artifact is null, or when no control index is free.
void C2UI_Inventory::AddItemElements(CArtifact* artifact, int32_t cell)
{
    C2Window* window = GetWindow();
    C2UI* manager = FindManager();
    if (window == nullptr || manager == nullptr || artifact == nullptr)
        return;
    SInventoryItem item;
    item.artifact = artifact;
    item.cell = cell;

    item.background = new C2UIIcon(false);
    // The parts are kept out of the window's own drawing because DrawContent draws them itself,
    // item by item and in a fixed order.
    item.background->SetDrawnByWindow(false);
    item.background->SetManager(manager);
    item.background->SetDrawOrder(0);
    item.background->AttachToWindow(window, 0);

    item.icon = new C2UIIcon(false);
    item.icon->SetDrawnByWindow(false);
    item.icon->SetManager(manager);
    item.icon->SetTooltip(m_nTooltipAnchorFlags, m_nTooltipAnchorPoint, nullptr);
    // The handlers receive a control key rather than an artifact, so they depend on the maps
    // filled below to find the item.
    item.icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                 new C2FuncPostHFSpec<C2UI_Inventory>(this, &C2UI_Inventory::OnItemRightClick));
    item.icon->SetMessageHandler(UIMSG_MOUSE_ENTER,
                                 new C2FuncPostHFSpec<C2UI_Inventory>(this, &C2UI_Inventory::OnItemMouseEnter));
    item.icon->SetMessageHandler(UIMSG_MOUSE_LEAVE,
                                 new C2FuncPostHFSpec<C2UI_Inventory>(this, &C2UI_Inventory::OnItemMouseLeave));
    item.icon->SetDragDrop(new C2FunctorDragDropSpec<C2UI_Inventory>(this, &C2UI_Inventory::OnDragDrop), true, true);
    // The icon's own drop marking stays off; m_pHighlight shows where a dragged item would land.
    item.icon->SetDropHighlightOn(false);
    item.icon->HideDropHighlight();
    // Only the icon gets a control index, since it is the part that receives messages and drags.
    // The other parts are merely attached to the window, and the grid must delete them itself.
    const uint32_t iconId = AddWithFreeKey(item.icon);
    if (iconId == 0)
    {
        // Every control index of the window is taken: the item is not shown.
        delete item.icon;
        delete item.background;
        return;
    }
    m_ArtifactByElement.Set(iconId, artifact->id);
    m_ElementByArtifact.Set(artifact->id, iconId);

    if (m_bShowStackCounts)
    {
        item.countText = new C2UIText();
        item.countText->SetManager(manager);
        item.countText->SetFont(12, 1, 1, 3);
        item.countText->SetAlignment(17);
        item.countText->SetDrawOrder(0);
        SetInventoryVisible(item.countText, false);
        item.countText->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kInventoryCountColour);
        item.countText->AttachToWindow(window, 0);
        item.icon->AddAttachedElement(item.countText);
    }

    // Both strips share one place; the capacity strip is drawn first and the other one over it.
    item.essenceMaxBar = new C2UIImage();
    item.essenceBar = new C2UIImage();
    for (C2UIImage* bar : {item.essenceMaxBar, item.essenceBar})
    {
        bar->SetDrawnByWindow(false);
        bar->SetManager(manager);
        bar->SetDrawOrder(0);
        bar->AttachToWindow(window, 0);
    }
    item.essenceMaxBar->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga", false);
    item.essenceBar->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga", false);

    // The record is stored before it is laid out, because LayoutItem notes the shown picture names
    // in it. Those notes must be in the map's copy for the next refill to skip unchanged pictures.
    SInventoryItem& stored = m_Items[artifact->id];
    stored = item;
    LayoutItem(stored);
}

// Releases all elements of one record and nulls its pointers. Deletion goes through uidefer, and
// the steps differ according to whether the window still holds the icon and whether a manager is
// there.
void C2UI_Inventory::DestroyItemElements(SInventoryItem& item)
{
    C2Window* window = GetWindow();
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    // Needs the icon's id, so it must come before the pointer is cleared.
    if (item.icon != nullptr)
        ForgetElementKey(item.icon->GetElementId());
    if (C2UIText* text = item.countText)
    {
        // The icon lists it among its attached elements: it lets go first.
        item.countText = nullptr;
        if (manager != nullptr)
            manager->ForgetRemovedElement(text);
        else
            CUIElementRefBase::ClearAll(text);
        uidefer::Delete(text);
    }
    if (C2UIIcon* icon = item.icon)
    {
        item.icon = nullptr;
        const uint32_t id = icon->GetElementId();
        if (window != nullptr && window->FindElement(id) == icon)
        {
            // The removal by control index works only when the key belongs to this window, so the
            // upper half of the key is compared with the window id first.
            const uint32_t key = manager != nullptr ? manager->GetElementKey(id) : kNoControlKey;
            if (key != kNoControlKey && (key >> 16) == window->GetWindowId())
                window->RemoveElement(key & 0xFFFF);
            // The icon is still listed when it had no usable key, so it is detached and released
            // by hand. Only the pointer value is compared here; the element is not read.
            if (window->FindElement(id) == icon && manager != nullptr)
            {
                window->DetachElement(icon);
                manager->ForgetRemovedElement(icon);
                uidefer::Delete(icon);
            }
            // Without a manager the window still holds it and deletes it with itself.
        }
        else
        {
            uidefer::Delete(icon);
        }
    }
    // These parts have no control index and no entry in the maps, so the manager only has to
    // forget them before they are deleted.
    for (C2UIElement* part : {static_cast<C2UIElement*>(item.background), static_cast<C2UIElement*>(item.essenceMaxBar),
                              static_cast<C2UIElement*>(item.essenceBar)})
    {
        if (part == nullptr)
            continue;
        if (manager != nullptr)
            manager->ForgetElement(part);
        uidefer::Delete(part);
    }
    item.background = nullptr;
    item.essenceMaxBar = nullptr;
    item.essenceBar = nullptr;
    for (C2UIImage* picture : item.pictures)
        uidefer::Delete(picture);
    item.pictures.Clear();
}

// Makes the grid show the given page. Items that stay keep their elements and are only laid out
// again, new ones are built, and those no longer named are retired. The artifact id decides what
// counts as the same item.
void C2UI_Inventory::SetItems(const A2Map<SInventoryIndex, CArtifact*>& items, int32_t page)
{
    m_nHoveredArtifactId = 0;
    m_nPage = page;
    // The records of the items that stay are kept in place (the same as taking
    // them over into a new map, without rebuilding it every refill): the items
    // present before are listed in id order and ticked off as the page names them.
    std::vector<std::pair<uint32_t, bool>>& seen = m_RefillSeen;
    seen.clear();
    for (const auto& [id, item] : m_Items)
        seen.emplace_back(id, false);
    // Looks an id up by binary search. False sorts before true, so the key (7, false) finds the
    // entry for 7 whether or not it was ticked off, and ticking never disturbs the order because
    // each id occurs once.
    const auto findSeen = [&seen](uint32_t id) -> std::pair<uint32_t, bool>* {
        auto at = std::lower_bound(seen.begin(), seen.end(), std::make_pair(id, false));
        return at != seen.end() && at->first == id ? &*at : nullptr;
    };
    for (const auto& [index, artifact] : items)
    {
        // Items on other pages are passed over, so one that moved to another page is later retired
        // like one that is gone.
        if (index.page != m_nPage || artifact == nullptr)
            continue;
        std::pair<uint32_t, bool>* before = findSeen(artifact->id);
        if (before != nullptr)
        {
            if (before->second)
                continue; // named twice: the first place holds
            before->second = true;
            SInventoryItem& kept = m_Items.Get(artifact->id);
            kept.cell = index.cell;
            LayoutItem(kept);
        }
        else if (!m_Items.Contains(artifact->id))
        {
            // An artifact that is new and named twice is built once: the second time m_Items
            // already contains it and the first place holds.
            AddItemElements(artifact, index.cell);
        }
    }
    // What was not ticked off is no longer on the page. This must wait until the whole page has
    // been read.
    for (const auto& [id, kept] : seen)
    {
        if (kept)
            continue;
        SInventoryItem* item = m_Items.Find(id);
        if (item == nullptr)
            continue;
        // A taken-off icon answers no handler from now on.
        if (item->icon != nullptr)
            ForgetElementKey(item->icon->GetElementId());
        // The record is copied before the erase, since item points into the map and is invalid
        // afterwards. Its elements live on until the next flush, so they are not destroyed in the
        // middle of a refill.
        m_RemovedItems.Add(*item);
        m_Items.Erase(id);
    }
}

// Retires one item in the same way as SetItems does. Returns 1 when the item was shown and 0 when
// the id is unknown.
int32_t C2UI_Inventory::RemoveItem(uint32_t artifactId)
{
    SInventoryItem* item = m_Items.Find(artifactId);
    if (item == nullptr)
        return 0;
    if (item->icon != nullptr)
        ForgetElementKey(item->icon->GetElementId());
    m_RemovedItems.Add(*item);
    m_Items.Erase(artifactId);
    return 1;
}

// Retires every item but destroys nothing yet; the elements go with the next Update or
// FlushRemovedItems.
void C2UI_Inventory::Clear()
{
    for (auto& [id, item] : m_Items)
    {
        if (item.icon != nullptr)
            ForgetElementKey(item.icon->GetElementId());
        m_RemovedItems.Add(item);
    }
    m_Items.Clear();
}

// For callers that need the elements released now rather than at the next Update.
void C2UI_Inventory::ClearAndFlush()
{
    Clear();
    FlushRemovedItems();
    m_nHoveredArtifactId = 0;
}

void C2UI_Inventory::FlushRemovedItems()
{
    // Taken as a whole first: a destructor reached from here may not add to the list being walked.
    A2Array<SInventoryItem> removed = std::move(m_RemovedItems);
    // Makes sure the member list is empty after the move, whatever state the move left it in.
    m_RemovedItems.Clear();
    for (SInventoryItem& item : removed)
        DestroyItemElements(item);
}

// ---------------------------------------------------------------------------
// Look.

bool C2UI_Inventory::IsInUseByWindow(CArtifact* artifact) const
{
    // Tells whether an open crafting window already holds the artifact. A closed window gives
    // null, the cast of null stays null, and the next window is tried.
    if (auto* alchemy = dynamic_cast<CBattleAlchemyWindow*>(InventoryOpenWindow(WindowId::BattleAlchemy)))
    {
        // Only a stack of one counts as in use: with a stack of 5 as an input the icon keeps its
        // normal colour. The enchanting test below follows the same rule.
        if (artifact->stackCount == 1 &&
            (alchemy->GetInputArtifact(0) == artifact || alchemy->GetInputArtifact(1) == artifact))
            return true;
    }
    if (auto* enchant = dynamic_cast<CBattleEnchantWindow*>(InventoryOpenWindow(WindowId::BattleEnchant)))
    {
        if (artifact->stackCount == 1 && enchant->GetArtifact() == artifact)
            return true;
    }
    if (auto* ink = dynamic_cast<CBattleInkMonsterWindow*>(InventoryOpenWindow(WindowId::BattleInkMonster)))
    {
        // Here the stack size does not matter.
        if (ink->GetArtifact() == artifact)
            return true;
    }
    if (auto* forge = dynamic_cast<CBattleArtifactForgeWindow*>(InventoryOpenWindow(WindowId::BattleArtifactForge)))
        return forge->Contains(artifact);
    return false;
}

void C2UI_Inventory::SetTooltipText(SInventoryItem& item)
{
    CArtifact* artifact = item.artifact;
    // Only potions carry their description in the icon's own tooltip; other items get the property
    // popups from UpdatePopups.
    if (artifact->GetType() != ARTIFACT_TYPE_POTION)
    {
        item.icon->SetProperty(UIProp::TooltipText, 0.0f, u"", 0);
        return;
    }
    if (m_nInventoryKind == INVENTORY_STORAGE)
        return; // a potion on the storage grid keeps what it had
    // The container whose potions are added up. Hero and companion grids count their own, while a
    // shop grid counts what the hero already carries.
    CInventory* container = nullptr;
    if (m_nInventoryKind == INVENTORY_HERO || m_nInventoryKind == INVENTORY_COMPANION)
    {
        container = GetInventory();
    }
    else if (CCharacterProfile* profile = CMainCore::FindProfile())
    {
        container = &profile->HeroInventory;
    }
    if (container == nullptr)
        return;
    const int32_t subType = artifact->GetSubType();
    // Stacks of the same potion are added together, so stacks of 5 and 3 give a total of 8 on
    // either icon.
    int32_t total = 0;
    for (const CArtifact* same : container->GetItemsOfType(ARTIFACT_TYPE_POTION, subType))
        total += same->stackCount;
    // Potion subtypes start at 22 and the text keys at 0: subtype 24 uses
    // "Battle.GUI.Popup.PotionType2".
    const C2String typeKey = C2String(u"Battle.GUI.Popup.PotionType") + InventoryDecimal(subType - 22);
    C2String text = FormatText(C2String(::GetText(typeKey.GetBuffer())), total);
    if (m_nInventoryKind == INVENTORY_HERO || m_nInventoryKind == INVENTORY_COMPANION)
    {
        // An open vendor window changes what a right click is said to do from drinking to selling,
        // and adds the line for selling the whole stack.
        const bool vendorOpen = InventoryOpenWindow(WindowId::BattleVendor) != nullptr;
        // Each part of the tooltip stands on its own line.
        text += u"\n";
        text += FormatText(C2String(::GetText(u"Battle.GUI.Popup.PotionSellCost")),
                           InventoryDecimal(artifact->GetSellPrice(false)));
        AppendInventoryAction(text, C2String(u"Battle.GUI.inventory.ClickActions.Split"),
                              u"Common.Mouse.ShiftLeftClick");
        AppendInventoryAction(text,
                              C2String(u"Battle.GUI.inventory.ClickActions.") + (vendorOpen ? u"Sell" : u"Drink"),
                              u"Common.Mouse.RightClick");
        AppendInventoryAction(text,
                              C2String(m_nInventoryKind == INVENTORY_HERO
                                           ? u"Battle.GUI.inventory.ClickActions.ToCompanion"
                                           : u"Battle.GUI.inventory.ClickActions.ToHero"),
                              u"Common.Mouse.ShiftRightClick");
        if (vendorOpen)
            AppendInventoryAction(text, C2String(u"Battle.GUI.inventory.ClickActions.SellStack"),
                                  u"Common.Mouse.CtrlRightClick");
    }
    else if (m_nInventoryKind == INVENTORY_SHOP)
    {
        const int32_t price = artifact->GetBuyPrice(false);
        C2String priceText = InventoryDecimal(price);
        // A price equal to the gold is still affordable and keeps its normal colour: with 40 gold,
        // 40 stays plain and 41 is coloured.
        if (price > InventoryGold())
            WrapInColorTag(priceText, kInventoryTooExpensiveColour);
        text += u"\n";
        text += FormatText(C2String(::GetText(u"Battle.GUI.Popup.PotionBuyCost")), priceText);
        AppendInventoryAction(text, C2String(u"Battle.GUI.inventory.ClickActions.Buy"), u"Common.Mouse.RightClick");
        AppendInventoryAction(text, C2String(u"Battle.GUI.inventory.ClickActions.Buy5"),
                              u"Common.Mouse.ShiftRightClick");
        AppendInventoryAction(text, C2String(u"Battle.GUI.inventory.ClickActions.BuyStack"),
                              u"Common.Mouse.CtrlRightClick");
    }
    item.icon->SetProperty(UIProp::TooltipText, 0.0f, text.GetBuffer(), 0);
}

// Brings all parts of one item in line with its artifact: place, pictures, bars, state, tint,
// tooltip and count. It runs on every refill, so most settings are compared with what is shown
// first. A record without an artifact, icon or background is skipped.
void C2UI_Inventory::LayoutItem(SInventoryItem& item)
{
    CArtifact* artifact = item.artifact;
    if (artifact == nullptr || item.icon == nullptr || item.background == nullptr)
        return;
    int32_t width = 1, height = 1;
    artifact->GetCellSize(width, height);
    // A cell number counts along rows of 10: cell 23 is column 3 of row 2.
    const int32_t column = item.cell % 10;
    const int32_t row = item.cell / 10;
    const int32_t left = m_LayoutRect.left + column * kCellSize;
    const int32_t top = m_LayoutRect.top + row * kCellSize;
    const C2Rect rect(left, top, left + width * kCellSize, top + height * kCellSize);
    SetInventoryRect(item.icon, rect);
    SetInventoryRect(item.background, rect);

    // Pictures.
    const SArtifactProperties* properties = artifact->GetProperties();
    // Without properties the last shown name is used again, so the icon keeps its picture name.
    const C2String& iconName = properties != nullptr ? properties->icon : item.shownIconName;
    // The icon pictures are set again when the name changed, when the icon has no companion
    // element yet, or when there are no properties to compare with.
    if (properties == nullptr || item.icon->GetCompanionElement() == nullptr || item.shownIconName != iconName)
    {
        SetInventoryStateImages(item.icon, C2String(u"UI\\Artifacts\\") + iconName, true);
        item.shownIconName = iconName;
    }
    CGLBattleCore* battle = InventoryBattleCore();
    // The background is chosen for whoever would carry the item: the companion on a companion
    // grid, otherwise the local hero. Outside a battle the viewer is null.
    CHero* viewer = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (viewer != nullptr && m_nInventoryKind == INVENTORY_COMPANION)
        viewer = viewer->GetCompanion();
    const C2String back = artifact->GetIconBackground(viewer);
    // A new record has no background name yet, so its first layout always loads the pictures.
    if (item.shownBackground.GetLength() == 0 || item.shownBackground != back)
    {
        SetInventoryStateImages(item.background, back, false);
        item.shownBackground = back;
    }

    // Essence bars: a 12 x 40 strip at the right edge, 2 units above the bottom.
    const int32_t alchemy = artifact->identified ? artifact->GetAlchemyValue(false, true) : 0;
    if (alchemy != 0)
    {
        const C2Rect barRect(rect.right - 12, rect.bottom - 42, rect.right, rect.bottom - 2);
        // Both bars show their value as a share of this capacity: 50 of 200 fills a quarter, 0.25.
        // A capacity of 0 gives an empty bar instead of a division by zero.
        const float capacity = static_cast<float>(artifact_services::AlchemyCapacityMax());
        const float total = static_cast<float>(artifact->GetTotalAlchemyValue(false, true));
        SetInventoryRect(item.essenceMaxBar, barRect);
        SetInventoryRect(item.essenceBar, barRect);
        item.essenceMaxBar->SetProperty(UIProp::FractionBottom,
                                        capacity != 0.0f ? static_cast<float>(alchemy) / capacity : 0.0f, nullptr, 0);
        item.essenceBar->SetProperty(UIProp::FractionBottom, capacity != 0.0f ? total / capacity : 0.0f, nullptr, 0);
        SetInventoryVisible(item.essenceMaxBar, true);
        SetInventoryVisible(item.essenceBar, true);
    }
    else
    {
        SetInventoryVisible(item.essenceMaxBar, false);
        SetInventoryVisible(item.essenceBar, false);
    }

    // Marker state: 2 shows the rollover look.
    int32_t state = 0;
    if (artifact->GetType() == ARTIFACT_TYPE_COMPONENT)
    {
        // A component that matches an input of the open alchemy window is marked, but only at
        // difficulty 0 or 1.
        auto* alchemyWindow = dynamic_cast<CBattleAlchemyWindow*>(InventoryOpenWindow(WindowId::BattleAlchemy));
        if (alchemyWindow != nullptr && alchemyWindow->MatchesInput(artifact))
        {
            CCharacterProfile* profile = CMainCore::FindProfile();
            C2GameStateData* gameState = profile != nullptr ? profile->GetGameState() : nullptr;
            if (gameState != nullptr && (gameState->difficulty == 0 || gameState->difficulty == 1))
                state = 2;
        }
    }
    // The background starts plain; DrawContent copies the icon's state to it just before drawing.
    SetInventoryIconState(item.background, 0);
    const bool carrier = m_nInventoryKind == INVENTORY_HERO || m_nInventoryKind == INVENTORY_COMPANION;
    // Items still flagged as new are marked on the hero and companion grids until UpdatePopups
    // clears the flag when the item is hovered.
    if (carrier && artifact->isNew)
        state = 2;
    if (m_nInventoryKind == INVENTORY_SHOP)
    {
        // Shop items that cost more than the gold at hand are drawn at half strength. The value is
        // taken at layout time, so it follows a change of gold only at the next refill.
        const float alpha = artifact->GetBuyPrice(false) <= InventoryGold() ? 1.0f : 0.5f;
        item.background->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
        item.icon->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
    }
    // Grey marks an item that a crafting window is using. White is set explicitly, so an item that
    // was released gets its normal look back.
    if (carrier)
        item.icon->SetProperty(UIProp::Colour, 0.0f, nullptr,
                               IsInUseByWindow(artifact) ? kInventoryTintGrey : kInventoryTintWhite);
    SetInventoryIconState(item.icon, state);

    SetTooltipText(item);

    if (item.countText != nullptr)
    {
        const int32_t textLeft = m_LayoutRect.left + column * kCountTextStep;
        const int32_t textTop = m_LayoutRect.top + row * kCountTextStep;
        SetInventoryRect(item.countText, C2Rect(textLeft + 2, textTop + 3, textLeft + 22, textTop + 23));
        // What counts is whether the artifact can stack, not whether it does: a stackable item
        // with a single piece shows "1", while one that cannot stack shows no number.
        if (artifact->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE) > 1 && artifact->stackCount > 0)
        {
            char16_t count[16];
            InventoryCountText(artifact->stackCount, count);
            if (!InventorySameText(item.countText->GetText(), count))
                item.countText->SetText(count);
            SetInventoryVisible(item.countText, true);
        }
        else
        {
            SetInventoryVisible(item.countText, false);
        }
    }
}

// Prepares size and picture for the dragged artifact but leaves the highlight hidden, because its
// place is not known yet; Update shows it once it is placed. Null hides it and forgets the
// artifact.
void C2UI_Inventory::UpdateHighlight(CArtifact* artifact)
{
    if (m_pHighlight == nullptr)
        return;
    if (artifact == nullptr)
    {
        SetInventoryVisible(m_pHighlight, false);
        m_nHighlightedArtifactId = 0;
        return;
    }
    int32_t width = 1, height = 1;
    artifact->GetCellSize(width, height);
    m_pHighlight->SetRect(C2Rect(0, 0, width * kCellSize, height * kCellSize));
    // The picture follows the item's size in cells: width 2 and height 3 load "highlight_2x3.tga".
    m_pHighlight->SetImage(C2String::FromFormat(u"UI\\Inventory\\highlight_%dx%d.tga", width, height).GetBuffer(),
                           false);
    SetInventoryVisible(m_pHighlight, false);
    // Remembered so that Update loads the picture once per dragged artifact and not on every
    // frame.
    m_nHighlightedArtifactId = artifact->id;
}

// ---------------------------------------------------------------------------
// Frame.

CArtifact* C2UI_Inventory::GetDraggedArtifact() const
{
    // Null when nothing is dragged, when the drag has no source window, or when the dragged object
    // is not an artifact.
    C2UI* manager = FindManager();
    if (manager == nullptr || !manager->IsDragActive())
        return nullptr;
    const SDragDropInfo& info = manager->GetDragInfo();
    if (info.sourceWindow == nullptr)
        return nullptr;
    return dynamic_cast<CArtifact*>(info.object);
}

bool C2UI_Inventory::GetMousePoint(float& x, float& y) const
{
    const C2MouseParams* mouse = InventoryNewestMouse();
    if (mouse == nullptr)
        return false;
    // Makes the point relative to the grid's corner on the screen before converting it to layout
    // units, the form CellFromPoint expects.
    x = mouse->x - static_cast<float>(m_ScreenRect.left);
    y = mouse->y - static_cast<float>(m_ScreenRect.top);
    C2UI::ScreenToLayout(x, y, 17);
    return true;
}

// Handles only the popups that carry this grid's key, so those opened by another grid stay up. The
// flag chooses between clearing a popup and merely hiding it.
void C2UI_Inventory::HideOwnedPopups(bool clear)
{
    const uint32_t key = GetPopupOwnerKey();
    // The three popup ids follow one another, which UpdatePopups relies on as well when it adds
    // its index to the first one.
    for (uint32_t id = WindowId::BattleItemTooltip1; id <= WindowId::BattleItemTooltip3; ++id)
    {
        CGLBattleCore* battle = InventoryBattleCore();
        auto* popup = dynamic_cast<CBattlePropertyPopup*>(battle != nullptr ? battle->FindWindow(id) : nullptr);
        if (popup == nullptr || popup->GetOwnerKey() != key)
            continue;
        if (clear)
            popup->Clear();
        else
            popup->Hide();
    }
}

// Shows the popups for the item under the focus, the hovered artifact beside the worn ones it
// would replace. Update has already hidden the grid's popups in this frame, so they stay visible
// only while this method shows them again.
void C2UI_Inventory::UpdatePopups()
{
    C2UI* manager = FindManager();
    C2Window* window = GetWindow();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    SInventoryItem* item = nullptr;
    if (focus != nullptr && window != nullptr && focus->GetWindow() == window)
    {
        const uint32_t* artifactId = m_ArtifactByElement.Find(focus->GetElementId());
        item = artifactId != nullptr && *artifactId != 0 ? m_Items.Find(*artifactId) : nullptr;
        // The focused element must be the icon its record names now; a leftover entry would
        // otherwise open a popup for the wrong item.
        if (item != nullptr && (item->icon != focus || item->artifact == nullptr))
            item = nullptr;
    }
    if (item == nullptr)
    {
        m_nHoveredArtifactId = 0;
        HideOwnedPopups(true);
        return;
    }
    CArtifact* artifact = item->artifact;
    // The starting point for the first popup; the loop below moves it on for each further one.
    C2Point point =
        CBattlePropertyPopup::PositionBeside(*item->icon, m_bTooltipsLeft);

    A2Array<CArtifact*> compare;
    if (CHero* hero = GetTooltipHero())
    {
        // Skips slots outside 0 to 11, empty slots, and an item already listed, so one worn item
        // never fills two popups.
        auto addWorn = [&](int32_t slot) {
            CArtifact* worn = slot >= 0 && slot < kInventoryNoSlot ? hero->GetEquippedItem(slot, false) : nullptr;
            if (worn != nullptr && !compare.Contains(worn))
                compare.Add(worn);
        };
        if (artifact->GetType() == ARTIFACT_TYPE_RING)
        {
            // A ring can replace either of two worn rings, in slots 10 and 11. The window's ring
            // order decides which comes first.
            const bool elevenFirst = window != nullptr && window->GetRingOrder();
            addWorn(elevenFirst ? 11 : 10);
            addWorn(elevenFirst ? 10 : 11);
        }
        else
        {
            addWorn(hero->FindEquipSlot(artifact, true));
        }
    }
    // Hovering counts as having seen the item. The icon's state is reset at once, since LayoutItem
    // would only do so at the next refill.
    if (artifact->isNew)
    {
        artifact->SetNewFlag(false);
        item->icon->SetProperty(UIProp::State, 0.0f, nullptr, 0);
    }
    if (artifact->GetType() != ARTIFACT_TYPE_POTION)
    {
        // The hovered artifact goes in front of the worn ones: two worn rings A and B with hovered
        // C become C, A, B. If it is itself worn it is already listed and keeps its place.
        if (!compare.Contains(artifact))
        {
            A2Array<CArtifact*> withHovered;
            withHovered.Add(artifact);
            withHovered.Append(compare);
            compare = std::move(withHovered);
        }
        const uint32_t key = GetPopupOwnerKey();
        CGLBattleCore* battle = InventoryBattleCore();
        CHero* hero = GetTooltipHero();
        // There are only three popup windows, so later entries are dropped.
        for (int32_t i = 0; i < compare.GetCount() && i < 3; ++i)
        {
            auto* popup = dynamic_cast<CBattlePropertyPopup*>(
                battle != nullptr ? battle->FindWindow(WindowId::BattleItemTooltip1 + static_cast<uint32_t>(i))
                                  : nullptr);
            if (popup == nullptr)
                continue;
            popup->Show(false);
            popup->ShowArtifact(hero, compare[i], point, key, m_nInventoryKind, m_bTooltipsLeft,
                                !(i == 0 && m_nInventoryKind == INVENTORY_SHOP), m_nInventoryKind != INVENTORY_SHOP);
            // The frame is read after ShowArtifact, because the width must belong to the contents
            // just set.
            const C2Rect& frame = popup->GetFrame();
            const int32_t popupWidth = frame.right - frame.left;
            // Lines the popups up without overlap: at x 500 with a width of 200 the next one
            // starts from 700, or from 300 when they open to the left.
            point.x += m_bTooltipsLeft ? -popupWidth : popupWidth;
        }
    }
    m_nHoveredArtifactId = artifact->id;
}

void C2UI_Inventory::Update(float, const C2MouseParams*)
{
    // A whole frame step has begun, so the elements retired since the last one can now be
    // destroyed.
    if (!m_RemovedItems.IsEmpty())
        FlushRemovedItems();
    // Hides before anything else, so the popups also vanish on the paths below that return early,
    // such as during a drag.
    HideOwnedPopups(false);
    C2UI* manager = FindManager();
    if (manager == nullptr)
        return;
    if (!manager->IsDragActive())
    {
        SetInventoryVisible(m_pHighlight, false);
        m_nHighlightedArtifactId = 0;
        UpdatePopups();
        return;
    }
    // A shop grid shows no landing place for dragged items.
    if (m_nInventoryKind == INVENTORY_SHOP)
        return;
    m_nHoveredArtifactId = 0;
    CArtifact* dragged = GetDraggedArtifact();
    // The picture is prepared again only when the dragged artifact changed. With nothing usable
    // dragged, the call hides the highlight.
    if (dragged == nullptr || dragged->id != m_nHighlightedArtifactId)
        UpdateHighlight(dragged);
    if (dragged == nullptr || m_pHighlight == nullptr)
        return;
    float x = 0.0f, y = 0.0f;
    int32_t column = 0, row = 0;
    // Off the grid, or where the item would stick out over its edge, no landing place is shown.
    if (!GetMousePoint(x, y) || !CellFromPoint(x, y, column, row, dragged))
    {
        SetInventoryVisible(m_pHighlight, false);
        return;
    }
    if (CInventory* container = GetInventory())
    {
        A2Array<CArtifact*> covered;
        // Asks which items the dragged one would cover with its top left at this cell; row 2,
        // column 3 on 10 columns is cell 23. No item gives white, a single one yellow, and two or
        // more red.
        container->GetItemsUnder(SInventoryIndex(m_nPage, row * m_nColumns + column), dragged, covered);
        const uint32_t tint = covered.GetCount() >= 2   ? kInventoryTintRed
                              : covered.GetCount() == 1 ? kInventoryTintYellow
                                                        : kInventoryTintWhite;
        m_pHighlight->SetProperty(UIProp::Colour, 0.0f, nullptr, tint);
    }
    // Snaps the highlight to the cell corner, in layout units like the items, rather than
    // following the mouse exactly.
    m_pHighlight->SetPosition(static_cast<float>(m_LayoutRect.left + column * kCellSize),
                              static_cast<float>(m_LayoutRect.top + row * kCellSize), 17);
    SetInventoryVisible(m_pHighlight, true);
}

// Draws background, icon, the two bars and the count for each item in turn. The highlight comes
// last so that it lies over all items.
bool C2UI_Inventory::DrawContent()
{
    CArtifact* dragged = GetDraggedArtifact();
    for (auto& [id, item] : m_Items)
    {
        if (item.icon == nullptr || item.background == nullptr)
            continue;
        // The dragged item stays in place, looking disabled.
        const bool enabled = item.artifact != dragged;
        if (item.icon->IsEnabled() != enabled)
            item.icon->SetProperty(UIProp::Enabled, 0.0f, nullptr, enabled ? 1 : 0);
        // Copied each frame so that the background shows the same state as the icon, also when the
        // mouse changed it.
        SetInventoryIconState(item.background, item.icon->GetState());
        item.background->Draw();
        item.icon->Draw();
        // Both bars are used without a test because AddItemElements never stores a record without
        // them. The count text is tested, as it exists only on grids that show stack counts.
        item.essenceMaxBar->Draw();
        item.essenceBar->Draw();
        if (item.countText != nullptr)
            item.countText->Draw();
    }
    if (m_pHighlight != nullptr)
        m_pHighlight->Draw();
    return true;
}

// ---------------------------------------------------------------------------
// Item messages.

void C2UI_Inventory::FireItemEvent(uint32_t key, EUIInventoryEvent event)
{
    // The common path of the three item messages below. Messages during a drag are dropped, so
    // moving a dragged item across the grid fires no enter or leave events.
    C2UI* manager = FindManager();
    if (manager != nullptr && manager->IsDragActive())
        return;
    // A retired icon has lost its map entry and resolves to 0, so a late message from it ends
    // here.
    const uint32_t artifactId = ArtifactIdFromKey(key);
    if (artifactId != 0 && m_Items.Contains(artifactId))
        FireEvent(event, artifactId);
}

// Like the two handlers after it, this only names the event; the key is resolved and checked in
// FireItemEvent.
void C2UI_Inventory::OnItemMouseEnter(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    FireItemEvent(key, UIINVENTORY_EVENT_MOUSE_ENTER);
}

void C2UI_Inventory::OnItemMouseLeave(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    FireItemEvent(key, UIINVENTORY_EVENT_MOUSE_LEAVE);
}

void C2UI_Inventory::OnItemRightClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    FireItemEvent(key, UIINVENTORY_EVENT_RIGHT_CLICK);
}
