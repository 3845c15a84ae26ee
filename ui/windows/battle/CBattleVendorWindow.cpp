#include "ui/windows/battle/CBattleVendorWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction_Shop.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kVendorEventItems = 6;
constexpr int32_t kVendorEventLeftObject = 22;
constexpr int32_t kVendorEventWindowShown = 51;
constexpr uint32_t kVendorFirstInteractionWindow = 28;
constexpr uint32_t kVendorLastInteractionWindow = 44;

constexpr int32_t kVendorSoundOpenClose = 4;
constexpr int32_t kVendorSoundTrade = 37;
constexpr int32_t kVendorTutorialMerchant = 21;
constexpr int32_t kVendorTutorialBuyback = 22;

constexpr int32_t kVendorDeedGoldTraded = 3;
constexpr int32_t kVendorDeedBought = 4;
constexpr int32_t kVendorDeedGambled = 31;

bool VendorIsFree()
{
    return C2ConstArray::GetInt(ConstId::CHEAT_VENDOR) != 0;
}

CHero* VendorLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

CTutorialManager* VendorTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

void VendorDeleteArtifact(CArtifact* item)
{
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteArtifact(item, false, false);
}

int32_t VendorClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A shop's item that holds count 0 is an endless supply of its Stackable size.
int32_t VendorStackSize(const CArtifact* item)
{
    if (item->stackCount != 0)
        return item->stackCount;
    return std::max(item->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE), 1);
}

// Whether every cell of the page lies under an item: no sale can land
// there. The cell-by-cell search of a page asks the whole stock about every
// cell, so full buy-back pages are passed over by this one walk instead;
// after a few pages of sales the search of the full ones cost several times
// the sale itself.
bool VendorPageIsFull(const CInventory& stock, int32_t page)
{
    const int32_t columns = stock.GetColumns();
    const int32_t rows = stock.GetRows();
    if (columns <= 0 || rows <= 0)
        return false;
    const bool singleCells = CInventory::IsControllerLayout();
    std::vector<uint8_t> covered(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    for (const auto& [index, item] : stock.GetItems())
    {
        if (index.page != page || item == nullptr || index.cell < 0 || index.cell / columns >= rows)
            continue;
        int32_t width = 1, height = 1;
        if (!singleCells)
            item->GetCellSize(width, height);
        const int32_t left = index.cell % columns;
        const int32_t top = index.cell / columns;
        for (int32_t row = top; row < rows && row - top < height; ++row)
        {
            for (int32_t column = left; column < columns && column - left < width; ++column)
                covered[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] = 1;
        }
    }
    return std::find(covered.begin(), covered.end(), 0) == covered.end();
}

// The counts of the stacks an item could merge into, so that a delivery
// that fails half way gives every stack its count back.
class CVendorStackCounts
{
public:
    CVendorStackCounts(const CInventory& inventory, const CArtifact* item) : m_Item(item), m_ItemCount(item->stackCount)
    {
        for (const auto& entry : inventory.GetItems())
        {
            if (entry.second != nullptr && entry.second != item && item->CanStackWith(entry.second, false))
                m_Counts.emplace_back(entry.second, entry.second->stackCount);
        }
    }
    void Restore() const
    {
        for (const auto& [stack, count] : m_Counts)
            stack->stackCount = count;
        const_cast<CArtifact*>(m_Item)->stackCount = m_ItemCount;
    }

private:
    const CArtifact* m_Item;
    int32_t m_ItemCount;
    std::vector<std::pair<CArtifact*, int32_t>> m_Counts;
};
} // namespace

CBattleVendorWindow::CBattleVendorWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    m_BuybackPages.Clear();
    m_Hero = nullptr;
    m_CurrentTab = -1;
    for (int32_t event : {kVendorEventItems, kVendorEventLeftObject, kVendorEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));
}

CBattleVendorWindow::~CBattleVendorWindow() = default;

void CBattleVendorWindow::OnReset()
{
    m_Hero = nullptr;
    m_Shop = nullptr;
    ClearItemViews();
}

bool CBattleVendorWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleVendorWindow::ApplyTexts() {}

void CBattleVendorWindow::OnShow()
{
    m_CurrentTab = 0;
    Refresh(true);
    if (CTutorialManager* tutorials = VendorTutorials())
        tutorials->Show(kVendorTutorialMerchant);
    PlayInterfaceSound(kVendorSoundOpenClose);
}

void CBattleVendorWindow::OnHide()
{
    m_Hero = nullptr;
    ClearItemViews();
    PlayInterfaceSound(kVendorSoundOpenClose);
    HideItemPopups(*this);
}

void CBattleVendorWindow::Refresh(bool refill)
{
    if (refill)
        FillShopItems();
    UpdateControls();
}

void CBattleVendorWindow::UpdateControls() {}

void CBattleVendorWindow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kVendorEventItems:
        Refresh(true);
        break;
    case kVendorEventLeftObject:
        if (m_Shop != nullptr && m_Shop->GetOwner() != nullptr &&
            pointer == static_cast<void*>(m_Shop->GetOwner()))
            Hide();
        break;
    case kVendorEventWindowShown:
        if (parameter >= kVendorFirstInteractionWindow && parameter <= kVendorLastInteractionWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

void CBattleVendorWindow::Open(bool front, CInteraction_Shop* shop)
{
    m_Shop = shop;
    m_CurrentTab = 0;
    m_Hero = VendorLocalHero();
    m_BuybackPages.Clear();
    Fill(front);

    C2UI* ui = GetManager();
    auto* inventory =
        ui != nullptr ? dynamic_cast<CBattleInventoryWindow*>(ui->GetHandler(WindowId::BattleInventory)) : nullptr;
    if (inventory == nullptr)
        return;
    if (!inventory->IsVisible())
    {
        // Under the controller switch the gamepad panes beside the vendor
        // open modal, as the stash and the trophy display open this one: a
        // plain window among modal ones never gets the pad focus.
        inventory->Show(g_bGamepadEnabled.load());
        inventory->SetPartnerWindowId(GetWindowId());
    }
    else
    {
        inventory->Refresh();
    }
    SetPartnerWindowId(inventory->GetWindowId());
}

bool CBattleVendorWindow::IsSellPriceTab() const
{
    return m_BuybackPages.BinarySearch(m_CurrentTab) >= 0;
}

CHero* CBattleVendorWindow::GetTrader(bool companion) const
{
    if (m_Hero == nullptr)
        return nullptr;
    return companion ? m_Hero->GetCompanion() : m_Hero;
}

CInventory* CBattleVendorWindow::GetTraderInventory(bool companion) const
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return nullptr;
    return companion ? &profile->CompanionInventory : &profile->HeroInventory;
}

bool CBattleVendorWindow::CanBuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index,
                                         bool forCompanion, bool checkPlace, int32_t count)
{
    if (artifact == nullptr)
        return false;
    // One price for the check and the charge: a sold item's buy price is the
    // fixed price it brought. Totals are 64-bit: unit x count may pass int32.
    const int64_t unit = std::max(artifact->GetBuyPrice(false), 0);
    const int64_t total = unit * std::max(count, 1);

    CHero* buyer = GetTrader(forCompanion);
    if (buyer == nullptr)
        return false;
    if (!VendorIsFree())
    {
        const CCharacterProfile* profile = CMainCore::FindProfile();
        const int64_t gold = profile != nullptr ? profile->GetGold() : 0;
        if (total > gold)
            return false;
    }
    if (!checkPlace)
        return true;
    if (targetSlot != kTargetInventory && !buyer->CanEquip(artifact, targetSlot, false))
        return false;

    CInventory* inventory = GetTraderInventory(forCompanion);
    if (inventory == nullptr)
        return false;
    if (!index.IsNone())
    {
        if (CArtifact* lying = inventory->GetItemAt(index))
            return artifact->CanStackWith(lying, false);
    }
    const int32_t page = inventory->FindFreePage(artifact);
    if (page < 0)
        return false;
    int32_t width = 1, height = 1;
    artifact->GetCellSize(width, height);
    return inventory->FindFreeCell(page, width, height).page != -1;
}

bool CBattleVendorWindow::DeliverArtifact(CHero* buyer, CInventory& inventory, CArtifact* item, int32_t targetSlot,
                                          SInventoryIndex index)
{
    if (targetSlot != kTargetInventory)
    {
        // A drunk potion is deleted by the equipping, so it is looked up by id.
        const uint32_t id = item->id;
        buyer->EquipItem(item, targetSlot);
        CEntityManager* entities = CMainCore::FindEntityManager();
        CArtifact* still = entities != nullptr ? entities->GetArtifact(id) : item;
        return still == nullptr || still->equipped || inventory.Contains(still);
    }
    if (index.IsNone())
    {
        const CVendorStackCounts counts(inventory, item);
        if (inventory.AddItem(item, SInventoryIndex(), false, true, true, true))
            return true;
        counts.Restore();
        return false;
    }
    const CVendorStackCounts counts(inventory, item);
    CArtifact* lying = inventory.GetItemAt(index);
    if (lying == nullptr)
    {
        // A page the item may not lie on sends it anywhere, merging on the way.
        if (inventory.AddItem(item, index, false, false, true, true))
            return true;
        counts.Restore();
        return false;
    }
    // A whole merge deletes the item.
    if (inventory.MergeStack(item, lying))
        return true;
    if (inventory.AddItem(item, SInventoryIndex(), false, false, true, true))
        return true;
    // No room for the rest: it lies at the buyer's feet.
    if (inventory.DropItem(item, false, true))
        return true;
    counts.Restore();
    return false;
}

bool CBattleVendorWindow::BuyArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index,
                                      bool forCompanion, int32_t count)
{
    if (artifact == nullptr || m_Shop == nullptr || artifact->stackCount < 0)
        return false;
    CInventory& stock = m_Shop->GetStock();

    const bool unlimited = artifact->stackCount == 0;
    const int32_t stackSize = VendorStackSize(artifact);
    const int32_t quantity = std::max(std::min(count == -1 ? stackSize : count, stackSize), 1);

    CHero* buyer = GetTrader(forCompanion);
    CInventory* inventory = GetTraderInventory(forCompanion);
    if (buyer == nullptr || inventory == nullptr)
        return false;

    if (!CanBuyArtifact(artifact, targetSlot, index, forCompanion, true, quantity))
    {
        if (targetSlot != kTargetInventory)
            targetSlot = kTargetInventory;
        else if (!index.IsNone())
            index = SInventoryIndex();
        else
            return false;
        if (!CanBuyArtifact(artifact, targetSlot, index, forCompanion, true, quantity))
            return false;
    }

    // Only the shop's own items are sold, and on a buy-back tab only those of its buy-back pages.
    SInventoryIndex stockIndex;
    if (!stock.FindIndexOf(artifact, stockIndex))
        return false;
    const bool buyback = IsSellPriceTab();
    if (buyback && m_BuybackPages.BinarySearch(stockIndex.page) < 0)
        return false;

    const int64_t total = static_cast<int64_t>(std::max(artifact->GetBuyPrice(false), 0)) * quantity;
    const int32_t formerCount = artifact->stackCount;
    const int32_t formerPrice = artifact->fixedPrice;
    const bool formerIdentified = artifact->identified;
    const bool whole = !unlimited && quantity >= formerCount;

    // Out of the stock: the whole item, or a new one split off by the quantity.
    CArtifact* bought = artifact;
    if (whole)
    {
        if (buyback)
            stock.RemoveItem(artifact, -1, true);
        else
            m_Shop->RemoveFromStock(artifact);
        if (stock.Contains(artifact))
            return false;
    }
    else
    {
        bought = CArtifact::Create(artifact->definitionId);
        if (bought == nullptr)
            return false;
        bought->stackCount = quantity;
        // The stock keeps the rest of a counted stack; an endless one keeps its item.
        if (!unlimited && stock.RemoveItem(artifact, quantity, true) != quantity)
        {
            VendorDeleteArtifact(bought);
            return false;
        }
    }
    bought->identified = true;
    // Cleared before the delivery, which may merge the item away.
    bought->fixedPrice = -1;
    if (whole)
        RemoveShopItemView(artifact);

    if (!DeliverArtifact(buyer, *inventory, bought, targetSlot, index))
    {
        if (whole)
        {
            artifact->fixedPrice = formerPrice;
            artifact->identified = formerIdentified;
            stock.PlaceItem(stockIndex, artifact);
        }
        else
        {
            VendorDeleteArtifact(bought);
            artifact->stackCount = formerCount;
        }
        Refresh(true);
        return false;
    }

    // Paid only now that the item lies with the buyer; the check kept the total within the gold.
    if (!VendorIsFree())
    {
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddGold(VendorClampToInt(-total));
    }
    if (buyback)
    {
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kVendorDeedGoldTraded, 0, VendorClampToInt(-total));
        Refresh(!whole);
    }
    else if (!unlimited)
    {
        if (whole)
        {
            const bool gambler = m_Shop->GetKind() == INTERACTION_GAMBLE;
            if (CBadassManager* deeds = FindBadassManager())
                deeds->OnBadassEvent(0, gambler ? kVendorDeedGambled : kVendorDeedBought, 0, 1);
        }
        Refresh(!whole);
    }
    PlayInterfaceSound(kVendorSoundTrade);
    return true;
}

void CBattleVendorWindow::SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t count)
{
    if (artifact == nullptr || artifact->locked || !artifact->identified || artifact->GetSellPrice(false) <= 0)
        return;
    if (m_Shop == nullptr || artifact->stackCount < 1)
        return;
    CHero* seller = GetTrader(fromCompanion);
    CInventory* inventory = GetTraderInventory(fromCompanion);
    if (seller == nullptr || inventory == nullptr)
        return;
    CInventory& stock = m_Shop->GetStock();

    // Only what the seller holds: worn, or in its inventory.
    const int32_t wornSlot = seller->FindEquippedSlot(artifact);
    const bool worn = wornSlot >= 0 && wornSlot < kTargetInventory;
    SInventoryIndex heldIndex;
    const bool held = inventory->FindIndexOf(artifact, heldIndex);
    if (!worn && !held)
        return;

    const int32_t stack = artifact->stackCount;
    // A worn stack leaves whole: the rest would be worn by no one and lie nowhere.
    const int32_t quantity = worn ? stack : std::max(std::min(count == -1 ? stack : count, stack), 1);

    // The buy-back place is found before anything leaves the seller: a
    // listed page with room, else a new page after the last.
    SInventoryIndex place;
    bool newPage = false;
    for (int32_t page : m_BuybackPages)
    {
        if (VendorPageIsFull(stock, page))
            continue;
        SInventoryIndex wish(page, -1);
        const int32_t cell = stock.FindPlace(artifact, wish, 0);
        if (cell >= 0)
        {
            place = SInventoryIndex(page, cell);
            break;
        }
    }
    if (place.IsNone())
    {
        const int32_t page =
            m_BuybackPages.IsEmpty() ? GetFirstBuybackPage() : m_BuybackPages[m_BuybackPages.GetCount() - 1] + 1;
        SInventoryIndex wish(page, -1);
        const int32_t cell = page > 0 ? stock.FindPlace(artifact, wish, 0) : -1;
        if (cell < 0)
            return;
        place = SInventoryIndex(page, cell);
        newPage = true;
    }

    CArtifact* sold = artifact;
    if (worn)
    {
        seller->UnequipItem(artifact, false, -1);
    }
    else if (quantity < stack)
    {
        sold = CArtifact::Create(artifact->definitionId);
        if (sold == nullptr)
            return;
        if (inventory->RemoveItem(artifact, quantity, false) != quantity)
        {
            VendorDeleteArtifact(sold);
            return;
        }
        sold->stackCount = quantity;
    }
    else if (inventory->RemoveItem(artifact, -1, false) <= 0 || inventory->Contains(artifact))
    {
        return;
    }

    // At a free cell of its own: merged into another buy-back stack, the sold
    // item would be deleted before it got its price.
    if (!stock.AddItem(sold, place, false, false, false, true))
    {
        if (worn)
        {
            seller->PutItemBack(artifact, wornSlot);
            seller->ReapplyItemModifiers();
        }
        else if (sold != artifact)
        {
            VendorDeleteArtifact(sold);
            artifact->stackCount = stack;
        }
        else
        {
            inventory->PlaceItem(heldIndex, artifact);
        }
        return;
    }
    if (newPage)
        m_BuybackPages.InsertSorted(place.page);

    // The price is taken with the item in the shop's stock.
    const int32_t unit = std::max(sold->GetSellPrice(false), 0);
    const int32_t payment = VendorClampToInt(static_cast<int64_t>(unit) * quantity);
    if (!VendorIsFree())
    {
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddGold(payment);
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kVendorDeedGoldTraded, 0, payment);
    }
    // Buying it back costs what it brought.
    sold->fixedPrice = unit;
    if (CTutorialManager* tutorials = VendorTutorials())
    {
        tutorials->Complete(kVendorTutorialMerchant);
        tutorials->Show(kVendorTutorialBuyback);
    }
    PlayInterfaceSound(kVendorSoundTrade);
}
