// The container: where new items go, the page rules, stacking, removal,
// the events it raises and the controller layout.
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "tests/items/inventory/InventoryFixture.h"

namespace
{
using Inventory = InventoryFixture;

// The cases share one bag, so each expected cell depends on the items added before it. A page is
// ten columns wide and a cell is column + row * 10. The rings take cells 0 and 10, the first sword
// takes rows 2 to 4 from cell 20 and so fills column 0, and the second sword starts again at the
// top of column 1. The potion goes to page 0 instead of following the gear.
TEST_F(Inventory, NewItemsFillTheFirstColumnTopDownOnTheFirstGearPage)
{
    CInventory& bag = profile->HeroInventory;
    struct Case
    {
        const char16_t* name;
        SInventoryIndex expected;
    };
    const Case cases[] = {
        {u"Ring", At(1, 0)}, {u"Ring", At(1, 10)}, {u"Sword", At(1, 20)}, {u"Sword", At(1, 1)},
        {u"Potion", At(0, 0)},
    };
    for (const Case& c : cases)
    {
        CArtifact* item = Make(c.name);
        // A refused item has no index to compare, so a failed add ends the test here.
        ASSERT_TRUE(bag.AddItem(item, Anywhere(), false, false, false, true));
        EXPECT_EQ(bag.GetIndexOf(item).page, c.expected.page);
        EXPECT_EQ(bag.GetIndexOf(item).cell, c.expected.cell);
        EXPECT_EQ(item->inventory, &bag);
        // No battle, so no local hero holds the bag.
        EXPECT_EQ(item->GetOwnerHero(), nullptr);
    }
}

TEST_F(Inventory, QuestItemsGoToPageThreeAndNeedTheServerElsewhere)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* relic = Make(u"Relic");
    // No server control runs here: a quest item without page 3 is refused.
    EXPECT_FALSE(bag.AddItem(relic, Anywhere(), false, false, false, true));
    EXPECT_FALSE(bag.Contains(relic));
    // The page is given but cell -1 leaves the choice of cell to the bag, which takes the first
    // free one, cell 0. The refusal above left the relic outside the bag, so the same item can be
    // offered again.
    ASSERT_TRUE(bag.AddItem(relic, At(3, -1), false, false, false, true));
    EXPECT_EQ(bag.GetIndexOf(relic), At(3, 0));
    // Quest items on page 3 are not part of the stored form.
    C2InventoryMap stored;
    bag.StoreToData(stored);
    EXPECT_TRUE(stored.IsEmpty());
}

// The four extra pages raise the count from 2 to 6, which makes the page numbers 0 to 5. A slab is
// 10 x 5 and fills a 50-cell page by itself, so each add has to move on to the next page that
// accepts gear: 1, 2, 4 and 5.
TEST_F(Inventory, GearNeverLiesOnPagesZeroOrThreeEvenWithExtraPages)
{
    auto* state = new C2GameStateData();
    state->extraInventoryPages = 4;
    // The page count depends on the game state, so the state must be set before the bag is asked
    // for it.
    profile->SetGameState(state);
    CInventory& bag = profile->HeroInventory;
    EXPECT_EQ(bag.GetPageCount(), 6);
    const int32_t expectedPages[] = {1, 2, 4, 5};
    for (int32_t page : expectedPages)
    {
        CArtifact* slab = Make(u"Slab");
        ASSERT_TRUE(bag.AddItem(slab, Anywhere(), false, false, false, true));
        EXPECT_EQ(bag.GetIndexOf(slab), At(page, 0));
    }
    // With the four gear pages full, the bag does not fall back on the empty pages 0 and 3. Naming
    // page 0 outright fails as well, and neither attempt leaves the bag set on the item.
    CArtifact* last = Make(u"Slab");
    EXPECT_FALSE(bag.AddItem(last, Anywhere(), false, false, false, true));
    EXPECT_FALSE(bag.AddItem(last, At(0, 0), false, false, false, true));
    EXPECT_FALSE(bag.Contains(last));
    EXPECT_EQ(last->inventory, nullptr);
}

// Potions stack up to 10. Of the five incoming pieces two bring the stack at cell 0 from 8 to 10,
// and the remaining three bring the one at cell 1 from 3 to 6. Nothing is left over, so the bag
// keeps two entries.
TEST_F(Inventory, StackingFillsStacksInKeyOrderAndDeletesTheEmptiedItem)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* first = Make(u"Potion", 8);
    CArtifact* second = Make(u"Potion", 3);
    bag.PlaceItem(At(0, 0), first);
    bag.PlaceItem(At(0, 1), second);
    // Created after the two placements, so that it records only what AddItem raises.
    CEventRecorder added(7);
    CArtifact* incoming = Make(u"Potion", 5);
    // AddItem deletes the emptied item, so its id is copied while the item is still valid.
    const uint32_t incomingId = incoming->id;
    ASSERT_TRUE(bag.AddItem(incoming, Anywhere(), false, false, false, true));
    EXPECT_EQ(first->stackCount, 10);
    EXPECT_EQ(second->stackCount, 6);
    EXPECT_EQ(Entities()->GetArtifact(incomingId), nullptr);
    EXPECT_EQ(bag.GetItems().GetCount(), 2);
    // Two stacks grew but the event comes once, with the id of the stack that took the last
    // pieces.
    ASSERT_EQ(added.parameters.size(), 1u);
    EXPECT_EQ(added.parameters[0], second->id);
}

// The stack of 3 has room for 7 more, so the five new potions would fit on it. They stay a
// separate entry only because a cell was named.
TEST_F(Inventory, AGivenCellNeverStacks)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* stack = Make(u"Potion", 3);
    bag.PlaceItem(At(0, 0), stack);
    CArtifact* incoming = Make(u"Potion", 5);
    ASSERT_TRUE(bag.AddItem(incoming, At(0, 5), false, false, false, true));
    EXPECT_EQ(stack->stackCount, 3);
    EXPECT_EQ(bag.GetItemAt(At(0, 5)), incoming);
}

TEST_F(Inventory, AGivenCellThatIsTakenFailsWithoutChange)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* sword = Make(u"Sword");
    ASSERT_TRUE(bag.AddItem(sword, At(1, 0), false, false, false, true));
    CArtifact* ring = Make(u"Ring");
    // Cell 20 lies under the sword's block (column 0, rows 0 to 2); cell 9 is free.
    EXPECT_FALSE(bag.AddItem(ring, At(1, 20), false, false, false, true));
    EXPECT_FALSE(bag.Contains(ring));
    EXPECT_EQ(ring->inventory, nullptr);
    EXPECT_EQ(bag.GetItems().GetCount(), 1);
    // Outside the grid is refused the same way.
    EXPECT_FALSE(bag.AddItem(ring, At(1, 50), false, false, false, true));
    // The ring that was refused twice is accepted at a free cell, which shows that the place was
    // the reason and that the failed calls left the item usable.
    EXPECT_TRUE(bag.AddItem(ring, At(1, 9), false, false, false, true));
}

TEST_F(Inventory, RemovingReturnsWhatWasTakenAndAnnouncesIt)
{
    struct Case
    {
        int32_t count;
        int32_t removed;
        int32_t left; // 0: the entry is gone
    };
    // These are a part, the exact amount, -1 for the whole stack, and more than there is. Asking
    // for 7 of 5 returns 5: the result is the number of pieces taken, not the number requested.
    const Case cases[] = {{3, 3, 2}, {5, 5, 0}, {-1, 5, 0}, {7, 5, 0}};
    for (const Case& c : cases)
    {
        CInventory& bag = profile->HeroInventory;
        CArtifact* stack = Make(u"Potion", 5);
        bag.PlaceItem(At(0, 0), stack);
        // Both recorders start after PlaceItem and are new in each round, so the counts below
        // belong to a single RemoveItem call.
        CEventRecorder left(25);
        CEventRecorder changed(6);
        profile->PendingAutosaveDelay = 0.0f;
        EXPECT_EQ(bag.RemoveItem(stack, c.count, false), c.removed) << c.count;
        // Events that were queued are delivered here; the recorders must not be read before that.
        CEventHandler::UpdateDelayedEvents(0.0f);
        // The event carries the item's id even when only part of the stack goes, as with 3 of 5.
        // The item can still be read after a full removal because RemoveItem takes it out of the
        // bag without deleting it.
        EXPECT_EQ(left.parameters, std::vector<uint64_t>{stack->id}) << c.count;
        EXPECT_EQ(changed.parameters.size(), 1u) << c.count;
        EXPECT_EQ(profile->PendingAutosaveDelay, 500.0f) << c.count;
        EXPECT_EQ(bag.Contains(stack), c.left > 0) << c.count;
        if (c.left > 0)
        {
            EXPECT_EQ(stack->stackCount, c.left);
        }
        // A partial removal leaves its entry at cell 0, which the next case needs for its own
        // stack.
        bag.Clear(false);
    }
}

TEST_F(Inventory, LockedItemsLeaveOnlyWhenForced)
{
    CInventory& bag = profile->StorageInventory;
    CArtifact* relic = Make(u"Relic");
    // If the relic were not locked, the refusal below would prove nothing.
    ASSERT_TRUE(relic->locked);
    bag.PlaceItem(At(0, 0), relic);
    // The request is for the whole stack, and the result 0 reports that nothing was taken. The
    // same call with the last argument true removes the single piece.
    EXPECT_EQ(bag.RemoveItem(relic, -1, false), 0);
    EXPECT_TRUE(bag.Contains(relic));
    EXPECT_EQ(bag.RemoveItem(relic, -1, true), 1);
    EXPECT_FALSE(bag.Contains(relic));
}

// Counting and removal work in pieces across pages: 4 on page 0 and 6 on page 1 give 10, although
// only two entries disappear. The ring is there to show that other types stay.
TEST_F(Inventory, RemovingAllOfATypeTakesEveryStack)
{
    CInventory& bag = profile->StorageInventory;
    bag.PlaceItem(At(0, 0), Make(u"Potion", 4));
    bag.PlaceItem(At(1, 7), Make(u"Potion", 6));
    bag.PlaceItem(At(0, 1), Make(u"Ring"));
    const uint32_t potion = definitions->FindByName(C2String(u"Potion"))->id;
    EXPECT_EQ(bag.CountItemsOfType(potion), 10);
    EXPECT_EQ(bag.RemoveItemsOfType(potion, -1, false), 10);
    EXPECT_FALSE(bag.HasItemOfType(potion));
    EXPECT_EQ(bag.GetItems().GetCount(), 1);
}

// A shop's count follows its contents: one page while empty, two once a ring lies in it. The
// profile's bags have their pages while still empty.
TEST_F(Inventory, PageCountsFollowTheKind)
{
    CInventory shop(INVENTORY_SHOP, 10, 8);
    EXPECT_EQ(shop.GetPageCount(), 1);
    ASSERT_TRUE(shop.AddItem(Make(u"Ring"), Anywhere(), false, false, false, true));
    EXPECT_EQ(shop.GetPageCount(), 2);
    EXPECT_EQ(profile->HeroInventory.GetPageCount(), 2);
    EXPECT_EQ(profile->CompanionInventory.GetPageCount(), 2);
    EXPECT_EQ(profile->StorageInventory.GetPageCount(), 3);
    // A kind of 7 gets no pages whatever its grid size, so there is no place to search and the add
    // fails.
    CInventory odd(7, 10, 8);
    EXPECT_EQ(odd.GetPageCount(), 0);
    EXPECT_FALSE(odd.AddItem(Make(u"Ring"), Anywhere(), false, false, false, true));
    shop.Clear(false);
}

// By position, a page of five rows would hold only ten swords, one to a column. Here only the sum
// of the areas is limited, so sixteen fit and take consecutive cells.
TEST_F(Inventory, TheControllerLayoutCountsAreasNotPositions)
{
    // The flag is global and has to be set before the first add. The fixture puts it back to
    // false, so the layout does not carry over into other tests.
    g_bGamepadEnabled = true;
    CInventory& bag = profile->HeroInventory;
    // Sixteen 1 x 3 swords make 48 of the page's 50 cells, in cells 0 to 15.
    std::vector<CArtifact*> swords;
    for (int32_t i = 0; i < 16; ++i)
    {
        swords.push_back(Make(u"Sword"));
        ASSERT_TRUE(bag.AddItem(swords.back(), Anywhere(), false, false, true, true)) << i;
        EXPECT_EQ(bag.GetIndexOf(swords.back()), At(1, i));
    }
    // A seventeenth sword would need 48 + 3 = 51 cells and is refused. The tall ring needs two,
    // makes exactly 50 and gets the next unused cell.
    EXPECT_FALSE(bag.AddItem(Make(u"Sword"), Anywhere(), false, false, true, true));
    CArtifact* tall = Make(u"TallRing");
    ASSERT_TRUE(bag.AddItem(tall, Anywhere(), false, false, true, true));
    EXPECT_EQ(bag.GetIndexOf(tall), At(1, 16));
    // Sizes block nothing: the cell right under a sword is its own place.
    EXPECT_EQ(bag.GetItemAt(At(1, 10)), swords[10]);
    // The page is full by area, yet cell 17 counts as free for a sword that already lies on this
    // page. Sorting does nothing in this layout and returns false.
    EXPECT_TRUE(bag.IsPlaceFree(At(1, 17), swords[0]));
    EXPECT_EQ(bag.GetItemAt(At(1, 17)), nullptr);
    EXPECT_FALSE(bag.SortPage(1, nullptr));
}

TEST_F(Inventory, QueriesByTypeNewMarksAndQuickUse)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* big = Make(u"Potion", 7);
    CArtifact* small = Make(u"Potion", 2);
    CArtifact* ring = Make(u"Ring");
    bag.PlaceItem(At(0, 0), big);
    bag.PlaceItem(At(0, 1), small);
    bag.PlaceItem(At(1, 0), ring);
    // The smaller stack is chosen, 2 before 7, even though the larger one lies at the earlier
    // cell. A ring subtype finds nothing although the bag holds a ring.
    EXPECT_EQ(bag.FindQuickUseItem(ARTIFACT_SUBTYPE_HEALTHPOTION), small);
    EXPECT_EQ(bag.FindQuickUseItem(ARTIFACT_SUBTYPE_RING), nullptr);
    EXPECT_EQ(bag.GetItemsOfType(ARTIFACT_TYPE_POTION, 32).GetCount(), 2);
    EXPECT_EQ(bag.FindItemOfType(HashName(u"ring"), true), ring);
    EXPECT_EQ(bag.FindItemOfType(HashName(u"ring"), false), nullptr);
    // Potions lose the new mark when they are stored; other items keep it.
    EXPECT_FALSE(bag.HasNewItems(0));
    // Page -1 asks about all pages, so the ring on page 1 is found here while page 0 with its
    // potions has no new item.
    EXPECT_TRUE(bag.HasNewItems(-1));
    bag.ClearNewMarks(-1);
    EXPECT_FALSE(bag.HasNewItems(-1));
    EXPECT_EQ(bag.GetUsedPages().GetCount(), 2);
}

TEST_F(Inventory, StoredFormRestoresEveryItemAtItsKey)
{
    CInventory& bag = profile->StorageInventory;
    bag.PlaceItem(At(2, 13), Make(u"Potion", 6));
    bag.PlaceItem(At(0, 4), Make(u"Sword"));
    C2InventoryMap stored;
    bag.StoreToData(stored);
    ASSERT_EQ(stored.GetCount(), 2);
    stored.Set(SInventoryCell{1, 1}, C2ArtifactData()); // an unknown definition is skipped
    // The map now has three entries, and the count of two after restoring shows that the added one
    // was dropped without stopping the rest.
    CInventory copy(INVENTORY_STORAGE, 10, 8);
    copy.RestoreFromData(stored);
    ASSERT_EQ(copy.GetItems().GetCount(), 2);
    EXPECT_EQ(copy.GetItemAt(At(2, 13))->stackCount, 6);
    // The sword was placed at cell 4 and is 1 x 3, so it covers cells 4, 14 and 24. Looking it up
    // by its lowest cell checks that the whole block was restored, not just the key.
    EXPECT_EQ(copy.GetItemAt(At(0, 24))->definitionId, definitions->FindByName(C2String(u"Sword"))->id);
    copy.Clear(false);
}
// The second argument decides how much goes. With true a single piece is deleted, so 5 becomes 4
// and the stack stays in its bag; with false the whole item goes, even a locked one, and its lock
// is cleared.
TEST_F(Inventory, DeletingAnItemTakesItOutOfTheProfilesInventories)
{
    CArtifact* potions = Make(u"Potion", 5);
    profile->CompanionInventory.PlaceItem(At(0, 0), potions);
    EXPECT_EQ(Entities()->DeleteArtifact(potions, true, true), 1);
    EXPECT_EQ(potions->stackCount, 4);
    EXPECT_TRUE(profile->CompanionInventory.Contains(potions));

    CArtifact* relic = Make(u"Relic");
    profile->StorageInventory.PlaceItem(At(2, 7), relic);
    Entities()->DeleteArtifact(relic, false, true);
    EXPECT_FALSE(profile->StorageInventory.Contains(relic));
    EXPECT_FALSE(relic->locked);
    EXPECT_EQ(Entities()->GetArtifact(relic->id), nullptr);
}
// The return value tells whether the source was used up, not whether anything moved. The target
// takes 2 of 3 pieces up to its limit of 10 and the call returns false with one piece left; once
// the target has room, that piece moves and the call returns true.
TEST_F(Inventory, MergingFillsTheTargetAndDeletesAnEmptiedSource)
{
    CInventory& bag = profile->StorageInventory;
    CArtifact* target = Make(u"Potion", 8);
    CArtifact* source = Make(u"Potion", 3);
    bag.PlaceItem(At(0, 0), target);
    bag.PlaceItem(At(0, 1), source);
    EXPECT_FALSE(bag.MergeStack(source, target));
    EXPECT_EQ(target->stackCount, 10);
    EXPECT_EQ(source->stackCount, 1);
    target->stackCount = 6;
    EXPECT_TRUE(bag.MergeStack(source, target));
    EXPECT_EQ(target->stackCount, 7);
    EXPECT_FALSE(bag.Contains(source));
    EXPECT_EQ(Entities()->GetArtifact(source->id), nullptr);
    // Items of different types do not merge.
    EXPECT_FALSE(bag.MergeStack(target, Make(u"Ring")));
}

// A merge moves pieces from the source to the target; a stack below 1 on
// either side is refused and nothing changes.
TEST_F(Inventory, MergingRefusesAnEmptyOrNegativeStackOnEitherSide)
{
    struct Case
    {
        int32_t source;
        int32_t target;
        bool merged;
        int32_t sourceAfter;
        int32_t targetAfter;
    };
    // INT32_MIN is included because arithmetic such as 10 - stack would overflow on it. The last
    // row is a valid merge that also returns false: two pieces move and one stays in the source.
    const Case cases[] = {
        {-3, 8, false, -3, 8}, {0, 8, false, 0, 8},   {INT32_MIN, 8, false, INT32_MIN, 8},
        {3, 0, false, 3, 0},   {3, -2, false, 3, -2}, {3, INT32_MIN, false, 3, INT32_MIN},
        {1, 1, true, 0, 2},    {3, 8, false, 1, 10},
    };
    CInventory& bag = profile->StorageInventory;
    for (const Case& c : cases)
    {
        CArtifact* target = Make(u"Potion", c.target);
        CArtifact* source = Make(u"Potion", c.source);
        bag.PlaceItem(At(0, 0), target);
        bag.PlaceItem(At(0, 1), source);
        // The id is copied because the source must not be read once the deletion queue has been
        // worked off.
        const uint32_t sourceId = source->id;
        EXPECT_EQ(bag.MergeStack(source, target), c.merged) << c.source << " onto " << c.target;
        EXPECT_EQ(target->stackCount, c.targetAfter) << c.source << " onto " << c.target;
        EXPECT_EQ(bag.Contains(target), true) << c.source << " onto " << c.target;
        if (c.merged)
        {
            EXPECT_FALSE(bag.Contains(source)) << c.source << " onto " << c.target;
            Entities()->DeleteQueuedArtifacts();
            EXPECT_EQ(Entities()->GetArtifact(sourceId), nullptr) << c.source << " onto " << c.target;
        }
        else
        {
            EXPECT_EQ(source->stackCount, c.sourceAfter) << c.source << " onto " << c.target;
            EXPECT_TRUE(bag.Contains(source)) << c.source << " onto " << c.target;
        }
        // Both cells must be empty and the old items gone before the next case places its pair.
        bag.Clear(true);
        Entities()->DeleteQueuedArtifacts();
    }
}
// The free place found for a block is the first one, column by column and top
// down, that IsBlockFree accepts, whatever lies on the page: items of several
// sizes, one hanging over the right and bottom edges, one on another page.
TEST_F(Inventory, AFreePlaceIsTheFirstBlockThatIsFree)
{
    CInventory& bag = profile->StorageInventory;
    const int32_t columns = bag.GetColumns();
    const int32_t rows = bag.GetRows();
    struct SPlaced
    {
        const char16_t* name;
        int32_t page;
        int32_t cell;
    };
    // Offsets use the bag's own columns and rows, so the overhang stays at the edges. With ten
    // columns, the third layout leaves row 4 as the first gap in column 0: the sword covers rows 0
    // to 2 and the ring row 3, so a 1 x 1 block belongs at cell 40.
    const std::vector<std::vector<SPlaced>> layouts = {
        {},
        {{u"Ring", 0, 0}},
        {{u"Sword", 0, 0}, {u"Armour", 0, 1}, {u"Ring", 0, 3 * columns}},
        {{u"Armour", 0, columns - 1}, {u"Sword", 0, (rows - 2) * columns + 4}, {u"Crate", 1, 0}},
        {{u"Slab", 0, 0}, {u"TallRing", 0, 5 * columns + 2}},
        {{u"Crate", 0, 0}},
    };
    // Besides ordinary sizes there is a full page, a block wider than the page and two with a zero
    // side. For these the search only has to agree with the plain scan below.
    const int32_t blocks[][2] = {{1, 1}, {2, 2}, {1, 3}, {3, 1}, {10, 5}, {10, 8}, {11, 1}, {0, 1}, {1, 0}};
    for (size_t layout = 0; layout < layouts.size(); ++layout)
    {
        for (const SPlaced& placed : layouts[layout])
            bag.PlaceItem(At(placed.page, placed.cell), Make(placed.name));
        for (const auto& block : blocks)
        {
            // A default index has a negative page, which means nothing found and also keeps both
            // loops running until the first hit. A block wider than the page never enters the
            // loop, so the default remains the expected answer.
            SInventoryIndex expected;
            for (int32_t column = 0; column <= columns - block[0] && expected.page < 0; ++column)
                for (int32_t row = 0; row <= rows - block[1] && expected.page < 0; ++row)
                    if (bag.IsBlockFree(0, column, row, block[0], block[1], nullptr))
                        expected = At(0, column + row * columns);
            const SInventoryIndex found = bag.FindFreeCell(0, block[0], block[1]);
            EXPECT_EQ(found.page, expected.page) << "layout " << layout << ", block " << block[0] << "x" << block[1];
            EXPECT_EQ(found.cell, expected.cell) << "layout " << layout << ", block " << block[0] << "x" << block[1];
        }
        bag.Clear(true);
        Entities()->DeleteQueuedArtifacts();
    }
}
} // namespace
