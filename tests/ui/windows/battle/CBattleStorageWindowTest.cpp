// The stash's moves between the stash and the hero or companion (store,
// take, swap), what a refused move leaves, and the opening beside the
// inventory and the events that close the stash.
#include "ui/windows/battle/CBattleStorageWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "units/registry/CEntityManager.h"
#include "render/models/C2AnimHelper.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction_Storage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Moves items between the stash, the bags of the hero and companion, and their equipment slots,
// and checks where each item ends up. The fixture builds item definitions, two units of one player
// and a stash window; tests place items with Put or Worn, call a move and look at the containers.
// The profile's three inventories are the shared state, so table tests empty them between rows. A
// refused move must leave the item in its old cell. The last test repeats this with a long
// pseudo-random sequence.
constexpr int32_t kStashTestHelmetSlot = 2;

class StashBase : public ::testing::Test
{
protected:
    // The definitions have to exist before an item is made, and both units must be registered with
    // the realm user before the window can look them up. Potions stack to 20, and the 10 x 5 Slab
    // serves to block bag pages.
    StashBase()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        DefineTestArtifact(*definitions, u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        DefineTestArtifact(*definitions, u"Helmet", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 2);
        DefineTestArtifact(*definitions, u"Cap", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 2);
        DefineTestArtifact(*definitions, u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2);
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        DefineTestArtifact(*definitions, u"Slab", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 5);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // Window id 29 is also used to build the tab keys and is the partner id expected on the
        // inventory window.
        window = new CBattleStorageWindow_Win(battle.UseUI(), 29);
    }

    // Creates the item without placing it; the caller has to put it into a container.
    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }
    // A default index lets the inventory choose the cell. A failed add is reported, but the item
    // is still returned.
    CArtifact* Put(CInventory& inventory, const char16_t* name, SInventoryIndex at, int32_t stack = 1)
    {
        CArtifact* item = Make(name, stack);
        EXPECT_TRUE(inventory.AddItem(item, at, false, false, false, false));
        return item;
    }
    // The item first goes into the wearer's own bag and is equipped from there, as it would be in
    // play.
    CArtifact* Worn(CTestHero* wearer, const char16_t* name, int32_t slot)
    {
        CInventory& bag = wearer == companion ? profile->CompanionInventory : profile->HeroInventory;
        CArtifact* item = Put(bag, name, SInventoryIndex());
        wearer->EquipItem(item, slot);
        EXPECT_EQ(wearer->GetEquippedItem(slot, false), item);
        return item;
    }
    // Returns (-9, -9) when the item is not there, a place no test expects, so comparing with a
    // cell also checks presence.
    SInventoryIndex IndexIn(CInventory& inventory, CArtifact* item)
    {
        SInventoryIndex index;
        return inventory.FindIndexOf(item, index) ? index : SInventoryIndex(-9, -9);
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
    CBattleStorageWindow_Win* window = nullptr;
};
} // namespace

// The named unit's own bag must hold the item. In the third row the ring lies in the hero's bag
// but the companion is named, so the store is refused although both units belong to one player.
TEST_F(StashBase, StoringTakesTheItemFromTheUnitsOwnInventory)
{
    struct SCase
    {
        const char* name;
        bool inCompanionBag;
        bool byCompanion;
        bool locked;
        bool stored;
    };
    const SCase cases[] = {
        {"companion's item", true, true, false, true},
        {"hero's item", false, false, false, true},
        {"hero's item named by the companion", false, true, false, false},
        {"locked item", false, false, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInventory& bag = c.inCompanionBag ? profile->CompanionInventory : profile->HeroInventory;
        CArtifact* ring = Put(bag, u"Ring", SInventoryIndex(1, 0));
        ring->locked = c.locked;
        window->StoreArtifact(ring, c.byCompanion ? companion : hero);
        EXPECT_EQ(profile->StorageInventory.Contains(ring), c.stored);
        EXPECT_EQ(bag.Contains(ring), !c.stored);
        // The row decides where the ring ended up, so it is unlocked and then removed from the bag
        // and the stash alike.
        ring->locked = false;
        bag.RemoveItem(ring, -1, true);
        profile->StorageInventory.RemoveItem(ring, -1, true);
    }
}

// Target 12 means the bag, with the index naming the cell; a lower target is an equipment slot and
// the index is left at its default. A ring into the helmet slot is the mismatch case.
TEST_F(StashBase, TakingIntoAGivenCellOrSlotLandsThereOrChangesNothing)
{
    struct SCase
    {
        const char* name;
        const char16_t* item;
        int32_t target;
        SInventoryIndex index;
        bool occupied;
        bool locked;
        bool taken;
    };
    const SCase cases[] = {
        {"free cell", u"Ring", 12, SInventoryIndex(1, 7), false, false, true},
        {"occupied cell", u"Ring", 12, SInventoryIndex(1, 7), true, false, false},
        {"slot it may not use", u"Ring", kStashTestHelmetSlot, SInventoryIndex(), false, false, false},
        {"slot it may use", u"Helmet", kStashTestHelmetSlot, SInventoryIndex(), false, false, true},
        {"locked item", u"Ring", 12, SInventoryIndex(1, 7), false, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* blocker = c.occupied ? Put(profile->HeroInventory, u"Ring", c.index) : nullptr;
        // Cell 3 of page 0 is the start, and a refused take has to leave the item exactly there,
        // not just somewhere in the stash.
        CArtifact* item = Put(profile->StorageInventory, c.item, SInventoryIndex(0, 3));
        item->locked = c.locked;
        EXPECT_EQ(window->TakeArtifact(item, c.target, c.index, false), c.taken);
        if (!c.taken)
        {
            EXPECT_EQ(IndexIn(profile->StorageInventory, item), SInventoryIndex(0, 3));
            EXPECT_FALSE(profile->HeroInventory.Contains(item));
            EXPECT_FALSE(item->equipped);
        }
        else if (c.target == 12)
        {
            EXPECT_EQ(profile->HeroInventory.GetItemAt(c.index), item);
        }
        else
        {
            EXPECT_EQ(hero->GetEquippedItem(c.target, false), item);
        }
        if (blocker != nullptr)
        {
            // The item that held the cell must not be moved or replaced, whether the take succeeds
            // or not.
            EXPECT_EQ(profile->HeroInventory.GetItemAt(c.index), blocker);
        }
        if (c.taken)
        {
            EXPECT_FALSE(profile->StorageInventory.Contains(item));
        }
        item->locked = false;
        // The item may be worn after a slot take, so it is taken off before the containers are
        // emptied for the next row.
        hero->UnequipItem(item, false, -1);
        for (CInventory* inventory : {&profile->StorageInventory, &profile->HeroInventory})
        {
            inventory->RemoveItem(item, -1, true);
            inventory->RemoveItem(blocker, -1, true);
        }
    }
}

// 8 held and 5 stashed fit within the stack limit of 20, so the held stack becomes 13 and the bag
// still has one item.
TEST_F(StashBase, TakingAStackMergesItIntoTheHeroStackAndFreesIt)
{
    CArtifact* held = Put(profile->HeroInventory, u"Potion", SInventoryIndex(0, 0), 8);
    CArtifact* stashed = Put(profile->StorageInventory, u"Potion", SInventoryIndex(1, 4), 5);
    // The id is read now because the stashed artifact is given up by the merge and should not be
    // read afterwards.
    const uint32_t stashedId = stashed->id;
    EXPECT_TRUE(window->TakeArtifact(stashed, 12, SInventoryIndex(), false));
    EXPECT_EQ(held->stackCount, 13);
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 1);
    EXPECT_TRUE(profile->StorageInventory.GetItems().IsEmpty());
    EXPECT_EQ(battle.Entities()->GetArtifact(stashedId), nullptr);
    // The lookup already fails above; the queued object itself is deleted here.
    battle.Entities()->DeleteQueuedArtifacts();
}

// The slabs fill the pages from 1 on, except page 3. Pages 0 and 3 stay free and the take is still
// refused, so they do not count as room for armour.
TEST_F(StashBase, ATakeWithoutRoomPutsTheItemBackInItsCell)
{
    for (int32_t page = 1; page < profile->HeroInventory.GetPageCount(); ++page)
    {
        if (page != 3)
            Put(profile->HeroInventory, u"Slab", SInventoryIndex(page, 0));
    }
    CArtifact* armour = Put(profile->StorageInventory, u"Armour", SInventoryIndex(2, 12));
    // The count is taken after the slabs are placed, so the later comparison shows that the armour
    // left nothing behind in the bag.
    const int32_t heroItems = profile->HeroInventory.GetItems().GetCount();
    EXPECT_FALSE(window->TakeArtifact(armour, 12, SInventoryIndex(), false));
    EXPECT_EQ(IndexIn(profile->StorageInventory, armour), SInventoryIndex(2, 12));
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), heroItems);
    // The companion's room is its own: without a companion the take is refused.
    battle.Control()->GetUsers()[1].m_CompanionId = 0;
    EXPECT_FALSE(window->TakeArtifact(armour, 12, SInventoryIndex(), true));
    EXPECT_TRUE(profile->StorageInventory.Contains(armour));
}

// The item from the stash must fit the slot the worn one leaves. A cap does and takes over the
// slot; a sword does not, and both items stay put.
TEST_F(StashBase, SwappingWithAWornHelmetNeedsAnItemForThatSlot)
{
    struct SCase
    {
        const char* name;
        const char16_t* stashed;
        bool companionWears;
        bool swapped;
    };
    const SCase cases[] = {
        {"sword for the helmet", u"Sword", false, false},
        {"cap for the helmet", u"Cap", false, true},
        {"cap for the companion's helmet", u"Cap", true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestHero* wearer = c.companionWears ? companion : hero;
        CArtifact* helmet = Worn(wearer, u"Helmet", kStashTestHelmetSlot);
        CArtifact* stashed = Put(profile->StorageInventory, c.stashed, SInventoryIndex(0, 5));
        // The flag stays false in the companion row too, and the swap still finds the slot on the
        // companion.
        EXPECT_EQ(window->SwapArtifacts(stashed, helmet, false), c.swapped);
        EXPECT_EQ(wearer->GetEquippedItem(kStashTestHelmetSlot, false), c.swapped ? stashed : helmet);
        // After a swap the helmet lies in the very cell the other item came from; after a refusal
        // that item is still there.
        EXPECT_EQ(IndexIn(profile->StorageInventory, c.swapped ? helmet : stashed), SInventoryIndex(0, 5));
        EXPECT_EQ(profile->StorageInventory.GetItems().GetCount(), 1);
        wearer->UnequipSlot(kStashTestHelmetSlot, false, -1);
        profile->StorageInventory.Clear(false);
    }
}

// A page is ten cells wide, so cell 1 is to the right of cell 0 and cell 10 below it. The armour
// would need cells 0, 1, 10 and 11. The swap is refused instead of placing it elsewhere in the
// bag.
TEST_F(StashBase, SwappingIntoAPlaceTooSmallLeavesBothItems)
{
    // The ring's place is boxed in: a 2 x 2 armour does not fit there.
    CArtifact* ring = Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 0));
    Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 1));
    Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 10));
    CArtifact* armour = Put(profile->StorageInventory, u"Armour", SInventoryIndex(0, 0));
    EXPECT_FALSE(window->SwapArtifacts(armour, ring, false));
    EXPECT_EQ(IndexIn(profile->HeroInventory, ring), SInventoryIndex(1, 0));
    EXPECT_EQ(IndexIn(profile->StorageInventory, armour), SInventoryIndex(0, 0));
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 3);
}

// The reverse case is treated differently: the swap succeeds, the ring takes cell 22 in the
// companion's bag, and the armour moves within that bag because cells 1 and 10 of the stash are
// taken.
TEST_F(StashBase, AnItemThatDoesNotFitTheStashPlaceStaysOnItsSide)
{
    // The stash ring's place is boxed in: the armour goes to a free cell of the bag.
    CArtifact* ring = Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 0));
    Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 1));
    Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 10));
    CArtifact* armour = Put(profile->CompanionInventory, u"Armour", SInventoryIndex(1, 22));
    EXPECT_TRUE(window->SwapArtifacts(ring, armour, true));
    EXPECT_EQ(IndexIn(profile->CompanionInventory, ring), SInventoryIndex(1, 22));
    EXPECT_TRUE(profile->CompanionInventory.Contains(armour));
    EXPECT_FALSE(profile->StorageInventory.Contains(armour));
    // The two rings that box in the place are left; the armour has not entered the stash.
    EXPECT_EQ(profile->StorageInventory.GetItems().GetCount(), 2);
}

TEST_F(StashBase, OpeningPairsWithTheInventoryAndItsEventsCloseIt)
{
    CInteraction_Storage storage;
    CAnimActor chest{EID_INTERACTABLE};
    CAnimActor elsewhere{EID_INTERACTABLE};
    // The chest's closing clip, which it plays when the stash closes.
    CAnimActor::AnimationSet animations;
    // The chest needs a clip of type 54 in its animation set, or there would be nothing for the
    // closing stash to start.
    S2AnimationDescriptor closing;
    closing.nAnimationType = 54;
    closing.nLength = 100;
    closing.nNameHash = static_cast<int32_t>(HashNameLower(u"close"));
    animations[static_cast<E2AnimationType>(54)].Add(closing);
    chest.SetModel(7, &animations);
    // The owner ties the storage to the chest, which is how event 22 can tell this chest from
    // another actor.
    storage.SetOwner(&chest);
    // No inventory window exists yet, so there is no partner and Open returns 0.
    EXPECT_EQ(window->Open(false, &storage), 0u);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetHero(), hero);

    // Created only now, so that the second Open finds it, shows it and returns its id 19.
    auto* inventory = new CBattleInventoryWindow(battle.UseUI(), 19);
    window->Hide();
    EXPECT_EQ(window->GetHero(), nullptr);
    EXPECT_EQ(window->Open(false, &storage), 19u);
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_EQ(inventory->GetPartnerWindowId(), 29u);
    EXPECT_EQ(window->GetPartnerWindowId(), 19u);
    EXPECT_EQ(window->GetStorage(), &storage);

    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        void* pointer;
        bool open;
    };
    // Event 22 closes the stash when its pointer is the chest and not another actor. Event 51
    // closes it for the parameters 28 and 44, but not for 29 and 45.
    const SCase cases[] = {
        {22, 0, &elsewhere, true}, {51, 29, nullptr, true}, {51, 45, nullptr, true},
        {22, 0, &chest, false},    {51, 28, nullptr, false}, {51, 44, nullptr, false},
    };
    for (const SCase& c : cases)
    {
        // Rows that close the window would spoil the next one, so the stash is opened again each
        // time.
        window->Open(false, &storage);
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter, c.pointer);
        EXPECT_EQ(window->IsVisible(), c.open) << c.event << " " << c.parameter;
    }
    EXPECT_EQ(chest.GetCurrentType(), static_cast<E2AnimationType>(54));
    // The storage is a local of this test, so the window must no longer hold a pointer to it after
    // the reset.
    window->OnReset();
    EXPECT_EQ(window->GetStorage(), nullptr);
}

// Seeded sequences of every stash move (and of split parts dropped on the
// tabs), with random items, targets and places; after each call every item
// lies in exactly one place and no stack count is made or lost.
TEST_F(StashBase, RandomMovesKeepEveryItemInOnePlace)
{
    struct SKind
    {
        const char16_t* name;
        int32_t stack;
    };
    const SKind kinds[] = {{u"Potion", 7}, {u"Potion", 13}, {u"Ring", 1},   {u"Ring", 1},  {u"Helmet", 1},
                           {u"Cap", 1},    {u"Sword", 1},   {u"Armour", 1}, {u"Armour", 1}};
    std::vector<CArtifact*> items;
    CInventory* homes[] = {&profile->StorageInventory, &profile->HeroInventory, &profile->CompanionInventory};
    // Each home gets 20 potions and 7 single items, 27 in all. Three homes and the relic below
    // make 82.
    int64_t total = 0;
    // Fewer gear cells than one carrier holds: no move ever has to drop an
    // item on the ground, so every item must stay in a container or a slot.
    for (CInventory* home : homes)
    {
        for (const SKind& kind : kinds)
        {
            CArtifact* item = Make(kind.name, kind.stack);
            ASSERT_TRUE(home->AddItem(item, SInventoryIndex(), false, false, false, false));
            items.push_back(item);
            total += kind.stack;
        }
    }
    // The locked ring is offered to the moves like the other items but must stay in the stash; the
    // end of the loop checks it after each call.
    CArtifact* relic = Put(profile->StorageInventory, u"Ring", SInventoryIndex(2, 79));
    relic->locked = true;
    items.push_back(relic);
    total += 1;

    CInteraction_Storage storage;
    window->Open(false, &storage);
    auto* stashGrid = dynamic_cast<C2UI_Inventory*>(window->ElementAt(CBattleStorageWindow_Win::kStashGrid));
    // The split case works through this grid, so the test cannot go on without it.
    ASSERT_NE(stashGrid, nullptr);
    C2UI* ui = window->GetManager();

    CEntityManager* entities = battle.Entities();
    // A fixed seed repeats the sequence, so the call number in a failure message can be run again.
    uint32_t state = 12345u;
    // Takes 15 bits from the upper half of the state and reduces them by the bound, which must not
    // be 0. The first draw is 7584, and with 28 items 7584 % 28 = 24 picks the companion's sword.
    const auto next = [&state](uint32_t bound) {
        state = state * 214013u + 2531011u;
        return ((state >> 16) & 0x7FFFu) % bound;
    };
    // Stacks that were merged away stay in the list, so a pick counts only if the entity lookup
    // still returns the same object. After eight misses it gives up with null and the call is
    // skipped.
    const auto pick = [&]() -> CArtifact* {
        for (int32_t tries = 0; tries < 8; ++tries)
        {
            CArtifact* item = items[next(static_cast<uint32_t>(items.size()))];
            if (entities->GetArtifact(item->id) == item)
                return item;
        }
        return nullptr;
    };
    for (int32_t call = 0; call < 2000; ++call)
    {
        CArtifact* item = pick();
        // This may be the same item as the first pick, so a swap of an item with itself is tried
        // as well.
        CArtifact* other = pick();
        if (item == nullptr || other == nullptr)
            continue;
        const bool flag = next(2) == 1;
        // Seven outcomes for six cases: 6 falls to the default branch.
        const uint32_t op = next(7);
        switch (op)
        {
        case 0: {
            const bool potion = item->GetType() == ARTIFACT_TYPE_POTION;
            // Potions go to the bag. Other items go there half the time and otherwise to a random
            // slot from 0 to 11, suitable or not.
            const int32_t target = potion || next(2) == 0 ? 12 : static_cast<int32_t>(next(12));
            const SInventoryIndex index = next(2) == 0 ? SInventoryIndex()
                                                       : SInventoryIndex(static_cast<int32_t>(next(3)),
                                                                         static_cast<int32_t>(next(50)));
            window->TakeArtifact(item, target, index, flag);
            break;
        }
        case 1:
            // The unit is random, so it is often one that does not hold the item, and the store
            // must then change nothing.
            window->StoreArtifact(item, flag ? static_cast<CUnitActor*>(companion) : hero);
            break;
        case 2:
            // Neither item is checked for lying in the stash, so calls with unsuitable arguments
            // are part of the run.
            window->SwapArtifacts(item, other, flag);
            break;
        case 3: {
            SDragDropInfo info;
            info.object = item;
            const uint32_t tabs[] = {6, 7, 8, 16, 17};
            window->OnPageDragDrop(MakeControlKey(29, tabs[next(5)]), UIMSG_DRAG_DROP, info);
            break;
        }
        case 4:
            window->OnCompanionItemRightClicked(item->id);
            break;
        case 5: {
            // A part split off a stash stack by the grid, dropped on a tab;
            // refused, it goes back onto its stack.
            SInventoryIndex at;
            // A split needs two units or more, which also keeps the bound in the draw below above
            // 0.
            if (item->stackCount < 2 || !profile->StorageInventory.FindIndexOf(item, at))
                break;
            // The grid must show the page of the stack before it can split it.
            stashGrid->SetItems(profile->StorageInventory.GetItems(), at.page);
            // The part is between 1 and the count minus one: a stack of 7 gives 1 to 6, so
            // something remains behind.
            stashGrid->OnSplitDone(item->id, true, 1 + static_cast<int32_t>(next(item->stackCount - 1)));
            if (!ui->IsDragActive())
                break;
            SDragDropInfo& drag = ui->GetDragInfo();
            auto* part = dynamic_cast<CArtifact*>(drag.object);
            const uint32_t tabs[] = {6, 7, 8, 16};
            // An accepted part is a new artifact and must be tracked from now on, or its units
            // would be missing from the sum. A refused one returns to its stack and is not added.
            if (window->OnPageDragDrop(MakeControlKey(29, tabs[next(4)]), UIMSG_DRAG_DROP, drag))
                items.push_back(part);
            else
                stashGrid->OnDragDrop(drag.sourceKey, UIMSG_DRAG_REFUSED, drag);
            // Ends the drag in both outcomes, so a later split does not find an old one still
            // active.
            ui->ClearDrag();
            break;
        }
        default:
            window->OnStashItemRightClicked(item->id);
            break;
        }

        int64_t sum = 0;
        for (CArtifact* tracked : items)
        {
            // A merged stack no longer exists for the lookup; its units are counted in the stack
            // that took them.
            if (entities->GetArtifact(tracked->id) != tracked)
                continue;
            int32_t places = 0;
            for (CInventory* home : homes)
                places += home->Contains(tracked) ? 1 : 0;
            // FindEquippedSlot returns 12 for an item that is not worn, so any other value counts
            // as one place.
            for (CTestHero* wearer : {hero, companion})
                places += wearer->FindEquippedSlot(tracked) != 12 ? 1 : 0;
            // 0 would mean a lost item and 2 one held twice, for example worn while still in a
            // bag.
            ASSERT_EQ(places, 1) << "call " << call << ", item " << tracked->id;
            sum += tracked->stackCount;
        }
        // Splits and merges move units between stacks, so the single counts change but the sum
        // must not.
        ASSERT_EQ(sum, total) << "call " << call;
        ASSERT_TRUE(profile->StorageInventory.Contains(relic));
    }
    // The deletion waits until after the loop, because the picks and checks keep reading the ids
    // of merged stacks.
    entities->DeleteQueuedArtifacts();
}
