/*
 * Builds and drives a two-panel item window: stash pages above, the companion's pages below. The
 * constructor creates the controls under fixed numbers, and later code finds them again through
 * ElementAt, so those numbers tie layout, handlers and page arithmetic together. Tab clicks change
 * m_nStashPage or m_nCompanionPage and call the inherited Refresh; FillGrid, UpdateTabs and
 * UpdateCompanionPanel read the two fields to show the matching page of the profile's inventories.
 * Drops on tabs and plain right clicks in the companion grid go through StashWinMoveWhole, which
 * restores the item if the target refuses it.
 */
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/UISounds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
using StashWinHandler = C2FuncPostHFSpec<CBattleStorageWindow_Win>;
using StashWinEvent = C2FunctorEventSpec<CBattleStorageWindow_Win>;
using StashWinDragDrop = C2FunctorDragDropSpec<CBattleStorageWindow_Win>;

constexpr uint32_t kStashWinAnchor = 9;
constexpr int32_t kStashWinGroup = 0;
constexpr int32_t kStashWinPageSound = 4;
constexpr int32_t kStashWinReorganizeSound = 16;
constexpr int32_t kStashWinTitleColour = 142;
// Written to UIProp::State for the tab of the shown page; the other tabs get 0.
constexpr uint64_t kStashWinTabSelected = 9;
// Stash tabs are controls 6, 7 and 8, and a tab's page is its control minus this base, so 8 is
// page 2. Clicks, drops and UpdateTabs share the sum, so the numbering can only change in all of
// them at once.
constexpr uint32_t kStashWinFirstTab = 6;
// Companion tabs count from here: control 15 is page 0, 16 is page 1 and 17 is page 2.
constexpr uint32_t kStashWinFirstCompanionTab = 15;
// Stands for no slot: FindEquippedSlot giving this value means the hero does not wear the item,
// and moves pass it when no particular slot is wanted.
constexpr uint32_t kStashWinAnySlot = 12;
constexpr const char16_t* kStashWinIcons = u"UI\\Alap_UI\\ikonok\\";

C2UIImage* StashWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

// Leaves the title without text: ApplyTexts fills the stash title, UpdateCompanionPanel the
// companion's name.
C2UIText* StashWinAddTitle(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(20, 0, 1, 3);
    text->SetAlignment(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(kStashWinTitleColour));
    return text;
}

// A button of the stem's idle, rollover and pressed images; tabs add the selected image.
C2UIIcon* StashWinAddButton(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* name,
                            bool tab)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    // The folder is put in front here, so callers pass only the last part of the stem.
    button->SetIconImagesFromStem(C2String(kStashWinIcons) + name, tab);
    return button;
}

// Row count and rectangle belong together. The stash grid is 450 by 360 for 10 by 8 cells, the
// companion grid 450 by 225 for 10 by 5, which gives 45 by 45 per cell in both; changing one
// without the other distorts the cells.
C2UI_Inventory* StashWinAddGrid(C2Window* window, uint32_t control, const C2Rect& rect, int32_t kind, int32_t rows)
{
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = kind;
    grid->m_nColumns = 10;
    grid->m_nRows = rows;
    grid->m_nTooltipAnchorFlags = 36;
    grid->m_nTooltipAnchorPoint = 20;
    grid->m_bShowStackCounts = true;
    return window->AddElementAt(grid, control, rect);
}

bool StashWinShiftHeld()
{
    // Without a core or a mouse the answer is false, so a right click then takes its plain path.
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    return mouse != nullptr && mouse->m_current.bShift;
}

void StashWinPlaySound(int32_t sound)
{
    CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetAudioManager() : nullptr;
    if (audio != nullptr)
        audio->PlayPreloadedSound(sound, false);
}

// Turns the id carried by a grid event into the live object. Id 0 is never looked up, and a
// missing entity manager also gives null, so callers need a single test.
CArtifact* StashWinArtifact(uint32_t artifactId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && artifactId != 0 ? entities->GetArtifact(artifactId) : nullptr;
}

bool StashWinIsAlive(const CArtifact* item)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return item != nullptr && entities != nullptr && entities->GetArtifact(item->id) == item;
}

// Whether a dragged item may come to a tab: one lying in a carrier or the
// stash, one worn, or a part split off a stack (which lies nowhere yet). A
// shop's stock is bought, and an item another window holds (a trophy stand,
// the forge) is that window's to give: taken here, it would lie in two places.
bool StashWinMayTake(const CArtifact* item, const SDragDropInfo& info)
{
    // The item's own inventory pointer is not enough: the container must confirm that it lists the
    // item. If it does not, the worn and split cases below decide.
    const CInventory* from = item->inventory;
    if (from != nullptr && from->Contains(item))
        return from->GetKind() != INVENTORY_SHOP;
    // The equipped flag counts only when the wearer also reports a slot for the item.
    if (item->equipped)
        return item->wearer != nullptr && item->wearer->FindEquippedSlot(item) != static_cast<int32_t>(kStashWinAnySlot);
    return info.split == 1;
}

// Moves the whole stack from where it lies (a container, or a hero's slot) to
// the place of the target: all of it or nothing.
bool StashWinMoveWhole(CArtifact* item, CInventory& target, const SInventoryIndex& place)
{
    // The sequence is fixed: note where the item lies, take it out, add it to the target, and on
    // failure use the notes to put it back. The caller has already searched the target for a
    // place.
    CInventory* from = item->inventory;
    SInventoryIndex fromIndex;
    // The cell has to be read before the removal, since the restore below depends on it.
    const bool listed = from != nullptr && from->FindIndexOf(item, fromIndex);
    CHero* wearer = item->equipped ? item->wearer : nullptr;
    const int32_t slot = wearer != nullptr ? wearer->FindEquippedSlot(item) : static_cast<int32_t>(kStashWinAnySlot);
    // An item flagged as equipped that no container lists and no hero reports in a slot has no
    // known origin to return to, so it is refused untouched. An unlisted item without the flag,
    // such as a split part, goes on and skips both removal steps.
    if (!listed && slot == static_cast<int32_t>(kStashWinAnySlot) && item->equipped)
        return false;
    if (listed)
    {
        // The count of -1 asks for the whole stack. Asking Contains afterwards catches a removal
        // that did not take everything, before the target is touched.
        from->RemoveItem(item, -1, false);
        if (from->Contains(item))
            return false;
    }
    if (wearer != nullptr && slot != static_cast<int32_t>(kStashWinAnySlot))
        wearer->UnequipItem(item, false, -1);
    // After a successful add the item pointer must not be used again, because merging into a stack
    // already there can delete the item. Callers therefore read what they need from it, such as
    // its sound, before the move.
    if (target.AddItem(item, place, false, false, false, true))
        return true;
    if (!StashWinIsAlive(item))
        return false;
    // The old cell is used if it is still empty; otherwise the same container picks another place.
    // Contains is asked first so that an item already back in the list is not entered twice.
    if (listed && !from->Contains(item))
    {
        if (from->GetItemAt(fromIndex) == nullptr)
            from->PlaceItem(fromIndex, item);
        else
            from->AddItem(item, SInventoryIndex(), true, false, true, true);
    }
    else if (wearer != nullptr && slot != static_cast<int32_t>(kStashWinAnySlot))
    {
        // Equipping is judged by its result, not assumed: if the item is not in its old slot
        // afterwards, PutItemBack is given that slot.
        wearer->EquipItem(item, slot);
        if (wearer->FindEquippedSlot(item) != slot)
            wearer->PutItemBack(item, slot);
    }
    // Only a failed add gets this far; the refusals above return without posting the event. A
    // split part has neither cell nor slot to go back to, so for it this is the only step after
    // the failure.
    CEventHandler::PostEvent(static_cast<E2Event>(6), 0);
    return false;
}
} // namespace

// Controls 0 to 8 make up the stash panel and 10 to 17 the companion panel. UpdateCompanionPanel
// shows and hides the second range as a block, so a stash control numbered inside it would vanish
// with the companion.
CBattleStorageWindow_Win::CBattleStorageWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleStorageWindow(manager, windowId)
{
    SetWindowGroup(kStashWinGroup);
    const SIconLabelStyle idle = MouseCaptionStyle(2, 0xFFD2D2AAu);
    const SIconLabelStyle rollover = MouseCaptionStyle(4, GetNamedColor(154));
    const SIconLabelStyle pressed = MouseCaptionStyle(2, GetNamedColor(155));

    StashWinAddImage(this, 0, C2Rect(0, 0, 480, 500), u"UI\\Vendor\\Boltos_hatter.tga");
    StashWinAddGrid(this, kStashGrid, C2Rect(16, 124, 466, 484), INVENTORY_STORAGE, 8)
        ->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                          new StashWinEvent(this, &CBattleStorageWindow_Win::OnStashItemRightClicked));
    StashWinAddImage(this, 3, C2Rect(13, 14, 47, 48), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Inventory_ikon_idle.tga");
    StashWinAddTitle(this, 2, C2Rect(80, 10, 400, 50));
    auto* close = StashWinAddButton(this, 4, C2Rect(432, 12, 468, 48), u"Close_ikon", false);
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new StashWinHandler(this, &CBattleStorageWindow_Win::OnCloseButton));
    auto* reorganize = StashWinAddButton(this, 5, C2Rect(173, 60, 307, 90), u"Feliratos_ikon_nagy", false);
    reorganize->SetLabelStyle(idle);
    reorganize->SetRolloverLabelStyle(rollover);
    reorganize->SetPressedLabelStyle(pressed);
    reorganize->SetTooltip(36, 20, nullptr);
    reorganize->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new StashWinHandler(this, &CBattleStorageWindow_Win::OnReorganizeClicked));
    // Tabs are 92 wide but only 90 apart, so neighbours overlap by 2: tab 0 spans 14 to 106, tab 1
    // spans 104 to 196 and tab 2 spans 194 to 286.
    for (int32_t j = 0; j < 3; ++j)
    {
        auto* tab = StashWinAddButton(this, kStashWinFirstTab + static_cast<uint32_t>(j),
                                      C2Rect(14 + 90 * j, 87, 106 + 90 * j, 125), u"Targy_aloldal", true);
        tab->SetTooltip(36, 20, nullptr);
        tab->SetMessageHandler(UIMSG_LEFT_CLICK, new StashWinHandler(this, &CBattleStorageWindow_Win::OnPageClicked));
        tab->SetDragDrop(new StashWinDragDrop(this, &CBattleStorageWindow_Win::OnPageDragDrop), false, true);
    }

    StashWinAddImage(this, 10, C2Rect(0, 496, 480, 860), u"UI\\Vendor\\Boltos_pet_hatter.tga");
    StashWinAddGrid(this, kCompanionGrid, C2Rect(16, 620, 466, 845), INVENTORY_COMPANION, 5)
        ->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                          new StashWinEvent(this, &CBattleStorageWindow_Win::OnCompanionItemRightClicked));
    StashWinAddImage(this, 13, C2Rect(13, 510, 47, 544), u"UI\\Alap_UI\\bal_felso\\Viraveze_ikon_idle.tga");
    StashWinAddTitle(this, 12, C2Rect(80, 506, 400, 546));
    auto* closeBelow = StashWinAddButton(this, 14, C2Rect(432, 508, 468, 544), u"Close_ikon", false);
    closeBelow->SetTooltip(34, 18, nullptr);
    closeBelow->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new StashWinHandler(this, &CBattleStorageWindow_Win::OnCloseButton));
    struct SCompanionTab
    {
        uint32_t control;
        C2Rect rect;
        const char16_t* name;
        bool dropTarget;
    };
    // Created in this order: the later ones lie above.
    const SCompanionTab tabs[] = {
        {16, C2Rect(14, 583, 106, 621), u"Targy_aloldal", true},
        {15, C2Rect(104, 583, 196, 621), u"Anyag_aloldal", false},
        {17, C2Rect(194, 583, 286, 621), u"Targy2_aloldal", true},
    };
    // From left to right the controls are 16, 15, 17, so page 1 is the leftmost tab and page 0 the
    // second. Position on screen says nothing about the page; only the control number does.
    for (const SCompanionTab& entry : tabs)
    {
        auto* tab = StashWinAddButton(this, entry.control, entry.rect, entry.name, true);
        tab->SetTooltip(36, 20, nullptr);
        tab->SetMessageHandler(UIMSG_LEFT_CLICK,
                               new StashWinHandler(this, &CBattleStorageWindow_Win::OnCompanionPageClicked));
        // Control 15 gets no drop handler, which agrees with OnPageDragDrop having no page for it.
        if (entry.dropTarget)
            tab->SetDragDrop(new StashWinDragDrop(this, &CBattleStorageWindow_Win::OnPageDragDrop), false, true);
    }

    hero = nullptr;
    // Has to follow the creation of the controls: ApplyTexts looks them up by number and silently
    // skips those it does not find.
    ApplyTexts();
    // The qualified name runs C2Window's own version and bypasses any override further down.
    C2Window::Hide();
    SetAnchor(kStashWinAnchor);
    SetPosition(0.0f, 60.0f);
    m_nStashPage = 0;
    // Page 1 is control 16, the leftmost companion tab.
    m_nCompanionPage = 1;
}

CBattleStorageWindow_Win::~CBattleStorageWindow_Win() = default;

// Nothing is polled per frame; the window changes through its handlers and the refill methods.
void CBattleStorageWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*) {}

void CBattleStorageWindow_Win::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(2))
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.storage.label"), 0);
    if (C2UIElement* reorganize = ElementAt(5))
    {
        reorganize->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.inventory.reorganize.label"), 0);
        reorganize->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"battle.GUI.inventory.reorganize.popup"), 0);
    }
}

// The storage member is only a gate here: without it the grid is left as it was, but the items
// themselves come from the profile's StorageInventory, limited to the shown page.
void CBattleStorageWindow_Win::FillGrid()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kStashGrid));
    if (storage != nullptr && profile != nullptr && grid != nullptr)
        grid->SetItems(profile->StorageInventory.GetItems(), m_nStashPage);
}

// Only the two views are emptied; no call is made on the profile's inventories.
void CBattleStorageWindow_Win::ClearItemViews()
{
    for (uint32_t control : {kStashGrid, kCompanionGrid})
    {
        if (auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(control)))
            grid->Clear();
    }
}

// Opening starts again at stash page 0 and companion page 1, whatever was shown last. The grid
// borrows a pointer to the profile's inventory, and Show runs even when storage or profile is
// missing.
void CBattleStorageWindow_Win::Fill(bool front)
{
    m_nStashPage = 0;
    m_nCompanionPage = 1;
    CCharacterProfile* profile = CMainCore::FindProfile();
    auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kStashGrid));
    if (storage != nullptr && profile != nullptr && grid != nullptr)
        grid->m_pInventory = &profile->StorageInventory;
    Show(front);
}

void CBattleStorageWindow_Win::UpdateTabs()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // Without a profile the count is 0, which hides all three stash tabs.
    const int32_t pages = profile != nullptr ? profile->GetStoragePageCount() : 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        // Only three tabs exist; a fourth page would have none to show.
        C2UIElement* tab = ElementAt(kStashWinFirstTab + static_cast<uint32_t>(i));
        if (tab == nullptr || i >= 3)
            continue;
        // With two storage pages, controls 6 and 7 are shown and 8 is hidden.
        tab->SetProperty(UIProp::Visible, 0.0f, nullptr, i < pages ? 1 : 0);
        tab->SetProperty(UIProp::State, 0.0f, nullptr, i == m_nStashPage ? kStashWinTabSelected : 0);
    }
    // Only controls 15 and 16 are marked; 17 is kept hidden by UpdateCompanionPanel and needs no
    // state.
    for (int32_t page = 0; page < 2; ++page)
    {
        if (C2UIElement* tab = ElementAt(kStashWinFirstCompanionTab + static_cast<uint32_t>(page)))
            tab->SetProperty(UIProp::State, 0.0f, nullptr, page == m_nCompanionPage ? kStashWinTabSelected : 0);
    }
    UpdateCompanionPanel();
}

// Makes the lower panel follow the served hero: without a companion the whole range 10 to 17 is
// hidden and name and grid are left alone.
void CBattleStorageWindow_Win::UpdateCompanionPanel()
{
    CHero* served = GetServedHero();
    CHero* companion = served != nullptr ? served->GetCompanion() : nullptr;
    for (uint32_t control = 10; control <= 17; ++control)
    {
        // Control 17 stays hidden even with a companion, although the click and drop handlers can
        // still map it to page 2.
        if (C2UIElement* element = ElementAt(control))
            element->SetProperty(UIProp::Visible, 0.0f, nullptr, companion != nullptr && control != 17 ? 1 : 0);
    }
    if (companion == nullptr)
        return;
    if (C2UIElement* name = ElementAt(12))
    {
        // The key is held in a local so that its buffer outlives the lookup. A null buffer is
        // replaced by an empty literal, so GetText is not handed null.
        const C2String key = companion->GetNameKey();
        name->SetProperty(UIProp::Text, 0.0f, GetText(key.GetBuffer() != nullptr ? key.GetBuffer() : u""), 0);
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kCompanionGrid));
    if (profile != nullptr && grid != nullptr)
        grid->SetItems(profile->CompanionInventory.GetItems(), m_nCompanionPage);
}

// Bound to both close buttons, 4 and 14; neither dismisses just its own panel.
void CBattleStorageWindow_Win::OnCloseButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

void CBattleStorageWindow_Win::OnPageClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2UI* manager = GetManager();
    // The shown page must not change under an item being dragged, so the click is dropped.
    if (manager != nullptr && manager->IsDragActive())
        return;
    // The low half of the key is the control number: 7 gives 7 - 6 = page 1.
    const int32_t page = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kStashWinFirstTab);
    if (page != m_nStashPage)
        PlayInterfaceSound(kStashWinPageSound);
    // Clicking the tab already shown makes no sound but still refreshes, unlike the companion
    // tabs, which return early.
    m_nStashPage = page;
    Refresh(false);
}

void CBattleStorageWindow_Win::OnCompanionPageClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t page = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kStashWinFirstCompanionTab);
    if (page == m_nCompanionPage)
        return;
    PlayInterfaceSound(kStashWinPageSound);
    m_nCompanionPage = page;
    Refresh(false);
}

// Sorts just the page on view; other stash pages keep their order.
void CBattleStorageWindow_Win::OnReorganizeClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->StorageInventory.SortPage(m_nStashPage, nullptr);
    Refresh(false);
    PlayInterfaceSound(kStashWinReorganizeSound);
}

void CBattleStorageWindow_Win::OnStashItemRightClicked(uint32_t artifactId)
{
    CArtifact* artifact = StashWinArtifact(artifactId);
    if (artifact == nullptr || artifact->locked)
        return;
    // No slot and no cell are named, so the inherited TakeArtifact picks the destination; the
    // state of shift is handed on for it to interpret.
    TakeArtifact(artifact, kStashWinAnySlot, SInventoryIndex(), StashWinShiftHeld());
}

// With shift held the item goes to the hero's inventory, otherwise to the stash, where the shown
// page is tried before any other place.
void CBattleStorageWindow_Win::OnCompanionItemRightClicked(uint32_t artifactId)
{
    CArtifact* artifact = StashWinArtifact(artifactId);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (artifact == nullptr || artifact->locked || profile == nullptr)
        return;
    // Read first: a move that merges the stack deletes the item.
    const int32_t sound = artifact->GetInventorySound(true);
    if (StashWinShiftHeld())
    {
        profile->CompanionInventory.MoveItemTo(&profile->HeroInventory, artifact, SInventoryIndex(),
                                               kStashWinAnySlot);
        StashWinPlaySound(sound);
        return;
    }
    CInventory& stash = profile->StorageInventory;
    // A cell of -1 names the page but no cell. FindPlace answers with the cell to use, or a
    // negative number when nothing fits.
    SInventoryIndex place(m_nStashPage, -1);
    place.cell = stash.FindPlace(artifact, place, 0);
    if (place.cell < 0)
    {
        // The shown page is full, so the search is repeated with a default index instead of that
        // page.
        place = SInventoryIndex();
        place.cell = stash.FindPlace(artifact, place, 0);
    }
    // Both refusals come before anything is removed, so the item stays where it is. The id could
    // also name an artifact lying elsewhere, hence the check that the companion really holds it.
    if (place.cell < 0 || !profile->CompanionInventory.Contains(artifact))
        return;
    if (!StashWinMoveWhole(artifact, stash, place))
        return;
    StashWinPlaySound(sound);
}

bool CBattleStorageWindow_Win::OnPageDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    // The tabs only receive items; no drag can start from them.
    if (type == UIMSG_DRAG_BEGIN)
        return false;
    auto* artifact = dynamic_cast<CArtifact*>(info.object);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (artifact == nullptr || profile == nullptr)
        return false;
    // Controls 6 to 8 become stash pages 0 to 2, 16 and 17 become companion pages 1 and 2. Any
    // other control leaves target null and is refused below.
    const uint32_t index = key & 0xFFFFu;
    CInventory* target = nullptr;
    int32_t page = -1;
    if (index >= kStashWinFirstTab && index < kStashWinFirstTab + 3)
    {
        target = &profile->StorageInventory;
        page = static_cast<int32_t>(index - kStashWinFirstTab);
    }
    else if (index == 16 || index == 17)
    {
        target = &profile->CompanionInventory;
        page = index == 16 ? 1 : 2;
    }
    if (target == nullptr || !StashWinMayTake(artifact, info))
        return false;
    SInventoryIndex place(page, -1);
    // Hovering and dropping share this search, so a tab accepts only what it currently has room
    // for. It runs while the item is still in its old place.
    place.cell = target->FindPlace(artifact, place, 0);
    switch (type)
    {
    case UIMSG_DRAG_ACCEPTS:
        return place.cell >= 0;
    case UIMSG_DRAG_DROP:
        // A locked item is refused only here, at the drop, and not while hovering.
        if (place.cell < 0 || artifact->locked)
            return false;
        return StashWinMoveWhole(artifact, *target, place);
    default:
        return false;
    }
}
