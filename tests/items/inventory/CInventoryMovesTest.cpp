// Moves, swaps and sorts either complete or leave the inventories exactly as
// they were; the layout repair puts broken layouts right without losing items.
#include "foundation/CEventHandler.h"
#include "tests/items/inventory/InventoryFixture.h"
#include "units/hero/CHero.h"

namespace
{
// Runs moves, swaps, sorts and repairs on the hero's bag and the storage of the test profile.
// Pages are grids ten cells wide, so a cell number is row times ten plus column. Where a call must
// be refused, a test records Layout and Snapshot first, makes the call and compares both again;
// where it must succeed, it checks the new index and often the inventory the item names. A
// listener that moves items while a sort announces them covers the order of placing and
// announcing.
struct InventoryMoves : InventoryFixture
{
    // Rows 0-5 hold a wall, rows 6-7 two potion stacks and 18 rings. Sorted with
    // an extra 1 x 2 ring, that ring takes column 0 of rows 6-7, the stacks merge
    // into one, and the last ring finds no cell.
    std::vector<CArtifact*> FillSoASortCannotFit(CInventory& storage)
    {
        std::vector<CArtifact*> items;
        items.push_back(Make(u"Wall"));
        storage.PlaceItem(At(0, 0), items.back());
        items.push_back(Make(u"Potion", 4));
        storage.PlaceItem(At(0, 60), items.back());
        // The stacks of 4 and 3 merge into one of 7. With the extra ring on cells 60 and 70, 18
        // cells are left for that stack and 18 rings, 19 items in all.
        items.push_back(Make(u"Potion", 3));
        storage.PlaceItem(At(0, 61), items.back());
        // Cell 62 is row 6, column 2 and cell 79 ends row 7, so with the two stacks no cell of the
        // page stays free.
        for (int32_t cell = 62; cell < 80; ++cell)
        {
            items.push_back(Make(u"Ring"));
            storage.PlaceItem(At(0, cell), items.back());
        }
        return items;
    }
};

using SLayout = std::vector<std::pair<std::pair<int32_t, int32_t>, CArtifact*>>;

// Copies page, cell and item pointer in the inventory's own order, so two layouts compare with ==.
// Stack counts are not in it: equal layouts can still hold changed stacks, which is why the
// refusal tests take a Snapshot as well.
SLayout Layout(const CInventory& inventory)
{
    SLayout layout;
    for (const auto& entry : inventory.GetItems())
        layout.push_back({{entry.first.page, entry.first.cell}, entry.second});
    return layout;
}

// A copy of the pointers, which stays usable while the inventory itself changes.
std::vector<CArtifact*> ItemsOf(const CInventory& inventory)
{
    std::vector<CArtifact*> items;
    for (const auto& entry : inventory.GetItems())
        items.push_back(entry.second);
    return items;
}

TEST_F(InventoryMoves, AMoveToAFullTargetPutsTheItemBack)
{
    CInventory& bag = profile->HeroInventory;
    CInventory& storage = profile->StorageInventory;
    CArtifact* ring = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(ring, At(1, 7), false, false, false, true));
    // One crate covers a whole page, so the ring fits neither at the place asked for nor anywhere
    // else in the storage.
    for (int32_t page = 0; page < 3; ++page)
        ASSERT_TRUE(storage.AddItem(Make(u"Crate"), At(page, 0), false, false, false, true));
    const SLayout bagBefore = Layout(bag);
    const SLayout storageBefore = Layout(storage);
    std::vector<CArtifact*> touched = ItemsOf(storage);
    touched.push_back(ring);
    const auto before = Snapshot(Entities(), touched);

    EXPECT_FALSE(bag.MoveItemTo(&storage, ring, At(0, 0), EQUIP_SLOT_NONE));
    EXPECT_EQ(Layout(bag), bagBefore);
    EXPECT_EQ(Layout(storage), storageBefore);
    ExpectSame(before, Snapshot(Entities(), touched));
}

TEST_F(InventoryMoves, AMoveTakesTheGivenFreePlaceOrAnyOther)
{
    CInventory& bag = profile->HeroInventory;
    CInventory& storage = profile->StorageInventory;
    CArtifact* first = Make(u"Ring");
    CArtifact* second = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(first, Anywhere(), false, false, false, true));
    ASSERT_TRUE(bag.AddItem(second, Anywhere(), false, false, false, true));
    ASSERT_TRUE(bag.MoveItemTo(&storage, first, At(2, 5), EQUIP_SLOT_NONE));
    EXPECT_EQ(storage.GetIndexOf(first), At(2, 5));
    EXPECT_EQ(first->inventory, &storage);
    // The given place is taken: the item goes anywhere the target has room.
    ASSERT_TRUE(bag.MoveItemTo(&storage, second, At(2, 5), EQUIP_SLOT_NONE));
    // The search for another place starts at page 0, cell 0, and not beside the taken cell 5 on
    // page 2.
    EXPECT_EQ(storage.GetIndexOf(second), At(0, 0));
    EXPECT_TRUE(bag.GetItems().IsEmpty());
}

TEST_F(InventoryMoves, ASwapThatBreaksAPageRuleIsRefused)
{
    CInventory& bag = profile->HeroInventory;
    CInventory& storage = profile->StorageInventory;
    CArtifact* sword = Make(u"Sword");
    CArtifact* potion = Make(u"Potion", 4);
    ASSERT_TRUE(bag.AddItem(sword, At(1, 0), false, false, false, true));
    ASSERT_TRUE(storage.AddItem(potion, At(0, 0), false, false, false, true));
    const SLayout bagBefore = Layout(bag);
    const SLayout storageBefore = Layout(storage);
    const auto before = Snapshot(Entities(), {sword, potion});
    // The swap would put the potion on page 1 of the bag, while potions belong on page 0. The free
    // room elsewhere does not help, since a swap uses just the two places.
    EXPECT_FALSE(bag.SwapItems(sword, &storage, potion, -1));
    EXPECT_EQ(Layout(bag), bagBefore);
    EXPECT_EQ(Layout(storage), storageBefore);
    ExpectSame(before, Snapshot(Entities(), {sword, potion}));
}

TEST_F(InventoryMoves, ASwapExchangesTwoPlaces)
{
    CInventory& bag = profile->HeroInventory;
    CInventory& storage = profile->StorageInventory;
    CArtifact* sword = Make(u"Sword");
    CArtifact* ring = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(sword, At(1, 3), false, false, false, true));
    ASSERT_TRUE(storage.AddItem(ring, At(2, 40), false, false, false, true));
    ASSERT_TRUE(bag.SwapItems(sword, &storage, ring, -1));
    EXPECT_EQ(storage.GetIndexOf(sword), At(2, 40));
    EXPECT_EQ(bag.GetIndexOf(ring), At(1, 3));
    // The item's own inventory pointer must change together with the listing, as later calls find
    // the holder through it.
    EXPECT_EQ(sword->inventory, &storage);
    EXPECT_EQ(ring->inventory, &bag);
    // Within one inventory.
    CArtifact* other = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(other, At(1, 45), false, false, false, true));
    // The ring has stood at (1, 3) since the first swap, so the two trade cells 3 and 45 of the
    // same page.
    ASSERT_TRUE(bag.SwapWithin(ring, other, -1));
    EXPECT_EQ(bag.GetIndexOf(ring), At(1, 45));
    EXPECT_EQ(bag.GetIndexOf(other), At(1, 3));
}

TEST_F(InventoryMoves, SortingPlacesTallerItemsFirst)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* armour = Make(u"Armour");
    CArtifact* sword = Make(u"Sword");
    // The armour is added first and on the lower cell, so the sword can only come first because of
    // its height.
    ASSERT_TRUE(bag.AddItem(armour, At(1, 0), false, false, false, true));
    ASSERT_TRUE(bag.AddItem(sword, At(1, 5), false, false, false, true));
    ASSERT_TRUE(bag.SortPage(1, nullptr));
    EXPECT_EQ(bag.GetIndexOf(sword), At(1, 0));
    // Cell 30 is row 3, column 0, right below the sword: the sort uses the room under an item
    // before the room beside it.
    EXPECT_EQ(bag.GetIndexOf(armour), At(1, 30));
}

TEST_F(InventoryMoves, ASortThatCannotFitRestoresEverything)
{
    CInventory& storage = profile->StorageInventory;
    std::vector<CArtifact*> items = FillSoASortCannotFit(storage);
    // The extra ring is not in the storage; the sort is asked to find room for it too. It goes
    // into the snapshot because a failed sort must leave it unchanged as well.
    CArtifact* extra = Make(u"TallRing");
    items.push_back(extra);
    const SLayout storageBefore = Layout(storage);
    const auto before = Snapshot(Entities(), items);

    EXPECT_FALSE(storage.SortPage(0, extra));
    EXPECT_EQ(Layout(storage), storageBefore);
    ExpectSame(before, Snapshot(Entities(), items));
    // items[2] is the stack of 3 potions that takes part in the merge. Undoing the sort must leave
    // this same object registered under its id, not a replacement.
    EXPECT_EQ(Entities()->GetArtifact(items[2]->id), items[2]);
}

// Hears which items an inventory announces as added and moves the first into
// another inventory, as a window reacting to the announcement may.
struct SMovingListener : CEventHandler
{
    SMovingListener(CEntityManager* registry, CInventory& to) : entities(registry), target(to)
    {
        Register(this, static_cast<E2Event>(7));
    }
    // Must name the same event as the constructor, or the handler of a destroyed local would stay
    // registered.
    ~SMovingListener() override { Unregister(this, static_cast<E2Event>(7)); }
    void OnEvent(E2Event, uint64_t parameter, void*) override
    {
        // Recorded before the move, because the move makes the target announce the item and calls
        // this method again. By then the list holds two entries, so the inner call moves nothing
        // and the chain ends.
        heard.push_back(static_cast<uint32_t>(parameter));
        CArtifact* item = entities->GetArtifact(static_cast<uint32_t>(parameter));
        if (heard.size() == 1 && item != nullptr && item->inventory != nullptr)
            item->inventory->MoveItemTo(&target, item, SInventoryIndex(), EQUIP_SLOT_NONE);
    }
    CEntityManager* entities;
    CInventory& target;
    std::vector<uint32_t> heard;
};

// Compares by pointer over all the inventories given: 0 means the item was lost, 1 is right, 2 or
// more means it is listed twice.
int32_t TimesListed(const CArtifact* item, std::initializer_list<const CInventory*> inventories)
{
    int32_t times = 0;
    for (const CInventory* inventory : inventories)
        for (const auto& entry : inventory->GetItems())
            times += entry.second == item ? 1 : 0;
    return times;
}

TEST_F(InventoryMoves, ASortAnnouncesItsItemsOnlyOnceItIsWhole)
{
    CInventory& bag = profile->HeroInventory;
    CInventory& storage = profile->StorageInventory;
    CArtifact* armour = Make(u"Armour");
    CArtifact* sword = Make(u"Sword");
    ASSERT_TRUE(bag.AddItem(armour, At(1, 0), false, false, false, true));
    ASSERT_TRUE(bag.AddItem(sword, At(1, 5), false, false, false, true));
    // Created only after the items are added, so that it hears the sort and not the set-up.
    SMovingListener listener(Entities(), storage);
    ASSERT_TRUE(bag.SortPage(1, nullptr));
    // Both are heard, sword first, and between them the storage announces the
    // sword the listener moved there; the move stands.
    EXPECT_EQ(listener.heard, (std::vector<uint32_t>{sword->id, sword->id, armour->id}));
    EXPECT_EQ(sword->inventory, &storage);
    // The armour keeps its cell below the sword's old place although the sword has left, since
    // places are settled before the first announcement.
    EXPECT_EQ(bag.GetIndexOf(armour), At(1, 30));
    for (const CArtifact* item : {armour, sword})
        EXPECT_EQ(TimesListed(item, {&bag, &storage}), 1);
}

TEST_F(InventoryMoves, AFailingSortAnnouncesNothingAListenerCouldMove)
{
    // The sort re-adds items before it finds that the last ring has no cell.
    CInventory& storage = profile->StorageInventory;
    CInventory& bag = profile->HeroInventory;
    const std::vector<CArtifact*> items = FillSoASortCannotFit(storage);
    const SLayout storageBefore = Layout(storage);
    // The target here is the bag, which is empty, so an item moved by an early announcement would
    // show up there.
    SMovingListener listener(Entities(), bag);
    EXPECT_FALSE(storage.SortPage(0, Make(u"TallRing")));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(Layout(storage), storageBefore);
    EXPECT_TRUE(bag.GetItems().IsEmpty());
    for (const CArtifact* item : items)
        EXPECT_EQ(TimesListed(item, {&bag, &storage}), 1);
}

TEST_F(InventoryMoves, RepairKeepsEveryItemOfAFullStorage)
{
    CInventory& storage = profile->StorageInventory;
    std::vector<CArtifact*> items;
    for (int32_t page = 0; page < 3; ++page)
    {
        items.push_back(Make(u"Crate"));
        storage.PlaceItem(At(page, 0), items.back());
    }
    // A save that put a ring onto a crate.
    items.push_back(Make(u"Ring"));
    // Cell 12 is row 1, column 2, inside the crate. As crates cover all three pages the overlap
    // has no solution, and the repair must still keep the ring listed.
    storage.PlaceItem(At(1, 12), items.back());
    storage.RepairLayout();
    for (CArtifact* item : items)
        EXPECT_TRUE(storage.Contains(item));
    EXPECT_EQ(storage.GetItems().GetCount(), 4);
}

TEST_F(InventoryMoves, RepairMovesMisplacedAndOverlappingItems)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* potion = Make(u"Potion", 2);
    CArtifact* sword = Make(u"Sword");
    CArtifact* ring = Make(u"Ring");
    CArtifact* stray = Make(u"Ring");
    bag.PlaceItem(At(1, 0), potion); // potions belong on page 0
    bag.PlaceItem(At(1, 40), sword); // reaches below the last row
    bag.PlaceItem(At(1, 41), ring);
    // A negative page is no reason to discard an item: the count of 4 below includes this ring.
    bag.PlaceItem(At(-2, 3), stray); // negative pages come from damaged saves only
    bag.RepairLayout();
    EXPECT_EQ(bag.GetIndexOf(potion), At(0, 0));
    EXPECT_EQ(bag.GetItems().GetCount(), 4);
    for (const auto& [index, item] : bag.GetItems())
    {
        EXPECT_GE(index.page, 0);
        int32_t width = 1, height = 1;
        item->GetCellSize(width, height);
        // Row plus height may not pass the bag's five rows: an item three rows high can start at
        // row 2 at the latest, so in cells 20 to 29.
        EXPECT_LE(index.cell / 10 + height, 5);
    }
    // A sound layout is left alone.
    const SLayout repaired = Layout(bag);
    // A second repair finds nothing to mend, so running it on a valid inventory moves no item.
    bag.RepairLayout();
    EXPECT_EQ(Layout(bag), repaired);
}
} // namespace
