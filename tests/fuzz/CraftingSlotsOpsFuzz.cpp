// The crafting windows' slots as one owner of the hero's items: random
// sequences of puts (into free, taken, hidden and invalid slots), tab
// changes, previews, applies, forges, enchants, clears, feeds, candle moves,
// right clicks, hides and shows, deletions whose removal event arrives at
// once, late or never, and events about items no window holds. After each
// operation:
// - every item lies in exactly one place (a bag, a wearer, a candle slot,
//   the forge's result slot), alive, with a stack of at least one;
// - what a window answers as its input is an item the hero or companion
//   holds;
// - an alchemy preview (result and byproducts) has no entity id, is listed
//   nowhere, and building it drew none;
// - gold is never below zero.
//
// Input: a list of operations, one byte each, followed by the bytes they read.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzItemOwners.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/windows/battle/CraftingItems.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
#define CraftSlotsRequire(condition) FuzzItemRuleAt("crafting_slots_ops", (condition), __LINE__)

constexpr size_t kCraftSlotsMaxOperations = 64;
constexpr uint64_t kCraftSlotsRemovedEvent = 25;

const char* const kCraftSlotsItems =
    "A\n{\nName=Sword\nType=Weapon\nSubType=Sword\nMinLevel=10\nMaxLevel=10\nValue=1000\nAlchemy=40\n"
    "DamageMin=4\nDamageMax=8\n}\n"
    "A\n{\nName=Loop\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=1\nValue=1000\nAlchemy=40\n}\n"
    "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=20\nValue=50\n"
    "Stackable=20\n}\n"
    "A\n{\nName=Salt\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=12\nValue=40\n}\n"
    "A\n{\nName=Brew\nType=Component\nSubType=Component\nStrength=200\nAlchemy=30\nValue=60\n}\n"
    "A\n{\nName=Band\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=100\n}\n"
    "A\n{\nName=Hoop\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=101\n}\n"
    "A\n{\nName=Candle\nType=Candle\nSubType=Candle\nStackable=5\n}\n"
    "A\n{\nName=Taper\nType=Candle\nSubType=Candle\n}\n";
const char16_t* const kCraftSlotsNames[] = {u"Sword", u"Loop", u"Moss", u"Salt", u"Brew", u"Band", u"Hoop",
                                            u"Candle", u"Taper"};

// One battle with a hero, its companion, a profile and the four windows for
// the whole process; each input starts from empty bags and empty windows,
// reset once when the world is made and again after each input.
struct SCraftSlotsWorld
{
    SCraftSlotsWorld()
    {
        C2ConstArray::RegisterGameConstants();
        FuzzLoadItemTables(battle, "crafting", kCraftSlotsItems,
                           "K\n{\nName=keen_edge\nProperty=melee_damage\nPriorityGroup=bonus_fix\nType=warrior\n"
                           "Group=edge\nArtifactType=sword\nMinValue=2,4,7\nMaxValue=3,6,10\nLevelLimit=1,8,16\n"
                           "LevelLimitMax=7,15,0\n}\n",
                           "R\n{\nName=Brew\nArtifacts=Salt,Moss\n}\n");
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        hero->SetLevel(10);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2UI* ui = battle.UseUI();
        alchemy = new CBattleAlchemyWindow_Win(ui, 31);
        forge = new CBattleArtifactForgeWindow(ui, 40);
        enchant = new CBattleEnchantWindow(ui, 33);
        ink = new CBattleInkMonsterWindow(ui, 39);
        enchant->SetMaxEnchantCount(2);
        Reset();
    }

    std::vector<CEventHandler*> Windows() const { return {alchemy, forge, enchant, ink}; }

    std::vector<CArtifact*> Held() const
    {
        std::vector<CArtifact*> items;
        for (CInventory* bag : {&profile->HeroInventory, &profile->CompanionInventory})
            for (const auto& entry : bag->GetItems())
                items.push_back(entry.second);
        for (CHero* unit : {static_cast<CHero*>(hero), static_cast<CHero*>(companion)})
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                if (CArtifact* worn = unit->GetEquippedItem(slot, false))
                    items.push_back(worn);
        return items;
    }

    void Deleted(uint32_t id)
    {
        for (CEventHandler* window : Windows())
            window->OnEvent(static_cast<E2Event>(kCraftSlotsRemovedEvent), id, nullptr);
    }

    // Back to empty bags, empty windows and no pending events.
    void Reset()
    {
        forge->Hide(); // a waiting result goes to the hero's bag (or the ground)
        enchant->Hide();
        ink->Hide();
        alchemy->ReturnInputs(true);
        alchemy->ClearPreview();
        enchant->ClearArtifact();
        std::vector<uint32_t> ids;
        for (CArtifact*& candle : profile->InkMonsterItems)
        {
            CArtifact* item = candle;
            candle = nullptr;
            if (item != nullptr)
            {
                ids.push_back(item->id);
                battle.Entities()->DeleteArtifact(item, false, false);
            }
        }
        std::vector<CArtifact*> items = Held();
        for (const auto& entry : profile->StorageInventory.GetItems())
            items.push_back(entry.second);
        for (CArtifact* item : items)
        {
            ids.push_back(item->id);
            battle.Entities()->DeleteArtifact(item, false, false);
        }
        for (uint32_t id : ids)
            Deleted(id);
        for (uint32_t id : pending)
            Deleted(id);
        pending.clear();
        FuzzSettleItemFrame(battle);
        CraftSlotsRequire(Held().empty());
        CraftSlotsRequire(alchemy->GetInputArtifact(0) == nullptr && alchemy->GetInputArtifact(1) == nullptr);
        CraftSlotsRequire(alchemy->GetResult() == nullptr && alchemy->GetByproducts().IsEmpty());
        CraftSlotsRequire(enchant->GetArtifact() == nullptr && ink->GetArtifact() == nullptr);
        for (int32_t slot = 0; slot < CBattleArtifactForgeWindow::kSlotCount; ++slot)
            CraftSlotsRequire(forge->GetSlotArtifact(slot) == nullptr);
        profile->GetGameState()->gold = 0;
        alchemy->Open(C2String(u""));
        forge->Show(false);
        enchant->Show(false);
        ink->Show(false);
    }

    uint32_t NextArtifactId() const
    {
        auto& counters = CIDHolder::IdCounters();
        return counters.Contains(EID_ARTIFACT) ? counters.Get(EID_ARTIFACT) : 1;
    }
    bool Alive(const CArtifact* item) const { return FuzzItemAlive(battle, item); }

    void Check()
    {
        std::map<const CArtifact*, int32_t> places;
        for (CInventory* bag : {&profile->HeroInventory, &profile->CompanionInventory, &profile->StorageInventory})
            for (const auto& entry : bag->GetItems())
            {
                ++places[entry.second];
                CraftSlotsRequire(entry.second->stackCount >= 1);
                CraftSlotsRequire(Alive(entry.second));
            }
        for (CHero* unit : {static_cast<CHero*>(hero), static_cast<CHero*>(companion)})
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                if (CArtifact* worn = unit->GetEquippedItem(slot, false))
                {
                    ++places[worn];
                    CraftSlotsRequire(Alive(worn));
                }
        for (CArtifact* candle : profile->InkMonsterItems)
            if (candle != nullptr)
            {
                ++places[candle];
                CraftSlotsRequire(Alive(candle) && candle->stackCount >= 1);
            }
        if (CArtifact* made = forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot))
        {
            ++places[made];
            CraftSlotsRequire(Alive(made));
        }
        for (const auto& [item, count] : places)
            CraftSlotsRequire(count == 1);

        // Inputs are borrowed: each one is an item the player holds.
        const auto held = [&](const CArtifact* item) { return item == nullptr || crafting::IsHeld(item); };
        CraftSlotsRequire(FuzzCraftingBorrowsHeldItems(*alchemy, *forge));
        CraftSlotsRequire(held(enchant->GetArtifact()) && held(ink->GetArtifact()));

        // Previews are the window's own and nobody else's.
        if (const CArtifact* result = alchemy->GetResult())
            CraftSlotsRequire(result->id == 0 && places.count(result) == 0);
        for (const CArtifact* piece : alchemy->GetByproducts())
            CraftSlotsRequire(piece != nullptr && piece->id == 0 && places.count(piece) == 0);
        CraftSlotsRequire(profile->GetGold() >= 0);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
    CBattleAlchemyWindow_Win* alchemy = nullptr;
    CBattleArtifactForgeWindow* forge = nullptr;
    CBattleEnchantWindow* enchant = nullptr;
    CBattleInkMonsterWindow* ink = nullptr;
    std::vector<uint32_t> pending; // ids deleted whose removal event has not arrived yet
};

SCraftSlotsWorld& CraftSlotsWorld()
{
    static SCraftSlotsWorld* const world = new SCraftSlotsWorld();
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input leaves the world as it found it (the Reset at its end).
    SCraftSlotsWorld& world = CraftSlotsWorld();
    SFuzzItemOpReader in{data, size};
    const auto pick = [&]() { return FuzzPickItem(in, world.Held()); };
    for (size_t step = 0; step < kCraftSlotsMaxOperations && in.More(); ++step)
    {
        switch (in.Byte() % 24)
        {
        case 0: { // a new item into a bag
            const char16_t* name = kCraftSlotsNames[in.Byte() % 9];
            CArtifact* item = CArtifact::Create(HashName(name));
            if (item == nullptr)
                break;
            const uint32_t extra = in.Byte();
            // Stacks only of what stacks (essences, candles), as the game makes them.
            if (item->GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE) > 1)
                item->stackCount = 1 + static_cast<int32_t>(extra % 4);
            item->rarity = static_cast<int32_t>((extra >> 2) % 3);
            item->locked = (extra & 0x80u) != 0;
            if (name == kCraftSlotsNames[2])
                item->strength = 100 + static_cast<int32_t>(in.Byte()) * 2;
            CInventory& bag = (extra & 0x40u) != 0 ? world.profile->CompanionInventory : world.profile->HeroInventory;
            SInventoryIndex place;
            place.cell = bag.FindPlace(item, place, 0);
            if (place.cell < 0 || !bag.AddItem(item, place, false, false, false, false))
                world.battle.Entities()->DeleteArtifact(item, false, false);
            break;
        }
        case 1:
            world.alchemy->PutInput(pick(), static_cast<int32_t>(in.Byte() % 4) - 1);
            break;
        case 2:
            world.alchemy->OnTabClick((31u << 16) | (4u + in.Byte() % 4), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            break;
        case 3: {
            const uint32_t before = world.NextArtifactId();
            world.alchemy->UpdatePreview();
            CraftSlotsRequire(world.NextArtifactId() == before);
            break;
        }
        case 4:
            world.alchemy->ApplyOperation(0, (in.Byte() & 1u) != 0);
            break;
        case 5:
            world.alchemy->ReturnInputs((in.Byte() & 1u) != 0);
            break;
        case 6:
            world.alchemy->Open(C2String((in.Byte() & 1u) != 0 ? u"item_dismantle;gem_combine" : u""));
            break;
        case 7:
            world.forge->PutArtifact(pick(), static_cast<int32_t>(in.Byte() % 7) - 1);
            break;
        case 8:
            world.forge->Forge();
            break;
        case 9:
            world.forge->OnSlotRightClick((40u << 16) | (15u + in.Byte() % 6), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
            break;
        case 10:
            world.forge->ClearSlot(static_cast<int32_t>(in.Byte() % 7) - 1);
            break;
        case 11:
            world.profile->GetGameState()->lair.generators.slots[3 + in.Byte() % 2].built = true;
            break;
        case 12:
            world.enchant->SetArtifact(pick());
            break;
        case 13:
            world.enchant->Enchant();
            break;
        case 14:
            world.enchant->ClearEnchantments();
            break;
        case 15:
            world.enchant->ClearArtifact();
            break;
        case 16:
            world.ink->PutArtifact(pick(), static_cast<int32_t>(in.Byte() % 5) - 1);
            break;
        case 17:
            world.ink->Feed();
            break;
        case 18:
            world.ink->OnSlotRightClick((39u << 16) | (38u + in.Byte() % 3), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
            break;
        case 19: { // sold or destroyed elsewhere; its event now, later, or never
            CArtifact* item = pick();
            const uint32_t when = in.Byte() % 3;
            if (item == nullptr || item->equipped)
                break;
            const uint32_t id = item->id;
            world.battle.Entities()->DeleteArtifact(item, (when & 1u) != 0, false);
            if (world.battle.Entities()->GetArtifact(id) != nullptr)
                break; // one of a stack went; the item stays
            if (when == 0)
                world.Deleted(id);
            else if (when == 1)
                world.pending.push_back(id);
            break;
        }
        case 20: // the late events arrive, and one about an id nobody holds
            for (uint32_t id : world.pending)
                world.Deleted(id);
            world.pending.clear();
            world.Deleted(in.Byte() + 100000u);
            break;
        case 21:
            world.profile->GetGameState()->gold = static_cast<int32_t>(in.Byte() * 40u);
            break;
        case 22:
            if (CArtifact* item = pick(); item != nullptr && world.profile->HeroInventory.Contains(item))
                world.hero->EquipItem(item, -1);
            break;
        default: { // a window closes and opens again
            const uint32_t which = in.Byte() % 4;
            C2Window* window = which == 0   ? static_cast<C2Window*>(world.alchemy)
                               : which == 1 ? static_cast<C2Window*>(world.forge)
                               : which == 2 ? static_cast<C2Window*>(world.enchant)
                                            : static_cast<C2Window*>(world.ink);
            window->Hide();
            if (which == 0)
                world.alchemy->Open(C2String(u""));
            else
                window->Show(false);
            break;
        }
        }
        world.Check();
        world.battle.Entities()->DeleteQueuedArtifacts();
    }
    // The items the input made go with it (the windows stay for the next).
    world.Reset();
    return 0;
}
