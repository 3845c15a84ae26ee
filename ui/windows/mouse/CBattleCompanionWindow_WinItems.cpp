// The companion window's equipment tab: the six slots, the inventory page,
// drag and drop, right clicks and the item tooltips.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Point.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIEventFunctors.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/CIconArraySource.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CompanionWindowShared.h"
#include "units/companion/CCompanion.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <utility>

using namespace companion_window;

namespace
{
using DragDropHandler = C2FunctorDragDropSpec<CBattleCompanionWindow_Win>;

// The row controls come in consecutive runs of six, one control per row, so a row's control is the
// run's base plus the row. For row 2 the frame is 61, the background 67, the icon 73 and the two
// bars 79 and 85. UpdateItemHover relies on the icon and bar runs following each other without a
// gap.
constexpr uint32_t kItemFrame = 65;
constexpr uint32_t kItemCapacity = 77;
constexpr uint32_t kItemFill = 83;
constexpr uint32_t kItemInserted = 89;
// A tab's control minus this base is its inventory page: 56 is page 0, 57 page 1 and 58 page 2.
constexpr uint32_t kFirstPageTab = 56;
// One past the last worn slot, 0 to 11. It is passed, or kept as a result, where no particular
// slot is meant.
constexpr int32_t kNoSlot = 12;
constexpr int32_t kFirstFree = -1;
// Posted with the companion's id when a drag begins on a worn item, is refused or is taken, so
// that listeners learn that the equipment's state changed.
constexpr int32_t kEventEquipment = 5;
constexpr uint64_t kTabSelected = 9;

// One equipment row. The frame, background and icon share the rectangle, and FillEquipmentPanel
// decides which of them is seen.
struct SRow
{
    C2Rect rect;
    const char16_t* empty;
    const char16_t* highlight;
};

// The index in this table is the row that GetEquipSlotOfRow turns into an equipment slot, so the
// order here must agree with that mapping. The rectangles follow the grid's 45-pixel cell: the two
// weapon rows are 45 by 135, one cell wide and three high, to match their 1x3 highlight.
const SRow kRowLayout[CBattleCompanionWindow_Win::kRows] = {
    {C2Rect(37, 359, 82, 494), u"UI\\Inventory\\DefaultSword_kep.tga", u"UI\\Inventory\\highlight_1x3.tga"},
    {C2Rect(397, 359, 442, 494), u"UI\\Inventory\\DefaultPistol_kep.tga", u"UI\\Inventory\\highlight_1x3.tga"},
    {C2Rect(217, 349, 262, 394), u"UI\\Inventory\\Slot_Amulet.tga", u"UI\\Inventory\\highlight_1x1.tga"},
    {C2Rect(195, 410, 285, 498), u"UI\\Inventory\\Slot_Armor.tga", u"UI\\Inventory\\highlight_2x2.tga"},
    {C2Rect(127, 429, 172, 474), u"UI\\Inventory\\Slot_Ring.tga", u"UI\\Inventory\\highlight_1x1.tga"},
    {C2Rect(307, 429, 352, 474), u"UI\\Inventory\\Slot_Ring.tga", u"UI\\Inventory\\highlight_1x1.tga"},
};

// One inventory page tab. The page is not stored here; it follows from the control index.
struct SPageTab
{
    uint32_t control;
    C2Rect rect;
    const char16_t* stem;
};
// The order here is by control, not by place on screen: control 57, page 1, is the leftmost tab at
// x 14, and 56, page 0, stands to its right at x 104. Page 1 is also the page the window starts
// with.
const SPageTab kPageTabs[] = {
    {56, C2Rect(104, 583, 196, 621), u"UI\\Alap_UI\\ikonok\\Anyag_aloldal"},
    {57, C2Rect(14, 583, 106, 621), u"UI\\Alap_UI\\ikonok\\Targy_aloldal"},
    {58, C2Rect(194, 583, 286, 621), u"UI\\Alap_UI\\ikonok\\Targy2_aloldal"},
};

CCharacterProfile* ItemsProfile()
{
    return CMainCore::FindProfile();
}

// Finds a window that is open right now. Null covers a missing manager, a missing handler, a
// handler of another type and a hidden window, so callers can take a non-null result as a visible
// target for the item.
template <class T> T* OpenWindow(C2UI* ui, uint32_t windowId)
{
    auto* window = ui != nullptr ? dynamic_cast<T*>(ui->GetHandler(windowId)) : nullptr;
    return window != nullptr && window->IsVisible() ? window : nullptr;
}

// The -1 for no item lets callers compare the type without testing the pointer first.
int32_t ItemType(const CArtifact* item)
{
    return item != nullptr ? item->GetType() : -1;
}

// The row a control index names among 59-64 and 71-76; -1 for any other.
int32_t RowOfControl(uint32_t control)
{
    // The frame and the icon of one row give the same answer: 61 and 73 both name row 2. The
    // backgrounds 65 to 70 lie between the two runs and give -1.
    if (control >= CBattleCompanionWindow_Win::kFirstSlotFrame &&
        control < CBattleCompanionWindow_Win::kFirstSlotFrame + CBattleCompanionWindow_Win::kRows)
        return static_cast<int32_t>(control - CBattleCompanionWindow_Win::kFirstSlotFrame);
    if (control >= CBattleCompanionWindow_Win::kFirstSlotIcon &&
        control < CBattleCompanionWindow_Win::kFirstSlotIcon + CBattleCompanionWindow_Win::kRows)
        return static_cast<int32_t>(control - CBattleCompanionWindow_Win::kFirstSlotIcon);
    return -1;
}

// Tells a worn item's icon from the frame of the same row, which RowOfControl does not. The drag
// code needs the difference because a drag starts from an icon, while a drop may land on either.
bool IsSlotIcon(uint32_t control)
{
    return control >= CBattleCompanionWindow_Win::kFirstSlotIcon &&
           control < CBattleCompanionWindow_Win::kFirstSlotIcon + CBattleCompanionWindow_Win::kRows;
}
} // namespace

// Creates the tab's controls once, with their pictures and handlers, and leaves them hidden. What
// they show comes later from FillEquipmentPanel, so nothing here reads the companion or the
// profile.
void CBattleCompanionWindow_Win::BuildEquipmentPanel()
{
    AddImage(this, 55, C2Rect(8, 330, 472, 850), u"UI\\Pet\\Pet_inventory_hatter.tga");
    for (const SPageTab& page : kPageTabs)
    {
        auto* button = Add(this, new C2UIIcon(true), page.control, page.rect);
        button->SetIconImagesFromStem(C2String(page.stem), true);
        button->SetTooltip(36, 20, nullptr);
        button->SetMessageHandler(UIMSG_LEFT_CLICK, new Handler(this, &CBattleCompanionWindow_Win::OnInventoryPageClicked));
        // Page 0 gets no drop handler. OnDragDrop likewise knows only controls 57 and 58 as page
        // targets, so a change to one place needs the other.
        if (page.control != kFirstPageTab)
            button->SetDragDrop(new DragDropHandler(this, &CBattleCompanionWindow_Win::OnDragDrop), false, true);
    }
    CMainCore* core = CMainCore::FindInstance();
    // Without a core there is no icon source, and the icons are then built without one; both loops
    // below test for that.
    CIconArraySource* source = core != nullptr ? core->GetIconArraySource(MCAS_ARTIFACTS) : nullptr;
    for (int32_t k = 0; k < kRows; ++k)
    {
        const SRow& row = kRowLayout[k];
        const auto offset = static_cast<uint32_t>(k);
        m_DefaultSlotImages[k] = C2String(row.empty);
        auto* frame = AddImage(this, kFirstSlotFrame + offset, row.rect, row.empty);
        frame->SetDropHighlightImage(row.highlight);
        frame->SetTooltip(36, 20, nullptr);
        // The frame takes drops but starts no drag: it stands for an empty slot, and OnDragDrop
        // refuses a drag that begins on it.
        frame->SetDragDrop(new DragDropHandler(this, &CBattleCompanionWindow_Win::OnDragDrop), false, true);
        Add(this, new C2UIIcon(true), kItemFrame + offset, row.rect);
        auto* icon = Add(this, new C2UIIcon_Array(false), kFirstSlotIcon + offset, row.rect);
        if (source != nullptr)
            icon->SetIconSource(source, false);
        icon->SetDropHighlightImage(row.highlight);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new Handler(this, &CBattleCompanionWindow_Win::OnEquippedItemRightClicked));
        icon->SetDragDrop(new DragDropHandler(this, &CBattleCompanionWindow_Win::OnDragDrop), true, true);
        // Both bars use this strip, 12 pixels wide and 40 high, at the lower right of the slot.
        // For row 0 it is (70, 452, 82, 492).
        const C2Rect bar(row.rect.right - 12, row.rect.bottom - 42, row.rect.right, row.rect.bottom - 2);
        AddImage(this, kItemCapacity + offset, bar, u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga");
        AddImage(this, kItemFill + offset, bar, u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga");
    }
    // The inserted-item icons belong to another layout; built and kept hidden here.
    for (uint32_t k = 0; k < kRows; ++k)
    {
        for (uint32_t l = 0; l < 6; ++l)
        {
            // Six icons per row, numbered row by row: row 0 has 89 to 94 and row 5 ends at 124,
            // just before the reorganize button at 125.
            auto* inserted = Add(this, new C2UIIcon_Array(false), kItemInserted + 6 * k + l, kRowLayout[k].rect);
            if (source != nullptr)
                inserted->SetIconSource(source, false);
            inserted->SetVisible(false);
        }
    }
    const char16_t* const stem = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy";
    SetCaptionStyles(
        AddButton(this, 125, C2Rect(336, 541, 470, 571), stem, false, &CBattleCompanionWindow_Win::OnReorganizeClicked))
        ->SetTooltip(36, 20, nullptr);
    SetCaptionStyles(
        AddButton(this, kShopping, C2Rect(10, 541, 144, 571), stem, false, &CBattleCompanionWindow_Win::OnShoppingClicked))
        ->SetTooltip(36, 20, nullptr);
    // Ten columns over 450 pixels and five rows over 225 give square cells of 45 pixels, so a
    // change to the rectangle or to the counts has to keep that ratio.
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = INVENTORY_COMPANION;
    grid->m_nColumns = 10;
    grid->m_nRows = 5;
    grid->m_nTooltipAnchorFlags = 36;
    grid->m_nTooltipAnchorPoint = 20;
    Add(this, grid, kGrid, C2Rect(16, 619, 466, 844));
    // This handler receives the artifact's id, not a control key as the other click handlers do,
    // which is why it resolves the item through the entity manager.
    grid->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                          new C2FunctorEventSpec<CBattleCompanionWindow_Win>(
                              this, &CBattleCompanionWindow_Win::OnInventoryItemRightClicked));
    // Both ends are included. The tab starts hidden, and its fill shows what it needs.
    HideRange(55, 127);
}

// Rewrites the tab from the companion and the profile, so callers change the data first and then
// refill instead of touching single controls. It copes with a missing companion, whose rows then
// look empty, and with a missing profile, which disables shopping and leaves the grid untouched.
void CBattleCompanionWindow_Win::FillEquipmentPanel()
{
    // The other tabs' controls and the inserted-item icons are shown by the
    // other tabs' fills only: once this tab was laid out, and no element came
    // or went since, they are hidden still.
    const bool laidOut = m_bEquipmentLaidOut && m_nEquipmentLaidOutVersion == GetElements().GetVersion();
    if (!laidOut)
    {
        HideRange(130, 204);
        HideRange(207, 236);
        HideRange(kItemInserted, kItemInserted + static_cast<uint32_t>(6 * kRows) - 1);
    }
    for (uint32_t control : {55u, 56u, 57u})
        SetShown(control, true);
    SetShown(kExtraTab, false);
    // The open page's tab gets the selected state and the other two get 0. With page 1 open,
    // control 57 receives 9.
    for (int32_t page = 0; page < 3; ++page)
        SetValue(kFirstPageTab + static_cast<uint32_t>(page), UIProp::State, 0.0f,
                 page == m_nInventoryPage ? kTabSelected : 0);
    // The frames are shown for all six rows first; the loop below hides the frame of a row that
    // holds an item. An empty row therefore has only its four other controls to hide.
    for (int32_t k = 0; k < kRows; ++k)
        SetShown(kFirstSlotFrame + static_cast<uint32_t>(k), true);
    SetShown(125, true);
    SetShown(kShopping, true);
    SetShown(kGrid, true);
    CCharacterProfile* profile = ItemsProfile();
    const CCompanion* own = OwnCompanion();
    // Shopping needs a profile that is in the lair and an own companion whose respawn timer has
    // run out. The button stays visible otherwise, but disabled.
    const bool shopping = profile != nullptr && profile->IsInLair() && own != nullptr && !(own->GetRespawnTimer() > 0.0f);
    SetValue(kShopping, UIProp::Enabled, 0.0f, shopping ? 1 : 0);

    const float capacity = static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX));
    for (int32_t k = 0; k < kRows; ++k)
    {
        const auto offset = static_cast<uint32_t>(k);
        CArtifact* item = companion != nullptr ? companion->GetEquippedItem(GetEquipSlotOfRow(k), false) : nullptr;
        if (item == nullptr)
        {
            for (uint32_t base : {kItemFrame, kFirstSlotIcon, kItemCapacity, kItemFill})
                SetShown(base + offset, false);
            continue;
        }
        SetShown(kFirstSlotFrame + offset, false);
        SetShown(kFirstSlotIcon + offset, true);
        if (C2UIElement* icon = Control(kFirstSlotIcon + offset))
        {
            const SArtifactProperties* definition = item->GetProperties();
            // The icon is chosen by the hash of the definition's icon name; an item without a
            // definition passes 0.
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                              definition != nullptr ? HashName(definition->icon.GetBuffer()) : 0);
            // The drop highlight doubles as the mark of a new item. UpdateItemHover clears the
            // flag when the worn item is hovered, and the next fill then takes the highlight off.
            if (item->isNew)
                icon->ShowDropHighlight();
            else
                icon->HideDropHighlight();
        }
        SetShown(kItemFrame + offset, true);
        if (auto* back = dynamic_cast<C2UIIcon*>(Control(kItemFrame + offset)))
        {
            C2String stem = item->GetIconBackground(companion);
            // The three pictures are built and set only when the background changes.
            if (m_RowBackIds[k] != back->GetElementId() || !(m_RowBackStems[k] == stem))
            {
                // An empty stem is passed on as it is; adding the suffixes would turn it into file
                // names such as "_idle.tga" instead of no picture.
                const bool plain = stem.GetLength() == 0;
                const C2String idle = plain ? stem : stem + u"_idle.tga";
                const C2String rollover = plain ? stem : stem + u"_rollover.tga";
                const C2String pressed = plain ? stem : stem + u"_pressed.tga";
                back->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
                m_RowBackIds[k] = back->GetElementId();
                // The move has to come last, because the three names above are built from the stem
                // and it must not be read after this.
                m_RowBackStems[k] = std::move(stem);
            }
        }
        // The first value drives the control at 77 and the second the one at 83, both measured
        // against the same maximum. If the constant were 200, values of 50 and 100 would give
        // fractions of 0.25 and 0.5. An unidentified item shows neither bar, which keeps its
        // values from the player.
        const int32_t values[] = {item->GetAlchemyValue(false, true), item->GetTotalAlchemyValue(false, true)};
        const uint32_t bars[] = {kItemCapacity, kItemFill};
        for (int32_t b = 0; b < 2; ++b)
        {
            const bool shown = item->identified && (b == 0 ? values[b] > 0 : values[b] >= 1);
            SetShown(bars[b] + offset, shown);
            // A capacity constant below 1 would divide by zero: the bar is then full.
            if (shown)
                SetValue(bars[b] + offset, UIProp::FractionBottom,
                         capacity >= 1.0f ? static_cast<float>(values[b]) / capacity : 1.0f, 0);
        }
    }
    if (auto* grid = dynamic_cast<C2UI_Inventory*>(Control(kGrid)); grid != nullptr && profile != nullptr)
    {
        // The grid receives the whole inventory map together with the page number, so changing the
        // page needs no separate list.
        const A2Map<SInventoryIndex, CArtifact*>& items = profile->CompanionInventory.GetItems();
        grid->SetItems(items, m_nInventoryPage);
    }
    // The item under the pointer may be gone after a refill; UpdateItemHover sets the id again.
    m_nHoveredArtifact = 0;
    m_bEquipmentLaidOut = true;
    // Read at the end, so that elements which came or went during this fill do not make the next
    // one hide the other tabs again.
    m_nEquipmentLaidOutVersion = GetElements().GetVersion();
}

// A click on the page already open does nothing, not even a sound, and a page outside 0 to 2 is
// refused. The page is stored before the refresh because the fill reads it.
void CBattleCompanionWindow_Win::SetInventoryPage(int32_t page)
{
    if (page == m_nInventoryPage || page < 0 || page > 2)
        return;
    PlayInterfaceSound(kSoundWindow);
    m_nInventoryPage = page;
    Refresh(false);
}

void CBattleCompanionWindow_Win::OnInventoryPageClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key are the control index, so control 57 gives page 1. The signed
    // subtraction turns an index below 56 into a negative page, which SetInventoryPage refuses.
    SetInventoryPage(static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstPageTab));
}

// Sorts the open page only, then refills so that the grid shows the new order. Without a profile
// the sort is skipped, while the fill and the sound still happen.
void CBattleCompanionWindow_Win::OnReorganizeClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (CCharacterProfile* profile = ItemsProfile())
        profile->CompanionInventory.SortPage(m_nInventoryPage, nullptr);
    FillEquipmentPanel();
    PlayInterfaceSound(kSoundReorganize);
}

// Starts the companion's next banter and closes the window. The conditions for shopping live in
// the button's enabled state, set by FillEquipmentPanel, and are not tested again here.
void CBattleCompanionWindow_Win::OnShoppingClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (CCompanion* own = OwnCompanion())
        own->StartNextBanter();
    PlayInterfaceSound(kSoundReorganize);
    Hide();
}

void CBattleCompanionWindow_Win::PutIntoAlchemy(CBattleAlchemyWindow& alchemy, CArtifact* item)
{
    alchemy.PutInput(item, kFirstFree);
}

bool CBattleCompanionWindow_Win::IsEnchantable(CArtifact* item)
{
    return CBattleEnchantWindow::IsEnchantable(item);
}

void CBattleCompanionWindow_Win::PutIntoEnchanting(CBattleEnchantWindow& enchant, CArtifact* item)
{
    enchant.SetArtifact(item);
}

bool CBattleCompanionWindow_Win::CanPutIntoForge(CBattleArtifactForgeWindow& forge, CArtifact* item)
{
    return forge.CanPutArtifact(item, kFirstFree);
}

void CBattleCompanionWindow_Win::PutIntoForge(CBattleArtifactForgeWindow& forge, CArtifact* item)
{
    forge.PutArtifact(item, kFirstFree);
}

void CBattleCompanionWindow_Win::PlaceOnDisplay(C2BattleTrophyDisplayWindow& display, CArtifact* item)
{
    display.PlaceTrophy(item, companion, kFirstFree);
}

// Puts the item on the hero who owns the companion. It works for worn items and for items from the
// grid, since both right-click handlers call it, and a false result makes them stop without a
// sound.
bool CBattleCompanionWindow_Win::GiveToOwner(CArtifact* item, bool ctrl)
{
    CCompanion* own = OwnCompanion();
    CHero* hero = own != nullptr ? own->GetOwnerHero() : nullptr;
    CCharacterProfile* profile = ItemsProfile();
    if (hero == nullptr || profile == nullptr)
        return false;
    A2Array<EHeroArtfactSlotType> slots;
    hero->GetSlotsForItem(slots, item, true);
    if (slots.IsEmpty())
        return false;
    int32_t target = slots[0];
    // An item that fits two slots goes to the first unless that one is taken and the second is
    // free, or Ctrl asks for the second. With slots 10 and 11 for a ring: 10 worn and 11 empty
    // gives 11; both worn gives 10, or 11 with Ctrl.
    if (slots.GetCount() == 2 &&
        ((hero->GetEquippedItem(slots[0], false) != nullptr && hero->GetEquippedItem(slots[1], false) == nullptr) ||
         ctrl))
        target = slots[1];
    // An occupied target is exchanged in one step with the item worn there; an empty one takes a
    // plain move straight into the slot.
    if (CArtifact* worn = hero->GetEquippedItem(target, false))
        return profile->CompanionInventory.SwapItems(item, &profile->HeroInventory, worn, -1);
    return profile->CompanionInventory.MoveItemTo(&profile->HeroInventory, item, SInventoryIndex(), target);
}

bool CBattleCompanionWindow_Win::GiveToHeroBag(CArtifact* item)
{
    CCharacterProfile* profile = ItemsProfile();
    // Passing kNoSlot aims at the bag instead of a worn slot. The move is tried first, so the
    // inventory window opens only when the item has really gone there.
    if (profile == nullptr ||
        !profile->CompanionInventory.MoveItemTo(&profile->HeroInventory, item, SInventoryIndex(), kNoSlot))
        return false;
    if (auto* inventory = GetManager() != nullptr
                              ? dynamic_cast<C2Window*>(GetManager()->GetHandler(WindowId::BattleInventory))
                              : nullptr)
        inventory->Show(false);
    return true;
}

// Tries one destination in a fixed order: Alt gives to the owner, Shift to the hero's bag, then an
// open alchemy, enchanting or forge window, and last the companion's own bag. Alt wins when both
// keys are held. The early returns leave out the sound and the refresh, because nothing moved.
void CBattleCompanionWindow_Win::OnEquippedItemRightClicked(uint32_t key, EUIMsgType, float, const char16_t*,
                                                            uint64_t)
{
    const int32_t row = RowOfControl(key & 0xFFFFu);
    CArtifact* item = companion != nullptr && row >= 0 ? companion->GetEquippedItem(GetEquipSlotOfRow(row), false)
                                                       : nullptr;
    if (item == nullptr)
        return;
    const SModifierKeys keys = NewestKeys();
    C2UI* ui = GetManager();
    if (keys.alt)
    {
        if (!GiveToOwner(item, keys.ctrl))
            return;
    }
    else if (keys.shift)
    {
        if (!GiveToHeroBag(item))
            return;
    }
    else if (auto* alchemy = OpenWindow<CBattleAlchemyWindow>(ui, WindowId::BattleAlchemy))
        PutIntoAlchemy(*alchemy, item);
    else if (auto* enchant = OpenWindow<CBattleEnchantWindow>(ui, WindowId::BattleEnchant))
    {
        // An open enchanting window ends the search even if the item cannot be enchanted: the item
        // then stays worn. The forge differs, since its test is part of the branch condition and a
        // refusal falls through to unequipping.
        if (IsEnchantable(item))
            PutIntoEnchanting(*enchant, item);
    }
    else if (auto* forge = OpenWindow<CBattleArtifactForgeWindow>(ui, WindowId::BattleArtifactForge);
             forge != nullptr && CanPutIntoForge(*forge, item))
        PutIntoForge(*forge, item);
    else
    {
        CCharacterProfile* profile = ItemsProfile();
        SInventoryIndex place;
        // Room in the bag is checked before unequipping, so an item that fits nowhere stays on the
        // companion.
        if (profile == nullptr || profile->CompanionInventory.FindPlace(item, place, 0) < 0)
            return;
        companion->UnequipItem(item, true, -1);
    }
    PlayInterfaceSound(item->GetInventorySound(true));
    Refresh(false);
}

// The grid's counterpart of the worn-item click, with the same Alt and Shift routes. Its last
// resort is to equip the item, and it also serves the trophy display. An id that no longer leads
// to an artifact is ignored.
void CBattleCompanionWindow_Win::OnInventoryItemRightClicked(uint32_t artifactId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CArtifact* item = entities != nullptr ? entities->GetArtifact(artifactId) : nullptr;
    if (item == nullptr || companion == nullptr)
        return;
    const SModifierKeys keys = NewestKeys();
    C2UI* ui = GetManager();
    if (keys.alt)
    {
        if (!GiveToOwner(item, keys.ctrl))
            return;
    }
    else if (keys.shift)
    {
        if (!GiveToHeroBag(item))
            return;
    }
    else
    {
        // All four windows are looked up first, so that one which does not take the item passes it
        // on to the next. With alchemy and forge open, an unidentified item skips alchemy, goes to
        // the forge if that accepts it, and is otherwise equipped.
        auto* alchemy = OpenWindow<CBattleAlchemyWindow>(ui, WindowId::BattleAlchemy);
        auto* enchant = OpenWindow<CBattleEnchantWindow>(ui, WindowId::BattleEnchant);
        auto* forge = OpenWindow<CBattleArtifactForgeWindow>(ui, WindowId::BattleArtifactForge);
        auto* display = OpenWindow<C2BattleTrophyDisplayWindow>(ui, WindowId::BattleTrophyDisplay);
        if (alchemy != nullptr && item->identified)
            PutIntoAlchemy(*alchemy, item);
        else if (enchant != nullptr && item->identified && IsEnchantable(item))
            PutIntoEnchanting(*enchant, item);
        else if (forge != nullptr && CanPutIntoForge(*forge, item))
            PutIntoForge(*forge, item);
        else if (display != nullptr && item->identified)
            PlaceOnDisplay(*display, item);
        else
            companion->EquipItem(item, ItemType(item) == ARTIFACT_TYPE_RING && keys.ctrl ? 11 : kNoSlot);
    }
    PlayInterfaceSound(item->GetInventorySound(true));
}

// Takes the item out of wherever it is, bag or worn slot, and adds it to the given page. The old
// place is recorded before anything is removed, so that a failed add can be undone.
bool CBattleCompanionWindow_Win::DropOnPage(int32_t page, CArtifact* item)
{
    CCharacterProfile* profile = ItemsProfile();
    if (profile == nullptr)
        return false;
    CInventory& inventory = profile->CompanionInventory;
    // The place is found first: an item that fits nowhere on the page stays where it is.
    SInventoryIndex place(page, -1);
    place.cell = inventory.FindPlace(item, place, 0);
    if (place.cell < 0)
        return false;
    // These four values must be read before the removal below, which changes what the item and its
    // holder would answer.
    CInventory* holder = item->inventory;
    SInventoryIndex oldIndex;
    const bool listed = holder != nullptr && holder->FindIndexOf(item, oldIndex);
    CHero* wearer = item->equipped ? item->wearer : nullptr;
    const int32_t oldSlot = wearer != nullptr ? wearer->FindEquippedSlot(item) : kNoSlot;
    if (listed)
    {
        // The count is saved before the removal because the move is for a whole stack. It goes on
        // only if at least that many were removed and the holder no longer lists the item.
        const int32_t whole = item->stackCount;
        if (holder->RemoveItem(item, -1, false) < whole || holder->Contains(item))
            return false;
    }
    if (wearer != nullptr && oldSlot != kNoSlot)
        wearer->UnequipItem(item, false, -1);
    if (inventory.AddItem(item, place, false, false, false, true))
        return true;
    // Put back from what was saved, not through the ordinary add.
    if (listed)
        holder->PlaceItem(oldIndex, item);
    if (wearer != nullptr && oldSlot != kNoSlot)
        wearer->EquipItem(item, oldSlot);
    return false;
}

// Serves the page tabs, the slot frames and the slot icons through every stage of a drag. The low
// 16 bits of the key tell which control was hit, and the source window tells where the item came
// from. The over-target answer and the drop test much the same rules, so a rule changed in one
// stage usually has to change in the other.
bool CBattleCompanionWindow_Win::OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    const uint32_t control = key & 0xFFFFu;
    const uint32_t source = info.sourceWindow != nullptr ? info.sourceWindow->GetWindowId() : 0;
    auto* item = dynamic_cast<CArtifact*>(info.object);
    switch (type)
    {
    case UIMSG_DRAG_BEGIN:
    {
        // A drag can start only from a slot icon holding an item; for other controls the row stays
        // -1 and the drag is declined.
        const int32_t row = IsSlotIcon(control) ? RowOfControl(control) : -1;
        CArtifact* worn = companion != nullptr && row >= 0 ? companion->GetEquippedItem(GetEquipSlotOfRow(row), false)
                                                           : nullptr;
        if (worn == nullptr)
            return false;
        CEventHandler::PostEvent(static_cast<E2Event>(kEventEquipment), companion->id);
        // This hands the item to the drag. The later stages, and UpdateItemHover while the drag
        // lasts, read it back from here.
        info.object = worn;
        PlayInterfaceSound(worn->GetInventorySound(false));
        return true;
    }
    case UIMSG_DRAG_ACCEPTS:
    {
        if (item == nullptr || companion == nullptr)
            return false;
        CCharacterProfile* profile = ItemsProfile();
        // The two page tabs take items from the hero's inventory window or from this one, provided
        // the page has room: control 57 asks about page 1.
        if ((control == kItemsTab || control == kExtraTab) && (source == WindowId::BattleInventory || source == GetWindowId()))
        {
            SInventoryIndex place(static_cast<int32_t>(control - kFirstPageTab), -1);
            return profile != nullptr && profile->CompanionInventory.FindPlace(item, place, 0) >= 0;
        }
        const int32_t row = RowOfControl(control);
        if (row < 0 || (source != WindowId::BattleInventory && source != GetWindowId()))
            return false;
        // Dragging between two worn icons is refused, but an empty slot shows its frame instead. A
        // ring may thus go from icon 75 to the empty frame 64, yet not to icon 76.
        if (source == GetWindowId() && IsSlotIcon(control) && IsSlotIcon(info.sourceKey & 0xFFFFu))
            return false;
        return companion->CanEquip(item, GetEquipSlotOfRow(row), false);
    }
    case UIMSG_DRAG_DROP:
    {
        if (item == nullptr || companion == nullptr)
            return false;
        if (control == kItemsTab || control == kExtraTab)
        {
            if (source != WindowId::BattleInventory && source != GetWindowId())
                return false;
            return DropOnPage(static_cast<int32_t>(control - kFirstPageTab), item);
        }
        const int32_t row = RowOfControl(control);
        if (row < 0)
            return false;
        const int32_t slot = GetEquipSlotOfRow(row);
        CCharacterProfile* profile = ItemsProfile();
        if (source == WindowId::BattleInventory)
        {
            if (profile == nullptr)
                return false;
            // A worn item in the target slot changes places with the hero's item; an empty slot
            // takes the item directly. Both go through the inventories because the item passes
            // from one owner's to the other's.
            if (CArtifact* worn = companion->GetEquippedItem(slot, false))
                return profile->HeroInventory.SwapItems(item, &profile->CompanionInventory, worn, -1);
            return profile->HeroInventory.MoveItemTo(&profile->CompanionInventory, item, SInventoryIndex(), slot);
        }
        if (source == GetWindowId())
        {
            // One slot icon onto another is no move here (the over-target answer refused it).
            if (IsSlotIcon(control) && IsSlotIcon(info.sourceKey & 0xFFFFu))
                return false;
            if (!companion->CanEquip(item, slot, false))
                return false;
            companion->EquipItem(item, slot);
            // The answer is read back from the slot, so an equip that did not take effect is
            // reported as a failed drop.
            return companion->GetEquippedItem(slot, false) == item;
        }
        return false;
    }
    case UIMSG_DRAG_REFUSED:
    {
        if (companion != nullptr)
            CEventHandler::PostEvent(static_cast<E2Event>(kEventEquipment), companion->id);
        C2UI* ui = GetManager();
        CCharacterProfile* profile = ItemsProfile();
        // With no element under the pointer, the item was released outside the interface and is
        // dropped from the companion's inventory. Over an element it simply stays where it was.
        if (item != nullptr && profile != nullptr && ui != nullptr && ui->GetFocus() == nullptr)
            profile->CompanionInventory.DropItem(item, false, false);
        return false;
    }
    case UIMSG_DRAG_TAKEN:
        if (companion != nullptr)
            CEventHandler::PostEvent(static_cast<E2Event>(kEventEquipment), companion->id);
        if (item != nullptr)
            PlayInterfaceSound(item->GetInventorySound(true));
        return false;
    default:
        return false;
    }
}

// Lights the rows that can take the artifact and puts out those that no longer can. Null, potions
// and consumables qualify for no row, so calling it with null clears the highlights it set.
void CBattleCompanionWindow_Win::HighlightSlotsFor(CArtifact* artifact)
{
    const int32_t type = ItemType(artifact);
    A2Array<uint32_t> qualifying;
    if (companion != nullptr && artifact != nullptr && type != ARTIFACT_TYPE_POTION && type != ARTIFACT_TYPE_CONSUMABLE)
    {
        for (int32_t k = 0; k < kRows; ++k)
        {
            if (companion->CanEquip(artifact, GetEquipSlotOfRow(k), false))
                qualifying.Add(static_cast<uint32_t>(k));
        }
    }
    // Both the frame and the icon are switched, since which of the two is visible depends on
    // whether the slot is empty.
    const auto light = [&](uint32_t row, bool on) {
        for (uint32_t base : {kFirstSlotFrame, kFirstSlotIcon})
        {
            if (C2UIElement* element = ElementAt(base + row))
            {
                if (on)
                    element->ShowDropHighlight();
                else
                    element->HideDropHighlight();
            }
        }
    };
    // Only differences from the last call are applied, because this runs along with the hover
    // update. Going from row 0 to rows 4 and 5 lights 4 and 5 and puts out 0; a row in both lists
    // is left alone.
    for (uint32_t row : qualifying)
        if (!m_HighlightedRows.Contains(row))
            light(row, true);
    for (uint32_t row : m_HighlightedRows)
        if (!qualifying.Contains(row))
            light(row, false);
    m_HighlightedRows = qualifying;
}

// Finds the item under the pointer or in the drag, lights the slots it fits, and keeps up to three
// item popups in step with it.
void CBattleCompanionWindow_Win::UpdateItemHover()
{
    C2UI* ui = GetManager();
    if (ui == nullptr)
        return;
    CArtifact* item = nullptr;
    C2UIElement* hovered = nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // During a drag the dragged item decides the highlights. The hovered element stays null, so no
    // popup is shown and those of this window are hidden below.
    if (ui->IsDragActive())
        item = dynamic_cast<CArtifact*>(ui->GetDragInfo().object);
    else
    {
        hovered = ui->GetFocus();
        if (hovered != nullptr && hovered->GetWindow() == this)
        {
            const uint32_t index = hovered->GetKey() & 0xFFFFu;
            // Covers controls 71 to 88, the icon and both bars, so that pointing at a bar counts
            // as pointing at its item. The remainder gives the row: 79 is 8 past 71, and 8 % 6 is
            // row 2.
            if (index >= kFirstSlotIcon && index < kItemFill + kRows && companion != nullptr)
                item = companion->GetEquippedItem(GetEquipSlotOfRow(static_cast<int32_t>((index - kFirstSlotIcon) % kRows)),
                                                  false);
        }
        auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kGrid));
        // The grid is asked only if no worn item was found. Its item takes part in the highlights,
        // but the popups below are for worn items.
        if (item == nullptr && grid != nullptr && entities != nullptr && grid->GetHoveredArtifactId() != 0)
            item = entities->GetArtifact(grid->GetHoveredArtifactId());
    }
    HighlightSlotsFor(item);

    // What the item popups show this frame: the hovered worn item and, with
    // Alt, the hero's worn items it compares with.
    CArtifact* shown[3] = {};
    int32_t shownCount = 0;
    CHero* viewer = companion;
    C2Point anchor;
    if (hovered != nullptr && item != nullptr && item->equipped)
    {
        anchor = CBattlePropertyPopup::PositionBeside(*hovered, false);
        item->SetNewFlag(false);
        if (ItemType(item) != ARTIFACT_TYPE_POTION)
        {
            shown[shownCount++] = item;
            CCompanion* own = OwnCompanion();
            // With Alt held and an owner hero at hand, the hero's gear joins the comparison, and
            // the hero becomes the viewer for all the popups, the companion's item included.
            CHero* hero = NewestKeys().alt && own != nullptr ? own->GetOwnerHero() : nullptr;
            if (hero != nullptr)
            {
                viewer = hero;
                // Skips slots outside 0 to 11, so a search that found no slot adds nothing, and
                // skips an item already in the list. A ring needs the full three places: itself
                // and the hero's two rings.
                const auto addWorn = [&](int32_t slot) {
                    CArtifact* worn = slot >= 0 && slot < kNoSlot ? hero->GetEquippedItem(slot, false) : nullptr;
                    if (worn != nullptr && shownCount < 3 && std::find(shown, shown + shownCount, worn) == shown + shownCount)
                        shown[shownCount++] = worn;
                };
                if (ItemType(item) == ARTIFACT_TYPE_RING)
                {
                    addWorn(10);
                    addWorn(11);
                }
                else
                    addWorn(hero->FindEquipSlot(item, true));
            }
        }
    }

    // A popup of this window with nothing to show is hidden; the others stay
    // up: asked again for the same item, a popup neither rebuilds nor shows
    // itself anew (no window-shown event every frame).
    for (int32_t n = shownCount; n < 3; ++n)
    {
        auto* popup =
            dynamic_cast<CBattlePropertyPopup*>(ui->GetHandler(WindowId::BattleItemTooltip1 + static_cast<uint32_t>(n)));
        // The owner may be stored as a bare window id or as a full key with the window in the high
        // 16 bits. For window 26, both 26 and 1704007, the key of control 71, come out as 26. The
        // comparison keeps this window from hiding another window's popup.
        const uint32_t owner = popup != nullptr ? popup->GetOwnerKey() : 0;
        if (popup != nullptr && popup->IsVisible() && (owner > 0xFFFFu ? owner >> 16 : owner) == GetWindowId())
            popup->Hide();
    }
    for (int32_t n = 0; n < shownCount; ++n)
    {
        auto* popup =
            dynamic_cast<CBattlePropertyPopup*>(ui->GetHandler(WindowId::BattleItemTooltip1 + static_cast<uint32_t>(n)));
        if (popup == nullptr)
            break;
        // The popup has to be filled before its frame is read, because the height depends on the
        // item it shows.
        popup->ShowArtifact(viewer, shown[n], anchor, GetWindowId(), 1, false, true, true);
        const C2Rect& frame = popup->GetFrame();
        // Moves the anchor down by the popup's height, so the next one sits below it: a popup 200
        // pixels high at y 100 puts the next at 300.
        anchor.y += frame.bottom - frame.top;
    }
    m_nHoveredArtifact = item != nullptr ? item->id : 0;
}
