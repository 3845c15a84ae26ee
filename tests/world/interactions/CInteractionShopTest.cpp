// Shops and gamblers: the stock definition read from the parameter, the age
// rule of the stock, the two locked potions, the order and placement of what
// is rolled, and the gambler's unidentified items at level-bound prices.
#include "world/interactions/CInteraction_Shop.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CRandomLootLists.h"
#include "world/interactions/CInteraction_Gamble.h"
#include "ui/C2UI.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "world/actors/CAnimActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Fills shops and gamblers from a handful of test artifacts and a small loot file, then reads the
// first stock page back as pairs of cell and item. Interact is the usual way in: it restocks when
// needed and opens the vendor window if there is one, while one test calls Restock alone. Results
// can be repeated because the random generator is given this constant calendar and, for the
// gambler, a set stream position. The later tests follow single items by id through the stock, the
// window and the entity registry.
int64_t ShopTestCalendar()
{
    return 0;
}

class ShopStock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        battle.Core()->SetRandomGenerator(new C2RandomGenerator(&ShopTestCalendar));
        // The last two numbers are the cells an item takes, width and then height: the slab is 2
        // wide and 3 high, the others fill one cell. The placement test depends on these sizes.
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"HealingPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        DefineTestArtifact(*definitions, u"ManaPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_MANAPOTION, 1, 1);
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        DefineTestArtifact(*definitions, u"Slab", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 3);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // Rings has a single entry, so an item rolled from it can only be the ring. Coins holds
        // gold and no artifact, so it adds nothing to a stock.
        folder.WriteFile("loottypes.cfg", "Potions\n{\nItem\n{\nName=HealingPotion\nChance=10\n}\n"
                                          "Item\n{\nName=ManaPotion\nChance=10\n}\n}\n"
                                          "Rings\n{\nItem\n{\nName=Ring\nChance=10\n}\n}\n"
                                          "Coins\n{\ngold\n{\nAmount=10\nChance=10\n}\n}\n");
        auto* lists = new CRandomLootLists(folder.GamePath(u"loottypes.cfg"));
        // The file has to be written before this, and the lists are loaded before the core gets
        // them.
        lists->Load();
        battle.Core()->SetRandomLootLists(lists);
    }

    // Returns borrowed items in the order the map gives them. The tests index the result and count
    // on ascending cells, so that the rolled goods come first and the locked potions last.
    static std::vector<std::pair<int32_t, CArtifact*>> PageZero(CInteraction_Shop& shop)
    {
        A2Map<int32_t, CArtifact*> items;
        shop.GetStock().GetPageItems(0, items);
        std::vector<std::pair<int32_t, CArtifact*>> out;
        for (const auto& entry : items)
            out.emplace_back(entry.first, entry.second);
        return out;
    }

    // Items and stock entries carry the hash of a name and not the name, so expectations are
    // hashed in the same way.
    static uint32_t Id(const char16_t* name) { return HashName(name); }

    CBattleFixture battle;
    TempFolder folder;
    CArtifactPropertiesMap* definitions = nullptr;
    CTestHero* hero = nullptr;
};

TEST_F(ShopStock, TheParameterGivesLevelListsAndNamedItems)
{
    // Five parts split at the semicolons give three entries: the empty part is skipped and the
    // level part sets only the shop level.
    CInteraction_Shop shop(C2String(u"Rings;;level=7;specific(Slab);Coins"));
    EXPECT_EQ(shop.GetShopLevel(), 7);
    const A2Array<SLootItem>& stock = shop.GetStockDefinition();
    ASSERT_EQ(stock.GetCount(), 3);
    // A bare name means a random list, while specific(...) names one artifact. The value is cast
    // before comparing because it holds an unsigned hash.
    EXPECT_EQ(stock[0].kind, LOOT_RANDOM_LIST);
    EXPECT_EQ(static_cast<uint32_t>(stock[0].value), Id(u"Rings"));
    EXPECT_EQ(stock[1].kind, LOOT_ARTIFACT_NEW);
    EXPECT_EQ(static_cast<uint32_t>(stock[1].value), Id(u"Slab"));
    EXPECT_EQ(static_cast<uint32_t>(stock[2].value), Id(u"Coins"));
    EXPECT_FALSE(shop.RunsLocally());
    // Without a level part the level stays at -1.
    EXPECT_EQ(CInteraction_Shop(C2String()).GetShopLevel(), -1);
    // Ten columns by eight rows make 80 cells, 0 to 79, so the locked potions' cells 78 and 79 are
    // the last two.
    EXPECT_EQ(shop.GetStock().GetColumns(), 10);
    EXPECT_EQ(shop.GetStock().GetRows(), 8);
}

TEST_F(ShopStock, PotionListsAloneLeaveOnlyTheTwoLockedPotions)
{
    CInteraction_Shop shop(C2String(u"Potions;Potions;Potions;Coins"));
    shop.Interact(hero);
    const auto items = PageZero(shop);
    // Three potion lists and a coin list would leave more than two items if potions rolled from
    // lists were stocked.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].first, 78);
    EXPECT_EQ(items[0].second->definitionId, Id(u"ManaPotion"));
    EXPECT_EQ(items[1].first, 79);
    EXPECT_EQ(items[1].second->definitionId, Id(u"HealingPotion"));
    for (const auto& [cell, item] : items)
    {
        EXPECT_TRUE(item->locked) << cell;
        // The locked potions have a stack count of 0, so a zero count does not mean that the item
        // is absent.
        EXPECT_EQ(item->stackCount, 0) << cell;
    }
}

TEST_F(ShopStock, TheStockIsClearedOnlyWhenOlderThanTheRestockTime)
{
    // Set before the shop is built, because the constructor takes the current game time as its
    // last restock time.
    battle.Battle()->SetGameTimeMs(5000);
    CInteraction_Shop shop(C2String(u"Rings"));
    EXPECT_EQ(shop.GetLastRestockTime(), 5000u);
    shop.Interact(hero);
    // One rolled ring and the two locked potions.
    ASSERT_EQ(PageZero(shop).size(), 3u);
    // The id tells a newly rolled ring from the old one, although both have the same definition.
    const uint32_t firstRing = PageZero(shop)[0].second->id;

    struct Case
    {
        int32_t now;
        bool cleared;
    };
    // The limit itself still keeps the stock: an age of 600000 ms leaves the ring, 600001 replaces
    // it. The clearing case must come last, since it moves the restock time that ages are measured
    // from.
    const Case cases[] = {{5000 + 600000, false}, {5000 + 600001, true}};
    for (const Case& c : cases)
    {
        battle.Battle()->SetGameTimeMs(c.now);
        shop.Interact(hero);
        // Index 0 is the ring, as the potions lie in the highest cells.
        EXPECT_EQ(PageZero(shop)[0].second->id != firstRing, c.cleared) << c.now;
        EXPECT_EQ(shop.GetLastRestockTime(), c.cleared ? static_cast<uint32_t>(c.now) : 5000u) << c.now;
        EXPECT_EQ(PageZero(shop).size(), 3u) << "restocked at once";
    }
}

TEST_F(ShopStock, RolledItemsAreSortedThenPlacedFromACursor)
{
    CInteraction_Shop shop(C2String(u"Rings;specific(Slab);Rings;specific(Slab)"));
    // The parameter mixes rings and slabs on purpose, so the expected order can only come from
    // sorting. Restock is called directly and needs neither a hero nor a window.
    shop.Restock();
    std::vector<std::pair<int32_t, uint32_t>> placed;
    for (const auto& [cell, item] : PageZero(shop))
        placed.emplace_back(cell, item->definitionId);
    // The tall slabs first (0 and 2, the cursor moving by the width), then the
    // rings from cell 4; the potions keep their two cells.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{0, Id(u"Slab")}, {2, Id(u"Slab")},
                                                                {4, Id(u"Ring")}, {5, Id(u"Ring")},
                                                                {78, Id(u"ManaPotion")}, {79, Id(u"HealingPotion")}};
    // Comparing whole lists checks number, order and cells at once. Two slabs of width 2 move the
    // cursor from 0 to 2 to 4, and the rings then take 4 and 5.
    EXPECT_EQ(placed, expected);
}

TEST_F(ShopStock, CompareStockItemsTakesTheFirstDifference)
{
    CArtifact* slab = MakeTestArtifact(*definitions, u"Slab");
    CArtifact* ring = MakeTestArtifact(*definitions, u"Ring");
    CArtifact* rings = MakeTestArtifact(*definitions, u"Ring", 3);
    CArtifact* strong = MakeTestArtifact(*definitions, u"Ring", 3);
    // This ring now differs from the one above only in strength, which isolates the last
    // comparison.
    strong->strength = 2;
    struct Case
    {
        CArtifact* a;
        CArtifact* b;
        bool before;
    };
    // The slab goes before the ring, then the ring made with 3 before the plain one, then the
    // stronger before the weaker. An item compared with itself gives false, as a strict ordering
    // requires.
    const Case cases[] = {{slab, ring, true}, {ring, slab, false}, {rings, ring, true},
                          {strong, rings, true}, {rings, strong, false}, {ring, ring, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareStockItems(c.a, c.b), c.before);
}

TEST_F(ShopStock, AGamblerSellsUnidentifiedItemsAtLevelBoundPrices)
{
    // Set before Interact, because the prices are drawn while the stock is filled.
    hero->m_Level = 4;
    CInteraction_Gamble gambler(C2String(u"Rings;Rings;Rings;Potions"));
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    // A known position lets the test go back and draw the same numbers again.
    random->SetPosition(RG_BATTLE_SYSTEM, 100);
    gambler.Interact(hero);
    const auto items = PageZero(gambler);
    ASSERT_EQ(items.size(), 3u) << "no potions, not even the shop's two";
    std::vector<int32_t> prices;
    for (const auto& [cell, item] : items)
    {
        EXPECT_FALSE(item->identified) << cell;
        EXPECT_GE(item->fixedPrice, 1000);
        // The upper bound is excluded, matching the range drawn below.
        EXPECT_LT(item->fixedPrice, 2000);
        prices.push_back(item->fixedPrice);
    }
    // The prices are the battle system stream's next three draws.
    random->SetPosition(RG_BATTLE_SYSTEM, 100);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 3; ++i)
        drawn.push_back(random->RandIntRange(RG_BATTLE_SYSTEM, 1000, 2000));
    // Cells follow the sorted stock and not the order of the draws, so both lists are sorted and
    // compared as sets of values.
    std::sort(prices.begin(), prices.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(prices, drawn);
}
TEST_F(ShopStock, TheVendorWindowOpensOnTheFilledStockAndTheHeroNotesTheShop)
{
    C2UI* ui = battle.UseUI();
    // Without a vendor window Interact only fills the stock, as in the tests above; the window
    // must be added before the call to be opened.
    ui->SetShowBypass(true);
    auto* window = new CBattleVendorWindow_Win(ui, 28); // the manager owns it
    battle.Battle()->AddWindow(window);
    CAnimActor vendor(EID_INTERACTABLE);
    CInteraction_Shop shop(C2String(u"Rings"));
    shop.SetOwner(&vendor);
    shop.Interact(hero);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(hero->GetInteractionObject(), &vendor);
    EXPECT_EQ(PageZero(shop).size(), 3u);
    CArtifact* ring = PageZero(shop)[0].second;
    // This takes the ring out of the stock but does not delete it, which is why the test deletes
    // it through the registry at the end.
    shop.RemoveFromStock(ring);
    EXPECT_EQ(PageZero(shop).size(), 2u) << "bought: the whole stack leaves";
    battle.Entities()->DeleteArtifact(ring, false, false);
}

// An item deleted through the registry leaves the stock it lies in, locked or
// not: the vendor window's next fill and the shop's destruction meet only
// live items, each listed once.
TEST_F(ShopStock, AStockItemDeletedByIdLeavesTheStockBeforeTheWindowAndTheShopMeetIt)
{
    C2UI* ui = battle.UseUI();
    ui->SetShowBypass(true);
    auto* window = new CBattleVendorWindow_Win(ui, 28); // the manager owns it
    battle.Battle()->AddWindow(window);
    CAnimActor vendor(EID_INTERACTABLE);
    // Held by pointer so that the shop can be destroyed in the middle of the test.
    auto shop = std::make_unique<CInteraction_Shop>(C2String(u"Rings;Rings;Rings"));
    shop->SetOwner(&vendor);
    shop->Interact(hero);
    ASSERT_EQ(PageZero(*shop).size(), 5u) << "three rings and the two potions";
    // Ids are kept because item pointers cannot be used after deletion. Indices 0 to 2 are rings,
    // 3 and 4 the potions from cells 78 and 79.
    std::vector<uint32_t> ids;
    for (const auto& entry : PageZero(*shop))
        ids.push_back(entry.second->id);

    enum EAction
    {
        DELETE_BY_ID,
        FILL_WINDOW,
        USE_SHOP,
    };
    struct Step
    {
        const char* what;
        EAction action;
        int32_t deleted; // for DELETE_BY_ID: the index in ids
        size_t listed;
    };
    // The steps build on each other: five items become four, then three. Filling the window and
    // using the shop again must leave three, as game time has not moved and no restock is due.
    const Step steps[] = {
        {"a ring deleted by id", DELETE_BY_ID, 0, 4},
        {"a locked potion deleted by id", DELETE_BY_ID, 4, 3},
        {"the window filled again", FILL_WINDOW, -1, 3},
        {"the shop used again", USE_SHOP, -1, 3},
    };
    // Grows with each deletion, so later steps also check that the items removed earlier have not
    // come back.
    std::vector<uint32_t> gone;
    for (const Step& step : steps)
    {
        switch (step.action)
        {
        case DELETE_BY_ID:
            battle.Entities()->DeleteArtifactById(ids[step.deleted], false, false);
            gone.push_back(ids[step.deleted]);
            break;
        case FILL_WINDOW:
            window->FillShopItems();
            break;
        case USE_SHOP:
            shop->Interact(hero);
            break;
        }
        const auto items = PageZero(*shop);
        EXPECT_EQ(items.size(), step.listed) << step.what;
        for (const auto& [cell, item] : items)
        {
            // The registry must return this very item for its id, which shows that the stock holds
            // no leftover pointer.
            EXPECT_EQ(battle.Entities()->GetArtifact(item->id), item) << step.what << ", cell " << cell;
            // Item and stock must agree: the item's own inventory pointer leads back to the stock
            // that lists it.
            EXPECT_EQ(item->inventory, &shop->GetStock()) << step.what << ", cell " << cell;
            EXPECT_EQ(std::count(gone.begin(), gone.end(), item->id), 0) << step.what << ", cell " << cell;
        }
        for (uint32_t id : gone)
            EXPECT_EQ(battle.Entities()->GetArtifact(id), nullptr) << step.what;
    }
    // The window was opened on this shop's stock, so it is hidden before the shop goes.
    window->Hide();
    shop.reset();
    // Covers all five ids: two were deleted by the steps, and the other three must go with the
    // shop.
    for (uint32_t id : ids)
        EXPECT_EQ(battle.Entities()->GetArtifact(id), nullptr) << "the destroyed shop deleted the rest, once";
}
} // namespace
