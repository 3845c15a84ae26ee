// The alchemy window: the altar's tab words, where inputs go, the preview,
// the price, and an apply that either completes or changes nothing.
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"

#include "profile/CBadassManager.h"
#include "tests/ui/windows/lair/CraftingTestWorld.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tab = CBattleAlchemyWindow::EAlchemyTab;

// Adds the alchemy window, id 31, to the shared crafting world, which supplies the hero, the items
// and the gold. Tests act through the window's own entry points, and reach controls by index: the
// tab buttons start at 4 and the apply button is 46.
class AlchemyWindow : public CraftingTestWorld
{
protected:
    AlchemyWindow() { window = new CBattleAlchemyWindow_Win(battle.UseUI(), 31); }

    std::vector<int32_t> Tabs() const
    {
        // Plain integers in the order the window keeps them, so order and repeats can be compared
        // directly.
        std::vector<int32_t> tabs;
        for (Tab tab : window->GetEnabledTabs())
            tabs.push_back(tab);
        return tabs;
    }
    void OpenOn(Tab tab)
    {
        // An empty word list enables all four tabs, so the click that follows can reach any of
        // them.
        window->Open(C2String(u""));
        SelectTab(tab);
    }
    // The tab button's click, as the player gives it.
    void SelectTab(Tab tab)
    {
        // A control key carries the window id in its high 16 bits and the index in the low ones:
        // tab 2 is 31 << 16 | 6.
        window->OnTabClick((31u << 16) | static_cast<uint32_t>(4 + tab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        ASSERT_EQ(window->GetTab(), tab);
    }
    bool ApplyEnabled() const
    {
        // A missing button reads as disabled.
        C2UIElement* apply = window->ElementAt(46);
        return apply != nullptr && apply->IsEnabled();
    }

    CBattleAlchemyWindow_Win* window = nullptr;
};
} // namespace

TEST_F(AlchemyWindow, TheAltarsWordsEnableTabsInTheirOrder)
{
    struct Case
    {
        const char16_t* words;
        std::vector<int32_t> tabs;
    };
    // Tabs follow the order of the words, not of the enum. Case is ignored, empty pieces are
    // skipped and a repeated word gives a repeated tab. When no word is known, all four tabs are
    // offered.
    const Case cases[] = {
        {u"gem_enchant;item_enchant", {2, 0}},
        {u"", {0, 1, 2, 3}},
        {u"x;y", {0, 1, 2, 3}},
        {u";;GEM_Combine;;", {3}},
        {u"item_dismantle;item_dismantle", {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.words, c.words + std::char_traits<char16_t>::length(c.words)));
        window->Open(C2String(c.words));
        EXPECT_EQ(Tabs(), c.tabs);
        EXPECT_TRUE(window->IsVisible());
    }

    // On gem_combine, an altar that offers only dismantling opens on it.
    window->Open(C2String(u""));
    // The chosen tab outlives a reopening, so it has to be replaced when the new altar does not
    // offer it.
    SelectTab(CBattleAlchemyWindow::gem_combine);
    window->Open(C2String(u"item_dismantle"));
    EXPECT_EQ(window->GetTab(), CBattleAlchemyWindow::item_dismantle);
}

TEST_F(AlchemyWindow, AStackFillsOneSlotAfterTheOther)
{
    OpenOn(CBattleAlchemyWindow::gem_combine);
    CArtifact* moss = Give(u"Moss", 5);
    // With -1 the window picks the next free slot itself. The slot refers to the stack and does
    // not split it, so both slots end up holding the same artifact.
    window->PutInput(moss, -1);
    EXPECT_EQ(window->GetInputArtifact(0), moss);
    EXPECT_EQ(window->GetInputArtifact(1), nullptr);
    window->PutInput(moss, -1);
    EXPECT_EQ(window->GetInputArtifact(1), moss);
    // An unchanged next id shows that the refused input did not create a copy either.
    const uint32_t before = NextArtifactId();
    window->PutInput(moss, -1); // no slot left
    EXPECT_EQ(window->GetInputArtifact(0), moss);
    EXPECT_EQ(window->GetInputArtifact(1), moss);
    EXPECT_EQ(NextArtifactId(), before);

    // What the hero does not hold is no input.
    CArtifact* loose = Make(u"Salt");
    // Empties the slots first, so that the null below means the item was refused and not that the
    // slot was taken.
    window->ReturnInputs(true);
    window->PutInput(loose, 0);
    EXPECT_EQ(window->GetInputArtifact(0), nullptr);
    // Never placed in the inventory, so the test has to delete it itself.
    battle.Entities()->DeleteArtifact(loose, false, false);
}

TEST_F(AlchemyWindow, DismantlingAnEssencePreviewsItsPiecesWithoutEntityIds)
{
    OpenOn(CBattleAlchemyWindow::item_dismantle);
    CArtifact* moss = Give(u"Moss");
    moss->strength = 250;
    const uint32_t before = NextArtifactId();
    window->PutInput(moss, 0);
    ASSERT_NE(window->GetResult(), nullptr);
    EXPECT_EQ(window->GetByproducts().GetCount(), 2);
    EXPECT_EQ(window->GetResult()->strength, 50);
    EXPECT_EQ(moss->strength, 250); // the input is untouched
    // A preview is no entity: it has id 0 and uses up no id, so it can be rebuilt without touching
    // the game's entities. An applied result does get an id.
    EXPECT_EQ(window->GetResult()->id, 0u);
    EXPECT_EQ(NextArtifactId(), before);
}

TEST_F(AlchemyWindow, ItemEnchantCostFollowsLevelValueAndEssence)
{
    struct Case
    {
        bool generator;
        int32_t cost;
    };
    // With the generator in slot 8 built, the same pair costs half: 304 / 2 = 152. The price
    // belongs to the preview, so no gold is needed to read it.
    for (const Case c : {Case{false, 304}, Case{true, 152}})
    {
        SCOPED_TRACE(c.generator);
        profile->GetGameState()->lair.generators.slots[8].built = c.generator;
        OpenOn(CBattleAlchemyWindow::item_enchant);
        CArtifact* sword = Give(u"Sword");
        CArtifact* moss = Give(u"Moss");
        window->PutInput(sword, -1);
        window->PutInput(moss, -1);
        ASSERT_NE(window->GetResult(), nullptr);
        EXPECT_EQ(window->GetCost(), c.cost);
    }
}

TEST_F(AlchemyWindow, ApplyingWithExactGoldPutsTheResultWhereTheWornInputWas)
{
    // The deed statistics an apply counts: crafts (45) and the gold they cost (21).
    CBadassManager* deeds = battle.Battle()->GetBadassManager();
    ASSERT_NE(deeds, nullptr);
    deeds->DefineStatistic(C2String(u"crafts"), {45, 0});
    deeds->DefineStatistic(C2String(u"craft_gold"), {21, 0});
    OpenOn(CBattleAlchemyWindow::item_enchant);
    CArtifact* loop = Worn(u"Loop", 10);
    CArtifact* moss = Give(u"Moss", 3);
    window->PutInput(loop, -1);
    window->PutInput(moss, -1);
    const int32_t cost = window->GetCost();
    ASSERT_GT(cost, 0);
    // One coin short. The amount is changed behind the window's back, hence the Refresh before the
    // button is looked at.
    SetGold(cost - 1);
    window->Refresh();
    EXPECT_FALSE(ApplyEnabled());
    // Confirming does not go through the button, so it has to check the price for itself.
    window->ConfirmApply(); // the key does nothing either
    EXPECT_EQ(hero->GetEquippedItem(10, false), loop);
    EXPECT_EQ(deeds->GetProgress({21, 0}), 0);

    // Exactly the price is enough and leaves 0.
    SetGold(cost);
    window->Refresh();
    EXPECT_TRUE(ApplyEnabled());
    window->ConfirmApply();
    EXPECT_EQ(Gold(), 0);
    // A count of 1 also shows that the refused attempt above was not recorded.
    EXPECT_EQ(deeds->GetProgress({45, 0}), 1);
    EXPECT_EQ(deeds->GetProgress({21, 0}), cost);
    // The result is a new artifact with an id of its own, worn in slot 10 in place of the old one.
    // One moss of three is used up.
    CArtifact* made = hero->GetEquippedItem(10, false);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, loop);
    EXPECT_NE(made->id, 0u);
    EXPECT_TRUE(Alive(made));
    EXPECT_EQ(made->insertedArtifacts.GetCount(), 1);
    EXPECT_EQ(moss->stackCount, 2);
    // The result moves into the first input slot, while the second is emptied although two moss
    // remain in the stack.
    EXPECT_EQ(window->GetInputArtifact(0), made);
    EXPECT_EQ(window->GetInputArtifact(1), nullptr);
}

TEST_F(AlchemyWindow, ACappedResultAsksAndANoOrSpentGoldChangesNothing)
{
    OpenOn(CBattleAlchemyWindow::gem_enchant);
    CArtifact* first = Give(u"Moss");
    CArtifact* second = Give(u"Moss");
    // Two essences of 400 together go over the limit, which is what makes the window ask before it
    // applies.
    first->strength = 400;
    second->strength = 400;
    window->PutInput(first, 0);
    window->PutInput(second, 1);
    ASSERT_NE(window->GetResult(), nullptr);
    ASSERT_TRUE(window->IsResultCapped());
    const int32_t cost = window->GetCost();
    // Enough to pay, so that the answer alone stops the first attempt.
    SetGold(cost);

    window->ApplyOperation(0, false); // the answer no
    EXPECT_TRUE(Alive(first));
    EXPECT_TRUE(Alive(second));
    EXPECT_EQ(Gold(), cost);

    SetGold(cost - 1); // spent before the yes arrived
    // Gold is checked again when the answer arrives, not just when the question is put. A refusal
    // keeps the inputs and the preview.
    window->ApplyOperation(0, true);
    EXPECT_TRUE(profile->HeroInventory.Contains(first));
    EXPECT_TRUE(profile->HeroInventory.Contains(second));
    EXPECT_EQ(Gold(), cost - 1);
    EXPECT_NE(window->GetResult(), nullptr);
}

TEST_F(AlchemyWindow, AFailedPlacementRestoresEveryInputExactly)
{
    struct Case
    {
        const char* name;
        bool stacked;
    };
    for (const Case c : {Case{"byproducts find no place", false}, Case{"a stacked input's result finds no place", true}})
    {
        SCOPED_TRACE(c.name);
        // The case before has filled the inventory to the brim.
        profile->HeroInventory.Clear(true);
        CArtifact* input = nullptr;
        if (c.stacked)
        {
            // Both inputs one stack: two units go, the stack keeps its cell.
            OpenOn(CBattleAlchemyWindow::gem_enchant);
            input = Give(u"Moss", 3);
            // Two units of three are taken, so the stack stays in its cell and frees no room for
            // the result.
            window->PutInput(input, -1);
            window->PutInput(input, -1);
        }
        else
        {
            OpenOn(CBattleAlchemyWindow::item_dismantle);
            // Here the input does give up its place, but the result comes with two by-products
            // that need room too.
            input = Give(u"Moss");
            input->strength = 250;
            window->PutInput(input, 0);
        }
        ASSERT_NE(window->GetResult(), nullptr);
        SInventoryIndex before;
        ASSERT_TRUE(profile->HeroInventory.FindIndexOf(input, before));
        const int32_t count = input->stackCount;
        const int32_t listed = profile->HeroInventory.GetItems().GetCount();
        // Filled after the preview is made, so that the apply itself is what runs into the lack of
        // space.
        FillHeroInventory();
        const int32_t full = profile->HeroInventory.GetItems().GetCount();
        ASSERT_GT(full, listed);
        // Far more than the price, which rules out gold as the reason for the refusal.
        SetGold(100000);
        window->ApplyOperation(0, true);
        EXPECT_EQ(Gold(), 100000);
        EXPECT_TRUE(Alive(input));
        SInventoryIndex after;
        ASSERT_TRUE(profile->HeroInventory.FindIndexOf(input, after));
        EXPECT_EQ(after.page, before.page);
        EXPECT_EQ(after.cell, before.cell);
        EXPECT_EQ(input->stackCount, count);
        // The same count as before the attempt: no piece placed halfway is left behind, and
        // nothing is lost.
        EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), full);
        EXPECT_NE(window->GetResult(), nullptr);
    }
}

TEST_F(AlchemyWindow, AnInputDeletedBeforeItsEventArrivesLeavesTheSlot)
{
    OpenOn(CBattleAlchemyWindow::gem_combine);
    CArtifact* salt = Give(u"Salt");
    CArtifact* moss = Give(u"Moss");
    window->PutInput(salt, 0);
    window->PutInput(moss, 1);
    ASSERT_NE(window->GetResult(), nullptr);
    // Read before the deletion, as the pointer must not be used after it.
    const uint32_t id = moss->id;
    battle.Entities()->DeleteArtifact(moss, false, false); // freed now, its event still queued
    // The slot must already answer null instead of handing out a freed artifact. The stale preview
    // goes once the event has been handled, and the other input stays.
    EXPECT_EQ(window->GetInputArtifact(1), nullptr);
    window->OnEvent(static_cast<E2Event>(25), id, nullptr);
    EXPECT_EQ(window->GetInputArtifact(1), nullptr);
    EXPECT_EQ(window->GetResult(), nullptr);
    EXPECT_EQ(window->GetInputArtifact(0), salt);
}

TEST_F(AlchemyWindow, AnotherServiceWindowOrWalkingAwayClosesIt)
{
    struct Case
    {
        int32_t event;
        uint64_t parameter;
        bool open;
    };
    // Event 51 closes the window for parameter 28 but not for 31, which is its own id, nor for 45.
    // Event 22 closes it as well.
    const Case cases[] = {{51, 28, false}, {51, 31, true}, {51, 45, true}, {22, 0, false}};
    for (const Case& c : cases)
    {
        // Opened again for each case, since the one before may have closed it.
        window->Open(C2String(u""));
        window->OnEvent(static_cast<E2Event>(c.event), c.parameter, nullptr);
        EXPECT_EQ(window->IsVisible(), c.open) << c.event << " " << c.parameter;
    }
}
