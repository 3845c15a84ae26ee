/*
 * Shows a shop's stock to a gamepad player as a scrolling column of rows, backed by a list of item
 * ids that are looked up again whenever an item is needed. Fill resets the scroll and the
 * remembered item, lines the window up beside the two inventories and collects the buy-back pages,
 * while FillShopItems rebuilds the id list for the current tab. UpdateControls limits the scroll
 * offset and hands over to UpdateRows, which draws the rows, places the focus and then shows the
 * tooltips. A purchase runs straight through BuyArtifact or, for a stack, waits for the split
 * window's answer, which is checked afresh before anything is bought.
 */
#include "ui/windows/gamepad/CBattleVendorWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/GamepadItemRows.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction_Shop.h"

#include <algorithm>

namespace
{
using VendorPadHandler = C2FuncPostHFSpec<CBattleVendorWindow_XBOX>;
using VendorPad = CBattleVendorWindow_XBOX;

constexpr int32_t kVendorPadRows = gamepadrows::kRowCount;
constexpr int32_t kVendorPadKindTabs = 4;
constexpr int32_t kVendorPadSound = 4;
// Keeps the low 16 bits of a handler's key, the part OnBuyButton compares with a control index.
constexpr uint32_t kVendorPadControlMask = 0xFFFFu;
constexpr uint32_t kVendorPadSplitWindow = 65;
constexpr uint32_t kVendorPadCombinedManager = 57;
// State value written to the tab that is current; the other tabs get 0.
constexpr uint64_t kVendorPadSelected = 9;
constexpr int32_t kVendorPadTypePotion = 7;
constexpr EUIMsgType kVendorPadUp = static_cast<EUIMsgType>(193);
constexpr EUIMsgType kVendorPadDown = static_cast<EUIMsgType>(196);
constexpr EUIMsgType kVendorPadFocusGained = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kVendorPadFocusLost = static_cast<EUIMsgType>(57);
constexpr EUIMsgType kVendorPadY = static_cast<EUIMsgType>(186);
constexpr EUIMsgType kVendorPadA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kVendorPadB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kVendorPadLB = static_cast<EUIMsgType>(189);
constexpr EUIMsgType kVendorPadRB = static_cast<EUIMsgType>(190);

// In tab order: the constructor gives entry k to the control kFirstTab + k, so reordering the
// entries moves the icons but not what TabAdmits lets through. The last entry is the buy-back
// icon.
constexpr const char16_t* kVendorPadTabStems[kVendorPadKindTabs + 1] = {
    u"UI\\Alap_UI\\ikonok\\Weapons_aloldal", u"UI\\Alap_UI\\ikonok\\Clothes_aloldal",
    u"UI\\Alap_UI\\ikonok\\Accessories_aloldal", u"UI\\Alap_UI\\ikonok\\Alkimia_aloldal",
    u"UI\\Alap_UI\\ikonok\\Buyback_aloldal"};

// Skips a missing element and replaces a null buffer with an empty literal, so the property is not
// handed a null pointer.
void VendorPadSetText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void VendorPadShow(C2UIElement* element, bool shown)
{
    if (element != nullptr)
        element->SetVisible(shown);
}

// Id 0 stands for no item. The result can be null for a live id too, when there is no entity
// manager, so callers test it.
CArtifact* VendorPadArtifact(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetArtifact(id) : nullptr;
}
} // namespace

CBattleVendorWindow_XBOX::CBattleVendorWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleVendorWindow(manager, windowId)
{
    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 860));
    background->SetImage(u"UI\\Inventory\\Inventory_hatter_XBOX.tga", false);
    // Both directions share one handler, which tells them apart by the message type.
    background->SetMessageHandler(kVendorPadUp, new VendorPadHandler(this, &VendorPad::ScrollRows));
    background->SetMessageHandler(kVendorPadDown, new VendorPadHandler(this, &VendorPad::ScrollRows));
    auto* title = AddElementAt(new C2UIText(), kTitle, C2Rect(240, 32, 240, 32));
    title->SetFont(20, 0, 1, 3);
    title->SetAlignment(12);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
    AddElementAt(new C2UIImage(), 2, C2Rect(13, 14, 47, 48))
        ->SetImage(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Inventory_ikon_idle.tga", false);
    // The bound is inclusive: four kind tabs plus the buy-back tab. Each is 88 wide, so k = 4
    // spans x from 372 to 460.
    for (int32_t k = 0; k <= kVendorPadKindTabs; ++k)
    {
        auto* tab = AddElementAt(new C2UIIcon(true), kFirstTab + static_cast<uint32_t>(k),
                                 C2Rect(20 + 88 * k, 90, 108 + 88 * k, 122));
        tab->SetIconImagesFromStem(C2String(kVendorPadTabStems[k]), true);
        tab->SetTooltip(36, 20, nullptr);
    }

    // The rows have to exist before the loop below, which uses each element without a null test.
    gamepadrows::AddItemRows(this, kFirstRow);
    for (int32_t r = 0; r < kVendorPadRows; ++r)
    {
        C2UIElement* row = ElementAt(kFirstRow + static_cast<uint32_t>(r));
        row->SetMessageHandler(kVendorPadFocusGained, new VendorPadHandler(this, &VendorPad::OnRowFocused));
        row->SetMessageHandler(kVendorPadFocusLost, new VendorPadHandler(this, &VendorPad::HideItemTooltips));
    }
    // The range is given in literals. The span of 7 goes with the seven rows on screen, so a
    // different row count has to be carried over here by hand.
    auto* slider = AddElementAt(new C2UISlider(), kScrollBar, C2Rect(455, 126, 467, 810));
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 13.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 5.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 7.0f, nullptr, 0);

    // One hint glyph together with the pad message it reacts to and the method that answers.
    struct SGlyph
    {
        uint32_t control;
        C2Rect rect;
        int32_t glyph;
        uint32_t anchor;
        EUIMsgType message;
        VendorPadHandler::Method method;
    };
    // The two tab glyphs share SwitchTab, which looks at the message type, and the two buy glyphs
    // share OnBuyButton, which looks at the control index in the key. A new entry on either method
    // has to fit that test.
    const SGlyph glyphs[] = {
        {kPreviousTabGlyph, C2Rect(20, 65, 220, 95), 10, 9, kVendorPadLB, &VendorPad::SwitchTab},
        {kNextTabGlyph, C2Rect(260, 65, 460, 95), 11, 10, kVendorPadRB, &VendorPad::SwitchTab},
        {kCloseGlyph, C2Rect(380, 820, 480, 840), 16, 9, kVendorPadB, &VendorPad::OnCloseButton},
        {kBuyGlyph, C2Rect(210, 820, 370, 840), 17, 9, kVendorPadA, &VendorPad::OnBuyButton},
        {kBuyForCompanionGlyph, C2Rect(40, 820, 200, 840), 15, 9, kVendorPadY, &VendorPad::OnBuyButton},
    };
    for (const SGlyph& g : glyphs)
        AddGlyphButton(this, g.control, g.rect, g.glyph, 8, g.anchor)
            ->SetMessageHandler(g.message, new VendorPadHandler(this, g.method));

    // Needs the rows and glyphs above: an element not yet added would be skipped silently and stay
    // without its text.
    ApplyTexts();
    Hide();
    SetAnchor(12);
    SetPosition(0.0f, 60.0f);
    SetActive(true);
    // -1 means no item is remembered, so UpdateRows asks for row 0.
    m_nRememberedIndex = -1;
}

CBattleVendorWindow_XBOX::~CBattleVendorWindow_XBOX() = default;

// Sets the texts that do not depend on the shop. The title does, and is set in Fill.
void CBattleVendorWindow_XBOX::ApplyTexts()
{
    VendorPadSetText(ElementAt(kCloseGlyph), C2String(GetText(u"common.close")));
    VendorPadSetText(ElementAt(kBuyGlyph), C2String(GetText(u"battle.GUI.vendor.buy")));
    VendorPadSetText(ElementAt(kBuyForCompanionGlyph), C2String(GetText(u"battle.GUI.vendor.buy_for_pet")));
    const C2String price(GetText(u"battle.GUI.propertypopup.buyvalue"));
    // The price labels are a consecutive block starting kPriceLabel after the first row, so row 2
    // has its label at kFirstRow + kPriceLabel + 2.
    for (int32_t r = 0; r < kVendorPadRows; ++r)
        VendorPadSetText(ElementAt(kFirstRow + gamepadrows::kPriceLabel + static_cast<uint32_t>(r)), price);
}

void CBattleVendorWindow_XBOX::OnShow()
{
    CBattleVendorWindow::OnShow();
    if (C2UI* manager = GetManager())
        manager->AddOpenWindow(this);
}

void CBattleVendorWindow_XBOX::OnHide()
{
    CBattleVendorWindow::OnHide();
}

// Ignores its argument and starts over from the top of the list. Without a shop the window is
// still shown, with no buy-back pages and its title left as it was.
void CBattleVendorWindow_XBOX::Fill(bool)
{
    m_nFirstVisible = 0;
    m_nRememberedIndex = -1;
    m_nRememberedId = 0;
    m_ItemIds.Clear();

    C2UI* manager = GetManager();
    auto* heroInventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(
        manager != nullptr ? manager->GetHandler(WindowId::BattleInventory) : nullptr);
    auto* companionInventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(
        manager != nullptr ? manager->GetHandler(WindowId::BattleCompanionInventory) : nullptr);
    // The three windows are lined up only when both inventories are found. A missing manager or a
    // handler of another class leaves a null here, and the shop then opens without them. Past this
    // test the manager is known to be non-null, since both pointers came from it.
    if (heroInventory != nullptr && companionInventory != nullptr)
    {
        companionInventory->Show(true);
        companionInventory->SetPartnerWindowId(GetWindowId());
        heroInventory->SetFilter(false);
        companionInventory->SetFilter(false);
        if (auto* row = dynamic_cast<CBattleCombinedWindowManager_XBOX*>(manager->GetHandler(kVendorPadCombinedManager)))
        {
            // The order of the array is shop, hero, companion.
            A2Array<C2Window*> windows;
            windows.Add(this);
            windows.Add(heroInventory);
            windows.Add(companionInventory);
            row->SetWindows(windows);
        }
    }

    m_BuybackPages.Clear();
    if (m_Shop != nullptr)
    {
        const char16_t* title =
            m_Shop->GetKind() == INTERACTION_SHOP ? u"battle.GUI.vendor.label" : u"battle.GUI.gambler.label";
        VendorPadSetText(ElementAt(kTitle), C2String(GetText(title)));
        // Page 0 is the regular stock, which the kind tabs share, so only the pages above it
        // become buy-back tabs.
        for (int32_t page : m_Shop->GetStock().GetUsedPages())
            if (page > 0)
                m_BuybackPages.Add(page);
        // SwitchTab steps through this list by position and UpdateControls takes entry 0 as the
        // first page, so it has to be ascending and free of duplicates. Used pages 6, 0, 5 end up
        // as 5, 6.
        m_BuybackPages.SortUnique();
    }
    Show(true);
}

// m_CurrentTab has two meanings: 0 to 3 select a kind of item, and larger values are the number of
// a buy-back page. A negative tab admits nothing.
bool CBattleVendorWindow_XBOX::TabAdmits(int32_t type) const
{
    switch (m_CurrentTab)
    {
    case 0:
        return type == ARTIFACT_TYPE_WEAPON;
    case 1:
        return type == ARTIFACT_TYPE_ARMOR;
    case 2:
        return type == ARTIFACT_TYPE_TROPHY || type == ARTIFACT_TYPE_AMULET || type == ARTIFACT_TYPE_RING;
    case 3:
        return type == ARTIFACT_TYPE_COMPONENT || type == ARTIFACT_TYPE_POTION;
    default:
        // A buy-back page shows all it holds.
        return m_CurrentTab > 3;
    }
}

// Rebuilds the id list from the stock. The old list is cleared before the shop is tested, so
// without a shop the list ends up empty rather than stale.
void CBattleVendorWindow_XBOX::FillShopItems()
{
    ClearItemViews();
    if (m_Shop == nullptr)
        return;
    // The kind tabs all read page 0 and differ only in the filter below, while a buy-back tab
    // reads the page whose number it carries.
    const int32_t page = IsSellPriceTab() ? m_CurrentTab : 0;
    A2Map<int32_t, CArtifact*> items;
    m_Shop->GetStock().GetPageItems(page, items);
    // Only the id is kept, not the pointer from the map, so an item that disappears later is found
    // missing at the next lookup.
    for (const auto& [cell, item] : items)
        if (item != nullptr && TabAdmits(item->GetType()))
            m_ItemIds.Add(item->id);
}

// Brings tabs, scroll offset and glyphs in line with the current tab and list. The offset is
// limited before UpdateRows, which uses it as an index into the list.
void CBattleVendorWindow_XBOX::UpdateControls()
{
    for (int32_t k = 0; k < kVendorPadKindTabs; ++k)
        if (C2UIElement* tab = ElementAt(kFirstTab + static_cast<uint32_t>(k)))
            tab->SetProperty(UIProp::State, 0.0f, nullptr, k == m_CurrentTab ? kVendorPadSelected : 0);
    if (C2UIElement* buyback = ElementAt(kBuybackTab))
    {
        // The tab is hidden while nothing can be bought back, and entry 0 is read only once the
        // list is known to have one.
        buyback->SetVisible(!m_BuybackPages.IsEmpty());
        if (!m_BuybackPages.IsEmpty())
            buyback->SetProperty(UIProp::State, 0.0f, nullptr,
                                 m_CurrentTab == m_BuybackPages[0] ? kVendorPadSelected : 0);
    }
    // Ten items in seven rows allow offsets up to 3, so an offset of 5 becomes 3. With four items
    // the inner result is -3 or less, and the outer max brings it back to 0; the two calls must
    // stay nested this way round.
    m_nFirstVisible = std::max(std::min(m_nFirstVisible, m_ItemIds.GetCount() - kVendorPadRows), 0);
    for (uint32_t control : {kCloseGlyph, kBuyGlyph, kBuyForCompanionGlyph, kPreviousTabGlyph, kNextTabGlyph})
        VendorPadShow(ElementAt(control), IsActive());
    UpdateRows();
}

void CBattleVendorWindow_XBOX::UpdateRows()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    gamepadrows::SRowsView view;
    view.firstControl = kFirstRow;
    view.firstVisible = m_nFirstVisible;
    view.active = IsActive();
    view.price = gamepadrows::EPrice::Buy;
    view.dimUnaffordable = true;
    // Without a profile the rows are drawn as for a player with no gold.
    view.gold = profile != nullptr ? profile->GetGold() : 0;
    view.viewer = m_Hero;
    gamepadrows::DrawItemRows(this, m_ItemIds, view);
    // After a split purchase the focus goes back to the remembered item's row
    // while it is among the seven shown, else to row 0.
    int32_t row = 0;
    // The remembered index serves only as a flag here. The search goes by id, because a purchase
    // can shift the list: with an offset of 3 and the item now at index 5, the row is 2.
    if (m_nRememberedIndex >= 0)
    {
        // Ends at the list's end when fewer than seven items follow the offset.
        const int32_t last = std::min(m_nFirstVisible + kVendorPadRows, m_ItemIds.GetCount());
        for (int32_t i = m_nFirstVisible; i < last; ++i)
            if (m_ItemIds[i] == m_nRememberedId)
                row = i - m_nFirstVisible;
    }
    gamepadrows::PlaceRowsFocus(this, kBackground, kScrollBar, m_ItemIds.GetCount(), view, row);
    // Comes last, because the tooltips are read from the focus that was just placed.
    ShowFocusedItemTooltips();
}

int32_t CBattleVendorWindow_XBOX::FocusedControl() const
{
    return gamepadrows::FocusedControl(this);
}

// Maps the focused control to a listed item. The view carries only the first control and the
// offset, since nothing is drawn here. Null means no focus, no item on that row, or an item the
// shop no longer holds.
CArtifact* CBattleVendorWindow_XBOX::GetFocusedItem() const
{
    const int32_t control = FocusedControl();
    if (control < 0)
        return nullptr;
    gamepadrows::SRowsView view;
    view.firstControl = kFirstRow;
    view.firstVisible = m_nFirstVisible;
    CArtifact* item = gamepadrows::ItemAtRow(m_ItemIds, view, static_cast<uint32_t>(control));
    // Only what the shop still holds: an id may have been bought meanwhile and reused.
    return item != nullptr && m_Shop != nullptr && m_Shop->GetStock().Contains(item) ? item : nullptr;
}

void CBattleVendorWindow_XBOX::ScrollRows(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t control = FocusedControl();
    if (control < 0 || (type != kVendorPadUp && type != kVendorPadDown))
        return;
    // StepRows works with row numbers, so kFirstRow is taken off here and added back below to find
    // the element to focus. A negative answer leaves focus and rows alone.
    const int32_t row = gamepadrows::StepRows(type == kVendorPadUp, control - static_cast<int32_t>(kFirstRow),
                                              m_ItemIds.GetCount(), m_nFirstVisible);
    if (row < 0)
        return;
    if (C2UI* manager = GetManager())
        manager->SetFocus(ElementAt(kFirstRow + static_cast<uint32_t>(row)));
    UpdateRows();
}

// Steps through one ring: kinds 0 to 3, then the buy-back pages in ascending order. With pages 5
// and 6, stepping right from 3 gives 5, then 6, then 0; stepping left from 0 gives 6, and from 5
// gives 3.
void CBattleVendorWindow_XBOX::SwitchTab(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t step = type == kVendorPadRB ? 1 : -1;
    const int32_t pages = m_BuybackPages.GetCount();
    // Stays -1 on a kind tab, and also on a buy-back page that is not in the list.
    int32_t position = -1;
    for (int32_t p = 0; p < pages; ++p)
        if (m_BuybackPages[p] == m_CurrentTab)
            position = p;
    int32_t tab = 0;
    if (position >= 0)
    {
        // Inside the buy-back pages the step is by position, not by page number, since the numbers
        // may have gaps.
        const int32_t q = position + step;
        tab = q >= pages ? 0 : (q < 0 ? kVendorPadKindTabs - 1 : m_BuybackPages[q]);
    }
    else
    {
        // A page that is not in the list comes through here as well. Its number plus the step is
        // normally past the kinds, which leads to the first listed page, or to tab 0 when there is
        // none.
        tab = m_CurrentTab + step;
        if (tab >= kVendorPadKindTabs)
            tab = pages > 0 ? m_BuybackPages[0] : 0;
        else if (tab < 0)
            tab = pages > 0 ? m_BuybackPages[pages - 1] : kVendorPadKindTabs - 1;
    }
    SetFocusElement(nullptr);
    m_CurrentTab = tab;
    PlayInterfaceSound(kVendorPadSound);
    Refresh(true);
}

// Buys the focused item, for the hero or the companion depending on the glyph pressed. A single
// item is bought at once; a stack only opens the split window, and the purchase happens in
// OnSplitChosen.
void CBattleVendorWindow_XBOX::OnBuyButton(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Cleared on every press, so an item remembered for an earlier split does not steer the focus
    // after this one.
    m_nRememberedIndex = -1;
    m_nRememberedId = 0;
    const int32_t control = FocusedControl();
    // Row plus offset: the third row with an offset of 3 is index 5. The test below turns away a
    // focus outside the rows and a row past the end of the list.
    const int32_t index = control - static_cast<int32_t>(kFirstRow) + m_nFirstVisible;
    if (control < static_cast<int32_t>(kFirstRow) || control >= static_cast<int32_t>(kFirstRow) + kVendorPadRows ||
        index < 0 || index >= m_ItemIds.GetCount())
        return;
    CArtifact* item = GetFocusedItem();
    if (item == nullptr)
        return;
    const bool forCompanion = (key & kVendorPadControlMask) == kBuyForCompanionGlyph;
    C2UI* manager = GetManager();
    auto* split = dynamic_cast<CBattleSplitWindow*>(manager != nullptr ? manager->GetHandler(kVendorPadSplitWindow)
                                                                       : nullptr);
    // A count of 0 goes through the split window as well and stands for a full stack of
    // GetStackSize. If the split window is not available, the press falls through and buys one
    // piece.
    if (item->stackCount != 1 && split != nullptr)
    {
        // Kept for UpdateRows, which puts the focus back on this item after the split window has
        // closed.
        m_nRememberedIndex = index;
        m_nRememberedId = item->id;
        split->Show(true);
        const int32_t most = item->stackCount != 0 ? item->stackCount : item->GetStackSize();
        split->Setup(1, most, most, C2String(GetText(u"battle.GUI.inventory.split_label")),
                     new CFunctorSplitWin<CBattleVendorWindow_XBOX>(this, &VendorPad::OnSplitChosen), item->id);
        // The split window's answer carries only the id, the confirmation and the count, so the
        // buyer has to be stored here for BuySplitStack.
        m_bSplitForCompanion = forCompanion;
        return;
    }
    if (CanBuyArtifact(item, kTargetInventory, SInventoryIndex(), forCompanion, true, 1))
        BuyArtifact(item, kTargetInventory, SInventoryIndex(), forCompanion, 1);
    // Also reached when the purchase was refused, so rows, focus and tooltips are redrawn either
    // way.
    UpdateRows();
}

// Buys first and redraws afterwards, so the rows show the stock as the purchase left it. The
// window may have been hidden while the split window was open, in which case the focus is left
// alone.
void CBattleVendorWindow_XBOX::OnSplitChosen(uint64_t itemId, bool confirmed, int32_t count)
{
    BuySplitStack(itemId, confirmed, count);
    // The split window cleared the focus as it closed: the rows take it back
    // whatever the answer was.
    if (IsVisible())
        UpdateRows();
}

// Carries out a confirmed split. Each check returns without buying, as the stock, the tab or the
// stack may have changed since the split window opened.
void CBattleVendorWindow_XBOX::BuySplitStack(uint64_t itemId, bool confirmed, int32_t count)
{
    // The answer is 64 bits wide but item ids have 32. Without the upper limit 0x100000005 would
    // be cut to 5 and name another item.
    if (!confirmed || itemId == 0 || itemId > UINT32_MAX || m_Shop == nullptr)
        return;
    CArtifact* item = VendorPadArtifact(static_cast<uint32_t>(itemId));
    if (item == nullptr)
        return;
    // The answer comes back later: the item must still be for sale on the
    // page of the tab it was chosen on, and the count one of its stack.
    SInventoryIndex place;
    if (!m_Shop->GetStock().FindIndexOf(item, place))
        return;
    const bool buyback = IsSellPriceTab();
    // A buy-back tab accepts only an item on its own page, a kind tab only one on page 0. With tab
    // 5 current, an item found on page 0 or 6 is refused.
    if (buyback ? place.page != m_CurrentTab : place.page != 0)
        return;
    // Worked out again by the rule OnBuyButton uses, because the stack may have shrunk. If 10 were
    // offered and 4 are left, a count of 6 is refused, not reduced.
    const int32_t most = item->stackCount != 0 ? item->stackCount : item->GetStackSize();
    if (count < 1 || count > most)
        return;
    if (CanBuyArtifact(item, kTargetInventory, SInventoryIndex(), m_bSplitForCompanion, false, count))
        BuyArtifact(item, kTargetInventory, SInventoryIndex(), m_bSplitForCompanion, count);
}

// Refreshes whether or not the purchase went through, and passes the base class's answer on to the
// caller.
bool CBattleVendorWindow_XBOX::BuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index,
                                           bool forCompanion, int32_t count)
{
    const bool bought = CBattleVendorWindow::BuyArtifact(artifact, targetSlot, index, forCompanion, count);
    Refresh(false);
    return bought;
}

void CBattleVendorWindow_XBOX::SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t count)
{
    CBattleVendorWindow::SellArtifact(artifact, fromCompanion, count);
    Refresh(true);
}

// Takes the item's id out of the list. The loop stops at the first match, since removing an entry
// moves the later ones down. A null or unlisted item changes nothing in the list but still
// refreshes the window.
void CBattleVendorWindow_XBOX::RemoveShopItemView(CArtifact* artifact)
{
    if (artifact != nullptr)
    {
        for (int32_t i = 0; i < m_ItemIds.GetCount(); ++i)
        {
            if (m_ItemIds[i] == artifact->id)
            {
                m_ItemIds.RemoveAt(i);
                break;
            }
        }
    }
    Refresh(false);
}

void CBattleVendorWindow_XBOX::ClearItemViews()
{
    m_ItemIds.Clear();
}

int32_t CBattleVendorWindow_XBOX::GetFirstBuybackPage()
{
    return kFirstBuybackPage;
}

void CBattleVendorWindow_XBOX::OnRowFocused(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ShowFocusedItemTooltips();
}

void CBattleVendorWindow_XBOX::HideItemTooltips(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    gamepadrows::HideItemTooltips(this);
}

// Replaces the tooltips with those of the focused row. With no focus, or on a row without an item,
// the old ones are hidden and none are shown.
void CBattleVendorWindow_XBOX::ShowFocusedItemTooltips()
{
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    // Returns before anything is hidden: while another window has the focus, this one leaves the
    // tooltips as they are.
    if (focus != nullptr && focus->GetWindow() != this)
        return;
    CArtifact* item = GetFocusedItem();
    gamepadrows::HideItemTooltips(this);
    if (item == nullptr || focus == nullptr)
        return;
    const C2Rect& rect = focus->GetLayoutRect();
    // The row's rectangle is relative to the window, so the window's position is added. The anchor
    // is the right edge at half height: a row from 126 to 224 gives 175 below the window's top.
    const C2Point anchor(static_cast<int32_t>(GetLayoutX()) + rect.right,
                         static_cast<int32_t>(GetLayoutY()) + rect.top + (rect.bottom - rect.top) / 2);

    // The focused item has to go in first, because valueOnFirstOnly below ties the value to the
    // first entry; the items it is compared with follow.
    A2Array<CArtifact*> shown;
    shown.Add(item);
    gamepadrows::AddComparedItems(m_Hero, item, shown);
    // Potions get no tooltip here. The earlier one is already hidden by now, so moving onto a
    // potion does not leave the previous item's text on screen.
    if (item->GetType() == kVendorPadTypePotion)
        return;
    gamepadrows::STooltipValue value;
    value.sourceKind = 2;
    value.valueOnFirstOnly = true;
    value.sellValue = false;
    gamepadrows::ShowItemTooltips(this, m_Hero, shown, anchor, false, value);
}

void CBattleVendorWindow_XBOX::OnCloseButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}
