// The vendor's trading rules: prices, the one-transaction purchase and sale,
// buy-back pages, and when the window closes.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestShop.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace
{
// Each test runs in a battle with one local hero, a profile holding 1000 gold, and the vendor and
// inventory windows. Goods are placed directly in the shop's stock or the hero's bag, Open hands
// the shop to the vendor window, and BuyArtifact or SellArtifact then trades them. Stock page 0
// holds the vendor's own goods, and sold items land on page 1 or later. In both calls a count of
// -1 stands for the whole stack.
class VendorTrade : public ::testing::Test
{
protected:
    // The definitions go to the battle core and are also kept here, so the names used in the tests
    // resolve to the same ids the game works with. The gold can be set only once UseProfile has
    // supplied the profile, because SetGold writes through it. The window ids 19 and 28 return
    // later in control keys and event parameters.
    VendorTrade()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestTradeArtifacts(*definitions);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        SetGold(1000);
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2UI* ui = battle.UseUI();
        inventoryWindow = new CBattleInventoryWindow_Win(ui, 19);
        window = new CBattleVendorWindow_Win(ui, 28);
    }
    // The constant is process-wide, so it is put back to 0 here. Otherwise free trading would
    // carry over from the one test that turns it on and falsify the gold checks of later tests.
    ~VendorTrade() override { C2ConstArray::SetInt(ConstId::CHEAT_VENDOR, 0); }

    void SetGold(int32_t gold) { profile->GetGameState()->gold = gold; }
    int32_t Gold() const { return profile->GetGold(); }
    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }
    // An item placed raw into the stock.
    CArtifact* Stock(const char16_t* name, int32_t stack, SInventoryIndex at)
    {
        CArtifact* item = Make(name, stack);
        shop->GetStock().PlaceItem(at, item);
        return item;
    }
    // The counterpart of Stock for the hero's bag. The item arrives without a purchase, so no gold
    // moves and the caller knows its exact cell.
    CArtifact* Held(const char16_t* name, int32_t stack, SInventoryIndex at)
    {
        CArtifact* item = Make(name, stack);
        profile->HeroInventory.PlaceItem(at, item);
        return item;
    }
    // The window gets a plain pointer while the fixture keeps ownership. A test that replaces the
    // shop must do so before calling this.
    void Open() { window->Open(false, shop.get()); }
    // The argument is a control index inside window 28, not a page of the stock: control 5 brings
    // up buy-back page 1 in the test that uses it.
    void SelectTab(uint32_t control)
    {
        window->OnTabClicked(MakeControlKey(28, control), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }
    C2UI_Inventory* ShopGrid()
    {
        return dynamic_cast<C2UI_Inventory*>(window->ElementAt(CBattleVendorWindow_Win::kShopGrid));
    }
    // Counts by definition id, not by pointer, so units that were merged into another stack or
    // split off as a new object are still included.
    int32_t CountHeld(const char16_t* name) const
    {
        return profile->HeroInventory.CountItemsOfType(definitions->FindByName(C2String(name))->id);
    }
    // Fills the hero's potion page (0) with flasks, leaving the listed cells free.
    void FillPotionPage(std::initializer_list<int32_t> free)
    {
        for (int32_t cell = 0; cell < 50; ++cell)
        {
            // Cells that already hold something are skipped as well, so a potion stack placed
            // beforehand keeps its cell and its count.
            if (std::find(free.begin(), free.end(), cell) == free.end() &&
                profile->HeroInventory.GetItemAt(SInventoryIndex(0, cell)) == nullptr)
                Held(u"Flask", 1, SInventoryIndex(0, cell));
        }
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CBattleInventoryWindow_Win* inventoryWindow = nullptr;
    CBattleVendorWindow_Win* window = nullptr;
    // Owned through a pointer so that table-driven tests can start each row with a fresh, empty
    // stock.
    std::unique_ptr<CTestShop> shop = std::make_unique<CTestShop>();
};
} // namespace

// A buy-back tab exists only for a page that holds something: the single ring on page 3 gives one
// entry with the value 3, not three entries. The two windows also name each other as partners, 19
// and 28.
TEST_F(VendorTrade, OpeningShowsTheGoodsWithTheInventoryBeside)
{
    Stock(u"Ring", 1, SInventoryIndex(3, 0));
    EXPECT_EQ(window->GetCurrentTab(), 0);
    Open();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(inventoryWindow->IsVisible());
    EXPECT_EQ(window->GetPartnerWindowId(), 19u);
    EXPECT_EQ(inventoryWindow->GetPartnerWindowId(), 28u);
    EXPECT_EQ(window->GetHero(), hero);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    ASSERT_EQ(window->GetBuybackPages().GetCount(), 1);
    EXPECT_EQ(window->GetBuybackPages()[0], 3);
    EXPECT_FALSE(window->IsSellPriceTab());

    // Closing drops the hero but keeps the shop and the grid's link to its stock. Only OnReset
    // below clears those two.
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetHero(), nullptr);
    EXPECT_EQ(window->GetShop(), shop.get());
    EXPECT_EQ(ShopGrid()->GetInventory(), &shop->GetStock());

    // A reset forgets the shop, and the grid lets go of its stock.
    window->OnReset();
    EXPECT_EQ(window->GetShop(), nullptr);
    EXPECT_EQ(ShopGrid()->m_pInventory, nullptr);
}

// A stack count of 0 marks a supply that never runs out. A purchase then creates new items and
// leaves the stock object in its cell with its count still 0.
TEST_F(VendorTrade, UnlimitedStockSellsNewItemsAndKeepsItsOwn)
{
    CArtifact* supply = Stock(u"Potion", 1, SInventoryIndex(0, 79));
    supply->stackCount = 0;
    Open();
    // The 12 with an empty index sends the purchase to the bag, with no slot or cell chosen. The
    // false means the hero is the buyer, not a companion.
    EXPECT_TRUE(window->BuyArtifact(supply, 12, SInventoryIndex(), false, 1));
    EXPECT_TRUE(window->BuyArtifact(supply, 12, SInventoryIndex(), false, 1));
    EXPECT_EQ(Gold(), 1000 - 2 * 405);
    EXPECT_EQ(shop->GetStock().GetItemAt(SInventoryIndex(0, 79)), supply);
    EXPECT_EQ(supply->stackCount, 0);
    // Two purchases of one: merged into one stack of 2 by the inventory.
    EXPECT_EQ(CountHeld(u"Potion"), 2);
    EXPECT_FALSE(profile->HeroInventory.Contains(supply));

    // With an unlimited supply, -1 buys one full stack. The gold is set to exactly 20 * 405 =
    // 8100, so 20 potions leave 0, and one potion more could not have been paid for.
    SetGold(20 * 405);
    profile->HeroInventory.Clear(true);
    EXPECT_TRUE(window->BuyArtifact(supply, 12, SInventoryIndex(), false, -1));
    ASSERT_EQ(profile->HeroInventory.GetItems().GetCount(), 1);
    EXPECT_EQ(profile->HeroInventory.GetItems().begin()->second->stackCount, 20);
    EXPECT_EQ(Gold(), 0);
}

// The total has to be worked out in more than 32 bits. Two pieces at 2,000,000,000 cost
// 4,000,000,000, which would wrap to -294,967,296 in int32_t and look affordable to a buyer
// holding 2,147,483,647.
TEST_F(VendorTrade, TheGoldDecidesAndTotalsDoNotOverflow)
{
    struct SCase
    {
        const char* name;
        int32_t gold;
        int32_t fixedPrice; // -1: the potion's 405
        int32_t stack;
        int32_t count;
        bool bought;
    };
    const SCase cases[] = {
        {"total equal to the gold", 405, -1, 1, 1, true},
        {"one gold short", 404, -1, 1, 1, false},
        {"two of 2,000,000,000 against INT32_MAX", INT32_MAX, 2000000000, 2, 2, false},
        {"one of 2,000,000,000 against INT32_MAX", INT32_MAX, 2000000000, 2, 1, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        shop = std::make_unique<CTestShop>();
        // The bag is emptied for each row, since CountHeld would otherwise include the potions
        // bought in the rows before.
        profile->HeroInventory.Clear(true);
        CArtifact* potion = Stock(u"Potion", c.stack, SInventoryIndex(0, 0));
        potion->fixedPrice = c.fixedPrice;
        Open();
        SetGold(c.gold);
        // Held as int64_t so that the expected balance below is computed without overflow too. The
        // fourth row leaves 2,147,483,647 - 2,000,000,000 = 147,483,647.
        const int64_t price = c.fixedPrice < 0 ? 405 : c.fixedPrice;
        EXPECT_EQ(window->BuyArtifact(potion, 12, SInventoryIndex(), false, c.count), c.bought);
        EXPECT_EQ(Gold(), c.bought ? static_cast<int32_t>(c.gold - price * c.count) : c.gold);
        EXPECT_EQ(CountHeld(u"Potion"), c.bought ? c.count : 0);
        // The stock item is looked at only when something is left over. A stack bought whole has
        // left the stock, as in the first row, where 1 - 1 = 0.
        const int32_t left = c.bought ? c.stack - c.count : c.stack;
        if (left > 0)
        {
            EXPECT_EQ(shop->GetStock().GetItemAt(SInventoryIndex(0, 0)), potion);
            EXPECT_EQ(potion->stackCount, left);
        }
        window->Hide();
    }
}

// The price of 5000 is well above the 1000 gold held, so the purchase can succeed only if the
// price is ignored. The sale must likewise pay nothing, or free goods could be turned into gold.
TEST_F(VendorTrade, FreeTradingMovesNoGold)
{
    C2ConstArray::SetInt(ConstId::CHEAT_VENDOR, 1);
    CArtifact* sword = Stock(u"Sword", 1, SInventoryIndex(0, 0));
    sword->fixedPrice = 5000;
    Open();
    EXPECT_TRUE(window->BuyArtifact(sword, 12, SInventoryIndex(), false, 1));
    EXPECT_EQ(Gold(), 1000);
    // A piece bought whole is handed over as the same object, not as a copy, and the sale below
    // returns that object to the stock.
    EXPECT_TRUE(profile->HeroInventory.Contains(sword));
    window->SellArtifact(sword, false, 1);
    EXPECT_EQ(Gold(), 1000);
    EXPECT_TRUE(shop->GetStock().Contains(sword));
}

// Selling 3 of 10 splits the stack: the original keeps 7, and a new object with 3 goes to page 1.
// It carries a fixed price of 120 a piece, which is what the vendor paid (3 * 120 = 360), instead
// of the 405 for a new potion.
TEST_F(VendorTrade, PartOfAStackSoldGoesToABuybackPageAndBuysBackAtItsPrice)
{
    CArtifact* potions = Held(u"Potion", 10, SInventoryIndex(0, 0));
    Open();
    window->SellArtifact(potions, false, 3);
    EXPECT_EQ(potions->stackCount, 7);
    EXPECT_EQ(Gold(), 1000 + 360);
    ASSERT_EQ(window->GetBuybackPages().GetCount(), 1);
    EXPECT_EQ(window->GetBuybackPages()[0], 1);
    A2Map<int32_t, CArtifact*> page;
    shop->GetStock().GetPageItems(1, page);
    ASSERT_EQ(page.GetCount(), 1);
    CArtifact* sold = page.begin()->second;
    EXPECT_EQ(sold->stackCount, 3);
    EXPECT_EQ(sold->fixedPrice, 120);

    // On the buy-back tab the price is the one it brought.
    SelectTab(5);
    EXPECT_TRUE(window->IsSellPriceTab());
    ASSERT_NE(ShopGrid()->FindItem(sold->id), nullptr);
    // Buying back 2 costs 240, so the gold goes from 1360 to 1120. The last potion costs another
    // 120 and brings it back to 1000, so a sale followed by a full buy-back neither gains nor
    // loses gold.
    EXPECT_TRUE(window->BuyArtifact(sold, 12, SInventoryIndex(), false, 2));
    EXPECT_EQ(Gold(), 1000 + 360 - 240);
    EXPECT_EQ(sold->stackCount, 1);
    EXPECT_EQ(sold->fixedPrice, 120);
    EXPECT_TRUE(shop->GetStock().Contains(sold));
    EXPECT_NE(ShopGrid()->FindItem(sold->id), nullptr);
    EXPECT_EQ(CountHeld(u"Potion"), 9);

    // The last one leaves the page and the grid.
    EXPECT_TRUE(window->BuyArtifact(sold, 12, SInventoryIndex(), false, -1));
    EXPECT_EQ(Gold(), 1000);
    EXPECT_EQ(CountHeld(u"Potion"), 10);
    EXPECT_EQ(ShopGrid()->FindItem(sold->id), nullptr);
    EXPECT_FALSE(shop->GetStock().Contains(sold));
}

// Page 1 has 80 cells and all are taken, so the ring needs a new page. The list of buy-back pages
// must grow during the sale itself, without the window being opened again.
TEST_F(VendorTrade, ABuybackPageThatIsFullOpensTheNext)
{
    for (int32_t cell = 0; cell < 80; ++cell)
        Stock(u"Junk", 1, SInventoryIndex(1, cell));
    CArtifact* ring = Held(u"Ring", 1, SInventoryIndex(1, 0));
    Open();
    ASSERT_EQ(window->GetBuybackPages().GetCount(), 1);
    window->SellArtifact(ring, false, -1);
    ASSERT_EQ(window->GetBuybackPages().GetCount(), 2);
    EXPECT_EQ(window->GetBuybackPages()[1], 2);
    EXPECT_EQ(shop->GetStock().GetIndexOf(ring).page, 2);
    EXPECT_EQ(Gold(), 1000 + 64);
}

// Full pages are passed over; a page with room for the item keeps taking sales.
TEST_F(VendorTrade, ASaleLandsInTheFirstBuybackPageWithRoomForIt)
{
    struct SCase
    {
        const char* name;
        const char16_t* item;
        std::vector<int32_t> freeCells;
        SInventoryIndex expected;
    };
    // Cells are numbered row by row, ten to a row, so 9, 19 and 29 lie below one another in the
    // last column. That is just enough for the sword, while 9 and 19 alone push it to page 2.
    const SCase cases[] = {
        {"the last cell free", u"Ring", {79}, SInventoryIndex(1, 79)},
        {"the first cell free", u"Ring", {0}, SInventoryIndex(1, 0)},
        {"a column of three free", u"Sword", {9, 19, 29}, SInventoryIndex(1, 9)},
        {"two free cells for a 1 x 3 item", u"Sword", {9, 19}, SInventoryIndex(2, 0)},
        {"no free cell", u"Ring", {}, SInventoryIndex(2, 0)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        shop = std::make_unique<CTestShop>();
        profile->HeroInventory.Clear(false);
        for (int32_t cell = 0; cell < 80; ++cell)
        {
            if (std::find(c.freeCells.begin(), c.freeCells.end(), cell) == c.freeCells.end())
                Stock(u"Junk", 1, SInventoryIndex(1, cell));
        }
        CArtifact* sold = Held(c.item, 1, SInventoryIndex(1, 0));
        Open();
        window->SellArtifact(sold, false, -1);
        EXPECT_EQ(shop->GetStock().GetIndexOf(sold), c.expected);
        // The expected page doubles as the expected number of pages, because pages fill from 1
        // upward: a sale landing on page 1 leaves one page, and one landing on page 2 leaves two.
        EXPECT_EQ(window->GetBuybackPages().GetCount(), c.expected.page);
        window->Hide();
    }
}

TEST_F(VendorTrade, CountedStockDropsByWhatWasBought)
{
    CArtifact* stack = Stock(u"Potion", 5, SInventoryIndex(0, 0));
    SetGold(5000);
    Open();
    EXPECT_TRUE(window->BuyArtifact(stack, 12, SInventoryIndex(), false, 2));
    EXPECT_EQ(stack->stackCount, 3);
    EXPECT_TRUE(shop->GetStock().Contains(stack));
    EXPECT_EQ(CountHeld(u"Potion"), 2);
    EXPECT_EQ(Gold(), 5000 - 810);
}

// The hero could pay the 405, so only the lack of room can refuse the sale. Room has to be checked
// before gold or stock changes, or a failed purchase would still cost something.
TEST_F(VendorTrade, ABuyerWithoutRoomPaysNothing)
{
    FillPotionPage({});
    CArtifact* stack = Stock(u"Potion", 5, SInventoryIndex(0, 0));
    Open();
    EXPECT_FALSE(window->BuyArtifact(stack, 12, SInventoryIndex(), false, 1));
    EXPECT_EQ(Gold(), 1000);
    EXPECT_EQ(stack->stackCount, 5);
    EXPECT_EQ(CountHeld(u"Potion"), 0);
    // Nor for a companion it does not have.
    EXPECT_FALSE(window->BuyArtifact(stack, 12, SInventoryIndex(), true, 1));
}

// The slot is only a wish. If the item does not fit it, the purchase still goes through and the
// item lands in the bag, at the normal price.
TEST_F(VendorTrade, AnUnusableSlotFallsBackToTheInventory)
{
    CArtifact* helmet = Stock(u"Helmet", 1, SInventoryIndex(0, 0));
    Open();
    // Slot 0 holds a weapon.
    EXPECT_TRUE(window->BuyArtifact(helmet, 0, SInventoryIndex(), false, 1));
    EXPECT_TRUE(profile->HeroInventory.Contains(helmet));
    EXPECT_EQ(hero->GetEquippedItem(0, false), nullptr);
    EXPECT_EQ(Gold(), 1000 - 135);

    // A slot it fits: worn at once.
    CArtifact* sword = Stock(u"Sword", 1, SInventoryIndex(0, 5));
    EXPECT_TRUE(window->BuyArtifact(sword, 0, SInventoryIndex(), false, 1));
    EXPECT_EQ(hero->GetEquippedItem(0, false), sword);
    EXPECT_FALSE(profile->HeroInventory.Contains(sword));
    EXPECT_EQ(Gold(), 1000 - 135 - 270);
}

// The stock goes from 20 to 17, 16 and then 13 over the three purchases, so each later check
// relies on the earlier ones. The gold is set high so that it never decides the outcome.
TEST_F(VendorTrade, ADropOnACellMergesMovesOrLeavesItAtTheFeet)
{
    SetGold(100000);
    CArtifact* stack = Stock(u"Potion", 20, SInventoryIndex(0, 0));
    Open();

    // Onto the same potion: merged.
    CArtifact* mine = Held(u"Potion", 4, SInventoryIndex(0, 0));
    EXPECT_TRUE(window->BuyArtifact(stack, 12, SInventoryIndex(0, 0), false, 3));
    EXPECT_EQ(mine->stackCount, 7);
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 1);

    // Onto another item: anywhere free.
    CArtifact* flask = Held(u"Flask", 1, SInventoryIndex(0, 1));
    EXPECT_TRUE(window->BuyArtifact(stack, 12, SInventoryIndex(0, 1), false, 1));
    EXPECT_EQ(profile->HeroInventory.GetItemAt(SInventoryIndex(0, 1)), flask);
    EXPECT_EQ(CountHeld(u"Potion"), 8);
    EXPECT_EQ(stack->stackCount, 16);

    // Onto a nearly full stack in a full bag: the rest lies at the hero's feet.
    battle.BecomeRealmMaster({1});
    mine->stackCount = 19;
    FillPotionPage({});
    // Both values are read after the stack was set to 19 by hand, so the checks measure this one
    // purchase alone.
    const int32_t held = CountHeld(u"Potion");
    const int32_t gold = Gold();
    // Of the 3 potions, 1 tops the stack up to its limit of 20 and 2 go to the ground. All 3 are
    // paid for and leave the stock, so this counts as a complete purchase, unlike the refusal when
    // nothing fits.
    EXPECT_TRUE(window->BuyArtifact(stack, 12, SInventoryIndex(0, 0), false, 3));
    EXPECT_EQ(mine->stackCount, 20);
    EXPECT_EQ(CountHeld(u"Potion"), held + 1);
    EXPECT_EQ(stack->stackCount, 13);
    EXPECT_EQ(Gold(), gold - 3 * 405);
}

// The sword is worn when the sale is tried. If it were taken off before a place in the shop was
// found, a refused sale would leave the hero without it, so the slot and the equipped flag are
// both checked.
TEST_F(VendorTrade, ASaleWithNoBuybackRoomLeavesTheSellerAsItWas)
{
    shop = std::make_unique<CTestShop>(INTERACTION_SHOP, 1, 1);
    CArtifact* sword = Make(u"Sword");
    hero->PutItemBack(sword, 0);
    Open();
    window->SellArtifact(sword, false, -1);
    EXPECT_EQ(hero->GetEquippedItem(0, false), sword);
    EXPECT_TRUE(sword->equipped);
    EXPECT_EQ(Gold(), 1000);
    EXPECT_TRUE(window->GetBuybackPages().IsEmpty());
    EXPECT_TRUE(shop->GetStock().GetItems().IsEmpty());
}

// Each row has its own ground for refusal: a locked item, an unidentified one, and Junk, which is
// neither and is turned down because of what it is.
TEST_F(VendorTrade, SomeItemsAreNotBoughtBack)
{
    Open();
    struct SCase
    {
        const char16_t* name;
        bool locked;
        bool identified;
    };
    const SCase cases[] = {
        {u"QuestItem", true, true},
        {u"Ring", false, false},
        {u"Junk", false, true},
    };
    int32_t cell = 10;
    for (const SCase& c : cases)
    {
        // A refused item stays in the bag, so each row takes the next cell.
        CArtifact* item = Held(c.name, 1, SInventoryIndex(1, cell++));
        item->locked = c.locked;
        item->identified = c.identified;
        window->SellArtifact(item, false, -1);
        EXPECT_TRUE(profile->HeroInventory.Contains(item));
    }
    EXPECT_EQ(Gold(), 1000);
    EXPECT_TRUE(shop->GetStock().GetItems().IsEmpty());
}

// For event 51 the parameter is the id of the window being shown, and for event 22 the pointer is
// the object the hero walked away from. The battle's address serves only as a pointer that differs
// from the owner.
TEST_F(VendorTrade, AnotherInteractionWindowOrWalkingAwayCloses)
{
    auto* owner = new CActor(EID_DOOR);
    shop->SetOwner(owner);
    struct SCase
    {
        const char* name;
        int32_t event;
        uint64_t parameter;
        void* pointer;
        bool staysOpen;
    };
    const SCase cases[] = {
        {"the inventory shown", 51, 19, nullptr, true},
        {"the vendor itself shown", 51, 28, nullptr, true},
        {"the stash shown", 51, 29, nullptr, false},
        {"the trainer shown", 51, 30, nullptr, false},
        {"away from another object", 22, 0, &battle, true},
        {"away from the shop", 22, 0, owner, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open();
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter, c.pointer);
        EXPECT_EQ(window->IsVisible(), c.staysOpen);
        window->Hide();
    }
    // The shop is told to forget the actor before it is deleted, so it never holds a dangling
    // owner.
    shop->SetOwner(nullptr);
    delete owner;
}

// The button belongs to window 19, yet the sale is carried out by the open vendor. Two equal rings
// lie on different pages and only the one on page 1 goes, so the gold rises by 64 and not by 128.
TEST_F(VendorTrade, TheInventorysSellAllReachesTheVendor)
{
    CArtifact* ring = Held(u"Ring", 1, SInventoryIndex(1, 0));
    CArtifact* other = Held(u"Ring", 1, SInventoryIndex(2, 0));
    Open();
    inventoryWindow->OnSellAllClick(MakeControlKey(19, 8), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_TRUE(shop->GetStock().Contains(ring));
    EXPECT_TRUE(profile->HeroInventory.Contains(other));
    EXPECT_EQ(Gold(), 1000 + 64);
}

// The drop goes through the grid's own handler, and the source key tells it that the sword came
// from a worn slot. The vendor's page 0 is showing, but the sword still lands on buy-back page 1,
// priced at the 80 it brought.
TEST_F(VendorTrade, AWornItemDroppedOnTheStockIsSold)
{
    CArtifact* sword = Make(u"Sword");
    hero->PutItemBack(sword, 0);
    Open();
    SDragDropInfo info;
    info.object = sword;
    info.sourceWindow = inventoryWindow;
    info.sourceKey = MakeControlKey(19, 43); // the sword slot's icon
    EXPECT_TRUE(ShopGrid()->OnDragDrop(MakeControlKey(28, CBattleVendorWindow_Win::kShopGrid), UIMSG_DRAG_DROP, info));
    EXPECT_EQ(hero->GetEquippedItem(0, false), nullptr);
    EXPECT_FALSE(sword->equipped);
    EXPECT_EQ(shop->GetStock().GetIndexOf(sword).page, 1);
    EXPECT_EQ(sword->fixedPrice, 80);
    EXPECT_EQ(Gold(), 1000 + 80);
}
