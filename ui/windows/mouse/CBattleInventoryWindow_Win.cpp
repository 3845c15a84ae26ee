/*
 * Builds the hero's equipment and bag window and turns clicks, drags and hovering on it into item
 * transfers. The constructor creates the controls at fixed indices, Refill copies the hero's and
 * the profile's state into them, and Update handles what changes from frame to frame: slot
 * highlights, tooltips and the dragged icon. Right clicks choose a destination from the modifier
 * keys and from whichever other window is open. Drags run through OnDragDrop, which asks
 * AcceptsDrop first and lets Drop or DropOnTab do the transfer. Cached values such as m_ShownSlots
 * and m_nHighlightMask must match what the controls currently show, because writes are skipped
 * when they agree. The current page, m_CurrentTab, is shared by the tabs, the grid, selling and
 * sorting.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CBattleStorageWindow.h"
#include "ui/windows/battle/CBattleVendorWindow.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
constexpr int32_t kInvWinGroup = 1;
constexpr uint32_t kInvWinAnchor = 10;
constexpr int32_t kInvWinSound = 4;
constexpr int32_t kInvWinReorganizeSound = 16;
using InvWinHandler = C2FuncPostHFSpec<CBattleInventoryWindow_Win>;
using InvWinDragDrop = C2FunctorDragDropSpec<CBattleInventoryWindow_Win>;
// These three controls receive drops without being equipment slots. The two tabs are handled by
// DropOnTab, with the page number worked out from the control index.
constexpr uint32_t kInvWinDropArea = 1;
constexpr uint32_t kInvWinItemsTab = 11;
constexpr uint32_t kInvWinExtraTab = 12;
// End of the last per-slot family. The families start at 19, 31, 43, 55 and 67 with twelve
// controls each, so 67 + 11 = 78. Adding a slot or inserting a control between them would shift
// every index derived from these bases.
constexpr uint32_t kInvWinLastSlotElement = 78;
constexpr uint32_t kInvWinLastIcon = 54;
// One past the last slot index, 11. It is what FindEquippedSlot is compared with for an item that
// is not worn, and it is passed on where no particular slot is requested. Code that indexes by
// slot has to rule it out first.
constexpr int32_t kInvWinNoSlot = 12;
constexpr int32_t kInvWinFirstFree = -1;
constexpr int32_t kInvWinHeroChanged = 5;
constexpr uint32_t kInvWinGrid = 152;
// Page p has its button at 10 + p and its marker at 14 + p. Page 0 holds alchemy items, 1 ordinary
// items, 2 the extra page and 3 quest items, so button 13 and marker 17 belong to the quest page.
constexpr uint32_t kInvWinTabButton = 10;
constexpr uint32_t kInvWinTabMarker = 14;
constexpr uint32_t kInvWinSlotPicture = 19;
constexpr uint32_t kInvWinSlotBack = 31;
constexpr uint32_t kInvWinSlotIcon = 43;
constexpr uint32_t kInvWinSlotCapacity = 55;
constexpr uint32_t kInvWinSlotFill = 67;
constexpr int32_t kInvWinQuestPage = 3;
// Window ids for GetHandler, not control indices of this window, although the numbers also fall
// inside the capacity bar family. The three popups hold the hovered item and up to two items to
// compare it with.
constexpr uint32_t kInvWinFirstPopup = 61;
constexpr uint32_t kInvWinLastPopup = 63;
constexpr uint64_t kInvWinTabSelected = 9;
constexpr uint64_t kInvWinDimmed = 0xFFAAAAAAu;
constexpr uint64_t kInvWinPlain = 0xFFFFFFFFu;
constexpr const char16_t* kInvWinButtonStem = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy";

// One equipment slot as drawn on the doll; the position in the table is the slot number used by
// the hero. The rectangles are multiples of 45 pixels, the cell size of the bag grid: slot 0 is 45
// wide and 135 high, one cell by three.
struct SInvWinSlot
{
    C2Rect rect;
    const char16_t* picture;
    const char16_t* highlight;
    const char16_t* tooltip;
};

// Equipment slots 0-11 on the paper doll.
const SInvWinSlot kInvWinSlots[CBattleInventoryWindow_Win::kSlotCount] = {
    {C2Rect(57, 209, 102, 344), u"UI\\Inventory\\DefaultSword_kep.tga", u"UI\\Inventory\\highlight_1x3.tga",
     u"battle.GUI.inventory.DefaultSword.popup"},
    {C2Rect(57, 359, 102, 494), u"UI\\Inventory\\DefaultPistol_kep.tga", u"UI\\Inventory\\highlight_1x3.tga",
     u"battle.GUI.inventory.DefaultPistol.popup"},
    {C2Rect(215, 99, 305, 144), u"UI\\Inventory\\Slot_Hat.tga", u"UI\\Inventory\\highlight_2x1.tga",
     u"battle.GUI.inventory.slot.helmet.popup"},
    {C2Rect(237, 169, 282, 214), u"UI\\Inventory\\Slot_Amulet.tga", u"UI\\Inventory\\highlight_1x1.tga",
     u"battle.GUI.inventory.slot.amulet.popup"},
    {C2Rect(215, 229, 305, 319), u"UI\\Inventory\\Slot_Armor.tga", u"UI\\Inventory\\highlight_2x2.tga",
     u"battle.GUI.inventory.slot.armor.popup"},
    {C2Rect(137, 229, 182, 319), u"UI\\Inventory\\Slot_Gloves.tga", u"UI\\Inventory\\highlight_2x1.tga",
     u"battle.GUI.inventory.slot.gloves.popup"},
    {C2Rect(237, 409, 282, 499), u"UI\\Inventory\\Slot_Boots.tga", u"UI\\Inventory\\highlight_2x2.tga",
     u"battle.GUI.inventory.slot.boots.popup"},
    {C2Rect(337, 199, 427, 289), u"UI\\Inventory\\Slot_Cloak.tga", u"UI\\Inventory\\highlight_2x2.tga",
     u"battle.GUI.inventory.slot.cape.popup"},
    {C2Rect(215, 329, 305, 374), u"UI\\Inventory\\Slot_Belt.tga", u"UI\\Inventory\\highlight_2x1.tga",
     u"battle.GUI.inventory.slot.belt.popup"},
    {C2Rect(57, 99, 147, 189), u"UI\\Inventory\\Slot_Trophy.tga", u"UI\\Inventory\\highlight_1x1.tga",
     u"battle.GUI.inventory.slot.trophy.popup"},
    {C2Rect(147, 339, 192, 384), u"UI\\Inventory\\Slot_Ring.tga", u"UI\\Inventory\\highlight_1x1.tga",
     u"battle.GUI.inventory.slot.ring1.popup"},
    {C2Rect(327, 339, 372, 384), u"UI\\Inventory\\Slot_Ring.tga", u"UI\\Inventory\\highlight_1x1.tga",
     u"battle.GUI.inventory.slot.ring2.popup"},
};

// A page button: its control index is 10 plus the page, and the stem is the common beginning of
// its image names. Entries 10 and 12 share a rectangle because Refill moves button 10 aside when
// the extra page exists.
struct SInvWinTab
{
    uint32_t control;
    C2Rect rect;
    const char16_t* stem;
};

// Created in this order: the later ones lie above and are hit first.
const SInvWinTab kInvWinTabs[] = {
    {11, C2Rect(14, 583, 106, 621), u"UI\\Alap_UI\\ikonok\\Targy_aloldal"},
    {10, C2Rect(104, 583, 196, 621), u"UI\\Alap_UI\\ikonok\\Anyag_aloldal"},
    {12, C2Rect(104, 583, 196, 621), u"UI\\Alap_UI\\ikonok\\Targy2_aloldal"},
    {13, C2Rect(374, 583, 466, 621), u"UI\\Alap_UI\\ikonok\\QuestItem_aloldal"},
};
// Same page order as kInvWinTabs (1, 0, 2, 3), so the markers overlap one another the way their
// buttons do.
const uint32_t kInvWinMarkerOrder[] = {15, 14, 16, 17};

// Marker i sits on tab button 10 + i.
C2Rect InvWinMarkerRect(const C2Rect& button)
{
    // Inset from the button's top left corner with a fixed size of 84 by 24. The button at (14,
    // 583, 106, 621) gives a marker at (18, 586, 102, 610).
    return C2Rect(button.left + 4, button.top + 3, button.left + 88, button.top + 27);
}

// Looks up the starting rectangle of a page button. An index outside the table yields a default
// rectangle, so callers must pass 10 to 13.
C2Rect InvWinTabRect(uint32_t control)
{
    for (const SInvWinTab& tab : kInvWinTabs)
    {
        if (tab.control == control)
            return tab.rect;
    }
    return C2Rect();
}

// Adds a text control with a default font and colour and returns it, so that the caller can chain
// further settings; the window title replaces the font this way.
C2UIText* InvWinAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint64_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    // A text element draws nothing until it has a font.
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

C2UIImage* InvWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    // A null path leaves the image control without a picture instead of handing null to SetImage.
    if (path != nullptr)
        image->SetImage(path, false);
    return image;
}

C2UIIcon* InvWinAddButton(C2Window* window, uint32_t control, const C2Rect& rect, const C2String& stem,
                          bool withSelected)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(stem, withSelected);
    return button;
}

CCharacterProfile* InvWinProfile()
{
    return CMainCore::FindProfile();
}

// False for a null ui, for an id with no handler and for a handler that is not a C2Window, so
// callers can test a window without checking these cases themselves.
bool InvWinIsOpen(C2UI* ui, uint32_t windowId)
{
    C2UIHandler* handler = ui != nullptr ? ui->GetHandler(windowId) : nullptr;
    auto* window = dynamic_cast<C2Window*>(handler);
    return window != nullptr && window->IsVisible();
}

// An open window of the id and class; a missing or hidden one counts as closed.
template <class T> T* InvWinOpen(C2UI* ui, uint32_t windowId)
{
    // The second cast checks the concrete class. An open window of another class under the same id
    // therefore also gives null.
    return InvWinIsOpen(ui, windowId) ? dynamic_cast<T*>(ui->GetHandler(windowId)) : nullptr;
}

// A popup's owner key carries the window id in its upper half, or is the window id itself.
uint32_t InvWinOwnerWindow(uint32_t ownerKey)
{
    // A key above 0xFFFF is split: 0x0005002B gives window 5, with control 0x2B in the lower half.
    // A plain 5 is returned as it is. Update uses this to find the popups that belong to this
    // window.
    return ownerKey > 0xFFFFu ? ownerKey >> 16 : ownerKey;
}

// Modifiers are those of the last mouse command, not of the keyboard now.
const C2MouseParams* InvWinNewestMouse()
{
    CMainCore* core = CMainCore::FindInstance();
    C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    if (mouse == nullptr)
        return nullptr;
    // New entries are read from the end of the history. With an empty history the current state
    // stands in for it, so null comes back only when there is no core or no mouse.
    return mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
}

// Modifier snapshot for one click. The defaults matter: without a mouse the click is treated as
// one with no key held.
struct SInvWinKeys
{
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
};

SInvWinKeys InvWinKeys()
{
    SInvWinKeys keys;
    if (const C2MouseParams* mouse = InvWinNewestMouse())
    {
        keys.alt = mouse->bAlt;
        keys.shift = mouse->bShift;
        keys.ctrl = mouse->bCtrl;
    }
    return keys;
}

// Present and not away on an errand.
bool InvWinCompanionAtHand(CHero* companion)
{
    // A unit that is not a CCompanion has no errand to be on and counts as at hand. The cast
    // accepts null, and the return line rejects a null companion before anything else.
    const auto* own = dynamic_cast<const CCompanion*>(companion);
    return companion != nullptr && (own == nullptr || !own->IsOnErrand());
}

// The hero or companion that wears the item; null when nobody does.
CHero* InvWinWearerOf(CHero* hero, CArtifact* item)
{
    if (!item->equipped)
        return nullptr;
    CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    // The recorded wearer is asked first, then the hero and the companion. Each candidate must
    // confirm the item through FindEquippedSlot, so a recorded wearer that no longer has it in a
    // slot is passed over.
    for (CHero* unit : {item->wearer, hero, companion})
    {
        if (unit != nullptr && unit->FindEquippedSlot(item) != kInvWinNoSlot)
            return unit;
    }
    return nullptr;
}

void InvWinPlayDropSound(CArtifact* item)
{
    PlayInterfaceSound(item->GetInventorySound(true));
}

// Dimmed while another window holds the item as its input.
bool InvWinItemInUse(C2UI* ui, CArtifact* item)
{
    if (InvWinIsOpen(ui, WindowId::BattleAlchemy))
    {
        auto* alchemy = dynamic_cast<CBattleAlchemyWindow*>(ui->GetHandler(WindowId::BattleAlchemy));
        if (alchemy != nullptr && (alchemy->GetInputArtifact(0) == item || alchemy->GetInputArtifact(1) == item))
            return true;
    }
    if (InvWinIsOpen(ui, WindowId::BattleEnchant))
    {
        auto* enchant = dynamic_cast<CBattleEnchantWindow*>(ui->GetHandler(WindowId::BattleEnchant));
        if (enchant != nullptr && enchant->GetArtifact() == item)
            return true;
    }
    return false;
}

C2String InvWinDamageText(int32_t minimum, int32_t maximum)
{
    // An equal pair collapses to one number: 5 and 5 give "5", while 5 and 8 give "5-8".
    return minimum == maximum ? FormatText(C2String(u"%d"), minimum) : FormatText(C2String(u"%d-%d"), minimum, maximum);
}
} // namespace

// Creates the controls in drawing order, connects their handlers, then sets the texts and leaves
// the window hidden on page 1. The hero's data is not read here; Refill supplies it later.
CBattleInventoryWindow_Win::CBattleInventoryWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleInventoryWindow(manager, windowId)
{
    SetWindowGroup(kInvWinGroup);
    InvWinAddImage(this, 0, C2Rect(0, 0, 480, 860), u"UI\\Inventory\\Inventory_hatter.tga");
    // Covers the same rectangle as the bag grid and is created well before it, so the grid lies
    // above. It is registered as a drop target further down.
    AddElementAt(new C2UIDummy(), 1, C2Rect(16, 619, 466, 844));
    InvWinAddText(this, 2, C2Rect(80, 10, 400, 50), 0xFFF0B446u)->SetFont(20, UIFONT_TITLES, 1, 3);
    InvWinAddText(this, 4, C2Rect(18, 10, 62, 54), 0xFFF68832u)->SetTooltip(36, 20, nullptr);
    auto* close = InvWinAddButton(this, 5, C2Rect(432, 12, 468, 48), C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"), false);
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new InvWinHandler(this, &CBattleInventoryWindow_Win::OnCloseClick));
    InvWinAddText(this, 6, C2Rect(45, 540, 130, 571), 0xFFD2B464u);
    AddElementAt(new C2UIDummy(), 7, C2Rect(12, 540, 130, 571))->SetTooltip(36, 20, nullptr);
    auto* sellAll = InvWinAddButton(this, 8, C2Rect(163, 541, 297, 571), C2String(kInvWinButtonStem), false);
    SetCaptionStyles(sellAll)->SetTooltip(36, 20, nullptr);
    sellAll->SetMessageHandler(UIMSG_LEFT_CLICK, new InvWinHandler(this, &CBattleInventoryWindow_Win::OnSellAllClick));
    auto* reorganize = InvWinAddButton(this, 9, C2Rect(336, 541, 470, 571), C2String(kInvWinButtonStem), false);
    SetCaptionStyles(reorganize)->SetTooltip(36, 20, nullptr);
    reorganize->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new InvWinHandler(this, &CBattleInventoryWindow_Win::OnReorganizeClick));
    for (const SInvWinTab& tab : kInvWinTabs)
    {
        auto* button = InvWinAddButton(this, tab.control, tab.rect, C2String(tab.stem), true);
        button->SetTooltip(36, 20, nullptr);
        button->SetMessageHandler(UIMSG_LEFT_CLICK, new InvWinHandler(this, &CBattleInventoryWindow_Win::OnTabClick));
    }
    // The button index follows from the marker index: marker 15 is 15 - 14 + 10 = 11, the items
    // button. The markers come after all the buttons, so they are drawn on top of them.
    for (uint32_t marker : kInvWinMarkerOrder)
    {
        auto* sweep = AddElementAt(new C2UIAnimatedImage(), marker,
                                InvWinMarkerRect(InvWinTabRect(marker - kInvWinTabMarker + kInvWinTabButton)));
        sweep->SetAnimatedImage(u"UI\\Alap_UI\\animated\\light_sweep_negyzet\\forgos_20_f_00.tga", 21, false);
        sweep->SetProperty(UIProp::PlayMode, 0.0f, nullptr, C2UIAnimatedImage::kPlayOnce);
        sweep->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
        sweep->SetProperty(UIProp::RestartDelay, 2000.0f, nullptr, 2000);
        // The marker lies over its tab button and has no handler: taking the
        // mouse, it would swallow the click that opens the page it announces.
        sweep->SetMouseEnabled(false);
        sweep->SetVisible(false);
    }
    // Ten columns by five rows in a 450 by 225 rectangle give cells of 45 by 45 pixels. Changing
    // the rectangle or the counts alone would break the match with the background and the slot
    // sizes.
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = INVENTORY_HERO;
    grid->m_nColumns = 10;
    grid->m_nRows = 5;
    grid->m_nTooltipAnchorFlags = 34;
    grid->m_nTooltipAnchorPoint = 18;
    // The bag stands at the screen's right edge: its tooltips open to the left.
    grid->m_bShowStackCounts = true;
    grid->m_bTooltipsLeft = true;
    AddElementAt(grid, kInvWinGrid, C2Rect(16, 619, 466, 844));
    grid->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                          new C2FunctorEventSpec<CBattleInventoryWindow_Win>(
                              this, &CBattleInventoryWindow_Win::OnItemRightClick));
    // Has to run after the buttons have been created, since ElementAt looks them up. The alchemy
    // tab (10) and the quest tab (13) are not in the list and get no drag handler.
    for (uint32_t target : {kInvWinDropArea, kInvWinItemsTab, kInvWinExtraTab})
    {
        if (C2UIElement* element = ElementAt(target))
            element->SetDragDrop(new InvWinDragDrop(this, &CBattleInventoryWindow_Win::OnDragDrop), false, true);
    }

    // Builds the five layers of a slot from bottom to top: placeholder picture, background, item
    // icon, capacity bar and fill bar. Refill shows either the picture or the icon and its
    // background, so both picture and icon carry the drop highlight and a drag handler.
    for (int32_t n = 0; n < kSlotCount; ++n)
    {
        const SInvWinSlot& slot = kInvWinSlots[n];
        const auto offset = static_cast<uint32_t>(n);
        // Index n links the table, the member arrays and the control offsets; slot 4 owns controls
        // 23, 35, 47, 59 and 71.
        m_SlotPictures[n] = C2String(slot.picture);
        auto* picture = InvWinAddImage(this, kInvWinSlotPicture + offset, slot.rect, slot.picture);
        picture->SetTooltip(36, 20, nullptr);
        picture->SetDropHighlightImage(slot.highlight);
        auto* back = AddElementAt(new C2UIIcon(true), kInvWinSlotBack + offset, slot.rect);
        back->SetTooltip(36, 20, nullptr);
        auto* icon = AddElementAt(new C2UIIcon_Array(false), kInvWinSlotIcon + offset, slot.rect);
        // The window can be built before the core exists. The icon is then created without an
        // image source.
        if (CMainCore::HasInstance())
        {
            if (CIconArraySource* source = CMainCore::GetInstance()->GetIconArraySource(MCAS_ARTIFACTS))
                icon->SetIconSource(source, false);
        }
        icon->SetTooltip(34, 18, nullptr);
        icon->SetDropHighlightImage(slot.highlight);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new InvWinHandler(this, &CBattleInventoryWindow_Win::OnEquipmentRightClick));
        icon->SetDragDrop(new InvWinDragDrop(this, &CBattleInventoryWindow_Win::OnDragDrop), true, true);
        picture->SetDragDrop(new InvWinDragDrop(this, &CBattleInventoryWindow_Win::OnDragDrop), false, true);
        // The background shows the icon's rollover and pressed states; a link
        // would make the icon speak through the background and lose its own
        // right click and drag.
        if (C2UIIcon* shown = icon->GetDisplayIcon())
            shown->SetStateMirror(back);
        // A strip 12 wide and 40 high in the lower right corner of the slot. Slot 0 at (57, 209,
        // 102, 344) gets (90, 302, 102, 342). Both bars share the strip, and the fill is created
        // second so that it covers the capacity.
        const C2Rect bar(slot.rect.right - 12, slot.rect.bottom - 42, slot.rect.right, slot.rect.bottom - 2);
        InvWinAddImage(this, kInvWinSlotCapacity + offset, bar,
                       u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga");
        InvWinAddImage(this, kInvWinSlotFill + offset, bar, u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga");
    }

    // Must follow the creation of the controls: SetText ignores an index that has no element, so a
    // caption set too early would be lost without notice.
    ApplyTexts();
    C2Window::Hide();
    SetAnchor(kInvWinAnchor);
    SetPosition(1440.0f, 60.0f);
    // Page 1 is the items page, button 11. OnShow falls back to the same page when the remembered
    // one is not allowed.
    m_CurrentTab = 1;
}

CBattleInventoryWindow_Win::~CBattleInventoryWindow_Win() = default;

// A control index without an element is ignored, so callers need not check first.
void CBattleInventoryWindow_Win::SetShown(uint32_t controlIndex, bool shown)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

void CBattleInventoryWindow_Win::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    // An empty string may have a null buffer. The empty literal is passed in its place, so the
    // property receives a valid pointer that clears the text.
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// Works out which item the pointer concerns, either the one being dragged or the one hovered, and
// derives highlights, tooltips and the disabled icon from it. The order counts: old popups are
// hidden before new ones are shown.
void CBattleInventoryWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    C2UI* ui = GetManager();
    // Per-frame state is written only when it changes: element look-ups cost
    // more than the whole highlighting.
    const int32_t sellAllShown = InvWinIsOpen(ui, WindowId::BattleVendor) ? 1 : 0;
    if (sellAllShown != m_nSellAllShown)
    {
        SetShown(8, sellAllShown != 0);
        m_nSellAllShown = sellAllShown;
    }

    CArtifact* item = nullptr;
    CArtifact* dragged = nullptr;
    C2UIElement* hovered = nullptr;
    if (ui != nullptr && ui->IsDragActive())
    {
        // The cast gives null when something other than an artifact is dragged. No slot is
        // highlighted in that case.
        dragged = dynamic_cast<CArtifact*>(ui->GetDragInfo().object);
        item = dragged;
    }
    else
    {
        // Looked up only when no drag is active. During a drag it stays null, which also keeps the
        // tooltips further down from opening.
        hovered = ui != nullptr ? ui->GetFocus() : nullptr;
        if (hovered != nullptr && hovered->GetWindow() == this && hero != nullptr)
        {
            // The lower 16 bits of a key are the control index. Index 49 lies in the icon family
            // and means slot 49 - 43 = 6, the boots.
            const uint32_t index = hovered->GetKey() & 0xFFFFu;
            if (index >= kInvWinSlotIcon && index <= kInvWinLastIcon)
                item = hero->GetEquippedItem(static_cast<int32_t>(index - kInvWinSlotIcon), false);
        }
        // The bag grid is consulted only if no equipped item was found under the pointer. It
        // reports an id rather than a pointer, and 0 means that no cell with an item is hovered.
        auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kInvWinGrid));
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (item == nullptr && grid != nullptr && entities != nullptr && grid->GetHoveredArtifactId() != 0)
            item = entities->GetArtifact(grid->GetHoveredArtifactId());
    }
    // Also called with null, which switches off the highlights of the previous item.
    HighlightSlots(item);

    if (ui != nullptr)
    {
        // Closes this window's popups on each frame; the block below reopens them while an
        // equipped item is still hovered. That is how a tooltip disappears once the pointer
        // leaves. Popups owned by other windows are left alone.
        for (uint32_t id = kInvWinFirstPopup; id <= kInvWinLastPopup; ++id)
        {
            auto* popup = dynamic_cast<CBattlePropertyPopup*>(ui->GetHandler(id));
            if (popup != nullptr && popup->IsVisible() && InvWinOwnerWindow(popup->GetOwnerKey()) == GetWindowId())
                popup->Hide();
        }
    }

    // Needs an item that is worn, so hovering the bag highlights fitting slots but opens no popup
    // here. Potions are left out as well.
    if (hovered != nullptr && item != nullptr && item->equipped && item->GetType() != ARTIFACT_TYPE_POTION)
    {
        const C2MouseParams* mouse = InvWinNewestMouse();
        ShowTooltips(hovered, item, mouse != nullptr && mouse->bAlt);
    }

    // Stays at 12 when nothing is dragged or when the dragged item is not worn by the hero.
    // Returning to 12 after a drag is what enables the icon again.
    int32_t draggedSlot = kInvWinNoSlot;
    if (dragged != nullptr && hero != nullptr)
        draggedSlot = hero->FindEquippedSlot(dragged);
    if (draggedSlot != m_nDisabledIcon)
    {
        // Handles the former slot and the new one in a single pass. Starting to drag from slot 2
        // changes the value from 12 to 2: 12 has no icon and is skipped, and icon 45 is disabled.
        // At the end the value goes from 2 to 12 and icon 45 is enabled.
        for (int32_t slot : {m_nDisabledIcon, draggedSlot})
        {
            C2UIElement* icon = slot >= 0 && slot < kSlotCount ? ElementAt(kInvWinSlotIcon + static_cast<uint32_t>(slot))
                                                              : nullptr;
            if (icon != nullptr)
                icon->SetProperty(UIProp::Enabled, 0.0f, nullptr, slot == draggedSlot ? 0 : 1);
        }
        m_nDisabledIcon = draggedSlot;
    }
}

// Opens a popup for the hovered item and, with alt held, for what the companion wears in the
// matching slots. The popups are laid out in a row beside the hovered control.
void CBattleInventoryWindow_Win::ShowTooltips(C2UIElement* hovered, CArtifact* item, bool alt)
{
    // Hovering counts as having seen the item, so the next Refill no longer marks its slot as new.
    // If that leaves no new item on the current page, the page marker is switched off too.
    item->SetNewFlag(false);
    if (CCharacterProfile* profile = InvWinProfile())
    {
        if (!profile->HeroInventory.HasNewItems(m_CurrentTab) && m_CurrentTab >= 0 && m_CurrentTab <= 3)
            SetShown(kInvWinTabMarker + static_cast<uint32_t>(m_CurrentTab), false);
    }
    A2Array<CArtifact*> shown;
    shown.Add(item);
    // With a companion to compare against, all popups are evaluated for the companion, including
    // the one for the hero's own item. Without alt the unit stays the hero.
    CHero* unit = hero;
    CHero* companion = alt && hero != nullptr ? hero->GetCompanion() : nullptr;
    if (companion != nullptr)
    {
        unit = companion;
        // Rejects slot 12, which stands for no slot, as well as empty slots and items already
        // listed, so the same item does not get two popups.
        const auto addWorn = [&](int32_t slot) {
            CArtifact* worn = slot >= 0 && slot < kInvWinNoSlot ? companion->GetEquippedItem(slot, false) : nullptr;
            if (worn != nullptr && !shown.Contains(worn))
                shown.Add(worn);
        };
        // Rings have two places, 10 and 11, and both are compared. Together with the hovered ring
        // that makes three entries, the number of popups available.
        if (item->GetType() == ARTIFACT_TYPE_RING)
        {
            addWorn(11);
            addWorn(10);
        }
        else
            addWorn(companion->FindEquipSlot(item, true));
    }
    C2UI* ui = GetManager();
    if (ui == nullptr)
        return;
    // The starting point depends on the hovered control; later popups continue from it. A popup id
    // without a handler is skipped and leaves no gap.
    C2Point point = CBattlePropertyPopup::PositionBeside(*hovered, true);
    for (int32_t i = 0; i < shown.GetCount() && i < 3; ++i)
    {
        auto* popup = dynamic_cast<CBattlePropertyPopup*>(ui->GetHandler(kInvWinFirstPopup + static_cast<uint32_t>(i)));
        if (popup == nullptr)
            continue;
        // The window id given as owner is what Update compares when it closes the popups. A
        // different owner value would leave them open.
        popup->ShowArtifact(unit, shown[i], point, GetWindowId(), 0, true, true, true);
        // The frame has to be read after ShowArtifact, when the popup has its size for this item.
        // With a start at x 100 and widths of 200, the popups begin at 100, 300 and 500.
        const C2Rect& placed = popup->GetFrame();
        point.x += placed.right - placed.left;
    }
}

void CBattleInventoryWindow_Win::SetSlotHighlight(uint32_t slot, bool on)
{
    // Switches the highlight on both the placeholder and the icon. Whichever of them is visible
    // shows it, and it stays right when the slot is filled or emptied meanwhile.
    for (uint32_t base : {kInvWinSlotPicture, kInvWinSlotIcon})
    {
        C2UIElement* element = ElementAt(base + slot);
        if (element == nullptr)
            continue;
        if (on)
            element->ShowDropHighlight();
        else
            element->HideDropHighlight();
    }
}

// Builds a bit mask of the slots the hero could use for the item and touches only the slots whose
// bit changed. Null clears the mask.
void CBattleInventoryWindow_Win::HighlightSlots(CArtifact* item)
{
    const SArtifactProperties* definition = item != nullptr ? item->GetProperties() : nullptr;
    // Potions and consumables light no slot. An item without a definition is still tested through
    // CanEquip.
    const bool none = hero == nullptr || item == nullptr ||
                      (definition != nullptr &&
                       (definition->type == ARTIFACT_TYPE_POTION || definition->type == ARTIFACT_TYPE_CONSUMABLE));
    // Bit n stands for slot n. A ring that fits 10 and 11 gives 1024 + 2048 = 3072; moving on to a
    // hat, slot 2, gives 4, so slots 2, 10 and 11 are updated and the other nine are left as they
    // are.
    uint32_t fitting = 0;
    if (!none)
    {
        for (int32_t n = 0; n < kSlotCount; ++n)
        {
            if (hero->CanEquip(item, n, false))
                fitting |= 1u << n;
        }
    }
    if (fitting == m_nHighlightMask)
        return;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const uint32_t bit = 1u << slot;
        if ((fitting & bit) != (m_nHighlightMask & bit))
            SetSlotHighlight(slot, (fitting & bit) != 0);
    }
    // Stored after the controls were updated, because the comparison above needs the old mask.
    // Refill reads it as well, to keep fitting slots lit while it redraws icons.
    m_nHighlightMask = fitting;
    m_HighlightedSlots.Clear();
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if ((fitting & (1u << slot)) != 0)
            m_HighlightedSlots.Add(slot);
    }
}

// Sets the captions and tooltips that do not depend on the hero. It can be called again when the
// texts change, since the table holds keys and the lookup is made on each call.
void CBattleInventoryWindow_Win::ApplyTexts()
{
    struct SInvWinText
    {
        uint32_t control;
        uint32_t property;
        const char16_t* key;
    };
    static const SInvWinText kTexts[] = {
        {2, UIProp::Text, u"battle.GUI.inventory.label"},
        {8, UIProp::Text, u"battle.GUI.vendor.sellall"},
        {9, UIProp::Text, u"battle.GUI.inventory.reorganize.label"},
        {8, UIProp::TooltipText, u"battle.GUI.vendor.sellall.popup"},
        {9, UIProp::TooltipText, u"battle.GUI.inventory.reorganize.popup"},
        {7, UIProp::TooltipText, u"battle.GUI.inventory.gold.label"},
        {11, UIProp::TooltipText, u"battle.GUI.inventory.items.popup"},
        {10, UIProp::TooltipText, u"battle.GUI.inventory.alchemy.popup"},
        {12, UIProp::TooltipText, u"battle.GUI.inventory.extra.popup"},
        {13, UIProp::TooltipText, u"battle.GUI.inventory.quest.popup"},
    };
    for (const SInvWinText& text : kTexts)
        SetText(text.control, text.property, C2String(GetText(text.key)));
    // The level line contains looked-up labels too. Dropping its cache makes the next Refill
    // format it again even if the numbers are the same.
    m_bLevelLineValid = false;
    // The weapon slots get theirs, with the unarmed damage, in Refill.
    for (int32_t n = 2; n < kSlotCount; ++n)
        SetText(kInvWinSlotPicture + static_cast<uint32_t>(n), UIProp::TooltipText,
                C2String(GetText(kInvWinSlots[n].tooltip)));
}

// Brings the page number and the highlights into a known state before the base class continues
// with showing the window.
void CBattleInventoryWindow_Win::OnShow()
{
    const CCharacterProfile* profile = InvWinProfile();
    const int32_t extraPages = profile != nullptr ? profile->GetExtraInventoryPages() : 0;
    // The highest page kept is the number of extra pages plus 1. Without an extra page a
    // remembered 2 or 3 becomes 1; with one extra page 2 is kept and 3 becomes 1.
    if (m_CurrentTab < 0 || m_CurrentTab > extraPages + 1)
        m_CurrentTab = 1;
    // The list, the mask and the drawn highlights are reset together. With the mask alone at 0,
    // HighlightSlots would take a slot that is still lit for an unlit one and leave it on.
    m_HighlightedSlots.Clear();
    m_nHighlightMask = 0;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        SetSlotHighlight(slot, false);
    CBattleInventoryWindow::OnShow();
}

void CBattleInventoryWindow_Win::OnHide()
{
    // The page in view counts as seen once the window closes, so its new marks are removed. Other
    // pages keep theirs.
    if (CCharacterProfile* profile = InvWinProfile())
        profile->HeroInventory.ClearNewMarks(m_CurrentTab);
    CBattleInventoryWindow::OnHide();
}

// Switches the page from code. The sound is played only on a real change, but the refresh happens
// either way, so calling it with the current page works as a redraw.
void CBattleInventoryWindow_Win::SetTab(int32_t page)
{
    if (page != m_CurrentTab)
        PlayInterfaceSound(kInvWinSound);
    m_CurrentTab = page;
    Refresh();
}

// Writes the hero's and the profile's state into the controls: level, twelve slots, gold, grid and
// tabs. Values that are costly to format or load are compared with the last ones shown. Without a
// hero nothing is touched.
void CBattleInventoryWindow_Win::Refill()
{
    if (hero == nullptr)
        return;
    CCharacterProfile* profile = InvWinProfile();
    C2UI* ui = GetManager();

    // The texts are formatted again only when their numbers changed.
    const int32_t level = hero->GetLevel();
    const int32_t experience = hero->GetExperience();
    const int32_t nextLevel = hero->GetExperienceForLevel(level + 1);
    // Four conditions force the line to be rebuilt. The experience needed for the next level is
    // compared separately, since it can change while level and experience stay the same.
    if (!m_bLevelLineValid || level != m_nShownLevel || experience != m_nShownExperience ||
        nextLevel != m_nShownNextLevel)
    {
        SetText(4, UIProp::Text, FormatText(C2String(u"%d"), level));
        // With L and X as the two labels, level 7, 1200 experience and 2000 for the next level,
        // the tooltip reads "L: 7 (X 1200/2000)".
        SetText(4, UIProp::TooltipText,
                FormatText(C2String(u"%s: %d (%s %d/%d)"), C2String(GetText(u"battle.GUI.companion.Level")), level,
                           C2String(GetText(u"battle.GUI.companion.xp")), experience, nextLevel));
        m_nShownLevel = level;
        m_nShownExperience = experience;
        m_nShownNextLevel = nextLevel;
        m_bLevelLineValid = true;
    }

    // Converted to float so that the bar fractions below are not cut to whole numbers. A value of
    // 0 or less is caught before the division.
    const float capacity = static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX));
    for (int32_t n = 0; n < kSlotCount; ++n)
    {
        const auto offset = static_cast<uint32_t>(n);
        CArtifact* item = hero->GetEquippedItem(n, false);
        // The placeholder picture is visible exactly when the slot is empty; the icon and its
        // background take its place otherwise.
        SetShown(kInvWinSlotPicture + offset, item == nullptr);
        if (item == nullptr)
        {
            for (uint32_t base : {kInvWinSlotIcon, kInvWinSlotBack, kInvWinSlotCapacity, kInvWinSlotFill})
                SetShown(base + offset, false);
            // Slots 0 and 1 are the melee and the ranged weapon. While one is empty, its tooltip
            // tells the hero's own damage, which can change, so it is formatted here and not in
            // ApplyTexts.
            if (n < 2)
            {
                const CSoldierProperties* own = &hero->GetOwnSoldierProperties();
                const C2String damage = n == 0 ? InvWinDamageText(own->meleedmg, own->meleedmgmax)
                                               : InvWinDamageText(own->rangeddmg, own->rangeddmgmax);
                SetText(kInvWinSlotPicture + offset, UIProp::TooltipText,
                        FormatText(C2String(GetText(kInvWinSlots[n].tooltip)), damage));
            }
            // The cache entry of an emptied slot is kept on purpose: its controls are merely
            // hidden and still hold the old images, so the entry stays true if the same kind of
            // item returns.
            continue;
        }
        SShownSlot& shownSlot = m_ShownSlots[n];
        SetShown(kInvWinSlotIcon + offset, true);
        if (C2UIElement* icon = ElementAt(kInvWinSlotIcon + offset))
        {
            const SArtifactProperties* definition = item->GetProperties();
            // Items sharing a definition share an icon, so the definition pointer is enough for
            // the comparison. The valid flag is needed because a null definition is also a
            // possible value and must be written once.
            if (!shownSlot.valid || definition != shownSlot.definition)
            {
                const uint32_t name = definition != nullptr ? HashName(definition->icon.GetBuffer()) : 0;
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, name);
                shownSlot.definition = definition;
                shownSlot.valid = true;
            }
            // Written on each pass without a cache, as it depends on the alchemy and enchanting
            // windows and not on the slot's contents.
            icon->SetProperty(UIProp::Colour, 0.0f, nullptr, InvWinItemInUse(ui, item) ? kInvWinDimmed : kInvWinPlain);
            // A new item is marked like a fitting slot; the frame step keeps the fitting ones.
            if (item->isNew || (m_nHighlightMask & (1u << n)) != 0)
                icon->ShowDropHighlight();
            else
                icon->HideDropHighlight();
        }
        SetShown(kInvWinSlotBack + offset, true);
        if (auto* back = dynamic_cast<C2UIIcon*>(ElementAt(kInvWinSlotBack + offset)))
        {
            const C2String stem = item->GetIconBackground(hero);
            if (!shownSlot.backgroundValid || stem.Compare(shownSlot.background) != 0)
            {
                // A stem "X" becomes "X_idle.tga", "X_rollover.tga" and "X_pressed.tga". An empty
                // stem is passed on unchanged, since adding the endings would ask for files named
                // by the ending alone.
                const bool plain = stem.GetLength() == 0;
                const C2String idle = plain ? stem : stem + u"_idle.tga";
                const C2String rollover = plain ? stem : stem + u"_rollover.tga";
                const C2String pressed = plain ? stem : stem + u"_pressed.tga";
                back->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
                shownSlot.background = stem;
                shownSlot.backgroundValid = true;
            }
        }
        // The two arrays run in parallel: the first value drives the capacity bar, the second the
        // fill bar lying over it.
        const int32_t values[] = {item->GetAlchemyValue(false, true), item->GetTotalAlchemyValue(false, true)};
        const uint32_t bars[] = {kInvWinSlotCapacity, kInvWinSlotFill};
        for (int32_t b = 0; b < 2; ++b)
        {
            // Bars appear only for identified items with a value of at least 1. With a maximum of
            // 200, values of 150 and 50 give fractions of 0.75 and 0.25, so the lower quarter
            // shows the fill and the part up to three quarters the capacity.
            const bool shown = item->identified && values[b] >= 1;
            SetShown(bars[b] + offset, shown);
            if (shown && capacity > 0.0f)
            {
                if (C2UIElement* bar = ElementAt(bars[b] + offset))
                    bar->SetProperty(UIProp::FractionBottom, static_cast<float>(values[b]) / capacity, nullptr, 0);
            }
        }
    }

    const int32_t gold = profile != nullptr ? profile->GetGold() : 0;
    // Runs before the profile check below, so the gold text is still written, as 0, when there is
    // no profile.
    if (!m_bGoldValid || gold != m_nShownGold)
    {
        SetText(6, UIProp::Text, FormatText(C2String(u"%d"), gold));
        m_nShownGold = gold;
        m_bGoldValid = true;
    }
    if (profile == nullptr)
        return;
    CInventory& inventory = profile->HeroInventory;
    if (auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kInvWinGrid)))
        grid->SetItems(inventory.GetItems(), m_CurrentTab);

    // One walk counts the current page and the quest page.
    int32_t pageCount = 0;
    int32_t questCount = 0;
    for (const auto& entry : inventory.GetItems())
    {
        if (entry.second == nullptr)
            continue;
        if (entry.first.page == m_CurrentTab)
            ++pageCount;
        if (entry.first.page == kInvWinQuestPage)
            ++questCount;
    }
    // Quest items are not to be sold in bulk: with the count at 0 the sell-all button is disabled
    // on that page whatever it holds.
    if (m_CurrentTab == kInvWinQuestPage)
        pageCount = 0;
    if (C2UIElement* sellAll = ElementAt(8))
        sellAll->SetProperty(UIProp::Enabled, 0.0f, nullptr, pageCount > 0 ? 1 : 0);

    const bool extra = profile->GetExtraInventoryPages() > 0;
    SetShown(12, extra);
    // The extra page takes the place at 104 beside the items tab and pushes the alchemy tab 90
    // pixels to the right, to 194. The alchemy marker has to be moved with its button.
    const C2Rect alchemyTab = extra ? C2Rect(194, 583, 286, 621) : C2Rect(104, 583, 196, 621);
    if (C2UIElement* button = ElementAt(kInvWinTabButton))
        button->SetRect(alchemyTab);
    if (C2UIElement* marker = ElementAt(kInvWinTabMarker))
        marker->SetRect(InvWinMarkerRect(alchemyTab));

    // The quest tab exists for the player only while at least one quest item is in the bag.
    SetShown(13, questCount > 0);

    for (int32_t i = 0; i < 4; ++i)
    {
        const auto offset = static_cast<uint32_t>(i);
        if (C2UIElement* button = ElementAt(kInvWinTabButton + offset))
            button->SetProperty(UIProp::State, 0.0f, nullptr, i == m_CurrentTab ? kInvWinTabSelected : 0);
        // The open page shows no marker, since its items are already in view. The others show one
        // as long as they contain new items.
        SetShown(kInvWinTabMarker + offset, i != m_CurrentTab && inventory.HasNewItems(i));
    }
}

// Only the grid has to be reset. The equipment icon that was disabled for the drag is enabled
// again by Update once the drag is no longer active.
void CBattleInventoryWindow_Win::CancelDrag(bool)
{
    if (auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kInvWinGrid)))
        grid->Clear();
}

void CBattleInventoryWindow_Win::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Closing by mouse takes the same path as the escape key, so both have the same effects.
    OnEscape();
}

// The marks are cleared before m_CurrentTab changes, so they belong to the page being left.
// Clicking the open tab clears its own marks.
void CBattleInventoryWindow_Win::OnTabClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (CCharacterProfile* profile = InvWinProfile())
        profile->HeroInventory.ClearNewMarks(m_CurrentTab);
    // Button 13 in the lower half of the key gives page 13 - 10 = 3. Both operands are made signed
    // first so that the subtraction is not done on unsigned values.
    const auto tab = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kInvWinTabButton);
    if (tab != m_CurrentTab)
        PlayInterfaceSound(kInvWinSound);
    m_CurrentTab = tab;
    Refresh();
}

// Sells the contents of the current page to the vendor. The open window is checked again here, as
// the button's visibility is only updated by the frame step.
void CBattleInventoryWindow_Win::OnSellAllClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2UI* ui = GetManager();
    if (!InvWinIsOpen(ui, WindowId::BattleVendor))
        return;
    auto* vendor = dynamic_cast<CBattleVendorWindow*>(ui->GetHandler(WindowId::BattleVendor));
    CCharacterProfile* profile = InvWinProfile();
    if (vendor == nullptr || profile == nullptr)
        return;
    // A copy: each sale changes the map being walked.
    const A2Map<SInventoryIndex, CArtifact*> items = profile->HeroInventory.GetItems();
    for (const auto& entry : items)
    {
        // Filters the copied entries by page; the other pages are untouched. The count of -1 is
        // the one a ctrl right click uses, where a plain right click passes 1.
        if (entry.first.page == m_CurrentTab)
            vendor->SellArtifact(entry.second, false, -1);
    }
    Refresh();
    PlayInterfaceSound(kInvWinReorganizeSound);
}

void CBattleInventoryWindow_Win::OnReorganizeClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Sorts the current page only; without a profile just the redraw and the sound remain.
    if (CCharacterProfile* profile = InvWinProfile())
        profile->HeroInventory.SortPage(m_CurrentTab, nullptr);
    Refresh();
    PlayInterfaceSound(kInvWinReorganizeSound);
}

// This and the next three methods forward to the stash or the trophy display and add the hero or a
// default inventory index. Clicks and drops share them, so a change here affects both.
void CBattleInventoryWindow_Win::StoreInStash(CBattleStorageWindow& stash, CArtifact* item)
{
    stash.StoreArtifact(item, hero);
}

bool CBattleInventoryWindow_Win::TakeFromStash(CBattleStorageWindow& stash, CArtifact* item, int32_t slot)
{
    return stash.TakeArtifact(item, slot, SInventoryIndex(), false);
}

bool CBattleInventoryWindow_Win::SwapWithStash(CBattleStorageWindow& stash, CArtifact* item, CArtifact* worn)
{
    return stash.SwapArtifacts(item, worn, false);
}

bool CBattleInventoryWindow_Win::PlaceOnDisplay(C2BattleTrophyDisplayWindow& display, CArtifact* item, int32_t place)
{
    return display.PlaceTrophy(item, hero, place);
}

// Shared by the alt right clicks on equipment and on the bag. The callers must have checked hero,
// which is used without a test. False means that nothing was attempted, and the callers then skip
// the sound.
bool CBattleInventoryWindow_Win::GiveToCompanion(CArtifact* item, bool ctrl)
{
    CHero* companion = hero->GetCompanion();
    CCharacterProfile* profile = InvWinProfile();
    if (companion == nullptr || profile == nullptr || !InvWinCompanionAtHand(companion))
        return false;
    A2Array<EHeroArtfactSlotType> slots;
    companion->GetSlotsForItem(slots, item, true);
    if (slots.IsEmpty())
        return false;
    int32_t target = slots[0];
    // Matters for items with two possible slots, such as rings in 10 and 11. With 10 taken and 11
    // free the ring goes to 11; with both taken it replaces the one in 10, or the one in 11 when
    // ctrl is held.
    if (slots.GetCount() >= 2)
    {
        const bool firstTaken = companion->GetEquippedItem(slots[0], false) != nullptr;
        const bool secondFree = companion->GetEquippedItem(slots[1], false) == nullptr;
        if ((firstTaken && secondFree) || ctrl)
            target = slots[1];
    }
    // An occupied slot needs a swap, which sends the companion's item back to the hero's
    // inventory. A free slot takes a plain move with the slot as target.
    if (CArtifact* worn = companion->GetEquippedItem(target, false))
        profile->HeroInventory.SwapItems(item, &profile->CompanionInventory, worn, -1);
    else
        profile->HeroInventory.MoveItemTo(&profile->CompanionInventory, item, SInventoryIndex(), target);
    return true;
}

// Sends a worn item somewhere else. Alt means the companion's equipment and shift the stash or the
// companion's bag; without a modifier the first open window in the chain receives it. If none
// takes it, the item goes back to the bag. Paths that return early skip the sound and the redraw.
void CBattleInventoryWindow_Win::OnEquipmentRightClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t index = key & 0xFFFFu;
    if (hero == nullptr || index < kInvWinSlotIcon || index > kInvWinLastIcon)
        return;
    CArtifact* item = hero->GetEquippedItem(static_cast<int32_t>(index - kInvWinSlotIcon), false);
    if (item == nullptr)
        return;
    C2UI* ui = GetManager();
    CCharacterProfile* profile = InvWinProfile();
    const SInvWinKeys keys = InvWinKeys();
    if (keys.alt)
    {
        if (hero->GetCompanion() == nullptr)
        {
            Refresh();
            return;
        }
        if (!GiveToCompanion(item, keys.ctrl))
            return;
    }
    else if (keys.shift)
    {
        if (auto* stash = InvWinOpen<CBattleStorageWindow>(ui, WindowId::BattleStorage))
            StoreInStash(*stash, item);
        else
        {
            // Fetched without asking whether it is visible, because this branch opens the window
            // itself after the move.
            auto* window = ui != nullptr ? dynamic_cast<CBattleCompanionWindow_Win*>(
                                               ui->GetHandler(WindowId::BattleCompanion))
                                         : nullptr;
            CHero* companion = hero->GetCompanion();
            if (window == nullptr || profile == nullptr || companion == nullptr || !companion->IsAlive() ||
                !InvWinCompanionAtHand(companion))
                return;
            // The slot value 12 asks for no equipment slot, so the item is meant for the
            // companion's bag. The companion window is opened and redrawn only if the move
            // succeeded.
            if (profile->HeroInventory.MoveItemTo(&profile->CompanionInventory, item, SInventoryIndex(),
                                                  kInvWinNoSlot))
            {
                window->Show(false);
                window->SetTab(0);
                window->Refresh(false);
            }
        }
    }
    else if (auto* vendor = InvWinOpen<CBattleVendorWindow>(ui, WindowId::BattleVendor))
        vendor->SellArtifact(item, false, 1);
    else if (auto* alchemy = InvWinOpen<CBattleAlchemyWindow>(ui, WindowId::BattleAlchemy))
        alchemy->PutInput(item, kInvWinFirstFree);
    else if (auto* enchant = InvWinOpen<CBattleEnchantWindow>(ui, WindowId::BattleEnchant))
    {
        // An unsuitable item is not handed over. It stays worn, and the click does not fall
        // through to the windows that come later in the chain.
        if (CBattleEnchantWindow::IsEnchantable(item))
            enchant->SetArtifact(item);
    }
    else if (auto* display = InvWinOpen<C2BattleTrophyDisplayWindow>(ui, WindowId::BattleTrophyDisplay))
    {
        // The display refreshes what it changed; this window stays silent.
        PlaceOnDisplay(*display, item, kInvWinFirstFree);
        return;
    }
    else
    {
        // The forge shares this branch with plain unequipping: when it is closed or cannot take
        // the item, the item is taken off instead.
        auto* forge = InvWinOpen<CBattleArtifactForgeWindow>(ui, WindowId::BattleArtifactForge);
        if (forge != nullptr && forge->CanPutArtifact(item, kInvWinFirstFree))
            forge->PutArtifact(item, kInvWinFirstFree);
        else
        {
            // Room in the bag is checked before the item is taken off. A negative result means
            // there is none, and the item then stays in its slot.
            SInventoryIndex place;
            if (profile == nullptr || profile->HeroInventory.FindPlace(item, place, 0) < 0)
                return;
            hero->UnequipItem(item, true, -1);
        }
    }
    InvWinPlayDropSound(item);
    Refresh();
}

// The grid reports an artifact id, which is resolved through the entity manager; an id that no
// longer resolves ends the click. The modifiers work much as on equipment, but shift goes straight
// to the companion's bag and the window chain has its own order.
void CBattleInventoryWindow_Win::OnItemRightClick(uint32_t artifactId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CArtifact* item = entities != nullptr ? entities->GetArtifact(artifactId) : nullptr;
    if (item == nullptr || hero == nullptr)
        return;
    C2UI* ui = GetManager();
    CCharacterProfile* profile = InvWinProfile();
    const SInvWinKeys keys = InvWinKeys();
    if (keys.alt)
    {
        if (!GiveToCompanion(item, keys.ctrl))
            return;
    }
    else if (keys.shift)
    {
        CHero* companion = hero->GetCompanion();
        if (profile == nullptr || companion == nullptr || !companion->IsAlive() || !InvWinCompanionAtHand(companion))
            return;
        if (!profile->HeroInventory.MoveItemTo(&profile->CompanionInventory, item, SInventoryIndex(), kInvWinNoSlot))
            return;
        auto* window = ui != nullptr ? dynamic_cast<CBattleCompanionWindow_Win*>(
                                           ui->GetHandler(WindowId::BattleCompanion))
                                     : nullptr;
        // A visible companion window is switched to tab 0 and redrawn. A hidden one is opened only
        // if no window of its group is open, so that the click does not displace another window.
        if (window != nullptr)
        {
            if (window->IsVisible())
            {
                window->SetTab(0);
                window->Refresh(false);
            }
            else if (!ui->IsWindowGroupOpen(window->GetWindowGroup()))
                window->Show(false);
        }
    }
    else
    {
        // An unidentified item is offered to none of the windows. All seven pointers stay null,
        // and the click goes on to EquipItem.
        const bool known = item->identified;
        CBattleVendorWindow* vendor = known ? InvWinOpen<CBattleVendorWindow>(ui, WindowId::BattleVendor) : nullptr;
        C2BattleTrophyDisplayWindow* display =
            known ? InvWinOpen<C2BattleTrophyDisplayWindow>(ui, WindowId::BattleTrophyDisplay) : nullptr;
        CBattleAlchemyWindow* alchemy = known ? InvWinOpen<CBattleAlchemyWindow>(ui, WindowId::BattleAlchemy) : nullptr;
        CBattleStorageWindow* stash = known ? InvWinOpen<CBattleStorageWindow>(ui, WindowId::BattleStorage) : nullptr;
        CBattleEnchantWindow* enchant = known ? InvWinOpen<CBattleEnchantWindow>(ui, WindowId::BattleEnchant) : nullptr;
        CBattleInkMonsterWindow* ink =
            known ? InvWinOpen<CBattleInkMonsterWindow>(ui, WindowId::BattleInkMonster) : nullptr;
        CBattleArtifactForgeWindow* forge =
            known ? InvWinOpen<CBattleArtifactForgeWindow>(ui, WindowId::BattleArtifactForge) : nullptr;
        // The order decides when several windows are open: vendor, display, alchemy, stash,
        // enchanting, ink, forge. Ctrl changes the count given to the vendor from 1 to -1.
        if (vendor != nullptr)
            vendor->SellArtifact(item, false, keys.ctrl ? -1 : 1);
        else if (display != nullptr)
            PlaceOnDisplay(*display, item, kInvWinFirstFree);
        else if (alchemy != nullptr)
            alchemy->PutInput(item, kInvWinFirstFree);
        else if (stash != nullptr)
            StoreInStash(*stash, item);
        else if (enchant != nullptr)
            enchant->SetArtifact(item);
        else if (ink != nullptr)
            ink->PutArtifact(item, kInvWinFirstFree);
        else if (forge != nullptr)
            forge->PutArtifact(item, kInvWinFirstFree);
        else
        {
            // Ctrl puts a ring into the second ring slot, 11. Otherwise 12 is passed, which names
            // no slot and leaves the choice to EquipItem.
            const bool secondRing = item->GetType() == ARTIFACT_TYPE_RING && keys.ctrl;
            hero->EquipItem(item, secondRing ? 11 : kInvWinNoSlot);
        }
    }
    InvWinPlayDropSound(item);
}

// Single entry point for the drag messages of the slots, the tabs and the drop area. The return
// value is the answer to the message: whether a drag may start, a target fits or a drop was
// carried out.
bool CBattleInventoryWindow_Win::OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    const uint32_t target = key & 0xFFFFu;
    switch (type)
    {
    case UIMSG_DRAG_BEGIN:
    {
        // Only the icon family can start a drag, and only with an item in the slot.
        if (hero == nullptr || target < kInvWinSlotIcon || target > kInvWinLastIcon)
            return false;
        CArtifact* item = hero->GetEquippedItem(static_cast<int32_t>(target - kInvWinSlotIcon), false);
        if (item == nullptr)
            return false;
        info.object = item;
        PlayInterfaceSound(item->GetInventorySound(false));
        // Announces a change on the hero when a drag starts. The same event is posted when the
        // drag is refused or taken, so listeners are told at its end too.
        CEventHandler::PostEvent(static_cast<E2Event>(kInvWinHeroChanged), hero->id);
        return true;
    }
    case UIMSG_DRAG_ACCEPTS:
    {
        auto* item = dynamic_cast<CArtifact*>(info.object);
        return item != nullptr && AcceptsDrop(target, info, item);
    }
    case UIMSG_DRAG_LEAVE: return true;
    case UIMSG_DRAG_DROP:
    {
        auto* item = dynamic_cast<CArtifact*>(info.object);
        return item != nullptr && Drop(target, info, item);
    }
    case UIMSG_DRAG_REFUSED:
    {
        if (hero != nullptr)
            CEventHandler::PostEvent(static_cast<E2Event>(kInvWinHeroChanged), hero->id);
        auto* item = dynamic_cast<CArtifact*>(info.object);
        CCharacterProfile* profile = InvWinProfile();
        // DropItem is called only when the pointer is off the interface. Letting go over a window
        // that refuses the item leaves it where it was.
        if (!PointerOverUI && item != nullptr && profile != nullptr)
            profile->HeroInventory.DropItem(item, true, false);
        return false;
    }
    case UIMSG_DRAG_TAKEN:
    {
        if (hero != nullptr)
            CEventHandler::PostEvent(static_cast<E2Event>(kInvWinHeroChanged), hero->id);
        if (auto* item = dynamic_cast<CArtifact*>(info.object))
            InvWinPlayDropSound(item);
        return false;
    }
    default: return false;
    }
}

// Quick test while the pointer moves; nothing is changed. Drop makes the final decision.
bool CBattleInventoryWindow_Win::AcceptsDrop(uint32_t target, const SDragDropInfo& info, CArtifact* item)
{
    const uint32_t source = info.sourceWindow != nullptr ? info.sourceWindow->GetWindowId() : 0;
    if (source != GetWindowId())
    {
        // Items from these four windows are accepted on whatever target has the handler. Whether
        // the slot or the page can take them is found out during the drop.
        return source == WindowId::BattleCompanion || source == WindowId::BattleVendor ||
               source == WindowId::BattleStorage || source == WindowId::BattleTrophyDisplay;
    }
    if (target == kInvWinItemsTab || target == kInvWinExtraTab)
    {
        CCharacterProfile* profile = InvWinProfile();
        // Target 12 means page 12 - 10 = 2. The -1 leaves the cell open, so FindPlace looks for
        // room on that page; a negative result refuses the drop.
        SInventoryIndex place(static_cast<int32_t>(target - kInvWinTabButton), -1);
        return profile != nullptr && profile->HeroInventory.FindPlace(item, place, 0) >= 0;
    }
    // Equipment slots do not trade items among themselves by dragging.
    if (target >= kInvWinSlotIcon && target <= kInvWinLastIcon)
        return false;
    if (target < kInvWinSlotPicture || target > kInvWinLastSlotElement || hero == nullptr)
        return false;
    // Works for all five families, as each has twelve controls. Target 71, a fill bar, gives (71 -
    // 19) % 12 = 4, the armour slot.
    return hero->CanEquip(item, static_cast<int32_t>((target - kInvWinSlotPicture) % kSlotCount), false);
}

// Moves an item to a page of the hero's bag, whether it was listed in an inventory or worn. It is
// detached from its old place first, then added, and put back if neither the bag nor DropItem
// takes it.
bool CBattleInventoryWindow_Win::DropOnTab(int32_t page, const SDragDropInfo& info, CArtifact* item)
{
    CCharacterProfile* profile = InvWinProfile();
    if (profile == nullptr)
        return false;
    const uint32_t source = info.sourceWindow != nullptr ? info.sourceWindow->GetWindowId() : 0;
    CInventory* holder = item->inventory;
    // Goods still belonging to the shop must be bought, so the vendor does the whole transfer and
    // the steps below are skipped.
    if (holder != nullptr && holder->GetKind() == INVENTORY_SHOP && source == WindowId::BattleVendor)
    {
        auto* vendor = InvWinOpen<CBattleVendorWindow>(GetManager(), WindowId::BattleVendor);
        return vendor != nullptr && vendor->BuyArtifact(item, kInvWinNoSlot, SInventoryIndex(page, -1), false, 1);
    }
    // What is saved here puts the item back when no place takes it.
    SInventoryIndex oldIndex;
    // Both the listed position and the worn slot are recorded before anything is removed, because
    // neither can be looked up afterwards.
    const bool listed = holder != nullptr && holder->FindIndexOf(item, oldIndex);
    CHero* wearer = InvWinWearerOf(hero, item);
    const int32_t oldSlot = wearer != nullptr ? wearer->FindEquippedSlot(item) : kInvWinNoSlot;
    if (listed)
    {
        // A locked item stays whole where it is: a part taken would be a copy.
        const int32_t whole = item->stackCount;
        // The stack size was read beforehand so that the removed count can be compared with it. A
        // stack of 5 of which fewer than 5 come out, or an item still found in the holder, ends
        // the drop before anything is added.
        if (holder->RemoveItem(item, -1, false) < whole || holder->Contains(item))
            return false;
    }
    if (wearer != nullptr && oldSlot != kInvWinNoSlot)
        wearer->UnequipItem(item, false, -1);
    CInventory& inventory = profile->HeroInventory;
    if (inventory.AddItem(item, SInventoryIndex(page, -1), false, false, true, true))
        return true;
    // If the page cannot take the item, dropping it also counts as done. Only when this fails too
    // is the old state restored.
    if (inventory.DropItem(item, false, true))
        return true;
    // Restores one place: the recorded index if the item was listed, otherwise the slot on the
    // unit that wore it. False then tells the source that nothing was moved.
    if (listed)
        holder->PlaceItem(oldIndex, item);
    else if (wearer != nullptr && oldSlot != kInvWinNoSlot)
        wearer->EquipItem(item, oldSlot);
    return false;
}

// Carries out a drop on an equipment slot or a tab. The source window decides which transfer is
// used, since the companion, the vendor, the stash and the display each have their own way of
// giving up an item.
bool CBattleInventoryWindow_Win::Drop(uint32_t target, const SDragDropInfo& info, CArtifact* item)
{
    if (target == kInvWinItemsTab || target == kInvWinExtraTab)
        return DropOnTab(static_cast<int32_t>(target - kInvWinTabButton), info, item);
    // Nothing done is no drop: the source keeps what it showed.
    if (target < kInvWinSlotPicture || target > kInvWinLastSlotElement || hero == nullptr)
        return false;
    // Any layer of the slot may be the one hit, and they all reduce to the same slot number, as in
    // AcceptsDrop.
    const auto slot = static_cast<int32_t>((target - kInvWinSlotPicture) % kSlotCount);
    CArtifact* worn = hero->GetEquippedItem(slot, false);
    CCharacterProfile* profile = InvWinProfile();
    C2UI* ui = GetManager();
    const uint32_t source = info.sourceWindow != nullptr ? info.sourceWindow->GetWindowId() : 0;
    switch (source)
    {
    case WindowId::BattleInventory:
        hero->EquipItem(item, slot);
        // Success is read from the slot itself: the drop counts only if the hero now wears exactly
        // this item there.
        return hero->GetEquippedItem(slot, false) == item;
    case WindowId::BattleCompanion:
        if (profile == nullptr)
            return false;
        // An occupied slot makes it a swap, with the worn item going to the companion's side. A
        // free slot makes it a move that names the slot.
        if (worn != nullptr)
            return profile->CompanionInventory.SwapItems(item, &profile->HeroInventory, worn, -1);
        return profile->CompanionInventory.MoveItemTo(&profile->HeroInventory, item, SInventoryIndex(), slot);
    case WindowId::BattleVendor:
    {
        auto* vendor = InvWinOpen<CBattleVendorWindow>(ui, WindowId::BattleVendor);
        return vendor != nullptr && vendor->BuyArtifact(item, slot, SInventoryIndex(), false, 1);
    }
    case WindowId::BattleStorage:
    {
        auto* stash = InvWinOpen<CBattleStorageWindow>(ui, WindowId::BattleStorage);
        if (stash == nullptr)
            return false;
        // The same distinction for the stash: the worn item is exchanged for the dragged one,
        // while a free slot simply takes it.
        return worn != nullptr ? SwapWithStash(*stash, item, worn) : TakeFromStash(*stash, item, slot);
    }
    case WindowId::BattleTrophyDisplay:
    {
        // With a trophy already worn, the worn one is placed on the display at the position the
        // dragged one occupies there, which makes it an exchange. With a free slot the dragged
        // trophy is equipped directly and the slot is checked afterwards.
        if (worn != nullptr)
        {
            auto* display = InvWinOpen<C2BattleTrophyDisplayWindow>(ui, WindowId::BattleTrophyDisplay);
            return display != nullptr && profile != nullptr &&
                   PlaceOnDisplay(*display, worn, profile->FindTrophySlot(item));
        }
        hero->EquipItem(item, slot);
        return hero->GetEquippedItem(slot, false) == item;
    }
    default: return false;
    }
}
