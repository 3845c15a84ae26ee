// The enchant window, the artifact forge and the ink monster window: prices,
// what each slot takes, what a craft consumes, and that every item stays in
// exactly one place.
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"

#include "app/core/C2Mouse.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "tests/ui/windows/lair/CraftingTestWorld.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
// Sets the kind alone and leaves the other fields as constructed, which is enough for tests that
// count enchantments by kind.
CArtifact::SEnchantment Enchantment(int32_t kind)
{
    CArtifact::SEnchantment enchantment;
    enchantment.kind = kind;
    return enchantment;
}

// A control the window does not have counts as disabled, so a wrong id gives false instead of a
// crash.
bool ElementEnabled(C2Window* window, uint32_t control)
{
    C2UIElement* element = window->ElementAt(control);
    return element != nullptr && element->IsEnabled();
}

// Like ElementEnabled, gives false for a control that does not exist.
bool ElementShown(C2Window* window, uint32_t control)
{
    C2UIElement* element = window->ElementAt(control);
    return element != nullptr && element->IsVisible();
}

// Adds a visible enchant window that allows three added enchantments, the number
// BlockersAtTheMaximumAndOfTheClear puts on the sword to reach the limit.
class EnchantWindow : public CraftingTestWorld
{
protected:
    EnchantWindow()
    {
        window = new CBattleEnchantWindow(battle.UseUI(), 33);
        window->SetMaxEnchantCount(3);
        window->Show(false);
    }
    CBattleEnchantWindow* window = nullptr;
};

// Adds a visible forge. Slots 0 to 2 can be used from the start, while 3 and 4 need their lair
// upgrade, see Build.
class ForgeWindow : public CraftingTestWorld
{
protected:
    ForgeWindow()
    {
        window = new CBattleArtifactForgeWindow(battle.UseUI(), 40);
        window->Show(false);
    }
    // Rarity is set by hand after the item is in the inventory, so a test decides it regardless of
    // the definition. Magic is the default because the forge refuses normal items.
    CArtifact* Magic(const char16_t* name, int32_t rarity = ARTIFACT_RARITY_MAGIC, int32_t stack = 1)
    {
        CArtifact* item = Give(name, stack);
        item->rarity = rarity;
        return item;
    }
    // The upgrade index equals the forge slot it opens: Build(3) opens slot 3 and Build(4) opens
    // slot 4.
    void Build(int32_t upgrade) { profile->GetGameState()->lair.generators.slots[upgrade].built = true; }
    CBattleArtifactForgeWindow* window = nullptr;
};

// Adds a visible ink monster window with id 39. The right-click tests put the same 39 into the
// upper half of the control id, so the two have to change together.
class InkWindow : public CraftingTestWorld
{
protected:
    InkWindow()
    {
        window = new CBattleInkMonsterWindow(battle.UseUI(), 39);
        window->Show(false);
    }
    CBattleInkMonsterWindow* window = nullptr;
};
} // namespace

// ---- enchanting ----

TEST_F(EnchantWindow, CostsFollowTheEnchantmentsAndTheLevel)
{
    struct Case
    {
        const char* name;
        int32_t level;
        int32_t rolled;
        int32_t added;
        int32_t enchant;
        int32_t clear;
    };
    // Clearing costs the level times 100: 10 gives 1000, 1 gives 100, 50000 gives 5000000.
    // Enchanting grows with the square of the level, from 25 at level 1. At level 50000 that is 25
    // x 50000 x 50000, or 62.5 billion, far above what int32_t holds, so the price has to stop at
    // the maximum instead of wrapping around.
    const Case cases[] = {
        {"level 10, three enchantments, one added", 10, 2, 1, 5800, 1000},
        {"level 1, none", 1, 0, 0, 25, 100},
        {"level 50 000, one added: saturated", 50000, 0, 1, std::numeric_limits<int32_t>::max(), 5000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* sword = Give(u"Sword");
        // The definition is shared by all swords, including those of earlier cases still in the
        // inventory. Each case therefore sets the level before it asks for a price.
        const_cast<SArtifactProperties*>(sword->GetProperties())->minLevel = c.level;
        for (int32_t i = 0; i < c.rolled; ++i)
            sword->enchantments.Add(Enchantment(ENCHANTMENT_KIND_DEFINITION));
        for (int32_t i = 0; i < c.added; ++i)
            sword->enchantments.Add(Enchantment(ENCHANTMENT_KIND_ENCHANTING));
        // Makes sure the changed definition really drives the item's level; otherwise the prices
        // below would be checked against the wrong level.
        ASSERT_EQ(sword->GetRequiredLevel(), c.level);
        ASSERT_TRUE(window->SetArtifact(sword));
        EXPECT_EQ(window->GetEnchantCost(), c.enchant);
        EXPECT_EQ(window->GetClearCost(), c.clear);
    }
    // Puts the shared definition back to the level given in the item text.
    const_cast<SArtifactProperties*>(definitions->FindByName(C2String(u"Sword")))->minLevel = 10;
}

TEST_F(EnchantWindow, GoldDecidesThePressAndTheKey)
{
    CArtifact* sword = Give(u"Sword");
    ASSERT_TRUE(window->SetArtifact(sword));
    const int32_t cost = window->GetEnchantCost();
    ASSERT_EQ(cost, 2500); // 25 x 10 x 10 x 1
    // One coin short, then exactly the price: 2499 has to be refused and 2500 accepted, which pins
    // the comparison at its edge.
    SetGold(cost - 1);
    // SetGold writes straight into the game state, past the window, so the window is refreshed
    // before its button is checked.
    window->Refresh();
    C2String red(GetText(u"battle.gui.EnchantWindow.cant_enchant.not_enough_gold"));
    // The blocker comes back already wrapped in its color, so the expected text is wrapped in the
    // same way before comparing.
    WrapInColorTag(red, 149);
    EXPECT_EQ(window->GetEnchantBlocker(), red);
    EXPECT_FALSE(ElementEnabled(window, 12));
    window->Enchant(); // the key skips the button
    EXPECT_EQ(sword->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false), 0);
    EXPECT_EQ(Gold(), cost - 1);

    SetGold(cost);
    window->Refresh();
    EXPECT_TRUE(ElementEnabled(window, 12));
    // Exactly the price is spent, leaving 0, and one enchantment is added.
    window->Enchant();
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(sword->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false), 1);

    // Clearing takes L x 100 and every added enchantment.
    SetGold(1000);
    window->ClearEnchantments();
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(sword->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false), 0);
}

TEST_F(EnchantWindow, NothingAddedNothingCharged)
{
    CArtifact* loop = Give(u"Loop"); // no enchantment fits a ring
    ASSERT_TRUE(window->SetArtifact(loop));
    // Far more than the price, so a lack of gold cannot be why nothing is charged.
    SetGold(100000);
    window->Enchant();
    EXPECT_EQ(Gold(), 100000);
}

TEST_F(EnchantWindow, BlockersAtTheMaximumAndOfTheClear)
{
    CArtifact* sword = Give(u"Sword");
    for (int32_t i = 0; i < 3; ++i)
        sword->enchantments.Add(Enchantment(ENCHANTMENT_KIND_ENCHANTING));
    ASSERT_TRUE(window->SetArtifact(sword));
    // Gold is missing as well, yet the limit takes precedence: its text is expected alone and
    // without the color tag.
    SetGold(0);
    window->Refresh();
    EXPECT_EQ(window->GetEnchantBlocker(), C2String(GetText(u"battle.gui.EnchantWindow.cant_enchant.too_many_enchants")));
    EXPECT_FALSE(ElementShown(window, 10));
    EXPECT_FALSE(ElementEnabled(window, 12));

    // Too little gold and too many essences: both reasons, one red text.
    CArtifact* moss = Make(u"Moss");
    // The essence needs 45 and the sword holds 40, so the capacity is exceeded by 5. Adding it
    // directly to insertedArtifacts skips whatever an ordinary insertion would check.
    moss->alchemyValue = 45;
    sword->insertedArtifacts.Add(moss);
    sword->alchemyValue = 40;
    // The order matters: gold first, then capacity, joined without a separator and colored once as
    // a whole. The gold reason applies because clearing a level 10 sword costs 1000 and the hero
    // has 0.
    C2String both(GetText(u"battle.gui.EnchantWindow.cant_enchant.not_enough_gold"));
    both += C2String(GetText(u"battle.gui.EnchantWindow.cant_enchant.essence_capacity_overload"));
    WrapInColorTag(both, 149);
    EXPECT_EQ(window->GetClearBlocker(), both);
}

TEST_F(EnchantWindow, AnItemSoldWhileInTheWindowLeavesIt)
{
    CArtifact* sword = Give(u"Sword");
    ASSERT_TRUE(window->SetArtifact(sword));
    // Read before the deletion, since the sword must not be touched afterwards.
    const uint32_t id = sword->id;
    battle.Entities()->DeleteArtifact(sword, false, false); // sold: gone before its event
    SetGold(100000);
    window->Enchant();
    EXPECT_EQ(Gold(), 100000);
    // The event carries only the id, so the window has to recognize its item by that number.
    window->OnEvent(static_cast<E2Event>(25), id, nullptr);
    EXPECT_EQ(window->GetArtifact(), nullptr);

    // Items of other kinds are refused.
    EXPECT_FALSE(window->SetArtifact(Give(u"Moss")));
    EXPECT_FALSE(window->SetArtifact(nullptr));
}

// ---- forging ----

TEST_F(ForgeWindow, WhatTheSlotsRefuse)
{
    // One ring of each rarity. The magic one goes in first and fixes the rarity that the others
    // are measured against.
    CArtifact* magic = Magic(u"Band");
    CArtifact* rare = Magic(u"Hoop", ARTIFACT_RARITY_RARE);
    CArtifact* plain = Magic(u"Jewel", ARTIFACT_RARITY_NORMAL);
    ASSERT_TRUE(window->PutArtifact(magic, 0));
    EXPECT_FALSE(window->CanPutArtifact(rare, 1));   // another rarity lies in the forge
    EXPECT_FALSE(window->CanPutArtifact(plain, 1));  // normal items never
    EXPECT_FALSE(window->CanPutArtifact(Magic(u"Moss"), 1)); // components never
    EXPECT_FALSE(window->CanPutArtifact(Magic(u"Hoop"), 3)); // slot 3 hidden: upgrade not built
    EXPECT_FALSE(window->PutArtifact(Magic(u"Hoop"), 3));
    // The slots for sources are 0 to 4, so 5 is refused even for a ring that the forge would take
    // elsewhere.
    EXPECT_FALSE(window->CanPutArtifact(magic, 5));

    // A refused move leaves the item in its old slot.
    EXPECT_FALSE(window->PutArtifact(magic, 4));
    EXPECT_EQ(window->FindSlot(magic), 0);
    // An accepted move empties the old slot, so the ring never lies in two slots at once.
    ASSERT_TRUE(window->PutArtifact(magic, 2));
    EXPECT_EQ(window->FindSlot(magic), 2);
    EXPECT_EQ(window->GetSlotArtifact(0), nullptr);
}

TEST_F(ForgeWindow, OnlySlotFourFree)
{
    Build(3);
    Build(4);
    for (int32_t slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(window->PutArtifact(Magic(u"Band"), slot));
    CArtifact* last = Magic(u"Hoop");
    // Slot -1 leaves the choice to the window. With only slot 4 free the two calls differ:
    // CanPutArtifact answers no, but PutArtifact still finds slot 4. The first is therefore no
    // forecast of the second here.
    EXPECT_FALSE(window->CanPutArtifact(last, -1));
    EXPECT_TRUE(window->PutArtifact(last, -1));
    EXPECT_EQ(window->FindSlot(last), 4);
}

TEST_F(ForgeWindow, ForgingUsesOneOfEachAndHandsOutTheResult)
{
    CArtifact* stack = Magic(u"Band", ARTIFACT_RARITY_MAGIC, 2);
    CArtifact* second = Magic(u"Band");
    CArtifact* third = Magic(u"Hoop");
    ASSERT_TRUE(window->PutArtifact(stack, 0));
    ASSERT_TRUE(window->PutArtifact(second, 1));
    ASSERT_TRUE(window->PutArtifact(third, 2));
    window->Forge();
    CArtifact* made = window->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRarity(), ARTIFACT_RARITY_MAGIC);
    // The range has room for the Values of Band (100), Hoop (101) and Jewel (150) but shuts out
    // Loop with its 1000.
    EXPECT_GE(made->GetPropertyValue(ARTIFACT_PROPERTY_VALUE), 80);
    EXPECT_LE(made->GetPropertyValue(ARTIFACT_PROPERTY_VALUE), 220);
    // Of the stack of two, one is used up and the other stays in the inventory, while the two
    // single rings cease to exist.
    EXPECT_EQ(stack->stackCount, 1);
    EXPECT_TRUE(profile->HeroInventory.Contains(stack));
    EXPECT_FALSE(Alive(second));
    EXPECT_FALSE(Alive(third));
    // Nothing goes in while a result waits.
    EXPECT_FALSE(window->CanPutArtifact(Magic(u"Band"), 0));

    window->Hide(); // the result goes to the hero's inventory
    EXPECT_TRUE(profile->HeroInventory.Contains(made));
    EXPECT_EQ(window->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot), nullptr);
}

TEST_F(ForgeWindow, ALockedSourceStopsTheForge)
{
    CArtifact* items[3] = {Magic(u"Band"), Magic(u"Band"), Magic(u"Hoop")};
    for (int32_t slot = 0; slot < 3; ++slot)
        ASSERT_TRUE(window->PutArtifact(items[slot], slot));
    // Locked only after it lies in its slot, so the refusal has to come from Forge itself and not
    // from PutArtifact.
    items[1]->locked = true;
    window->Forge();
    EXPECT_EQ(window->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot), nullptr);
    // A refused forge consumes nothing: the two unlocked rings must survive as well as the locked
    // one.
    for (CArtifact* item : items)
        EXPECT_TRUE(profile->HeroInventory.Contains(item));
}

TEST_F(ForgeWindow, AResultOnAFullInventoryGoesToTheGround)
{
    for (int32_t slot = 0; slot < 3; ++slot)
        ASSERT_TRUE(window->PutArtifact(Magic(u"Band"), slot));
    window->Forge();
    CArtifact* made = window->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot);
    ASSERT_NE(made, nullptr);
    // Filled after forging, not before: forging uses up three rings, and the cells they leave
    // could otherwise take the result.
    FillHeroInventory(u"Band");
    window->Hide();
    EXPECT_FALSE(profile->HeroInventory.Contains(made));
    EXPECT_EQ(window->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot), nullptr);
}

// ---- the ink monster ----

TEST_F(InkWindow, FeedingAddsTheCappedAlchemyValue)
{
    CArtifact* moss = Give(u"Moss");
    // Overrides the 20 of the definition with a value above the cap: of the 80, only 50 arrive as
    // ink.
    moss->alchemyValue = 80;
    ASSERT_TRUE(window->PutArtifact(moss, -1));
    window->Feed();
    EXPECT_EQ(profile->GetInkCharge(), 50);
    EXPECT_FALSE(Alive(moss));
    EXPECT_EQ(window->GetArtifact(), nullptr);
}

TEST_F(InkWindow, TheHuntTimerShowsWholeSeconds)
{
    struct Case
    {
        float left;
        bool button;
    };
    // 1500 still holds one whole second, so timer 44 is shown. 999 is less than one, so button 43
    // takes its place although some time is left.
    for (const Case c : {Case{1500.0f, false}, Case{999.0f, true}})
    {
        profile->GetGameState()->lair.inkMonster.inkWorkTimeLeft = c.left;
        // No time passes in this update, so the value just set is the one being judged.
        window->UpdateVisible(0.0f);
        EXPECT_EQ(ElementShown(window, 43), c.button) << c.left;
        EXPECT_EQ(ElementShown(window, 44), !c.button) << c.left;
    }
}

TEST_F(InkWindow, CandlesMoveOneAtATime)
{
    // Tapers do not stack, so the very item moves into the slot and the checks can compare
    // pointers.
    CArtifact* first = Give(u"Taper");
    CArtifact* second = Give(u"Taper");
    ASSERT_TRUE(window->PutArtifact(first, 0));
    EXPECT_EQ(profile->GetInkMonsterItem(0), first);
    EXPECT_FALSE(profile->HeroInventory.Contains(first));

    // Onto a filled slot: the old one goes back to the inventory.
    ASSERT_TRUE(window->PutArtifact(second, 0));
    EXPECT_EQ(profile->GetInkMonsterItem(0), second);
    EXPECT_TRUE(profile->HeroInventory.Contains(first));

    // Between slots: swapped; onto its own slot: nothing.
    ASSERT_TRUE(window->PutArtifact(first, 1));
    ASSERT_TRUE(window->PutArtifact(second, 1));
    // Starting from second in slot 0 and first in slot 1, moving second to 1 sends first to 0.
    // Neither passes through the inventory.
    EXPECT_EQ(profile->GetInkMonsterItem(0), first);
    EXPECT_EQ(profile->GetInkMonsterItem(1), second);
    ASSERT_TRUE(window->PutArtifact(second, 1));
    EXPECT_EQ(profile->GetInkMonsterItem(1), second);
    EXPECT_EQ(profile->GetInkMonsterItem(0), first);

    // A stack gives one; a locked candle is refused.
    CArtifact* stack = Give(u"Candle", 3);
    ASSERT_TRUE(window->PutArtifact(stack, 2));
    EXPECT_EQ(stack->stackCount, 2);
    EXPECT_TRUE(profile->HeroInventory.Contains(stack));
    ASSERT_NE(profile->GetInkMonsterItem(2), nullptr);
    // The slot holds a new item split off the stack, not the stack itself: 3 becomes 2 in the
    // inventory and 1 in the slot.
    EXPECT_NE(profile->GetInkMonsterItem(2), stack);
    EXPECT_EQ(profile->GetInkMonsterItem(2)->stackCount, 1);
    CArtifact* locked = Give(u"Taper");
    locked->locked = true;
    EXPECT_FALSE(window->PutArtifact(locked, 0));
    EXPECT_TRUE(profile->HeroInventory.Contains(locked));

    // A right click takes it back to the hero's inventory.
    window->OnSlotRightClick((39u << 16) | 38u, UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
    // The slot still held first from the swap, which also shows that the refused locked candle had
    // not displaced it.
    EXPECT_EQ(profile->GetInkMonsterItem(0), nullptr);
    EXPECT_TRUE(profile->HeroInventory.Contains(first));
}

TEST_F(InkWindow, ARightClickGivesTheCandleToTheHeroOrWithShiftToTheCompanion)
{
    struct Case
    {
        bool shift;
        bool toCompanion;
    };
    C2Mouse* mouse = battle.Core()->GetMouse();
    ASSERT_NE(mouse, nullptr);
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(c.shift);
        CArtifact* candle = Give(u"Taper");
        ASSERT_TRUE(window->PutArtifact(candle, 1));
        // Shift is held only around the click and released at once, so the state does not carry
        // over to later steps.
        mouse->m_current.bShift = c.shift;
        // The upper 16 bits hold the window's id, 39, and the lower ones the element: 38 is candle
        // slot 0, so 39 is slot 1.
        window->OnSlotRightClick((39u << 16) | 39u, UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
        mouse->m_current.bShift = false;
        EXPECT_EQ(profile->GetInkMonsterItem(1), nullptr);
        EXPECT_EQ(profile->CompanionInventory.Contains(candle), c.toCompanion);
        EXPECT_EQ(profile->HeroInventory.Contains(candle), !c.toCompanion);
        // The candle changes its place but is neither deleted nor replaced by a copy.
        EXPECT_TRUE(Alive(candle));
    }
}
