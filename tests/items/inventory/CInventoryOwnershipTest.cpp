// Each item is held once, by the inventory it names: hostile saves, failed
// moves, drops and deletions must never list an item twice, lose it, or keep
// a freed one.
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/items/inventory/InventoryFixture.h"
#include "units/hero/CHero.h"
#include "app/main/CMainCore.h"
#include "profile/character/CCharacterProfile.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

#include <climits>
#include <map>
#include <string>

namespace
{
class InventoryOwnership : public InventoryFixture
{
protected:
    // A battle whose local hero carries the bag, and a game control: with a
    // local server of one user (a single-player game) or as a client whose
    // transport records what it sends.
    CHero* AddLocalHero(bool localServer)
    {
        control = new CClientGameControl();
        core->SetGameControl(control);
        control->SetNetwork(&network);
        if (localServer)
        {
            control->SetOwnUserId(1);
            control->CreateServerControl();
        }
        else
        {
            // A client on a map the host masters: drops go through the server.
            control->SetOwnUserId(2);
            control->SetRealmMasterId(1);
        }
        CClientGameControl::CForcedIds forced(EID_SOLDIER);
        forced.Force(900);
        soldierProperties.unit = &unitProperties;
        auto* hero = new CHero(heroProperties, soldierProperties);
        Entities()->m_Soldiers.Set(hero->id, hero);
        Entities()->m_Heroes.Set(hero->id, hero);
        auto* battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        battle->SetLocalHeroId(static_cast<int32_t>(hero->id));
        return hero;
    }

    // The blocks this machine sent (only drops send anything in these tests).
    int32_t SentDrops() const { return static_cast<int32_t>(network.calls.size()); }

    void TearDown() override
    {
        InventoryFixture::TearDown();
        CIDHolder::ResetIdCounters();
    }

    CClientGameControl* control = nullptr;
    CRecordingNetwork network;
    CUnitProperties unitProperties;
    CSoldierProperties soldierProperties;
    CHeroProperties heroProperties;
};

// The rule after every step: every listed item is listed once (over all the
// inventories given), names the inventory that lists it and is still
// registered; its stack lies between 1 and its limit.
void ExpectInventoryOwnership(CEntityManager* entities, const std::vector<const CInventory*>& inventories,
                     const std::string& step)
{
    std::map<const CArtifact*, int32_t> seen;
    for (const CInventory* inventory : inventories)
    {
        for (const auto& [index, item] : inventory->GetItems())
        {
            ASSERT_NE(item, nullptr) << step;
            EXPECT_EQ(++seen[item], 1) << step << ": listed twice at " << index.page << "," << index.cell;
            EXPECT_EQ(item->inventory, inventory) << step;
            EXPECT_EQ(entities->GetArtifact(item->id), item) << step << ": listed but not registered";
            EXPECT_GE(item->stackCount, 1) << step;
            EXPECT_LE(item->stackCount, item->GetStackSize()) << step;
        }
    }
}

std::vector<std::pair<SInventoryIndex, CArtifact*>> OwnershipListOf(const CInventory& inventory)
{
    std::vector<std::pair<SInventoryIndex, CArtifact*>> list;
    for (const auto& entry : inventory.GetItems())
        list.emplace_back(entry.first, entry.second);
    return list;
}

struct SOwnershipRecord
{
    int32_t page;
    int32_t cell;
    const char16_t* name;
    int32_t count;
};

TEST_F(InventoryOwnership, HostileRestoresKeepEveryItemOnceThroughRepairSortMoveDropAndClear)
{
    struct Case
    {
        const char* what;
        std::vector<SOwnershipRecord> records;
    };
    const Case cases[] = {
        {"no place", {{-1, -1, u"Ring", 1}}},
        {"no place, stacks", {{-1, -1, u"Potion", 4}, {-1, 0, u"Potion", 3}, {0, -1, u"Sword", 1}}},
        {"the page count and past it", {{2, 0, u"Ring", 1}, {3, 0, u"Sword", 1}, {8, 0, u"Armour", 1}}},
        {"page 2^31-1", {{INT32_MAX, 5, u"Ring", 1}, {INT32_MAX, INT32_MAX, u"Ring", 1}}},
        {"page -1 with a cell", {{-1, 4, u"Ring", 1}, {INT32_MIN, 0, u"Armour", 1}}},
        {"cells past the grid", {{1, 50, u"Ring", 1}, {1, 80, u"Sword", 1}, {1, INT32_MAX, u"Ring", 1},
                                 {1, -7, u"Armour", 1}}},
        {"counts", {{0, 0, u"Potion", 0}, {0, 1, u"Potion", -1}, {0, 2, u"Potion", INT32_MIN},
                    {0, 3, u"Potion", 11}, {0, 4, u"Potion", INT32_MAX}, {1, 0, u"Ring", 0}}},
        {"two records on one cell", {{1, 3, u"Sword", 1}, {1, 13, u"Ring", 1}, {1, 23, u"TallRing", 1}}},
        {"overlapping large items", {{1, 0, u"Slab", 1}, {1, 22, u"Armour", 1}, {1, 44, u"Sword", 1},
                                     {2, 0, u"Crate", 1}, {2, 1, u"Wall", 1}}},
        {"quest items anywhere", {{-1, -1, u"Relic", 1}, {1, 0, u"Relic", 1}, {3, 99, u"Relic", 1}}},
    };
    CInventory shop(INVENTORY_SHOP, 10, 8);
    auto run = [&](CInventory* inventory, const Case& c, bool controller, const char* owner) {
        g_bGamepadEnabled = controller;
        const std::string where = std::string(c.what) + (controller ? " (controller)" : " (grid)") + ", kind " +
                                  std::to_string(inventory->GetKind()) + owner;
        // A storage with no room left: the move below must fail and undo.
        CInventory full(INVENTORY_STORAGE, 10, 8);
        for (int32_t page = 0; page < 3; ++page)
            ASSERT_TRUE(full.AddItem(Make(u"Crate"), At(page, 0), false, false, false, false));
        const std::vector<const CInventory*> all = {inventory, &full};

        C2InventoryMap records;
        for (const SOwnershipRecord& record : c.records)
        {
            C2ArtifactData data;
            data.propertiesId = definitions->FindByName(C2String(record.name))->id;
            data.stackCount = record.count;
            records.Set(SInventoryCell{record.page, record.cell}, data);
        }
        inventory->RestoreFromData(records);
        ExpectInventoryOwnership(Entities(), all, where + ": restore");
        EXPECT_FALSE(inventory->GetItems().IsEmpty()) << where;

        inventory->RepairLayout();
        ExpectInventoryOwnership(Entities(), all, where + ": repair");
        for (int32_t page = -1; page < 4; ++page)
        {
            inventory->SortPage(page, nullptr);
            ExpectInventoryOwnership(Entities(), all, where + ": sort of page " + std::to_string(page));
        }
        if (!inventory->GetItems().IsEmpty())
        {
            CArtifact* moved = inventory->GetItems().begin()->second;
            const SInventoryIndex before = inventory->GetIndexOf(moved);
            EXPECT_FALSE(inventory->MoveItemTo(&full, moved, At(0, 0), EQUIP_SLOT_NONE)) << where;
            EXPECT_EQ(inventory->GetIndexOf(moved), before) << where;
            ExpectInventoryOwnership(Entities(), all, where + ": move to a full storage");

            // No owner or another kind: refused, and the item stays. The hero's
            // bag in a single-player game lays it on the ground as a loot of the
            // profile's item.
            const bool laid = std::string(owner).size() != 0;
            CArtifact* dropped = inventory->GetItems().begin()->second;
            EXPECT_EQ(inventory->DropItem(dropped, false, true), laid) << where;
            EXPECT_EQ(inventory->Contains(dropped), !laid) << where;
            ExpectInventoryOwnership(Entities(), all, where + ": drop");
        }

        std::vector<uint32_t> ids;
        for (const auto& entry : inventory->GetItems())
            ids.push_back(entry.second->id);
        inventory->Clear(true);
        full.Clear(true);
        Entities()->DeleteQueuedArtifacts();
        EXPECT_TRUE(inventory->GetItems().IsEmpty()) << where;
        for (uint32_t id : ids)
            EXPECT_EQ(Entities()->GetArtifact(id), nullptr) << where << ": cleared but registered";
        CEventHandler::UpdateDelayedEvents(0.0f);
    };
    for (const bool controller : {false, true})
    {
        for (const Case& c : cases)
        {
            for (CInventory* inventory :
                 {&profile->HeroInventory, &profile->CompanionInventory, &profile->StorageInventory, &shop})
                run(inventory, c, controller, "");
        }
    }
    // The hero's bag once more with its hero in a single-player game, where
    // repairs and sorts may try to drop. (The companion is not built yet.)
    AddLocalHero(true);
    for (const bool controller : {false, true})
    {
        for (const Case& c : cases)
            run(&profile->HeroInventory, c, controller, " with its hero");
    }
}

// A failed move gives every item back its place, and every stack it touched
// its count, even where adding the item back would be refused.
TEST_F(InventoryOwnership, AFailedMoveRestoresTheOldPlaceAndEveryStack)
{
    struct Case
    {
        const char* what;
        SOwnershipRecord moved;                 // placed in the bag unchecked
        std::vector<SOwnershipRecord> bagOther; // also in the bag
        int32_t storageStack;          // potions on the storage's stack at (2, 79), 0 for none
    };
    const Case cases[] = {
        {"5 potions onto a stack of 8 of limit 10", {0, 4, u"Potion", 5}, {}, 8},
        {"an overlapped old place", {1, 11, u"Ring", 1}, {{1, 0, u"Armour", 1}}, 0},
        {"an old place past the grid", {1, 40, u"Sword", 1}, {}, 0},
        {"an old cell past the last one", {1, 57, u"Ring", 1}, {}, 0},
    };
    for (const Case& c : cases)
    {
        CInventory& bag = profile->HeroInventory;
        CInventory storage(INVENTORY_STORAGE, 10, 8);
        std::vector<CArtifact*> touched;
        auto place = [&](CInventory& inventory, const SOwnershipRecord& record) {
            CArtifact* item = Make(record.name, record.count);
            inventory.PlaceItem(At(record.page, record.cell), item);
            touched.push_back(item);
            return item;
        };
        CArtifact* moved = place(bag, c.moved);
        for (const SOwnershipRecord& record : c.bagOther)
            place(bag, record);
        // Storage: a crate on pages 0 and 1, a wall on page 2 and rings in its
        // last two rows but for the one cell that holds the potion stack.
        place(storage, {0, 0, u"Crate", 1});
        place(storage, {1, 0, u"Crate", 1});
        place(storage, {2, 0, u"Wall", 1});
        for (int32_t cell = 60; cell < 80; ++cell)
        {
            if (cell == 79 && c.storageStack > 0)
                place(storage, {2, 79, u"Potion", c.storageStack});
            else
                place(storage, {2, cell, u"Ring", 1});
        }
        const auto bagBefore = OwnershipListOf(bag);
        const auto storageBefore = OwnershipListOf(storage);
        const auto before = Snapshot(Entities(), touched);

        EXPECT_FALSE(bag.MoveItemTo(&storage, moved, At(0, 0), EQUIP_SLOT_NONE)) << c.what;
        EXPECT_TRUE(OwnershipListOf(bag) == bagBefore) << c.what;
        EXPECT_TRUE(OwnershipListOf(storage) == storageBefore) << c.what;
        ExpectSame(before, Snapshot(Entities(), touched));
        ExpectInventoryOwnership(Entities(), {&bag, &storage}, c.what);

        bag.Clear(true);
        storage.Clear(true);
        Entities()->DeleteQueuedArtifacts();
    }
}

TEST_F(InventoryOwnership, ARemovalFindsTheItemByIdentityWhateverItsKeyOrCount)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* homeless = Make(u"Ring");
    bag.PlaceItem(At(-1, -1), homeless);
    EXPECT_TRUE(bag.Contains(homeless));
    EXPECT_EQ(bag.RemoveItem(homeless, -1, false), 1);
    EXPECT_FALSE(bag.Contains(homeless));
    EXPECT_EQ(homeless->inventory, nullptr);

    // A stack a peer sent negative still leaves whole with -1.
    CArtifact* negative = Make(u"Potion");
    bag.PlaceItem(At(0, 0), negative);
    negative->stackCount = -3;
    EXPECT_EQ(bag.RemoveItem(negative, -1, false), 0);
    EXPECT_FALSE(bag.Contains(negative));

    // Deleting through the registry takes it out of the bag under any key.
    CArtifact* deleted = Make(u"Ring");
    bag.PlaceItem(At(-1, -1), deleted);
    const uint32_t id = deleted->id;
    Entities()->DeleteArtifact(deleted, false, false);
    EXPECT_TRUE(bag.GetItems().IsEmpty());
    EXPECT_EQ(Entities()->GetArtifact(id), nullptr);
}

TEST_F(InventoryOwnership, AddingRefusesEmptyStacksAndItemsListedAlready)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* stack = Make(u"Potion", 8);
    ASSERT_TRUE(bag.AddItem(stack, Anywhere(), false, false, false, true));
    struct Case
    {
        int32_t count;
    };
    for (const Case c : {Case{0}, Case{-1}, Case{INT32_MIN}})
    {
        CArtifact* empty = Make(u"Potion", c.count);
        EXPECT_FALSE(bag.AddItem(empty, Anywhere(), false, false, false, true)) << c.count;
        EXPECT_EQ(Entities()->GetArtifact(empty->id), empty) << c.count;
        EXPECT_EQ(stack->stackCount, 8) << c.count;
        Entities()->DeleteArtifact(empty, false, false);
    }
    EXPECT_FALSE(bag.AddItem(stack, At(0, 5), false, false, false, true));
    EXPECT_EQ(bag.GetItems().GetCount(), 1);
}

TEST_F(InventoryOwnership, PuttingOntoAnotherItemsKeyIsRefused)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* ring = Make(u"Ring");
    CArtifact* other = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(ring, At(1, 0), false, false, false, true));
    ASSERT_TRUE(bag.AddItem(other, At(1, 1), false, false, false, true));
    EXPECT_FALSE(bag.PutItemAt(At(1, 1), ring));
    EXPECT_EQ(bag.GetIndexOf(ring), At(1, 0));
    EXPECT_EQ(bag.GetIndexOf(other), At(1, 1));
    EXPECT_TRUE(bag.PutItemAt(At(1, 7), ring));
    EXPECT_EQ(bag.GetIndexOf(ring), At(1, 7));
    EXPECT_EQ(bag.GetItems().GetCount(), 2);
    // From another inventory.
    CInventory& storage = profile->StorageInventory;
    ASSERT_TRUE(bag.MoveItemTo(&storage, other, At(0, 9), EQUIP_SLOT_NONE));
    EXPECT_TRUE(bag.PutItemAt(At(1, 2), other));
    EXPECT_TRUE(storage.GetItems().IsEmpty());
    ExpectInventoryOwnership(Entities(), {&bag, &storage}, "put");
}

TEST_F(InventoryOwnership, DropsTakeTheItemOutOnceOrNotAtAll)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* ring = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(ring, At(1, 4), false, false, false, true));

    // A single-player game: the item leaves the bag once and lies on the
    // ground as a loot of the profile's item; nothing is sent.
    AddLocalHero(true);
    EXPECT_TRUE(bag.DropItem(ring, false, false));
    EXPECT_FALSE(bag.Contains(ring));
    EXPECT_EQ(ring->inventory, nullptr);
    EXPECT_EQ(SentDrops(), 0);
    CGameObjectManager* objects = CMainCore::FindBattleCore()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetLoot().GetCount(), 1);
    const SLootItem& entry = objects->GetLoot()[0]->GetEntry();
    EXPECT_EQ(entry.kind, LOOT_ARTIFACT);
    EXPECT_EQ(profile->FindArtifact(static_cast<uint32_t>(entry.value)), ring);
}

TEST_F(InventoryOwnership, ANetworkDropLeavesTheBagAndIsSentOnce)
{
    AddLocalHero(false);
    CInventory& bag = profile->HeroInventory;
    CArtifact* ring = Make(u"Ring");
    ASSERT_TRUE(bag.AddItem(ring, At(1, 4), false, false, false, true));
    EXPECT_TRUE(bag.DropItem(ring, false, false));
    EXPECT_FALSE(bag.Contains(ring));
    EXPECT_EQ(ring->inventory, nullptr);
    EXPECT_EQ(SentDrops(), 1);

    // Repack of a bag whose potion finds no room on page 0 drops it once.
    for (int32_t cell = 0; cell < 50; ++cell)
        bag.PlaceItem(At(0, cell), Make(u"Potion", 10));
    CArtifact* extra = Make(u"Potion", 3);
    bag.PlaceItem(At(2, 0), extra); // potions do not belong on a gear page
    bag.Repack();
    EXPECT_FALSE(bag.Contains(extra));
    EXPECT_EQ(SentDrops(), 2);
    ExpectInventoryOwnership(Entities(), {&bag}, "repack");
}
} // namespace

namespace
{
// A save can list any number of records: no more items are made than the
// inventory has cells on its pages, and the layout repair of such an
// overfull inventory keeps the ownership rule.
TEST_F(InventoryOwnership, AnOverfullSaveRestoresNoMoreItemsThanCells)
{
    CInventory& storage = profile->StorageInventory;
    C2InventoryMap records;
    for (int32_t i = 0; i < 1000; ++i)
    {
        C2ArtifactData data;
        data.propertiesId = definitions->FindByName(C2String(i % 2 == 0 ? u"Armour" : u"Ring"))->id;
        records.Set(SInventoryCell{i % 5, i}, data);
    }
    storage.RestoreFromData(records);
    // Three pages of 80 cells, and a fourth as carriers have for quest items.
    EXPECT_EQ(storage.GetItems().GetCount(), 320);
    const std::vector<std::pair<SInventoryIndex, CArtifact*>> before = OwnershipListOf(storage);
    // Far more than fits: the sort fails at once and changes nothing.
    EXPECT_FALSE(storage.SortPage(-1, nullptr));
    EXPECT_TRUE(OwnershipListOf(storage) == before);
    storage.RepairLayout();
    ExpectInventoryOwnership(Entities(), {&storage}, "overfull repair");
    EXPECT_EQ(storage.GetItems().GetCount(), 320);
    storage.Clear(true);
}
} // namespace
