// Inventories live through sequences of changes: records restored from saves
// and peers with any keys and counts, adds, removals, moves, puts, drops,
// repacks, repairs, sorts, clears and deletions through the entity registry,
// some of them from inside the handler of the "item added" event. After every
// step each listed item must be listed once, name the inventory that lists it
// and still be registered.
//
// Input: one byte of mode (0x80 the controller layout, 0x40 a local hero,
// 0x20 that hero's machine a client, whose drops go to the network), then
// operations: one byte chooses the operation, the bytes after it its
// arguments (see the switch below). The input ends where the bytes do.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "net/INetworkBase.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"

#include "tests/support/FuzzUntraced.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct SInventoryFuzzDefinition
{
    const char16_t* name;
    EARTIFACT_TYPE type;
    EArtifactSubType subType;
    int32_t width;
    int32_t height;
    int32_t stack;
};

const SInventoryFuzzDefinition kInventoryFuzzDefinitions[] = {
    {u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1, 1},
    {u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3, 1},
    {u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2, 1},
    {u"Crate", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 8, 1},
    {u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1, 10},
    {u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1, 1},
    {u"Moss", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1, 5},
};
constexpr uint32_t kInventoryFuzzDefinitionCount =
    sizeof(kInventoryFuzzDefinitions) / sizeof(kInventoryFuzzDefinitions[0]);
constexpr int32_t kInventoryFuzzHeroId = 900;

// A transport that takes every block and keeps none.
class CInventoryFuzzNetwork : public INetworkBase
{
public:
    CInventoryFuzzNetwork() : INetworkBase(nullptr) {}
    bool Initialize() override { return true; }
    bool Connect(const C2String&, uint32_t) override { return false; }
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse*) override { return nullptr; }
    void Update() override {}
    void Disconnect(int32_t) override {}
    bool Send(const uint8_t*, uint32_t, bool, int32_t) override { return true; }
    bool ConnectToPeer(uint32_t) override { return true; }
    bool RemovePeer(uint32_t) override { return false; }
    bool SendToPeer(uint32_t, const uint8_t*, uint32_t, bool, int32_t) override { return true; }
    bool HasPeer(uint32_t, bool) override { return false; }
};

struct SInventoryFuzzWorld
{
    CUnitProperties unitProperties;
    CSoldierProperties soldierProperties;
    CHeroProperties heroProperties;
    CInventoryFuzzNetwork network;
    CGLBattleCore* battle = nullptr;
    CCharacterProfile* profile = nullptr;
    CEntityManager* entities = nullptr;
    // Beside the profile's three: a shop, an inventory of a kind outside 0-3,
    // and a second hero-kind bag that stands in for the companion's while a
    // hero exists (the companion is not built yet).
    CInventory shop{INVENTORY_SHOP, 10, 8};
    CInventory unknownKind{6, 10, 8};
    CInventory spareBag{INVENTORY_HERO, 10, 5};
    CInventory* inventories[5] = {};
};

SInventoryFuzzWorld& InventoryFuzzWorld()
{
    static SInventoryFuzzWorld* world = [] {
        auto* w = new SInventoryFuzzWorld();
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CMainCore* core = CMainCore::GetInstance(true);
        auto* definitions = new CArtifactPropertiesMap();
        for (const SInventoryFuzzDefinition& entry : kInventoryFuzzDefinitions)
        {
            SArtifactProperties* definition = definitions->CreateDefinition(C2String(entry.name));
            definition->type = entry.type;
            definition->subType = entry.subType;
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, entry.width);
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, entry.height);
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, entry.stack);
        }
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        w->entities = new CEntityManager(nullptr);
        core->SetEntityManager(w->entities);
        w->profile = new CCharacterProfile();
        core->SetProfile(w->profile);
        {
            CClientGameControl::CForcedIds forced(EID_SOLDIER);
            forced.Force(kInventoryFuzzHeroId);
            w->soldierProperties.unit = &w->unitProperties;
            auto* hero = new CHero(w->heroProperties, w->soldierProperties);
            w->entities->m_Soldiers.Set(hero->id, hero);
            w->entities->m_Heroes.Set(hero->id, hero);
        }
        w->battle = new CGLBattleCore();
        core->SetBattleCore(w->battle);
        return w;
    }();
    return *world;
}

// The bytes of the input, read front to back; reads past the end give 0 and
// end the run.
struct SInventoryFuzzReader
{
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
    bool AtEnd() const { return offset >= size; }
    uint8_t Byte() { return offset < size ? data[offset++] : 0; }
    int32_t Int()
    {
        int32_t value = 0;
        if (offset + 4 <= size)
            std::memcpy(&value, data + offset, 4);
        offset += 4;
        return value;
    }
};

// The operation running, for the message of a broken rule.
int32_t g_InventoryFuzzStep = 0;
int32_t g_InventoryFuzzOp = 0;

FUZZ_UNTRACED void InventoryFuzzRequire(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "inventory rule broken after step %d (operation %d): %s\n", g_InventoryFuzzStep,
                 g_InventoryFuzzOp, rule);
    std::abort();
}

// Every listed item is listed once over all the inventories, names the
// inventory that lists it, is still registered and holds 1 up to its limit.
// The check runs after every step and is the same for every input: it is
// left uninstrumented (FuzzUntraced.h), as its counters and comparisons were
// a tenth of the seed replay and no news about the inventories.
FUZZ_UNTRACED void CheckInventoryOwnership(const SInventoryFuzzWorld& world)
{
    std::vector<const CArtifact*> seen;
    for (const CInventory* inventory : world.inventories)
    {
        for (const auto& entry : inventory->GetItems())
        {
            const CArtifact* item = entry.second;
            InventoryFuzzRequire(item != nullptr, "a null entry");
            seen.push_back(item);
            InventoryFuzzRequire(item->inventory == inventory, "names another inventory");
            InventoryFuzzRequire(world.entities->GetArtifact(item->id) == item, "not registered");
            InventoryFuzzRequire(item->stackCount >= 1 && item->stackCount <= item->GetStackSize(),
                                 "a count outside 1 and the limit");
        }
    }
    std::sort(seen.begin(), seen.end());
    InventoryFuzzRequire(std::adjacent_find(seen.begin(), seen.end()) == seen.end(), "listed twice");
}

bool IsProfileInventory(const SInventoryFuzzWorld& world, const CInventory* inventory)
{
    return inventory == &world.profile->HeroInventory || inventory == &world.profile->CompanionInventory ||
           inventory == &world.profile->StorageInventory;
}

// An item to work on: a listed one of the inventory, or (high values) one
// that lies in no inventory; null when there is none.
CArtifact* PickInventoryFuzzItem(const SInventoryFuzzWorld& world, const CInventory& inventory, uint8_t choice,
                                 const std::vector<uint32_t>& loose)
{
    if (choice >= 0xF0)
    {
        if (loose.empty())
            return nullptr;
        return world.entities->GetArtifact(loose[(choice - 0xF0) % loose.size()]);
    }
    const int32_t count = inventory.GetItems().GetCount();
    if (count == 0)
        return nullptr;
    int32_t skip = choice % count;
    for (const auto& entry : inventory.GetItems())
    {
        if (skip-- == 0)
            return entry.second;
    }
    return nullptr;
}

CArtifact* MakeInventoryFuzzItem(uint8_t definition, uint8_t count, std::vector<uint32_t>& loose)
{
    const SInventoryFuzzDefinition& entry = kInventoryFuzzDefinitions[definition % kInventoryFuzzDefinitionCount];
    CArtifact* item = CArtifact::Create(HashName(entry.name));
    if (item == nullptr)
        return nullptr;
    // High counts are empty or negative stacks, which adds must refuse.
    item->stackCount = (count & 0x80) != 0 ? -static_cast<int32_t>(count & 0x7F) : 1 + count % entry.stack;
    loose.push_back(item->id);
    return item;
}

// What the handler of event 7 ("item added") does to the item just added.
struct SInventoryFuzzReentry : CEventHandler
{
    SInventoryFuzzReentry() { Register(this, static_cast<E2Event>(7)); }
    ~SInventoryFuzzReentry() override { Unregister(this, static_cast<E2Event>(7)); }
    void OnEvent(E2Event, uint64_t parameter, void*) override
    {
        if (action == 0 || running)
            return;
        running = true;
        const uint8_t now = action;
        action = 0; // once per arming
        CArtifact* item = world->entities->GetArtifact(static_cast<uint32_t>(parameter));
        CInventory* holder = item != nullptr ? item->inventory : nullptr;
        switch (now % 4)
        {
        case 1:
            if (holder != nullptr)
                holder->RemoveItem(item, -1, true);
            break;
        case 2:
            // The registry takes items out of the profile's inventories only;
            // a shop deletes its stock itself.
            if (holder == nullptr || IsProfileInventory(*world, holder))
                world->entities->DeleteArtifact(item, false, true);
            break;
        case 3:
            if (holder != nullptr)
                holder->MoveItemTo(world->inventories[nowTarget % 5], item, SInventoryIndex(), EQUIP_SLOT_NONE);
            break;
        default:
            break;
        }
        running = false;
    }
    SInventoryFuzzWorld* world = nullptr;
    uint8_t action = 0;
    uint8_t nowTarget = 0;
    bool running = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SInventoryFuzzWorld& world = InventoryFuzzWorld();
    if (size < 1)
        return 0;
    CMainCore* core = CMainCore::GetInstance(true);
    SInventoryFuzzReader in{data, size};
    const uint8_t mode = in.Byte();
    g_bGamepadEnabled = (mode & 0x80) != 0;
    const bool withHero = (mode & 0x40) != 0;
    if (withHero)
    {
        auto* control = new CClientGameControl();
        control->SetNetwork(&world.network);
        if ((mode & 0x20) != 0)
        {
            control->SetOwnUserId(2);
            control->SetRealmMasterId(1);
        }
        else
        {
            control->SetOwnUserId(1);
            control->CreateServerControl();
        }
        core->SetGameControl(control);
        world.battle->SetLocalHeroId(kInventoryFuzzHeroId);
    }
    CCharacterProfile& profile = *world.profile;
    world.inventories[0] = &profile.HeroInventory;
    world.inventories[1] = withHero ? &world.spareBag : &profile.CompanionInventory;
    world.inventories[2] = &profile.StorageInventory;
    world.inventories[3] = &world.shop;
    world.inventories[4] = &world.unknownKind;
    SInventoryFuzzReentry reentry;
    reentry.world = &world;

    // Every item made during the run has an id from here on.
    std::vector<uint32_t> loose;
    const uint32_t firstId = [&] {
        CArtifact* probe = CArtifact::Create(HashName(u"Ring"));
        const uint32_t id = probe->id;
        world.entities->DeleteArtifact(probe, false, false);
        return id;
    }();

    // A repair of a grid with overlapping items re-adds every item, and each
    // re-add that finds no room tries a sort of the whole bag: the work grows
    // with the cube of the items listed, and over a bag of a hundred that
    // keeps its overlaps (nowhere to drop them) one repair takes a quarter of
    // a second. A repack re-adds every item the same way. Repairs and repacks
    // run on bags of up to 40 items, four of them in one input: the slowest
    // seeds, each a second of repacks of full bags, were most of the replay.
    constexpr int32_t kRepairMaxItems = 40;
    int32_t repairsLeft = 4;
    // Restoring a full bag's stored form into another bag, again and again,
    // searches the grid for every item and drops what finds no room as loot:
    // a few hundred restored records are a game's worth for one input.
    int32_t restoresLeft = 256;
    for (int32_t steps = 0; !in.AtEnd() && steps < 64; ++steps)
    {
        const uint8_t op = in.Byte();
        g_InventoryFuzzStep = steps;
        g_InventoryFuzzOp = op % 16;
        CInventory& inventory = *world.inventories[in.Byte() % 5];
        // Copying stored forms back could double the items every step: past a
        // game's worth of items the run only rearranges and removes.
        int32_t listed = 0;
        for (const CInventory* each : world.inventories)
            listed += each->GetItems().GetCount();
        const bool roomForMore = listed < 100;
        switch (op % 16)
        {
        case 0: // restore records
        {
            C2InventoryMap records;
            const int32_t count = in.Byte() % 9;
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t page = in.Int();
                const int32_t cell = in.Int();
                C2ArtifactData record;
                record.propertiesId =
                    HashName(kInventoryFuzzDefinitions[in.Byte() % kInventoryFuzzDefinitionCount].name);
                record.stackCount = in.Int();
                records.Set(SInventoryCell{page, cell}, record);
            }
            if (roomForMore && records.GetCount() <= restoresLeft)
            {
                restoresLeft -= records.GetCount();
                inventory.RestoreFromData(records);
            }
            break;
        }
        case 1: // add a new item
        {
            const uint8_t definition = in.Byte();
            const uint8_t count = in.Byte();
            const uint8_t where = in.Byte();
            const uint8_t flags = in.Byte();
            CArtifact* item = roomForMore ? MakeInventoryFuzzItem(definition, count, loose) : nullptr;
            SInventoryIndex index;
            if ((where & 0x80) != 0)
                index = SInventoryIndex((where >> 4) & 0x7, (flags & 0x80) != 0 ? -1 : in.Byte());
            reentry.action = flags >> 4 & 0x3;
            reentry.nowTarget = flags;
            inventory.AddItem(item, index, (flags & 1) != 0, false, (flags & 2) != 0, (flags & 4) != 0);
            reentry.action = 0;
            break;
        }
        case 2: // remove a whole or partial stack
        {
            CArtifact* item = PickInventoryFuzzItem(world, inventory, in.Byte(), loose);
            const int8_t count = static_cast<int8_t>(in.Byte());
            const bool force = (in.Byte() & 1) != 0;
            if (inventory.RemoveItem(item, count, force) > 0 && item != nullptr && !inventory.Contains(item))
                loose.push_back(item->id);
            break;
        }
        case 3: // move into another inventory
        {
            CArtifact* item = PickInventoryFuzzItem(world, inventory, in.Byte(), loose);
            CInventory* target = world.inventories[in.Byte() % 5];
            const uint8_t where = in.Byte();
            SInventoryIndex index;
            if ((where & 0x80) != 0)
                index = SInventoryIndex((where >> 4) & 0x7, in.Byte());
            reentry.action = where & 0x3;
            reentry.nowTarget = where >> 2;
            inventory.MoveItemTo(target, item, index, EQUIP_SLOT_NONE);
            reentry.action = 0;
            break;
        }
        case 4: // put at a key
        {
            CInventory& from = *world.inventories[in.Byte() % 5];
            CArtifact* item = PickInventoryFuzzItem(world, from, in.Byte(), loose);
            const int32_t page = static_cast<int8_t>(in.Byte());
            const int32_t cell = static_cast<int8_t>(in.Byte());
            if (item != nullptr)
                inventory.PutItemAt(SInventoryIndex(page, cell), item);
            break;
        }
        case 5: // drop
        {
            CArtifact* item = PickInventoryFuzzItem(world, inventory, in.Byte(), loose);
            const uint8_t flags = in.Byte();
            if (inventory.DropItem(item, (flags & 2) != 0, (flags & 1) != 0) && item != nullptr)
                loose.push_back(item->id);
            break;
        }
        case 6:
            if (repairsLeft > 0 && inventory.GetItems().GetCount() <= kRepairMaxItems)
            {
                --repairsLeft;
                inventory.Repack();
            }
            break;
        case 7:
            if (repairsLeft > 0 && inventory.GetItems().GetCount() <= kRepairMaxItems)
            {
                --repairsLeft;
                inventory.RepairLayout();
            }
            break;
        case 8:
            inventory.SortPage(static_cast<int8_t>(in.Byte()) % 6, nullptr);
            break;
        case 9: // sort with an extra item
        {
            CArtifact* extra = PickInventoryFuzzItem(world, inventory, static_cast<uint8_t>(in.Byte() | 0xF0), loose);
            if (extra != nullptr && extra->inventory == nullptr)
                inventory.SortPage(static_cast<int8_t>(in.Byte()) % 6, extra);
            break;
        }
        case 10: // clear, deleting or forgetting the items
        {
            const bool deleteItems = (in.Byte() & 1) != 0;
            if (!deleteItems)
            {
                for (const auto& entry : inventory.GetItems())
                    loose.push_back(entry.second->id);
            }
            inventory.Clear(deleteItems);
            break;
        }
        case 11: // delete through the entity registry (the profile's inventories and loose items)
        {
            const uint8_t choice = in.Byte();
            const uint8_t flags = in.Byte();
            if (!IsProfileInventory(world, &inventory) && choice < 0xF0)
                break;
            CArtifact* item = PickInventoryFuzzItem(world, inventory, choice, loose);
            if (item != nullptr && item->inventory != nullptr && !IsProfileInventory(world, item->inventory))
                break;
            world.entities->DeleteArtifact(item, (flags & 1) != 0, (flags & 2) != 0);
            break;
        }
        case 12: // merge one stack into another
        {
            CArtifact* source = PickInventoryFuzzItem(world, inventory, in.Byte(), loose);
            CArtifact* target = PickInventoryFuzzItem(world, inventory, in.Byte(), loose);
            if (source != nullptr && target != nullptr && source != target)
                inventory.MergeStack(source, target);
            break;
        }
        case 13: // swap with an item of another inventory
        {
            CArtifact* item = PickInventoryFuzzItem(world, inventory, in.Byte(), loose);
            CInventory* other = world.inventories[in.Byte() % 5];
            CArtifact* otherItem = PickInventoryFuzzItem(world, *other, in.Byte(), loose);
            inventory.SwapItems(item, other, otherItem, static_cast<int8_t>(in.Byte()));
            break;
        }
        case 14: // the end of a frame
            world.entities->DeleteQueuedArtifacts();
            CEventHandler::UpdateDelayedEvents(0.0f);
            break;
        default: // store, then restore the stored form into another inventory
        {
            C2InventoryMap stored;
            inventory.StoreToData(stored);
            CInventory* target = world.inventories[in.Byte() % 5];
            if (roomForMore && stored.GetCount() <= restoresLeft)
            {
                restoresLeft -= stored.GetCount();
                target->RestoreFromData(stored);
            }
            break;
        }
        }
        CheckInventoryOwnership(world);
    }

    // The loot the run's drops laid down goes: kept, it would pile up over the
    // inputs, and each new loot's search for a free id walks what is there.
    if (CGameObjectManager* objects = world.battle->GetGameObjectManager())
        objects->ClearLoot();
    // Forget the lists, then delete every item the run made.
    for (CInventory* inventory : world.inventories)
        inventory->Clear(false);
    world.spareBag.Clear(false);
    world.profile->CompanionInventory.Clear(false);
    world.entities->DeleteQueuedArtifacts();
    CArtifact* probe = CArtifact::Create(HashName(u"Ring"));
    const uint32_t endId = probe->id;
    world.entities->DeleteArtifact(probe, false, false);
    for (uint32_t id = firstId; id != endId; ++id)
    {
        if (CArtifact* item = world.entities->GetArtifact(id))
            world.entities->DeleteArtifact(item, false, false);
    }
    world.entities->DeleteQueuedArtifacts();
    CEventHandler::UpdateDelayedEvents(0.0f);
    if (withHero)
    {
        world.battle->SetLocalHeroId(0);
        core->SetGameControl(nullptr);
    }
    g_bGamepadEnabled = false;
    return 0;
}
