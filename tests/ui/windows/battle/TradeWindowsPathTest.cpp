// A hero's round of the trading windows on one map, driven through the
// windows' handlers as a player would: buying, selling and buying back at a
// vendor, storing and taking at the stash, placing a trophy on the stand and
// learning a skill from a trainer. Every item must end in exactly one place
// and the gold must move by exactly the prices paid and earned.
#include "foundation/C2ConstArray.h"
#include "app/main/CMainCore.h"
#include "ui/C2UIElement.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestShop.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleTrainerWindow.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/components/CComponent.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction_Storage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int32_t kTradePathGold = 2000;
// The potion's price is written out here, not read from the item, so it has to agree with what the
// test artifact definitions give. The sword's price is asked of the item instead.
constexpr int32_t kTradePathPotionPrice = 405;
// The test writes this into the skill's gold cost itself, so the amount charged can be checked
// exactly.
constexpr int32_t kTradePathSkillPrice = 300;
// Index of the slot's icon inside the trophy window; joined with window id 32 it makes the key
// that the drag handler receives.
constexpr uint32_t kTradePathTrophyIcon = 8;

// Fixture with one player who owns a hero and a companion, a profile holding 2000 gold, and the
// five windows of the round built on one UI. The windows share the profile's inventories and gold,
// so what one step leaves behind is the starting point of the next. The shop and the storage
// belong to the fixture and are handed to the vendor and the stash when these open.
class TradePath : public ::testing::Test
{
protected:
    TradePath()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        // The definitions are filled before the core receives them, and Make later builds its
        // items from the same map.
        DefineTestTradeArtifacts(*definitions);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        profile->GetGameState()->gold = kTradePathGold;
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        // Both units must exist by now, since they are passed in as the user's hero and companion;
        // the local hero id is taken from the same hero.
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2UI* ui = battle.UseUI();
        // The numbers are window ids. The test builds control keys from them, 28 for the vendor's
        // tab and 32 for the trophy icon, so a changed id must be changed there too.
        inventoryWindow = new CBattleInventoryWindow_Win(ui, 19);
        vendor = new CBattleVendorWindow_Win(ui, 28);
        stash = new CBattleStorageWindow_Win(ui, 29);
        trainer = new CBattleTrainerWindow(ui, 30);
        trophies = new C2BattleTrophyDisplayWindow(ui, 32);
    }

    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }
    int32_t Gold() const { return profile->GetGold(); }
    // The places an item may lie in; the test checks it lies in exactly one.
    int32_t PlacesOf(const CArtifact* item) const
    {
        // Counts by pointer over the four inventories, the equipment of both units and the trophy
        // slots. 1 is the wanted answer; 0 means the item was lost, and 2 or more that it was left
        // behind in one place while being put in another.
        int32_t places = 0;
        for (const CInventory* inventory : {&profile->HeroInventory, &profile->CompanionInventory,
                                            &profile->StorageInventory, &shop->GetStock()})
            places += inventory->Contains(item) ? 1 : 0;
        for (CTestHero* unit : {hero, companion})
        {
            // The inventory target's number doubles as the end of the equipment slots: slots below
            // it are worn, while the number itself, given to BuyArtifact and TakeArtifact, means a
            // cell of the inventory.
            for (int32_t slot = 0; slot < CBattleVendorWindow::kTargetInventory; ++slot)
                places += unit->GetEquippedItem(slot, false) == item ? 1 : 0;
        }
        // The lookup takes a non-const pointer, hence the cast; a negative result means the item
        // is on no trophy slot.
        places += profile->FindTrophySlot(const_cast<CArtifact*>(item)) >= 0 ? 1 : 0;
        return places;
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
    CBattleInventoryWindow_Win* inventoryWindow = nullptr;
    CBattleVendorWindow_Win* vendor = nullptr;
    CBattleStorageWindow_Win* stash = nullptr;
    CBattleTrainerWindow* trainer = nullptr;
    C2BattleTrophyDisplayWindow* trophies = nullptr;
    std::unique_ptr<CTestShop> shop = std::make_unique<CTestShop>();
    CInteraction_Storage storage;
};
} // namespace

TEST_F(TradePath, TheHeroTradesStoresDisplaysAndLearns)
{
    // One stack of five, so that buying single potions has to split it: the shop's object stays in
    // the stock and the hero gets another one.
    CArtifact* potions = Make(u"Potion", 5);
    shop->GetStock().PlaceItem(SInventoryIndex(0, 0), potions);
    CArtifact* sword = Make(u"Sword");
    shop->GetStock().PlaceItem(SInventoryIndex(0, 1), sword);

    // At the vendor: two right clicks on the potions, the sword dragged onto a cell.
    vendor->Open(false, shop.get());
    ASSERT_TRUE(vendor->IsVisible());
    EXPECT_TRUE(inventoryWindow->IsVisible());
    vendor->OnShopItemRightClicked(potions->id);
    vendor->OnShopItemRightClicked(potions->id);
    EXPECT_EQ(potions->stackCount, 3);
    // The bought potions are a different object from the shop's stack, so they are looked up by
    // definition. Finding a stack of 2 shows that the second potion joined the first. Gold is now
    // 2000 - 2 * 405 = 1190.
    CArtifact* bought = profile->HeroInventory.FindItemOfType(potions->definitionId, false);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->stackCount, 2);
    EXPECT_EQ(Gold(), kTradePathGold - 2 * kTradePathPotionPrice);

    // The price is read before buying, because a sale later gives the sword a fixed price of its
    // own.
    const int32_t swordPrice = sword->GetBuyPrice(false);
    ASSERT_GT(swordPrice, 0);
    int32_t gold = Gold();
    // A single item is moved, not split: the very same object must end up in cell (1, 0), which is
    // why the later steps can keep using this pointer.
    EXPECT_TRUE(vendor->BuyArtifact(sword, CBattleVendorWindow::kTargetInventory, SInventoryIndex(1, 0), false, 1));
    EXPECT_EQ(profile->HeroInventory.GetItemAt(SInventoryIndex(1, 0)), sword);
    EXPECT_EQ(Gold(), gold - swordPrice);

    // Sold: it waits on the first buy-back page at the price it brought.
    gold = Gold();
    vendor->SellArtifact(sword, false, -1);
    EXPECT_EQ(PlacesOf(sword), 1);
    ASSERT_TRUE(shop->GetStock().Contains(sword));
    ASSERT_EQ(vendor->GetBuybackPages().GetCount(), 1);
    EXPECT_EQ(vendor->GetBuybackPages()[0], 1);
    // The sale leaves the price paid on the item as its fixed price. It has to be saved now, since
    // buying back resets the field to -1, which stands for no fixed price.
    const int32_t brought = sword->fixedPrice;
    EXPECT_GT(brought, 0);
    EXPECT_LT(brought, swordPrice);
    EXPECT_EQ(Gold(), gold + brought);

    // Bought back from the buy-back tab for what it brought.
    vendor->OnTabClicked(MakeControlKey(28, 5), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_TRUE(vendor->IsSellPriceTab());
    vendor->OnShopItemRightClicked(sword->id);
    EXPECT_TRUE(profile->HeroInventory.Contains(sword));
    EXPECT_EQ(sword->fixedPrice, -1);
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(PlacesOf(sword), 1);

    // At the stash: the vendor closes, the sword and the potions go in, and come out again.
    stash->Open(false, &storage);
    ASSERT_TRUE(stash->IsVisible());
    EXPECT_FALSE(vendor->IsVisible());
    // Both items go in before either comes out, so the storage holds two at once and each has to
    // be found again by itself.
    stash->StoreArtifact(sword, hero);
    stash->StoreArtifact(bought, hero);
    EXPECT_TRUE(profile->StorageInventory.Contains(sword));
    EXPECT_TRUE(profile->StorageInventory.Contains(bought));
    EXPECT_FALSE(profile->HeroInventory.Contains(sword));
    EXPECT_EQ(PlacesOf(bought), 1);

    // The right click leaves the choice of cell to the window, while TakeArtifact names cell (2,
    // 5). The potions must come back as the same object with their count of 2 intact.
    stash->OnStashItemRightClicked(bought->id);
    EXPECT_TRUE(profile->HeroInventory.Contains(bought));
    EXPECT_EQ(bought->stackCount, 2);
    EXPECT_TRUE(stash->TakeArtifact(sword, CBattleVendorWindow::kTargetInventory, SInventoryIndex(2, 5), false));
    EXPECT_EQ(profile->HeroInventory.GetItemAt(SInventoryIndex(2, 5)), sword);
    // An empty storage shows that taking removed the items and left no second entry behind.
    EXPECT_TRUE(profile->StorageInventory.GetItems().IsEmpty());
    EXPECT_TRUE(stash->OnEscape());

    // At the trophy stand: a trophy dragged from the inventory onto the one slot.
    profile->AddTrophySlot();
    CArtifact* trophy = Make(u"Trophy");
    ASSERT_TRUE(profile->HeroInventory.AddItem(trophy, SInventoryIndex(1, 9), false, false, false, false));
    trophies->Open();
    ASSERT_TRUE(trophies->IsVisible());
    EXPECT_TRUE(inventoryWindow->IsVisible());
    // The drag record is filled by hand with the source window and the item, as it would be for a
    // drag out of the inventory.
    SDragDropInfo drag;
    drag.sourceWindow = inventoryWindow;
    drag.object = trophy;
    const uint32_t slotIcon = MakeControlKey(32, kTradePathTrophyIcon);
    // First the window is asked whether it accepts the item, then the same record is dropped. The
    // trophy must leave the inventory as it enters the slot, or it would count as lying in two
    // places.
    EXPECT_TRUE(trophies->OnDragDrop(slotIcon, UIMSG_DRAG_ACCEPTS, drag));
    EXPECT_TRUE(trophies->OnDragDrop(slotIcon, UIMSG_DRAG_DROP, drag));
    EXPECT_EQ(profile->GetTrophy(0), trophy);
    EXPECT_FALSE(profile->HeroInventory.Contains(trophy));

    // At the trainer: the trophy stand closes, and a double click learns the aura.
    C2Skill* aura = battle.AddSkill(u"warcry");
    // Cost and category are set before the trainer opens with the skill.
    aura->goldCost = kTradePathSkillPrice;
    aura->category = SKILL_CATEGORY_AURA;
    // The hero gets a caster component before it is asked for skill levels and taught the aura.
    hero->CreateComponent(COMPONENT_CASTER);
    // The skill's id is the hash of its name, so this string and the one given to AddSkill must
    // stay the same.
    const auto auraId = static_cast<int32_t>(HashName(u"warcry"));
    // A level below 0 means not learned; after the lesson it must be 0 or more, so level 0 already
    // counts as known.
    EXPECT_LT(hero->GetSkillLevel(auraId, false), 0);
    A2Array<uint32_t> auras;
    auras.Add(static_cast<uint32_t>(auraId));
    gold = Gold();
    // The last list is empty, so the aura is the one skill on offer and has index 0.
    trainer->Open(C2String(u"Master"), auras, A2Array<uint32_t>());
    ASSERT_TRUE(trainer->IsVisible());
    EXPECT_FALSE(trophies->IsVisible());
    EXPECT_TRUE(trainer->CanLearn(0));
    C2UIElement* icon = trainer->ElementAt(CBattleTrainerWindow::kFirstIcon);
    ASSERT_NE(icon, nullptr);
    // The message goes through the icon's own handler, so the link from the icon to the window is
    // tested along with the learning.
    icon->FirePostHandler(icon->GetElementId(), UIMSG_LEFT_DOUBLE_CLICK, 0.0f, nullptr, 0);
    EXPECT_GE(hero->GetSkillLevel(auraId, false), 0);
    EXPECT_EQ(Gold(), gold - kTradePathSkillPrice);
    EXPECT_FALSE(trainer->CanLearn(0));
    EXPECT_TRUE(trainer->OnEscape());

    // At the end the potions lie in the shop, the bought stack and the sword in the hero's
    // inventory, and the trophy on its slot.
    for (const CArtifact* item : {potions, bought, sword, trophy})
        EXPECT_EQ(PlacesOf(item), 1);
    // 3 left in the shop and 2 bought make the first 5, so splitting, storing and taking neither
    // made nor lost a potion.
    EXPECT_EQ(potions->stackCount + bought->stackCount, 5);
    // The sale and the buy-back cancel out, so the sword counts once: 2000 - 810 - 300 leaves 890
    // less its price.
    EXPECT_EQ(Gold(), kTradePathGold - 2 * kTradePathPotionPrice - swordPrice - kTradePathSkillPrice);
}
