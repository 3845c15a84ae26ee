// Every item in exactly one place, under random sequences of the operations
// that move items between places: new items into the hero's, the companion's
// and the shared bag (with and without a drop or an automatic equip when the
// bag is full), moves and swaps between the bags and onto the slots of the
// hero and the companion, equipping by either unit of what any bag holds
// (potions, consumables and stacks among them, the unit hurt or not), taking
// off into the bag, drops onto the ground and picking up from it, stack
// merges, deletions through the registry, the companion's errand purchases
// and sale with too little gold or a full bag, and the forge's and the
// alchemy window's slots.
// After each operation every registered item lies in exactly one place (a
// bag, a slot, the consumed items of a unit, the ground, the forge's result
// slot, or inside another item), alive, with a stack of at least one; what
// lies in a bag names that bag and is not worn; what is worn names its
// wearer; what a crafting window borrows is held; gold is never below zero.
//
// Input: a list of operations, one byte each, followed by the bytes they read.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzItemOwners.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
#define ItemPlacesRequire(condition) FuzzItemRuleAt("item_places_ops", (condition), __LINE__)

constexpr size_t kItemPlacesMaxOperations = 64;

const char* const kItemPlacesItems =
    "A\n{\nName=Sword\nType=Weapon\nSubType=Sword\nMinLevel=1\nMaxLevel=1\nValue=1000\nAlchemy=40\n"
    "DamageMin=4\nDamageMax=8\n}\n"
    "A\n{\nName=Plate\nType=Armor\nSubType=Armor\nMinLevel=1\nMaxLevel=1\nValue=500\nAlchemy=40\nSizeX=2\n"
    "SizeY=3\n}\n"
    "A\n{\nName=Loop\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=1\nValue=1000\nAlchemy=40\n}\n"
    "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=20\nValue=50\n"
    "Stackable=20\n}\n"
    "A\n{\nName=Salt\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=12\nValue=40\n}\n"
    "A\n{\nName=HealingPotion\nType=Potion\nSubType=HealthPotion\nValue=30\nStackable=5\n}\n"
    "A\n{\nName=ManaPotion\nType=Potion\nSubType=ManaPotion\nValue=30\nStackable=5\n}\n"
    "A\n{\nName=Loaf\nType=Consumable\nSubType=Consumable\nValue=10\nStackable=3\n}\n";
const char16_t* const kItemPlacesNames[] = {u"Sword", u"Plate",         u"Loop",       u"Moss",
                                            u"Salt",  u"HealingPotion", u"ManaPotion", u"Loaf"};
constexpr uint32_t kItemPlacesKinds = sizeof(kItemPlacesNames) / sizeof(kItemPlacesNames[0]);

// A companion whose errand purchase and sale the operations call.
class CItemPlacesCompanion : public CCompanion
{
public:
    explicit CItemPlacesCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"TestCompanion", true))
    {
        m_OwnUnitProperties.iscompanion = true;
    }
    using CCompanion::BuyErrandPotions;
    using CCompanion::SellErrandItems;
};

// One battle for the whole process: the hero, its companion, a profile, the
// machine hosting the game alone (so a drop lands on this machine's ground),
// the forge and the alchemy window. Each input starts from empty places.
struct SItemPlacesWorld
{
    SItemPlacesWorld()
    {
        C2ConstArray::RegisterGameConstants();
        FuzzLoadItemTables(battle, "places", kItemPlacesItems, "", "R\n{\nName=Moss\nArtifacts=Salt,Salt\n}\n");
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = new CItemPlacesCompanion(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f));
        companion->AttachToOwner(hero->id);
        hero->SetLevel(10);
        battle.BecomeRealmUser(hero, companion);
        CMainCore::FindGameControl()->CreateServerControl();
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2UI* ui = battle.UseUI();
        alchemy = new CBattleAlchemyWindow_Win(ui, 31);
        forge = new CBattleArtifactForgeWindow(ui, 40);
        Reset();
    }

    CInventory* Bag(uint32_t which) const
    {
        switch (which % 3)
        {
        case 0:
            return &profile->HeroInventory;
        case 1:
            return &profile->CompanionInventory;
        default:
            return &profile->StorageInventory;
        }
    }
    CHero* Unit(uint32_t which) const
    {
        return which % 2 == 0 ? static_cast<CHero*>(hero) : static_cast<CHero*>(companion);
    }
    // The bag a unit's items go to.
    CInventory* BagOf(const CHero* unit) const
    {
        return unit == companion ? &profile->CompanionInventory : &profile->HeroInventory;
    }

    // What the player holds: the bags' items, then the worn ones.
    std::vector<CArtifact*> Held() const
    {
        std::vector<CArtifact*> items;
        for (uint32_t which = 0; which < 3; ++which)
            for (const auto& entry : Bag(which)->GetItems())
                items.push_back(entry.second);
        for (uint32_t which = 0; which < 2; ++which)
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                if (CArtifact* worn = Unit(which)->GetEquippedItem(slot, false))
                    items.push_back(worn);
        return items;
    }
    std::vector<std::pair<uint32_t, CArtifact*>> Ground() const
    {
        std::vector<std::pair<uint32_t, CArtifact*>> items;
        for (const auto& entry : profile->Artifacts)
            items.emplace_back(entry.first, entry.second);
        return items;
    }

    // Back to empty places and full health.
    void Reset()
    {
        forge->Hide(); // a waiting result goes to the hero's bag (or the ground)
        alchemy->ReturnInputs(true);
        alchemy->ClearPreview();
        CEntityManager& entities = *battle.Entities();
        for (CArtifact* item : Held())
            entities.DeleteArtifact(item, false, false);
        for (uint32_t which = 0; which < 2; ++which)
            for (CArtifact* consumed : std::vector<CArtifact*>(Unit(which)->GetConsumedItems().begin(),
                                                               Unit(which)->GetConsumedItems().end()))
                entities.DeleteArtifact(consumed, false, false);
        for (const auto& [id, item] : Ground())
            entities.DeleteArtifact(item, false, false);
        profile->Artifacts.Clear();
        if (CGameObjectManager* objects = battle.Battle()->GetGameObjectManager())
            objects->ClearLoot();
        FuzzSettleItemFrame(battle);
        ItemPlacesRequire(Held().empty() && entities.m_Artifacts.IsEmpty());
        profile->GetGameState()->gold = 0;
        hero->ResetHealthToMax();
        companion->ResetHealthToMax();
        alchemy->Open(C2String(u""));
        forge->Show(false);
    }

    void Count(std::map<const CArtifact*, int32_t>& places, const CArtifact* item)
    {
        ++places[item];
        ItemPlacesRequire(FuzzItemAlive(battle, item) && item->stackCount >= 1);
        for (const CArtifact* inserted : item->insertedArtifacts)
            Count(places, inserted);
    }

    void Check()
    {
        std::map<const CArtifact*, int32_t> places;
        for (uint32_t which = 0; which < 3; ++which)
        {
            CInventory* bag = Bag(which);
            for (const auto& entry : bag->GetItems())
            {
                Count(places, entry.second);
                ItemPlacesRequire(entry.second->inventory == bag && !entry.second->equipped);
            }
        }
        for (uint32_t which = 0; which < 2; ++which)
        {
            CHero* unit = Unit(which);
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                if (CArtifact* worn = unit->GetEquippedItem(slot, false))
                {
                    Count(places, worn);
                    ItemPlacesRequire(worn->equipped && worn->wearer == unit && worn->stackCount == 1);
                }
            for (CArtifact* consumed : unit->GetConsumedItems())
            {
                Count(places, consumed);
                ItemPlacesRequire(consumed->equipped && consumed->stackCount == 1);
            }
        }
        for (const auto& [id, item] : Ground())
        {
            Count(places, item);
            ItemPlacesRequire(!item->equipped);
        }
        if (CArtifact* made = forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot))
            Count(places, made);
        for (const auto& [item, count] : places)
            ItemPlacesRequire(count == 1);
        // Nothing registered lies nowhere.
        for (const auto& entry : battle.Entities()->m_Artifacts)
            ItemPlacesRequire(places.count(entry.second) == 1);

        // What the crafting windows borrow is held.
        ItemPlacesRequire(FuzzCraftingBorrowsHeldItems(*alchemy, *forge));
        ItemPlacesRequire(profile->GetGold() >= 0);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CItemPlacesCompanion* companion = nullptr;
    CBattleAlchemyWindow_Win* alchemy = nullptr;
    CBattleArtifactForgeWindow* forge = nullptr;
};

SItemPlacesWorld& ItemPlacesWorld()
{
    static SItemPlacesWorld* const world = new SItemPlacesWorld();
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input leaves the world as it found it (the Reset at its end).
    SItemPlacesWorld& world = ItemPlacesWorld();
    CEntityManager& entities = *world.battle.Entities();
    CCharacterProfile& profile = *world.profile;
    SFuzzItemOpReader in{data, size};
    const auto pick = [&]() { return FuzzPickItem(in, world.Held()); };
    // The bag an item lies in, or the bag of the unit that wears it.
    const auto bagOf = [&](CArtifact* item) -> CInventory* {
        if (item == nullptr)
            return nullptr;
        if (item->equipped && item->wearer != nullptr)
            return world.BagOf(item->wearer);
        return item->inventory;
    };
    for (size_t step = 0; step < kItemPlacesMaxOperations && in.More(); ++step)
    {
        switch (in.Byte() % 16)
        {
        case 0: { // a new item into a bag, perhaps a full one
            CArtifact* item = CArtifact::Create(HashName(kItemPlacesNames[in.Byte() % kItemPlacesKinds]));
            if (item == nullptr)
                break;
            const uint32_t flags = in.Byte();
            if (item->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE) > 1)
                item->stackCount = 1 + static_cast<int32_t>(flags % 5);
            item->identified = (flags & 0x08u) == 0;
            CInventory* bag = world.Bag(in.Byte());
            const uint32_t wish = in.Byte();
            const SInventoryIndex index =
                wish < 128 ? SInventoryIndex() : SInventoryIndex(static_cast<int32_t>(wish % 4), (wish >> 2) % 50);
            if (bag->AddItem(item, index, (flags & 0x10u) != 0, (flags & 0x20u) != 0, (flags & 0x40u) != 0,
                             (flags & 0x80u) != 0) == ADD_ITEM_REFUSED)
                entities.DeleteArtifact(item, false, false);
            break;
        }
        case 1: { // a move from where the item is into a bag or onto a slot of its owner
            CArtifact* item = pick();
            CInventory* from = bagOf(item);
            CInventory* to = world.Bag(in.Byte());
            const uint32_t where = in.Byte();
            const int32_t slot = static_cast<int32_t>(in.Byte() % 13);
            if (from != nullptr)
                from->MoveItemTo(to, item,
                                 where < 128 ? SInventoryIndex()
                                             : SInventoryIndex(static_cast<int32_t>(where % 4), (where >> 2) % 50),
                                 slot);
            break;
        }
        case 2: { // a swap of two held items
            CArtifact* item = pick();
            CArtifact* other = pick();
            const int32_t cell = static_cast<int32_t>(in.Byte() % 51) - 1;
            CInventory* from = bagOf(item);
            CInventory* to = bagOf(other);
            if (from != nullptr && to != nullptr)
                from->SwapItems(item, to, other, cell);
            break;
        }
        case 3: { // equipped by either unit, from wherever it lies or is worn
            CArtifact* item = pick();
            world.Unit(in.Byte())->EquipItem(item, static_cast<int32_t>(in.Byte() % 14));
            break;
        }
        case 4: { // taken off into its wearer's bag
            CArtifact* item = pick();
            const uint32_t page = in.Byte();
            if (item != nullptr && item->equipped && item->wearer != nullptr)
                item->wearer->UnequipItem(item, true, page % 2 == 0 ? -1 : static_cast<int32_t>(page % 4));
            break;
        }
        case 5: { // dropped onto the ground
            CArtifact* item = pick();
            const uint32_t force = in.Byte();
            if (CInventory* from = bagOf(item))
                from->DropItem(item, false, (force & 1u) != 0);
            break;
        }
        case 6: { // picked up from the ground, as a reward or a pickup does
            const std::vector<std::pair<uint32_t, CArtifact*>> ground = world.Ground();
            const uint32_t n = in.Byte();
            const uint32_t flags = in.Byte();
            if (ground.empty())
                break;
            const auto [id, item] = ground[n % ground.size()];
            CInventory* bag = world.Bag(flags % 2);
            if (bag->AddItem(item, SInventoryIndex(), (flags & 2u) != 0, (flags & 4u) != 0, true, true) !=
                ADD_ITEM_REFUSED)
                profile.RemoveArtifact(id);
            break;
        }
        case 7: { // one stack merged onto another
            CArtifact* source = pick();
            CArtifact* target = pick();
            CInventory* from = source != nullptr && !source->equipped ? source->inventory : nullptr;
            if (from != nullptr && target != nullptr && !target->equipped && source != target)
                from->MergeStack(source, target);
            break;
        }
        case 8: { // sold, used or destroyed elsewhere
            CArtifact* item = pick();
            const uint32_t how = in.Byte();
            entities.DeleteArtifact(item, (how & 1u) != 0, (how & 2u) != 0);
            break;
        }
        case 9: // gold, perhaps too little for what follows
            profile.GetGameState()->gold = static_cast<int32_t>(in.Byte() * 10u);
            break;
        case 10: { // the companion's errand: the purchase, the sale
            const uint32_t asked = in.Byte();
            if ((asked & 0x80u) != 0)
                world.companion->SellErrandItems();
            else
            {
                world.companion->SetBuyHealthPotions(true);
                world.companion->SetHealthPotionsToBuy(static_cast<int32_t>(asked % 16));
                world.companion->SetBuyManaPotions((asked & 0x40u) != 0);
                world.companion->SetManaPotionsToBuy(static_cast<int32_t>(asked % 7));
                world.companion->BuyErrandPotions();
            }
            break;
        }
        case 11: { // a unit hurt or healed, so that potions are drunk or not
            CHero* unit = world.Unit(in.Byte());
            const uint32_t amount = in.Byte();
            if (amount < 128)
                unit->ResetHealthToMax();
            else
                unit->SetHealth(static_cast<float>(unit->GetMaxHealth(false)) * static_cast<float>(amount % 100 + 1) /
                                200.0f);
            break;
        }
        case 12: { // the forge's slots
            const uint32_t what = in.Byte();
            if (what % 4 == 0)
                world.forge->PutArtifact(pick(), static_cast<int32_t>(in.Byte() % 7) - 1);
            else if (what % 4 == 1)
                world.forge->Forge();
            else if (what % 4 == 2)
                world.forge->ClearSlot(static_cast<int32_t>(in.Byte() % 7) - 1);
            else
            {
                world.forge->Hide();
                world.forge->Show(false);
            }
            break;
        }
        case 13: { // the alchemy window's slots: inserting essences, dismantling, combining
            const uint32_t what = in.Byte();
            if (what % 4 == 0)
                world.alchemy->PutInput(pick(), static_cast<int32_t>(in.Byte() % 4) - 1);
            else if (what % 4 == 1)
                world.alchemy->OnTabClick((31u << 16) | (4u + in.Byte() % 4), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            else if (what % 4 == 2)
                world.alchemy->ApplyOperation(0, (in.Byte() & 1u) != 0);
            else
                world.alchemy->ReturnInputs((in.Byte() & 1u) != 0);
            break;
        }
        case 14: { // a bag's layout repaired or its gear pages sorted
            CInventory* bag = world.Bag(in.Byte());
            if ((in.Byte() & 1u) != 0)
                bag->RepairLayout();
            else
                bag->SortPage(-1, nullptr);
            break;
        }
        default: { // an item put straight into a slot where it lies, as the windows' own slots do
            CArtifact* item = pick();
            CHero* unit = world.Unit(in.Byte());
            const int32_t slot = static_cast<int32_t>(in.Byte() % 12);
            if (item != nullptr && unit->CanEquip(item, slot, false))
                unit->EquipItem(item, slot);
            break;
        }
        }
        world.Check();
        // The frame's end: queued deletions go, posted events are delivered.
        entities.DeleteQueuedArtifacts();
        world.Check();
    }
    world.Reset();
    return 0;
}
