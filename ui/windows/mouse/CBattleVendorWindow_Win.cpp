/*
 * Runs a shop window with the vendor's goods and buyback pages above and the companion's inventory
 * below. Fill reads the shop's stock and collects its buyback pages; tab clicks then change
 * m_CurrentTab or m_CompanionPage and call the inherited Refresh, while UpdateControls,
 * FillShopItems and UpdateCompanionPanel show what those fields select. Right clicks, the sell-all
 * button and drops on companion tabs end in BuyArtifact, SellArtifact or a direct move between
 * inventories. Both trade methods add window-specific handling around the base class, which does
 * the actual trading.
 */
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/UISounds.h"
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction_Shop.h"

#include <algorithm>

namespace
{
using VendorWinHandler = C2FuncPostHFSpec<CBattleVendorWindow_Win>;
using VendorWinDrop = C2FunctorDragDropSpec<CBattleVendorWindow_Win>;
using VendorWinEvent = C2FunctorEventSpec<CBattleVendorWindow_Win>;
using VendorWinCheck = C2FunctorCheckSpec<CBattleVendorWindow_Win>;

constexpr int32_t kVendorWinMode = 0;
constexpr uint32_t kVendorWinAnchor = 9;
constexpr int32_t kVendorWinSound = 4;
constexpr uint64_t kVendorWinTabSelected = 9;
// Control 4 always stands for stock page 0. Controls 5 to 8 have no fixed page: each shows the
// entry of m_BuybackPages at its own offset from 5.
constexpr uint32_t kVendorWinGoodsTab = 4;
constexpr uint32_t kVendorWinFirstBuybackTab = 5;
constexpr int32_t kVendorWinBuybackTabs = 4;
// Companion pages are control minus 14, so 14 is page 0, 15 is page 1 and 16 is page 2.
constexpr uint32_t kVendorWinFirstCompanionTab = 14;
constexpr int32_t kVendorWinCompanionTabs = 3;
// Stays hidden even when a companion is present, yet still has its click and drop handlers.
constexpr uint32_t kVendorWinHiddenCompanionTab = 16;
// Upper limit for a purchase with shift held; smaller stacks are bought whole.
constexpr int32_t kVendorWinShiftCount = 5;

const char16_t* const kVendorWinCloseStem = u"UI\\Alap_UI\\ikonok\\Close_ikon";
const char16_t* const kVendorWinItemsStem = u"UI\\Alap_UI\\ikonok\\Targy_aloldal";
const char16_t* const kVendorWinBuybackStem = u"UI\\Alap_UI\\ikonok\\Buyback_aloldal";

void VendorWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    window->AddElementAt(new C2UIImage(), control, rect)->SetImage(path, false);
}

void VendorWinAddTitle(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(20, 0, 1, 3);
    text->SetAnchorFlags(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
}

// Takes the full stem including its folder. The last argument asks for the selected image as well,
// which tabs need and plain buttons do not.
C2UIIcon* VendorWinAddButton(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* stem,
                             bool withSelected)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(C2String(stem), withSelected);
    return button;
}

C2UI_Inventory* VendorWinGrid(C2Window* window, uint32_t control)
{
    // Gives null both when the control does not exist and when it is not an inventory grid, so
    // callers test once.
    return dynamic_cast<C2UI_Inventory*>(window->ElementAt(control));
}

// Cells come out at 45 by 45 only while rectangle and rows agree: 450 by 360 with 8 rows for the
// shop, 450 by 225 with 5 rows for the companion.
C2UI_Inventory* VendorWinAddGrid(C2Window* window, uint32_t control, const C2Rect& rect, int32_t kind, int32_t rows)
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

// The newest mouse record: the modifier keys held when the handler runs.
const C2MouseParams* VendorWinMouse()
{
    CMainCore* core = CMainCore::FindInstance();
    C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    if (mouse == nullptr)
        return nullptr;
    // The last history entry is the newest; m_current serves only when the history is empty. The
    // result points into the mouse's own records, so handlers read it at once and do not keep it.
    return mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
}

CArtifact* VendorWinArtifact(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Null covers id 0, a missing entity manager and an artifact the manager does not find.
    return entities != nullptr && id != 0 ? entities->GetArtifact(id) : nullptr;
}

// Null at any step, be it no battle, no local hero or no companion, means the lower panel has
// nobody to serve.
CHero* VendorWinLocalCompanion()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    return hero != nullptr ? hero->GetCompanion() : nullptr;
}
} // namespace

// Controls 10 to 17 belong to the companion panel, and UpdateCompanionPanel switches that range as
// a block. Numbers in it must not be reused for the shop panel.
CBattleVendorWindow_Win::CBattleVendorWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleVendorWindow(manager, windowId)
{
    SetWindowGroup(kVendorWinMode);

    VendorWinAddImage(this, 0, C2Rect(0, 0, 480, 500), u"UI\\Vendor\\Boltos_hatter.tga");
    auto* shopGrid = VendorWinAddGrid(this, kShopGrid, C2Rect(16, 124, 466, 484), INVENTORY_SHOP, 8);
    shopGrid->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                              new VendorWinEvent(this, &CBattleVendorWindow_Win::OnShopItemRightClicked));
    // Lets the window be asked about an item when a drag is attempted; IsShopItemLocked answers
    // from the purchase rules.
    shopGrid->SetCheckHandler(UIINVENTORY_CHECK_DRAG,
                              new VendorWinCheck(this, &CBattleVendorWindow_Win::IsShopItemLocked));
    VendorWinAddImage(this, 2, C2Rect(13, 14, 47, 48), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Inventory_ikon_idle.tga");
    VendorWinAddTitle(this, 1, C2Rect(80, 10, 400, 50));
    auto* close = VendorWinAddButton(this, 3, C2Rect(432, 12, 468, 48), kVendorWinCloseStem, false);
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new VendorWinHandler(this, &CBattleVendorWindow_Win::OnCloseButton));
    auto* goods = VendorWinAddButton(this, kVendorWinGoodsTab, C2Rect(14, 88, 106, 126), kVendorWinItemsStem, true);
    goods->SetTooltip(36, 20, nullptr);
    goods->SetMessageHandler(UIMSG_LEFT_CLICK, new VendorWinHandler(this, &CBattleVendorWindow_Win::OnTabClicked));
    for (int32_t j = 0; j < kVendorWinBuybackTabs; ++j)
    {
        // Buyback tabs continue the row begun by the goods tab at 14 to 106: j = 0 spans 104 to
        // 196 and j = 3 spans 374 to 466, with neighbours overlapping by 2.
        const C2Rect rect(104 + 90 * j, 88, 196 + 90 * j, 126);
        auto* tab = VendorWinAddButton(this, kVendorWinFirstBuybackTab + static_cast<uint32_t>(j), rect,
                                       kVendorWinBuybackStem, true);
        tab->SetTooltip(36, 20, nullptr);
        tab->SetMessageHandler(UIMSG_LEFT_CLICK, new VendorWinHandler(this, &CBattleVendorWindow_Win::OnTabClicked));
    }

    VendorWinAddImage(this, 10, C2Rect(0, 496, 480, 860), u"UI\\Vendor\\Boltos_pet_hatter.tga");
    auto* companionGrid =
        VendorWinAddGrid(this, kCompanionGrid, C2Rect(16, 620, 466, 845), INVENTORY_COMPANION, 5);
    companionGrid->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                                   new VendorWinEvent(this, &CBattleVendorWindow_Win::OnCompanionItemRightClicked));
    VendorWinAddImage(this, 12, C2Rect(13, 510, 47, 544), u"UI\\Alap_UI\\bal_felso\\Viraveze_ikon_idle.tga");
    VendorWinAddTitle(this, 11, C2Rect(80, 506, 400, 546));
    auto* closeLower = VendorWinAddButton(this, 13, C2Rect(432, 508, 468, 544), kVendorWinCloseStem, false);
    closeLower->SetTooltip(34, 18, nullptr);
    closeLower->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new VendorWinHandler(this, &CBattleVendorWindow_Win::OnCloseButton));

    struct SVendorWinPageTab
    {
        uint32_t control;
        C2Rect rect;
        const char16_t* stem;
        bool takesDrops;
    };
    // Listed from left to right, which is not the order of the numbers: 15 (page 1) stands first,
    // 14 (page 0) second.
    const SVendorWinPageTab pageTabs[] = {
        {15, C2Rect(14, 583, 106, 621), kVendorWinItemsStem, true},
        {14, C2Rect(104, 583, 196, 621), u"UI\\Alap_UI\\ikonok\\Anyag_aloldal", false},
        {16, C2Rect(194, 583, 286, 621), u"UI\\Alap_UI\\ikonok\\Targy2_aloldal", true},
    };
    for (const SVendorWinPageTab& pageTab : pageTabs)
    {
        auto* tab = VendorWinAddButton(this, pageTab.control, pageTab.rect, pageTab.stem, true);
        tab->SetTooltip(36, 20, nullptr);
        tab->SetMessageHandler(UIMSG_LEFT_CLICK,
                               new VendorWinHandler(this, &CBattleVendorWindow_Win::OnCompanionPageClicked));
        // The tab of page 0 gets no drop handler, in step with OnCompanionPageDragDrop, which
        // accepts only controls 15 and 16.
        if (pageTab.takesDrops)
            tab->SetDragDrop(new VendorWinDrop(this, &CBattleVendorWindow_Win::OnCompanionPageDragDrop), false, true);
    }

    auto* sellAll = VendorWinAddButton(this, 17, C2Rect(168, 554, 312, 584),
                                       u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy", false);
    sellAll->SetLabelStyle(MouseCaptionStyle(2, 0xFFD2D2AAu));
    sellAll->SetRolloverLabelStyle(MouseCaptionStyle(4, GetNamedColor(154)));
    sellAll->SetPressedLabelStyle(MouseCaptionStyle(2, GetNamedColor(155)));
    sellAll->SetTooltip(36, 20, nullptr);
    sellAll->SetMessageHandler(UIMSG_LEFT_CLICK, new VendorWinHandler(this, &CBattleVendorWindow_Win::OnSellAllClicked));

    m_Hero = nullptr;
    // Must come after the controls exist, since texts for numbers not found are skipped without
    // notice.
    ApplyTexts();
    C2Window::Hide();
    SetAnchor(kVendorWinAnchor);
    SetPosition(0.0f, 60.0f);
    // Tab 0 is the vendor's own goods; any other value is a buyback page of the stock.
    m_CurrentTab = 0;
    m_CompanionPage = 1;
}

CBattleVendorWindow_Win::~CBattleVendorWindow_Win() = default;

void CBattleVendorWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*) {}

void CBattleVendorWindow_Win::ApplyTexts()
{
    struct SVendorWinText
    {
        uint32_t control;
        uint32_t property;
        const char16_t* key;
    };
    // The table holds keys, not finished texts, so each call looks them up afresh. The titles are
    // absent because they depend on state: Fill sets the shop's, UpdateCompanionPanel the
    // companion's.
    static const SVendorWinText kTexts[] = {
        {17, UIProp::Text, u"battle.GUI.vendor.sellall"},
        {4, UIProp::TooltipText, u"battle.GUI.vendor.vendor.popup"},
        {14, UIProp::TooltipText, u"battle.GUI.inventory.alchemy.popup"},
        {15, UIProp::TooltipText, u"battle.GUI.inventory.items.popup"},
        {5, UIProp::TooltipText, u"battle.GUI.inventory.buyback.popup"},
        {6, UIProp::TooltipText, u"battle.GUI.inventory.buyback.popup"},
        {7, UIProp::TooltipText, u"battle.GUI.inventory.buyback.popup"},
        {8, UIProp::TooltipText, u"battle.GUI.inventory.buyback.popup"},
    };
    for (const SVendorWinText& text : kTexts)
    {
        if (C2UIElement* element = ElementAt(text.control))
        {
            // The copy keeps the text alive while the property is set, and a null buffer is
            // replaced by an empty literal.
            const C2String value(GetText(text.key));
            element->SetProperty(text.property, 0.0f, value.GetBuffer() != nullptr ? value.GetBuffer() : u"", 0);
        }
    }
}

// Handles one case itself, an item that already lies in the companion's inventory and is wanted by
// the hero, and leaves real purchases to the base class.
bool CBattleVendorWindow_Win::BuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index,
                                          bool forCompanion, int32_t count)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The companion's own item taken by the hero: a move, not a purchase.
    if (!forCompanion && artifact != nullptr && profile != nullptr && profile->CompanionInventory.Contains(artifact))
    {
        // Without a companion in the battle, the items in its inventory cannot be taken.
        if (VendorWinLocalCompanion() == nullptr)
            return false;
        return profile->CompanionInventory.MoveItemTo(&profile->HeroInventory, artifact, index, targetSlot);
    }
    return CBattleVendorWindow::BuyArtifact(artifact, targetSlot, index, forCompanion, count);
}

void CBattleVendorWindow_Win::SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t count)
{
    // The sale comes first and the artifact is not touched afterwards, since it may no longer
    // exist. What to refresh is decided from the tab and the flag alone.
    CBattleVendorWindow::SellArtifact(artifact, fromCompanion, count);
    // Refresh(true) is what a shop tab click uses and Refresh(false) what a companion page click
    // uses. A companion sale made on a sell-price tab runs both.
    if (IsSellPriceTab())
        Refresh(true);
    if (fromCompanion)
        Refresh(false);
}

// Prepares the window for the current shop and shows it. The companion page goes back to 1, while
// m_CurrentTab is not touched here.
void CBattleVendorWindow_Win::Fill(bool front)
{
    m_CompanionPage = 1;
    if (m_Shop != nullptr)
    {
        const char16_t* title =
            m_Shop->GetKind() == INTERACTION_SHOP ? u"battle.GUI.vendor.label" : u"battle.GUI.gambler.label";
        if (C2UIElement* element = ElementAt(1))
        {
            const C2String text(GetText(title));
            element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
        }
        CInventory& stock = m_Shop->GetStock();
        // The grid borrows a pointer into the shop, so it must not outlive it; ClearItemViews
        // drops it once m_Shop is null.
        if (C2UI_Inventory* grid = VendorWinGrid(this, kShopGrid))
            grid->m_pInventory = &stock;
        // Rebuilt from nothing each time, so pages of an earlier shop do not linger. Page 0 is
        // left out as the goods page. Used pages 3, 0 and 1 end up as the list 1, 3, so control 5
        // stands for page 1 and control 6 for page 3.
        m_BuybackPages.Clear();
        for (int32_t page : stock.GetUsedPages())
        {
            if (page > 0)
                m_BuybackPages.Add(page);
        }
        m_BuybackPages.SortUnique();
    }
    Show(front);
}

void CBattleVendorWindow_Win::UpdateControls()
{
    // m_CurrentTab holds a stock page number, not a button number, so the goods tab is compared
    // with 0.
    if (C2UIElement* goods = ElementAt(kVendorWinGoodsTab))
        goods->SetProperty(UIProp::State, 0.0f, nullptr, m_CurrentTab == 0 ? kVendorWinTabSelected : 0);
    for (int32_t j = 0; j < kVendorWinBuybackTabs; ++j)
    {
        C2UIElement* tab = ElementAt(kVendorWinFirstBuybackTab + static_cast<uint32_t>(j));
        if (tab == nullptr)
            continue;
        // With the list 1, 3 and m_CurrentTab 3, controls 5 and 6 are shown, 6 is marked and 7 and
        // 8 are hidden. The test also guards the list access below. A fifth page would have no
        // button.
        const bool shown = j < m_BuybackPages.GetCount();
        tab->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
        if (shown)
            tab->SetProperty(UIProp::State, 0.0f, nullptr,
                             m_BuybackPages[j] == m_CurrentTab ? kVendorWinTabSelected : 0);
    }
    for (int32_t j = 0; j < kVendorWinCompanionTabs; ++j)
    {
        if (C2UIElement* tab = ElementAt(kVendorWinFirstCompanionTab + static_cast<uint32_t>(j)))
            tab->SetProperty(UIProp::State, 0.0f, nullptr, j == m_CompanionPage ? kVendorWinTabSelected : 0);
    }
    // Runs last and decides visibility, so a state given above to the hidden tab 16 does not bring
    // it into view.
    UpdateCompanionPanel();
}

// Hides the panel when there is no companion and stops there; otherwise it also renews the name
// and the items of the chosen page.
void CBattleVendorWindow_Win::UpdateCompanionPanel()
{
    CHero* companion = VendorWinLocalCompanion();
    for (uint32_t control = 10; control <= 17; ++control)
    {
        if (C2UIElement* element = ElementAt(control))
        {
            const bool shown = companion != nullptr && control != kVendorWinHiddenCompanionTab;
            element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
        }
    }
    if (companion == nullptr)
        return;
    if (C2UIElement* name = ElementAt(11))
    {
        // The key stays in a local because its buffer is used by the lookup that follows.
        const C2String key = companion->GetNameKey();
        const C2String text(GetText(key.GetBuffer() != nullptr ? key.GetBuffer() : u""));
        name->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2UI_Inventory* grid = VendorWinGrid(this, kCompanionGrid);
    if (profile != nullptr && grid != nullptr)
        grid->SetItems(profile->CompanionInventory.GetItems(), m_CompanionPage);
}

void CBattleVendorWindow_Win::FillShopItems()
{
    if (m_Shop == nullptr)
        return;
    // Passes m_CurrentTab straight on as the page filter, which works because tabs are stored as
    // stock pages.
    if (C2UI_Inventory* grid = VendorWinGrid(this, kShopGrid))
        grid->SetItems(m_Shop->GetStock().GetItems(), m_CurrentTab);
}

void CBattleVendorWindow_Win::ClearItemViews()
{
    for (uint32_t control : {kShopGrid, kCompanionGrid})
    {
        if (C2UI_Inventory* grid = VendorWinGrid(this, control))
            grid->Clear();
    }
    // A forgotten shop may go with its level: the grid must not keep its stock.
    if (m_Shop == nullptr)
    {
        if (C2UI_Inventory* grid = VendorWinGrid(this, kShopGrid))
            grid->m_pInventory = nullptr;
    }
}

// Takes one item out of the view without refilling the grid. The artifact must still exist at this
// point, as its id is read here.
void CBattleVendorWindow_Win::RemoveShopItemView(CArtifact* artifact)
{
    C2UI_Inventory* grid = VendorWinGrid(this, kShopGrid);
    if (artifact != nullptr && grid != nullptr)
        grid->RemoveItem(artifact->id);
}

int32_t CBattleVendorWindow_Win::GetFirstBuybackPage()
{
    // Has to agree with Fill, which counts stock pages above 0 as buyback pages.
    return 1;
}

// Both close buttons, 3 and 13, lead here, so the lower one does not close its panel alone.
void CBattleVendorWindow_Win::OnCloseButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

void CBattleVendorWindow_Win::OnTabClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t index = key & 0xFFFFu;
    int32_t tab = 0;
    if (index != kVendorWinGoodsTab)
    {
        // Control 6 gives 6 - 5 = 1, the second entry of the list; with the list 1, 3 that is
        // stock page 3. A button without an entry is ignored, leaving tab and view as they were.
        const auto j = static_cast<int32_t>(index) - static_cast<int32_t>(kVendorWinFirstBuybackTab);
        if (j < 0 || j >= m_BuybackPages.GetCount())
            return;
        tab = m_BuybackPages[j];
    }
    if (tab != m_CurrentTab)
        PlayInterfaceSound(kVendorWinSound);
    // Clicking the current tab again is silent but still refreshes the shop side.
    m_CurrentTab = tab;
    Refresh(true);
}

void CBattleVendorWindow_Win::OnCompanionPageClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Control 15 gives 15 - 14 = page 1. Clicking the shown page ends here, with neither sound nor
    // refresh.
    const int32_t page = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kVendorWinFirstCompanionTab);
    if (page == m_CompanionPage)
        return;
    PlayInterfaceSound(kVendorWinSound);
    m_CompanionPage = page;
    Refresh(false);
}

void CBattleVendorWindow_Win::OnShopItemRightClicked(uint32_t artifactId)
{
    CArtifact* artifact = VendorWinArtifact(artifactId);
    if (artifact == nullptr)
        return;
    const C2MouseParams* mouse = VendorWinMouse();
    // A value below 1 is raised to 1, so an item that does not stack still counts as one piece.
    const int32_t stackSize = std::max(artifact->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE), 1);
    int32_t count = 1;
    // Shift is tested before ctrl and wins when both are held. For a stack of 20, a plain click
    // buys 1, shift 5 and ctrl 20; for a stack of 3, shift buys 3. Without a mouse record the
    // count stays 1.
    if (mouse != nullptr && mouse->bShift)
        count = std::min(stackSize, kVendorWinShiftCount);
    else if (mouse != nullptr && mouse->bCtrl)
        count = stackSize;
    BuyArtifact(artifact, kTargetInventory, SInventoryIndex(), false, count);
}

// A plain right click sells one piece; with shift held the item moves to the hero's inventory
// instead.
void CBattleVendorWindow_Win::OnCompanionItemRightClicked(uint32_t artifactId)
{
    CArtifact* artifact = VendorWinArtifact(artifactId);
    if (artifact == nullptr)
        return;
    const C2MouseParams* mouse = VendorWinMouse();
    // A missing mouse record counts as shift not held and so leads to the sale.
    if (mouse == nullptr || !mouse->bShift)
    {
        SellArtifact(artifact, true, 1);
        return;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    // Read first: a merge into a hero's stack deletes the item.
    const int32_t sound = artifact->GetInventorySound(true);
    // The sound follows only a move that succeeded, and the artifact is not used after the call.
    if (profile->CompanionInventory.MoveItemTo(&profile->HeroInventory, artifact, SInventoryIndex(),
                                               kTargetInventory))
        PlayInterfaceSound(sound);
}

void CBattleVendorWindow_Win::OnSellAllClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    // A copy: each sale changes the map being walked.
    const A2Map<SInventoryIndex, CArtifact*> items = profile->CompanionInventory.GetItems();
    for (const auto& entry : items)
    {
        // Only the page on view is sold: with page 1 shown, items on pages 0 and 2 stay. The count
        // is -1 here, where a single right click passes 1.
        if (entry.first.page == m_CompanionPage)
            SellArtifact(entry.second, true, -1);
    }
}

// Answers two questions for a companion tab: whether a dragged item would fit its page, and, on
// the drop, whether it was bought or moved there. Returning false on the drop means neither
// happened.
bool CBattleVendorWindow_Win::OnCompanionPageDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    if (type == UIMSG_DRAG_BEGIN)
        return false;
    auto* artifact = dynamic_cast<CArtifact*>(info.object);
    if (artifact == nullptr)
        return false;
    const uint32_t index = key & 0xFFFFu;
    if (index != 15 && index != kVendorWinHiddenCompanionTab)
        return false;
    // Control 15 is page 1 and 16 is page 2, the same result as subtracting 14 in the click
    // handler.
    const int32_t page = index == 15 ? 1 : 2;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return false;
    CInventory& companionItems = profile->CompanionInventory;

    if (type == UIMSG_DRAG_ACCEPTS)
    {
        // A cell of -1 leaves the choice within the page to FindPlace; a negative answer means no
        // room. Nothing is changed while the item only hovers.
        SInventoryIndex wish(page, -1);
        return companionItems.FindPlace(artifact, wish, 0) >= 0;
    }
    if (type != UIMSG_DRAG_DROP)
        return false;

    CInventory* source = artifact->inventory;
    // Stock that still lies in a shop must be paid for, so it goes through BuyArtifact, one piece
    // at a time, and never reaches the free move below.
    if (source != nullptr && source->GetKind() == INVENTORY_SHOP && source->Contains(artifact))
        return BuyArtifact(artifact, kTargetInventory, SInventoryIndex(page, -1), true, 1);

    // One move: the place is found first, the whole stack must leave its
    // container, and a failed add puts it back where it was.
    SInventoryIndex place(page, -1);
    place.cell = companionItems.FindPlace(artifact, place, 0);
    // Refusing here costs nothing, as the item has not left its place yet.
    if (place.cell < 0)
        return false;
    SInventoryIndex heldIndex;
    // The cell is noted before the removal because it is needed to put the item back.
    const bool held = source != nullptr && source->FindIndexOf(artifact, heldIndex);
    CHero* wearer = nullptr;
    int32_t wornSlot = kTargetInventory;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // The hero is asked first, then the companion, and the first one wearing the item ends the
    // search. A slot equal to kTargetInventory means not worn. Either entry may be null.
    for (CHero* unit : {hero, hero != nullptr ? hero->GetCompanion() : nullptr})
    {
        if (unit != nullptr && unit->FindEquippedSlot(artifact) != kTargetInventory)
        {
            wearer = unit;
            wornSlot = unit->FindEquippedSlot(artifact);
            break;
        }
    }
    // An item that lies in no container and is worn by neither unit is refused: it would have no
    // place to return to if the add failed.
    if (!held && wearer == nullptr)
        return false;
    // The order matters: RemoveItem runs first, and Contains then verifies that nothing of the
    // stack stayed behind. Adding while it was still listed would put the item in two places.
    if (held && (source->RemoveItem(artifact, -1, false) <= 0 || source->Contains(artifact)))
        return false;
    if (wearer != nullptr)
        wearer->UnequipItem(artifact, false, -1);
    // On success the pointer is left alone, since a merge can delete the artifact.
    if (companionItems.AddItem(artifact, place, false, false, false, true))
        return true;
    // Undoes the steps above: a worn item returns to its noted slot and the wearer's item
    // modifiers are applied again, a held one returns to its noted cell.
    if (wearer != nullptr)
    {
        wearer->PutItemBack(artifact, wornSlot);
        wearer->ReapplyItemModifiers();
    }
    if (held)
        source->PlaceItem(heldIndex, artifact);
    return false;
}

// Answers true when the artifact no longer exists or when CanBuyArtifact refuses a single piece
// for the hero's inventory.
bool CBattleVendorWindow_Win::IsShopItemLocked(uint32_t artifactId)
{
    CArtifact* artifact = VendorWinArtifact(artifactId);
    return artifact == nullptr || !CanBuyArtifact(artifact, kTargetInventory, SInventoryIndex(), false, false, 1);
}
