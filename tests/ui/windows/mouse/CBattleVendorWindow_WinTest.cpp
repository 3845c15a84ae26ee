// The mouse vendor: its children, the tabs it shows, the right clicks with
// their modifier keys, the companion's page with its sell-all button, and
// drops on the companion's page tabs.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestShop.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace
{
// Fixture for the vendor window: a hero and a companion owned by one player, a profile rich enough
// to buy freely, and a shop that a test stocks before it opens the window. The tests call the
// window's handlers directly instead of sending mouse input, then read the inventories and the
// gold back.
class VendorWin : public ::testing::Test
{
protected:
    VendorWin()
    {
        C2ConstArray::RegisterGameConstants();
        // Shared with the core through a raw pointer and never deleted here. The fixture keeps it
        // because Make and CountIn need the definitions for as long as the test runs.
        definitions = new CArtifactPropertiesMap();
        DefineTestTradeArtifacts(*definitions);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 100000;
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = battle.AddHero(own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // The id 28 must match the one in Key, or the control keys passed to the handlers would
        // belong to another window.
        window = new CBattleVendorWindow_Win(battle.UseUI(), 28);
    }
    // Lets go of Shift and Ctrl whatever the test left pressed. The battle, and with it the core,
    // still exists here because members are destroyed after this body.
    ~VendorWin() override { SetModifiers(false, false); }

    C2UIElement* Element(uint32_t index) { return window->ElementAt(index); }
    // A missing element counts as hidden, so an expected false does not prove that the element
    // exists.
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }
    // Gives -1 for a missing element or one that is not an icon, which keeps it apart from the
    // states the tests expect: 9 on the selected tab and 0 on one left behind.
    int32_t State(uint32_t index)
    {
        auto* icon = dynamic_cast<C2UIIcon*>(Element(index));
        return icon != nullptr ? icon->GetState() : -1;
    }
    uint32_t Key(uint32_t index) const { return MakeControlKey(28, index); }
    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }
    // Does not look whether the cell is free or whether the item was taken in, so callers choose
    // cells that do not overlap. The returned pointer stays useful for checking where that very
    // item went.
    CArtifact* Place(CInventory& inventory, const char16_t* name, int32_t stack, SInventoryIndex at)
    {
        CArtifact* item = Make(name, stack);
        inventory.PlaceItem(at, item);
        return item;
    }
    // Sets the keys in the mouse state itself, since the right-click handlers receive no
    // modifiers. Without a mouse it silently does nothing, and a test that depends on the keys has
    // to assert the mouse first.
    void SetModifiers(bool shift, bool ctrl)
    {
        C2Mouse* mouse = battle.Core()->GetMouse();
        if (mouse == nullptr)
            return;
        // Both the current record and the newest history record are written. With an empty history
        // the current one stands in twice, which avoids an index of -1.
        for (C2MouseParams* record : {&mouse->m_current, mouse->m_history.IsEmpty()
                                                             ? &mouse->m_current
                                                             : mouse->m_history[mouse->m_history.GetCount() - 1]})
        {
            record->bShift = shift;
            record->bCtrl = ctrl;
        }
    }
    // Counts units, not stacks: a single stack of 5 potions gives 5. The name must be a defined
    // one, as the lookup result is used unchecked.
    int32_t CountIn(const CInventory& inventory, const char16_t* name) const
    {
        return inventory.CountItemsOfType(definitions->FindByName(C2String(name))->id);
    }
    // Sends one stage of a drag to a companion page tab and returns the handler's answer. Tab 14
    // stands for page 0 and tab 15 for page 1; everything in the drag info but the object keeps
    // its default.
    bool Drop(uint32_t index, EUIMsgType type, CArtifact* item)
    {
        SDragDropInfo info;
        info.object = item;
        return window->OnCompanionPageDragDrop(Key(index), type, info);
    }

    // Declared first and so destroyed last: the shop below is gone before the battle is torn down.
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CHero* companion = nullptr;
    CBattleVendorWindow_Win* window = nullptr;
    // A test may replace the shop, which destroys the old one along with its stock. The looping
    // tests therefore hide the window before they make the next shop.
    std::unique_ptr<CTestShop> shop = std::make_unique<CTestShop>();
};
} // namespace

// Checks the state before any Open call. The creation order differs from the numeric order of the
// indexes: 18, the shop grid, comes second and 2 comes before 1.
TEST_F(VendorWin, BuiltHiddenWithItsChildrenInOrder)
{
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetWindowGroup(), 0);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_EQ(window->GetCompanionPage(), 1);
    EXPECT_EQ(window->GetFirstBuybackPage(), 1);
    // Element ids follow the creation order.
    const uint32_t order[] = {0, 18, 2, 1, 3, 4, 5, 6, 7, 8, 10, 19, 12, 11, 13, 15, 14, 16, 17};
    uint32_t previous = 0;
    for (uint32_t index : order)
    {
        C2UIElement* element = Element(index);
        ASSERT_NE(element, nullptr) << index;
        // Strictly greater, so two children sharing an id fail as well as two in the wrong order.
        // Starting from 0 also demands a first id above 0.
        EXPECT_GT(element->GetElementId(), previous) << index;
        previous = element->GetElementId();
    }
    auto* shopGrid = dynamic_cast<C2UI_Inventory*>(Element(18));
    auto* companionGrid = dynamic_cast<C2UI_Inventory*>(Element(19));
    ASSERT_NE(shopGrid, nullptr);
    ASSERT_NE(companionGrid, nullptr);
    EXPECT_EQ(shopGrid->m_nInventoryKind, INVENTORY_SHOP);
    EXPECT_EQ(shopGrid->m_nRows, 8);
    EXPECT_EQ(companionGrid->m_nInventoryKind, INVENTORY_COMPANION);
    EXPECT_EQ(companionGrid->m_nRows, 5);
    EXPECT_EQ(Element(8)->GetLayoutRect().left, 374);
}

// Buyback pages lie on the even stock pages from 2 on. Five of them fill pages 2, 4, 6, 8 and 10,
// yet just the tabs 5 to 8 can show, so the tenth page gets no tab.
TEST_F(VendorWin, BuybackTabsShowTheFirstFourPages)
{
    struct SCase
    {
        int32_t pages;
        int32_t tabs;
    };
    const SCase cases[] = {{0, 0}, {1, 1}, {5, 4}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pages);
        shop = std::make_unique<CTestShop>();
        for (int32_t page = 1; page <= c.pages; ++page)
            Place(shop->GetStock(), u"Ring", 1, SInventoryIndex(page * 2, 0));
        window->Open(false, shop.get());
        for (int32_t j = 0; j < 4; ++j)
            EXPECT_EQ(Shown(5 + static_cast<uint32_t>(j)), j < c.tabs) << j;
        // Opening selects tab 4 again. The case with one page leaves buyback page 2 selected, so
        // the following case would fail here if the old tab were kept.
        EXPECT_EQ(State(4), 9);
        // Without buyback pages the key below would come out as 5 + 0 - 1 = 4, the first tab, and
        // the expectations would not fit.
        if (c.pages > 0)
        {
            // Clicks the last visible tab. With one page that is control 5 and stock page 2; with
            // five pages it is control 8 and stock page 8.
            window->OnTabClicked(Key(5 + static_cast<uint32_t>(c.tabs) - 1), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            EXPECT_EQ(window->GetCurrentTab(), c.tabs * 2);
            EXPECT_EQ(State(5 + static_cast<uint32_t>(c.tabs) - 1), 9);
            EXPECT_EQ(State(4), 0);
        }
        // A tab without a page changes nothing.
        const int32_t tab = window->GetCurrentTab();
        window->OnTabClicked(Key(8), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        // With one page the window stays on 2, and with none on 0. With five pages tab 8 is
        // already selected, so the second click leaves it at 8.
        EXPECT_EQ(window->GetCurrentTab(), c.pages >= 4 ? 8 : tab);
        window->Hide();
    }
}

// Shift buys 5, Ctrl 20 and a plain click 1; with both keys held Shift wins. A potion costs 405,
// so the Ctrl case takes the whole stack for 8100 and leaves 91900 gold.
TEST_F(VendorWin, RightClickBuysByTheModifierKeys)
{
    ASSERT_NE(battle.Core()->GetMouse(), nullptr);
    struct SCase
    {
        bool shift;
        bool ctrl;
        int32_t bought;
    };
    const SCase cases[] = {{true, false, 5}, {false, true, 20}, {false, false, 1}, {true, true, 5}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " ctrl " << c.ctrl);
        shop = std::make_unique<CTestShop>();
        // Potions from the case before would be counted again below, so both the inventory and the
        // gold start afresh.
        profile->HeroInventory.Clear(true);
        profile->GetGameState()->gold = 100000;
        CArtifact* stack = Place(shop->GetStock(), u"Potion", 20, SInventoryIndex(0, 0));
        window->Open(false, shop.get());
        // Must come before the click, because the handler is given nothing but the item id and has
        // to find the keys in the mouse state.
        SetModifiers(c.shift, c.ctrl);
        window->OnShopItemRightClicked(stack->id);
        EXPECT_EQ(CountIn(profile->HeroInventory, u"Potion"), c.bought);
        EXPECT_EQ(profile->GetGold(), 100000 - 405 * c.bought);
        window->Hide();
    }
}

// The ring lies on page 1, which the window shows at first, and the potions on page 0. The first
// sale may bring in the ring's 64 alone; after the switch to page 0 six potions at 120 add 720,
// for 100784 in the end.
TEST_F(VendorWin, SellAllSellsTheShownCompanionPageOnly)
{
    CArtifact* ring = Place(profile->CompanionInventory, u"Ring", 1, SInventoryIndex(1, 0));
    CArtifact* potions = Place(profile->CompanionInventory, u"Potion", 6, SInventoryIndex(0, 0));
    window->Open(false, shop.get());
    window->OnSellAllClicked(Key(17), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // Compares by pointer: the sold item itself must turn up in the stock, so that it can be
    // bought back.
    EXPECT_TRUE(shop->GetStock().Contains(ring));
    EXPECT_TRUE(profile->CompanionInventory.Contains(potions));
    EXPECT_EQ(profile->GetGold(), 100000 + 64);

    window->OnCompanionPageClicked(Key(14), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetCompanionPage(), 0);
    EXPECT_EQ(State(14), 9);
    window->OnSellAllClicked(Key(17), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_TRUE(shop->GetStock().Contains(potions));
    EXPECT_EQ(potions->stackCount, 6);
    EXPECT_EQ(profile->GetGold(), 100000 + 64 + 6 * 120);
}

// Walks one tab through the drag messages: begin is refused, accepts merely asks, and drop carries
// the trade out.
TEST_F(VendorWin, DropsOnTheCompanionsPageTab)
{
    CArtifact* sword = Place(shop->GetStock(), u"Sword", 1, SInventoryIndex(0, 0));
    CArtifact* ring = Place(profile->HeroInventory, u"Ring", 1, SInventoryIndex(1, 0));
    window->Open(false, shop.get());

    EXPECT_FALSE(Drop(15, UIMSG_DRAG_BEGIN, sword));
    // Asking must cost nothing. The gold check after the drop would show a second 270 missing if
    // this message had already paid.
    EXPECT_TRUE(Drop(15, UIMSG_DRAG_ACCEPTS, sword));
    // A shop item is bought for the companion.
    EXPECT_TRUE(Drop(15, UIMSG_DRAG_DROP, sword));
    EXPECT_EQ(profile->CompanionInventory.GetIndexOf(sword).page, 1);
    EXPECT_EQ(profile->GetGold(), 100000 - 270);
    // The hero's own item moves without payment.
    EXPECT_TRUE(Drop(15, UIMSG_DRAG_DROP, ring));
    EXPECT_EQ(profile->CompanionInventory.GetIndexOf(ring).page, 1);
    EXPECT_FALSE(profile->HeroInventory.Contains(ring));
    EXPECT_EQ(profile->GetGold(), 100000 - 270);

    // A locked item stays where it is, once.
    CArtifact* locked = Place(profile->HeroInventory, u"Ring", 1, SInventoryIndex(1, 5));
    locked->locked = true;
    EXPECT_FALSE(Drop(15, UIMSG_DRAG_DROP, locked));
    EXPECT_TRUE(profile->HeroInventory.Contains(locked));
    EXPECT_FALSE(profile->CompanionInventory.Contains(locked));

    // A full page refuses while the item is held over it.
    for (int32_t cell = 0; cell < 50; ++cell)
    {
        // Place does not check for room, so each cell is tested with a ring first. The sword and
        // the ring dropped earlier already take up part of the page.
        if (profile->CompanionInventory.IsPlaceFree(SInventoryIndex(1, cell), ring))
            Place(profile->CompanionInventory, u"Ring", 1, SInventoryIndex(1, cell));
    }
    CArtifact* another = Place(profile->HeroInventory, u"Ring", 1, SInventoryIndex(1, 9));
    EXPECT_FALSE(Drop(15, UIMSG_DRAG_ACCEPTS, another));
    // The drop has to refuse by itself too, and not rely on the answer given while the item was
    // held over the tab.
    EXPECT_FALSE(Drop(15, UIMSG_DRAG_DROP, another));
    EXPECT_TRUE(profile->HeroInventory.Contains(another));
}

TEST_F(VendorWin, AnUnaffordableItemIsLockedButARightClickStillAsks)
{
    CArtifact* sword = Place(shop->GetStock(), u"Sword", 1, SInventoryIndex(0, 0));
    window->Open(false, shop.get());
    EXPECT_FALSE(window->IsShopItemLocked(sword->id));
    // One coin short of the sword's price of 270, to catch a comparison that is off by one.
    profile->GetGameState()->gold = 269;
    EXPECT_TRUE(window->IsShopItemLocked(sword->id));
    // An id of 0, which belongs to none of the goods placed here, must read as locked too.
    EXPECT_TRUE(window->IsShopItemLocked(0));
    window->OnShopItemRightClicked(sword->id);
    EXPECT_TRUE(shop->GetStock().Contains(sword));
    EXPECT_EQ(profile->GetGold(), 269);
}

// Covers both ways from the companion to the hero, the grid drop and the Shift click, and then the
// plain click that sells. The gold stays at 100000 until that sale.
TEST_F(VendorWin, TheCompanionsItemsGoToTheHeroWithoutPayment)
{
    CArtifact* ring = Place(profile->CompanionInventory, u"Ring", 1, SInventoryIndex(1, 0));
    CArtifact* other = Place(profile->CompanionInventory, u"Ring", 1, SInventoryIndex(1, 1));
    window->Open(false, shop.get());
    // Taken by the hero from the companion's grid: a move.
    EXPECT_TRUE(window->BuyArtifact(ring, 12, SInventoryIndex(), false, 1));
    EXPECT_TRUE(profile->HeroInventory.Contains(ring));
    // Shift and a right click: the same move.
    SetModifiers(true, false);
    window->OnCompanionItemRightClicked(other->id);
    EXPECT_TRUE(profile->HeroInventory.Contains(other));
    EXPECT_EQ(profile->GetGold(), 100000);
    // Without Shift a right click sells one.
    SetModifiers(false, false);
    // Placed on page 0 while the window shows page 1: the handler works from the id, so the shown
    // page does not matter. One of the four potions is sold for 120 and the same stack keeps
    // three.
    CArtifact* potions = Place(profile->CompanionInventory, u"Potion", 4, SInventoryIndex(0, 0));
    window->OnCompanionItemRightClicked(potions->id);
    EXPECT_EQ(potions->stackCount, 3);
    EXPECT_EQ(profile->GetGold(), 100000 + 120);
}

// Control 16 stays hidden in both halves, while the others in the list come and go with the
// companion.
TEST_F(VendorWin, TheCompanionPanelFollowsTheCompanion)
{
    window->Open(false, shop.get());
    for (uint32_t index : {10u, 11u, 12u, 13u, 14u, 15u, 17u})
        EXPECT_TRUE(Shown(index)) << index;
    EXPECT_FALSE(Shown(16));
    window->Hide();
    // Just the id in the user entry is cleared; the companion unit and its inventory remain. The
    // reopened window must hide its panel on the strength of that id.
    battle.Control()->GetUsers()[1].m_CompanionId = 0;
    window->Open(false, shop.get());
    for (uint32_t index : {10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u})
        EXPECT_FALSE(Shown(index)) << index;
}

namespace
{
// Where every item lies: each in one place at most, the rest of the known
// items alive only on the ground.
struct SVendorWinLedger
{
    std::map<uint32_t, int32_t> places; // item id -> place (0-4 inventories and equipment, 5 the ground)
    // An endless supply has a stackCount of 0 and so adds nothing by itself.
    int64_t total = 0;                   // stack counts of everything but the shop's endless supplies
    int64_t carried = 0;                 // of what the hero and the companion hold or dropped
    bool duplicate = false;
};

// Takes a ledger before and after each random action. Comparing the two shows whether items were
// lost, doubled or dropped, and how many units changed sides, which gives the gold to expect.
class VendorWinConservation : public VendorWin
{
protected:
    // The generator of the game's sequence, seeded per run.
    int32_t Next(int32_t below)
    {
        // Unsigned arithmetic, so the overflow wraps in a defined way. From seed 1 the state
        // becomes 2745024, whose upper bits give 41: Next(50) returns 41 and Next(8) would return
        // 1. The bound must be above 0.
        m_Seed = m_Seed * 214013u + 2531011u;
        return static_cast<int32_t>((m_Seed >> 16) & 0x7FFFu) % below;
    }

    // Builds a ledger from the inventories, the stock and the equipment, and then looks up ids
    // seen earlier that have turned up in none of them.
    SVendorWinLedger Take()
    {
        SVendorWinLedger ledger;
        auto note = [&](CArtifact* item, int32_t place) {
            if (item == nullptr)
                return;
            // Ids are kept across calls. An item that leaves every container can then still be
            // traced to the ground.
            m_Known.insert(item->id);
            if (!ledger.places.emplace(item->id, place).second)
                ledger.duplicate = true;
            ledger.total += item->stackCount;
            // Place 2 is the shop's stock. Items on the ground still count as carried, so
            // something pushed out by a purchase does not make the number of units bought look
            // smaller.
            if (place != 2)
                ledger.carried += item->stackCount;
        };
        // The order of this array sets the place numbers: 0 the hero, 1 the companion, 2 the shop.
        const CInventory* inventories[] = {&profile->HeroInventory, &profile->CompanionInventory, &shop->GetStock()};
        for (int32_t n = 0; n < 3; ++n)
        {
            for (const auto& entry : inventories[n]->GetItems())
                note(entry.second, n);
        }
        for (int32_t slot = 0; slot < 12; ++slot)
        {
            note(hero->GetEquippedItem(slot, false), 3);
            note(companion->GetEquippedItem(slot, false), 4);
        }
        // Runs last, because it treats an id as grounded when no earlier step has found it. The
        // call to note inserts into the set being walked, which std::set allows without
        // invalidating iterators.
        for (uint32_t id : m_Known)
        {
            CArtifact* item = battle.Entities()->GetArtifact(id);
            // An id that no longer leads to an artifact is left out. If its units did not pass
            // into another stack, the total falls and the test notices.
            if (item != nullptr && !ledger.places.count(id))
                note(item, 5);
        }
        return ledger;
    }

    static int32_t Grounded(const SVendorWinLedger& ledger)
    {
        int32_t count = 0;
        for (const auto& [id, place] : ledger.places)
            count += place == 5 ? 1 : 0;
        return count;
    }

    // Returns null for an empty inventory, and then draws no random number. The callers skip their
    // action in that case.
    CArtifact* Pick(const CInventory& inventory)
    {
        const auto& items = inventory.GetItems();
        if (items.GetCount() == 0)
            return nullptr;
        auto it = items.begin();
        std::advance(it, Next(items.GetCount()));
        return it->second;
    }

    uint32_t m_Seed = 0;
    std::set<uint32_t> m_Known;
};
} // namespace

// Plays 2000 random actions per seed and checks after each one that no item is doubled or lost,
// that nothing lands on the ground without cause, and that the gold matches the units that changed
// hands.
TEST_F(VendorWinConservation, RandomTradesKeepEveryItemAndEveryCoin)
{
    for (uint32_t seed : {1u, 77u})
    {
        SCOPED_TRACE(seed);
        m_Seed = seed;
        // Forgets the ids of the previous run; an item of that run still alive would otherwise be
        // booked as lying on the ground.
        m_Known.clear();
        profile->HeroInventory.Clear(true);
        profile->CompanionInventory.Clear(true);
        shop = std::make_unique<CTestShop>();
        CArtifact* supply = Place(shop->GetStock(), u"Potion", 1, SInventoryIndex(0, 79));
        // A count of 0 makes this the endless supply. It is set after placing, and the buying
        // cases read it back to learn whether the total may grow.
        supply->stackCount = 0;
        const char16_t* goods[] = {u"Sword", u"Helmet", u"Ring", u"Armour"};
        // Two groups of six, two cells apart, with the second group 30 cells further on. For n = 7
        // an Armour goes to cell 2 + 30 = 32.
        for (int32_t n = 0; n < 12; ++n)
            Place(shop->GetStock(), goods[n % 4], 1, SInventoryIndex(0, (n % 6) * 2 + (n / 6) * 30));
        Place(shop->GetStock(), u"Potion", 10, SInventoryIndex(0, 60));
        // Nearly full pages: a few cells left on the potion pages.
        for (int32_t cell = 0; cell < 46; ++cell)
            Place(profile->HeroInventory, u"Flask", 1, SInventoryIndex(0, cell));
        for (int32_t cell = 0; cell < 44; ++cell)
            Place(profile->CompanionInventory, u"Flask", 1, SInventoryIndex(0, cell));
        Place(profile->HeroInventory, u"Potion", 12, SInventoryIndex(0, 46));
        Place(profile->HeroInventory, u"Ring", 1, SInventoryIndex(1, 0));
        window->Open(false, shop.get());

        int32_t purchases = 0, sales = 0, buybacks = 0;
        for (int32_t call = 0; call < 2000; ++call)
        {
            // About one call in fifty changes the gold, and a quarter of those changes set it to
            // 0, so that refusals for lack of money occur too. This has to happen before the gold
            // is noted below.
            if (Next(50) == 0)
                profile->GetGameState()->gold = Next(4) == 0 ? 0 : Next(30000);
            const SVendorWinLedger before = Take();
            const int32_t gold = profile->GetGold();
            // Held in 64 bits, so that a large sum does not overflow before it is clamped at the
            // end.
            int64_t expectedGold = gold;
            bool endless = false;
            bool buying = false;
            bool dropAllowed = false;
            const int32_t op = Next(8);
            switch (op)
            {
            case 0:
            case 1: {
                CArtifact* item = Pick(shop->GetStock());
                if (item == nullptr)
                    break;
                const int32_t counts[] = {-1, 1, 2, 3, 25};
                const int32_t count = counts[Next(5)];
                const bool potion = item->GetType() == ARTIFACT_TYPE_POTION;
                // Potions always get target 12, which lies outside the equipment slots 0 to 11.
                // Other goods are sent to a slot about half of the time.
                const int32_t target = potion || Next(2) == 0 ? 12 : Next(12);
                const SInventoryIndex index = Next(2) == 0 ? SInventoryIndex() : SInventoryIndex(Next(2), Next(50));
                // Price and endless mark are read before the trade, since the purchase may change
                // the item or merge it into another stack.
                const int64_t unit = item->GetBuyPrice(false);
                endless = item->stackCount == 0;
                buying = window->BuyArtifact(item, target, index, Next(3) == 0, count);
                // A completed purchase aimed at a particular cell is the one case in which more
                // items may lie on the ground afterwards.
                dropAllowed = buying && !index.IsNone();
                purchases += buying ? 1 : 0;
                buybacks += buying && window->IsSellPriceTab() ? 1 : 0;
                const SVendorWinLedger after = Take();
                // Charges for the units that arrived, not for those asked for: when 25 are
                // requested and 10 arrive, ten are paid. After a refusal the gold must be
                // unchanged.
                if (buying)
                    expectedGold = gold - unit * (after.carried - before.carried);
                break;
            }
            case 2: {
                CInventory& from = Next(2) == 0 ? profile->HeroInventory : profile->CompanionInventory;
                CArtifact* item = Pick(from);
                if (item == nullptr)
                    break;
                const int64_t unit = item->GetSellPrice(false);
                const int32_t counts[] = {-1, 1, 2, 30};
                window->SellArtifact(item, &from == &profile->CompanionInventory, counts[Next(4)]);
                const SVendorWinLedger after = Take();
                sales += before.carried != after.carried ? 1 : 0;
                // Pays for the units that left the two characters, so asking to sell 30 from a
                // smaller stack brings in the smaller number.
                expectedGold = gold + unit * (before.carried - after.carried);
                break;
            }
            case 3:
                window->OnTabClicked(Key(4 + static_cast<uint32_t>(Next(5))), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
                break;
            case 4: {
                CInventory& from = Next(2) == 0 ? profile->HeroInventory : shop->GetStock();
                CArtifact* item = Pick(from);
                if (item == nullptr)
                    break;
                const int64_t unit = item->GetBuyPrice(false);
                endless = item->stackCount == 0;
                const bool shopItem = &from == &shop->GetStock();
                const bool moved = Drop(15, UIMSG_DRAG_DROP, item);
                const SVendorWinLedger after = Take();
                if (moved && shopItem)
                    expectedGold = gold - unit * (after.carried - before.carried);
                // Stays false for the hero's own item. Its move to the companion must then leave
                // both the total and the gold as they were.
                buying = moved && shopItem;
                break;
            }
            case 5: {
                CArtifact* item = Pick(profile->CompanionInventory);
                if (item == nullptr)
                    break;
                const int64_t unit = item->GetSellPrice(false);
                SetModifiers(Next(2) == 0, false);
                window->OnCompanionItemRightClicked(item->id);
                SetModifiers(false, false);
                const SVendorWinLedger after = Take();
                // One formula serves both outcomes: with Shift the item moves to the hero and the
                // carried count stays equal, without it the units sold are paid.
                expectedGold = gold + unit * (before.carried - after.carried);
                break;
            }
            case 6:
                window->OnCompanionPageClicked(Key(14 + static_cast<uint32_t>(Next(2))), UIMSG_LEFT_CLICK, 0.0f,
                                               nullptr, 0);
                break;
            default: {
                CArtifact* item = Pick(profile->HeroInventory);
                if (item != nullptr && item->GetType() != ARTIFACT_TYPE_POTION && Next(2) == 0)
                    hero->EquipItem(item, 12);
                break;
            }
            }
            const SVendorWinLedger after = Take();
            ASSERT_FALSE(after.duplicate) << "call " << call << " op " << op;
            const int64_t grown = after.total - before.total;
            // A purchase from the endless supply compares the growth with itself and so passes
            // here; the next check still rules out a loss. In all other cases the total must stay
            // exactly the same.
            ASSERT_EQ(grown, endless && buying ? grown : 0) << "call " << call << " op " << op;
            ASSERT_GE(grown, 0) << "call " << call;
            if (!dropAllowed)
            {
                ASSERT_LE(Grounded(after), Grounded(before)) << "call " << call << " op " << op;
            }
            // The expected sum is held between 0 and INT32_MAX, the range the gold is expected to
            // keep to.
            ASSERT_EQ(profile->GetGold(), std::clamp<int64_t>(expectedGold, 0, INT32_MAX))
                << "call " << call << " op " << op;
        }
        // The run reached every money path many times.
        EXPECT_GT(purchases, 50) << buybacks << " " << sales;
        // Without such minimum counts a run in which every trade was refused would satisfy all the
        // checks above. A buyback is also counted as a purchase.
        EXPECT_GT(buybacks, 10);
        EXPECT_GT(sales, 50);
        window->Hide();
    }
}

// The gambler asks the fixed price, 777, for an unidentified ring. Buying it must reveal the ring,
// set the fixed price back to -1 and leave 99223 gold.
TEST_F(VendorWin, AGamblersItemIsRevealedWhenBought)
{
    shop = std::make_unique<CTestShop>(INTERACTION_GAMBLE);
    CArtifact* ring = Place(shop->GetStock(), u"Ring", 1, SInventoryIndex(0, 0));
    ring->identified = false;
    ring->fixedPrice = 777;
    window->Open(false, shop.get());
    auto* title = dynamic_cast<C2UIText*>(Element(1));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(C2String(title->GetText()) == C2String(u"battle.GUI.gambler.label"));
    EXPECT_TRUE(window->BuyArtifact(ring, 12, SInventoryIndex(), false, 1));
    EXPECT_TRUE(ring->identified);
    EXPECT_EQ(ring->fixedPrice, -1);
    EXPECT_EQ(profile->GetGold(), 100000 - 777);
}
