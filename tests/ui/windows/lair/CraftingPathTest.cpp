// A player's way through the crafting windows, headless, with the mouse only:
// every item reaches a window by a right click on it in the inventory grid,
// every action is a click on the button where the window drew it. The hero
// enchants a sword and clears it again, inserts an essence into the sword and
// splits another one at the altar, forges three rings and closes the forge,
// which hands the new ring to the bag. It feeds the ink monster an essence
// and gives it a candle, with the inventory opened from the panel's button,
// and takes items out of the forge, the enchanter and the altar by right
// clicks on their slots.
#include "tests/ui/windows/lair/CraftingTestWorld.h"

#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
constexpr int32_t kPathLeft = 0;
constexpr int32_t kPathRight = 2;
constexpr uint32_t kPathInventoryGrid = 152;
constexpr uint32_t kPathFirstInventoryTab = 10;
constexpr uint32_t kPathFirstNewItemMarker = 14;
constexpr uint32_t kPathPanelInventoryButton = 6;
constexpr uint32_t kPathForgeFirstIcon = 15;
constexpr uint32_t kPathEnchantIcon = 5;
constexpr uint32_t kPathAlchemyFirstIcon = 15;
constexpr uint32_t kPathInkFoodIcon = 29;
constexpr uint32_t kPathInkFeed = 30;
constexpr uint32_t kPathInkFirstCandleIcon = 38;

class CraftingPath : public CraftingTestWorld
{
protected:
    CraftingPath()
    {
        C2UI* ui = &harness.UI();
        inventory = new CBattleInventoryWindow_Win(ui, 19);
        alchemy = new CBattleAlchemyWindow_Win(ui, 31);
        enchant = new CBattleEnchantWindow(ui, 33);
        forge = new CBattleArtifactForgeWindow(ui, 40);
        ink = new CBattleInkMonsterWindow(ui, 39);
        panel = new CBattleLowerRightWindow(ui, 8);
        for (C2Window* window : {static_cast<C2Window*>(inventory), static_cast<C2Window*>(alchemy),
                                 static_cast<C2Window*>(enchant), static_cast<C2Window*>(forge),
                                 static_cast<C2Window*>(ink), static_cast<C2Window*>(panel)})
            battle.Battle()->AddWindow(window);
        SetGold(1000000);
    }

    // A click at the middle of the rectangle the element was laid out in.
    void ClickOn(C2UIElement* element, int32_t button = kPathLeft)
    {
        ASSERT_NE(element, nullptr);
        harness.Frame();
        ASSERT_TRUE(element->IsEffectivelyVisible()) << element->GetKey();
        const C2Rect& r = element->GetScreenRect();
        harness.Click(static_cast<float>(r.left + r.right) * 0.5f, static_cast<float>(r.top + r.bottom) * 0.5f,
                      button);
    }
    void ClickOn(C2Window* window, uint32_t control, int32_t button = kPathLeft)
    {
        ClickOn(window->ElementAt(control), button);
    }
    // The item's icon in the inventory window's grid, right-clicked.
    void RightClickInBag(CArtifact* item)
    {
        ASSERT_NE(item, nullptr);
        auto* grid = dynamic_cast<C2UI_Inventory*>(inventory->ElementAt(kPathInventoryGrid));
        ASSERT_NE(grid, nullptr);
        // The page the item lies on is chosen with its tab button first.
        SInventoryIndex place;
        ASSERT_TRUE(profile->HeroInventory.FindIndexOf(item, place));
        if (grid->FindItem(item->id) == nullptr)
            ClickOn(inventory, kPathFirstInventoryTab + static_cast<uint32_t>(place.page));
        SInventoryItem* shown = grid->FindItem(item->id);
        ASSERT_NE(shown, nullptr) << "the grid does not show item " << item->id;
        ClickOn(shown->icon.Get(), kPathRight);
    }
    int32_t CountOf(const char16_t* name) const
    {
        return profile->HeroInventory.CountItemsOfType(HashName(name));
    }

    UIHarness harness;
    CBattleInventoryWindow_Win* inventory = nullptr;
    CBattleAlchemyWindow_Win* alchemy = nullptr;
    CBattleEnchantWindow* enchant = nullptr;
    CBattleArtifactForgeWindow* forge = nullptr;
    CBattleInkMonsterWindow* ink = nullptr;
    CBattleLowerRightWindow* panel = nullptr;
};
} // namespace

TEST_F(CraftingPath, EnchantInsertSplitAndForgeWithTheMouse)
{
    CArtifact* sword = Give(u"Sword");
    CArtifact* moss = Give(u"Moss");
    CArtifact* strong = Give(u"Moss");
    strong->strength = 250;
    CArtifact* rings[3] = {Give(u"Band"), Give(u"Band"), Give(u"Hoop")};
    for (CArtifact* ring : rings)
        ring->rarity = ARTIFACT_RARITY_MAGIC;

    // The enchanter: the sword in, one enchantment bought, then cleared for its price.
    enchant->SetMaxEnchantCount(3);
    enchant->Show(false);
    ASSERT_TRUE(inventory->IsVisible()) << "the inventory opens beside it";
    RightClickInBag(sword);
    ASSERT_EQ(enchant->GetArtifact(), sword);
    const int32_t beforeEnchant = Gold();
    ClickOn(enchant, 12);
    EXPECT_EQ(sword->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false), 1);
    EXPECT_LT(Gold(), beforeEnchant);
    const int32_t beforeClear = Gold();
    ClickOn(enchant, 16);
    EXPECT_EQ(sword->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false), 0);
    EXPECT_LT(Gold(), beforeClear);
    enchant->Hide();

    // The altar: the essence goes into the sword, which stays where it lay.
    alchemy->Open(C2String(u""));
    ASSERT_TRUE(alchemy->IsVisible());
    ClickOn(alchemy, 4 + CBattleAlchemyWindow::item_enchant);
    ASSERT_EQ(alchemy->GetTab(), CBattleAlchemyWindow::item_enchant);
    RightClickInBag(sword);
    RightClickInBag(moss);
    ASSERT_NE(alchemy->GetResult(), nullptr);
    const int32_t insertCost = alchemy->GetCost();
    const int32_t beforeInsert = Gold();
    ClickOn(alchemy, 46);
    EXPECT_EQ(Gold(), beforeInsert - insertCost);
    EXPECT_FALSE(Alive(sword));
    EXPECT_FALSE(Alive(moss));
    CArtifact* enchanted = alchemy->GetInputArtifact(0);
    ASSERT_NE(enchanted, nullptr);
    EXPECT_TRUE(profile->HeroInventory.Contains(enchanted));
    EXPECT_EQ(enchanted->insertedArtifacts.GetCount(), 1);

    // Then the strong essence is split into pieces that land in the bag.
    ClickOn(alchemy, 4 + CBattleAlchemyWindow::item_dismantle);
    ASSERT_EQ(alchemy->GetTab(), CBattleAlchemyWindow::item_dismantle);
    RightClickInBag(strong);
    ASSERT_NE(alchemy->GetResult(), nullptr);
    const int32_t pieces = alchemy->GetByproducts().GetCount();
    ASSERT_GT(pieces, 0);
    const int32_t mossBefore = CountOf(u"Moss");
    ClickOn(alchemy, 46);
    EXPECT_FALSE(Alive(strong));
    EXPECT_EQ(CountOf(u"Moss"), mossBefore + pieces) << "the kept rest and the pieces replace the one";
    ClickOn(alchemy, 3); // its close button
    EXPECT_FALSE(alchemy->IsVisible());

    // The forge: three rings in, a new one out, into the bag with a right click.
    forge->Show(false);
    for (CArtifact* ring : rings)
        RightClickInBag(ring);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(forge->GetSlotArtifact(slot), rings[slot]) << slot;
    ClickOn(forge, 34);
    CArtifact* made = forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot);
    ASSERT_NE(made, nullptr);
    for (CArtifact* ring : rings)
        EXPECT_FALSE(Alive(ring));
    ClickOn(forge, 2); // its close button: the waiting result goes to the bag
    EXPECT_FALSE(forge->IsVisible());
    EXPECT_TRUE(profile->HeroInventory.Contains(made));
}

TEST_F(CraftingPath, FeedTheInkMonsterAndGiveItACandleWithTheMouse)
{
    CArtifact* moss = Give(u"Moss");
    CArtifact* candles = Give(u"Candle", 3);
    SInventoryIndex place;
    ASSERT_TRUE(profile->HeroInventory.FindIndexOf(moss, place));

    // The monster's window opens alone; the bag comes from the panel's button.
    ink->Show(false);
    ASSERT_FALSE(inventory->IsVisible());
    ClickOn(panel, kPathPanelInventoryButton);
    ASSERT_TRUE(inventory->IsVisible());
    ASSERT_NE(inventory->GetCurrentTab(), place.page) << "the essence lies on another page";
    // That page's tab wears the new-item marker, which must not take the click.
    ASSERT_TRUE(inventory->ElementAt(kPathFirstNewItemMarker + static_cast<uint32_t>(place.page))->IsVisible());

    RightClickInBag(moss);
    ASSERT_EQ(ink->GetArtifact(), moss);
    const int32_t charge = profile->GetInkCharge();
    ClickOn(ink, kPathInkFeed);
    EXPECT_FALSE(Alive(moss));
    EXPECT_EQ(ink->GetArtifact(), nullptr);
    EXPECT_EQ(profile->GetInkCharge(), charge + 20) << "the essence's alchemy value";

    // One candle of the stack goes to the first slot, the rest stays.
    RightClickInBag(candles);
    CArtifact* candle = profile->GetInkMonsterItem(0);
    ASSERT_NE(candle, nullptr);
    EXPECT_NE(candle, candles);
    EXPECT_EQ(candle->stackCount, 1);
    EXPECT_EQ(candles->stackCount, 2);
    EXPECT_FALSE(profile->HeroInventory.Contains(candle));

    // A right click on the candle gives it back to the bag.
    ClickOn(ink, kPathInkFirstCandleIcon, kPathRight);
    EXPECT_EQ(profile->GetInkMonsterItem(0), nullptr);
    EXPECT_EQ(CountOf(u"Candle"), 3);

    // An essence put on the food slot leaves it by a right click, uneaten.
    CArtifact* more = Give(u"Moss");
    RightClickInBag(more);
    ASSERT_EQ(ink->GetArtifact(), more);
    ClickOn(ink, kPathInkFoodIcon, kPathRight);
    EXPECT_EQ(ink->GetArtifact(), nullptr);
    EXPECT_TRUE(profile->HeroInventory.Contains(more));
    EXPECT_EQ(profile->GetInkCharge(), charge + 20);
}

TEST_F(CraftingPath, RightClicksTakeItemsOutOfTheForgeTheEnchanterAndTheAltar)
{
    CArtifact* rings[3] = {Give(u"Band"), Give(u"Band"), Give(u"Hoop")};
    for (CArtifact* ring : rings)
        ring->rarity = ARTIFACT_RARITY_MAGIC;
    forge->Show(false);
    for (CArtifact* ring : rings)
        RightClickInBag(ring);
    ClickOn(forge, 34);
    CArtifact* made = forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot);
    ASSERT_NE(made, nullptr);
    ClickOn(forge, kPathForgeFirstIcon + CBattleArtifactForgeWindow::kResultSlot, kPathRight);
    EXPECT_EQ(forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot), nullptr);
    EXPECT_TRUE(profile->HeroInventory.Contains(made));
    EXPECT_TRUE(forge->IsVisible()) << "the forge stays open for the next three";
    forge->Hide();

    CArtifact* sword = Give(u"Sword");
    enchant->SetMaxEnchantCount(3);
    enchant->Show(false);
    RightClickInBag(sword);
    ASSERT_EQ(enchant->GetArtifact(), sword);
    ClickOn(enchant, kPathEnchantIcon, kPathRight);
    EXPECT_EQ(enchant->GetArtifact(), nullptr);
    EXPECT_TRUE(profile->HeroInventory.Contains(sword));
    enchant->Hide();

    CArtifact* moss = Give(u"Moss");
    alchemy->Open(C2String(u""));
    ClickOn(alchemy, 4 + CBattleAlchemyWindow::item_enchant);
    RightClickInBag(sword);
    RightClickInBag(moss);
    ASSERT_EQ(alchemy->GetInputArtifact(1), moss);
    ASSERT_NE(alchemy->GetResult(), nullptr);
    ClickOn(alchemy, kPathAlchemyFirstIcon + 1, kPathRight);
    EXPECT_EQ(alchemy->GetInputArtifact(1), nullptr);
    EXPECT_EQ(alchemy->GetResult(), nullptr) << "no preview without the essence";
    EXPECT_EQ(alchemy->GetInputArtifact(0), sword);
    EXPECT_TRUE(profile->HeroInventory.Contains(moss));
}
