// The hero's twelve slots and consumed items under random sequences of
// equipping (into a slot or anywhere), taking off (to the bag or away),
// deleting worn items through the registry, trying items on for the
// character sheet, weapon switches, potions and new items, and moves out of
// the hero's bag of items the hero or a second unit (a companion) wears.
// After every step each worn or consumed item is registered, marked
// equipped, worn by the unit that holds it, held once and in no inventory;
// each item in the bag or the storage is not equipped and listed once; a slot
// holds only what it accepts; trying an item on changes nothing.
#include "app/main/CMainCore.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// A hero whose consumed items the checks can see.
class CHeroEquipOpsHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CHero::m_ConsumedItems;
};

#define HeroEquipOpsRequire(condition) HeroEquipOpsRequireAt((condition), __LINE__)

void HeroEquipOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "hero_equipment_ops: the rule at line %d is broken\n", line);
    std::abort();
}

struct SHeroEquipOpsKind
{
    const char16_t* name;
    EARTIFACT_TYPE type;
    EArtifactSubType subType;
    int32_t stackable;
    bool unique;
};

const SHeroEquipOpsKind kHeroEquipOpsKinds[] = {
    {u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 0, false},
    {u"Rifle", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_RIFLE, 0, false},
    {u"Helmet", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 0, false},
    {u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 0, false},
    {u"OneRing", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 0, true},
    {u"Amulet", ARTIFACT_TYPE_AMULET, ARTIFACT_SUBTYPE_AMULET, 0, false},
    {u"Egg", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE, 3, false},
    {u"HealthPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 5, false},
    {u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 0, false},
};

struct SHeroEquipOpsState
{
    CArtifact* slots[CHero::kEquipmentSlotCount];
    bool firstSet;
    float health;
    std::vector<bool> equipped;
};

SHeroEquipOpsState HeroEquipOpsTake(CHero& hero, const std::vector<CArtifact*>& items)
{
    SHeroEquipOpsState state{};
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        state.slots[slot] = hero.GetEquipment(slot);
    state.firstSet = hero.IsFirstWeaponSet();
    state.health = hero.GetHealth();
    for (CArtifact* item : items)
        state.equipped.push_back(item->equipped);
    return state;
}

void HeroEquipOpsCheck(CHeroEquipOpsHero& hero, CHeroEquipOpsHero& other, CEntityManager& entities,
                       CInventory& bag, CInventory& storage, const std::vector<CArtifact*>& items)
{
    // What the other unit wears is worn by it alone and lies in no inventory.
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
    {
        CArtifact* item = other.GetEquipment(slot);
        if (item == nullptr)
            continue;
        HeroEquipOpsRequire(entities.GetArtifact(item->id) == item);
        HeroEquipOpsRequire(item->equipped && item->wearer == &other);
        HeroEquipOpsRequire(!bag.Contains(item) && !storage.Contains(item));
        HeroEquipOpsRequire(hero.FindEquippedSlot(item) == EQUIP_SLOT_NONE);
    }
    for (const auto& entry : storage.GetItems())
    {
        HeroEquipOpsRequire(entry.second != nullptr && entry.second->inventory == &storage);
        HeroEquipOpsRequire(!entry.second->equipped && !bag.Contains(entry.second));
        HeroEquipOpsRequire(entities.GetArtifact(entry.second->id) == entry.second);
    }
    const A2Array<CArtifact*>& consumed = hero.m_ConsumedItems;
    for (int32_t i = 0; i < consumed.GetCount(); ++i)
    {
        CArtifact* item = consumed[i];
        HeroEquipOpsRequire(item != nullptr && entities.GetArtifact(item->id) == item);
        HeroEquipOpsRequire(item->equipped && item->wearer == &hero && !bag.Contains(item) && !storage.Contains(item));
        HeroEquipOpsRequire(item->GetType() == ARTIFACT_TYPE_CONSUMABLE);
        HeroEquipOpsRequire(hero.FindEquippedSlot(item) == EQUIP_SLOT_NONE);
        for (int32_t j = i + 1; j < consumed.GetCount(); ++j)
            HeroEquipOpsRequire(consumed[j] != item);
    }
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
    {
        CArtifact* item = hero.GetEquipment(slot);
        if (item == nullptr)
            continue;
        HeroEquipOpsRequire(entities.GetArtifact(item->id) == item);
        HeroEquipOpsRequire(item->equipped && item->wearer == &hero);
        HeroEquipOpsRequire(!bag.Contains(item) && !storage.Contains(item));
        HeroEquipOpsRequire(hero.FindEquippedSlot(item) == slot);
        for (int32_t other = slot + 1; other < CHero::kEquipmentSlotCount; ++other)
            HeroEquipOpsRequire(hero.GetEquipment(other) != item);
        const int32_t type = item->GetType();
        HeroEquipOpsRequire(type != ARTIFACT_TYPE_POTION && type != ARTIFACT_TYPE_CONSUMABLE &&
                            type != ARTIFACT_TYPE_QUESTITEM);
    }
    for (CArtifact* item : items)
    {
        if (bag.Contains(item))
            HeroEquipOpsRequire(!item->equipped);
        if (!item->equipped)
            HeroEquipOpsRequire(hero.FindEquippedSlot(item) == EQUIP_SLOT_NONE && consumed.Find(item) < 0 &&
                                other.FindEquippedSlot(item) == EQUIP_SLOT_NONE);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    auto* definitions = new CArtifactPropertiesMap();
    std::vector<uint32_t> kinds;
    for (const SHeroEquipOpsKind& kind : kHeroEquipOpsKinds)
    {
        SArtifactProperties* definition = definitions->CreateDefinition(C2String(kind.name));
        definition->type = kind.type;
        definition->subType = kind.subType;
        definition->unique = kind.unique;
        if (kind.stackable != 0)
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, kind.stackable);
        kinds.push_back(definition->id);
    }
    fixture.Core()->SetArtifactPropertiesMap(definitions);
    fixture.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
    auto* profile = new CCharacterProfile();
    auto* gameState = new C2GameStateData();
    gameState->autoPotionDrink = true;
    profile->SetGameState(gameState);
    fixture.Core()->SetProfile(profile);
    auto* hero = new CHeroEquipOpsHero(fixture);
    fixture.PlaceHero(hero, fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    hero->ResetHealthToMax();
    fixture.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    // A second unit that wears items of its own.
    auto* other = new CHeroEquipOpsHero(fixture, true);
    fixture.PlaceHero(other, fixture.AddPlayer(), D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    other->ResetHealthToMax();
    CEntityManager& entities = *fixture.Entities();
    CInventory& bag = profile->HeroInventory;
    CInventory& storage = profile->StorageInventory;
    std::vector<uint32_t> ids;

    for (size_t at = 0; at + 4 <= size && at < 4 * 256; at += 4)
    {
        // The items still registered, by the ids handed out.
        std::vector<CArtifact*> items;
        for (uint32_t id : ids)
            if (CArtifact* item = entities.GetArtifact(id))
                items.push_back(item);
        const uint8_t op = data[at] % 8;
        CArtifact* item = items.empty() ? nullptr : items[data[at + 1] % items.size()];
        const uint8_t a = data[at + 2];
        const uint8_t b = data[at + 3];
        switch (op)
        {
        case 0:
        {
            CArtifact* made = CArtifact::Create(kinds[a % kinds.size()]);
            if (made == nullptr)
                break;
            made->stackCount = 1 + b % 3;
            if (made->stackCount > made->GetStackSize())
                made->stackCount = made->GetStackSize();
            ids.push_back(made->id);
            if ((b & 0x40) != 0)
            {
                // Worn by the other unit from the start.
                other->EquipItem(made, a % 14);
                if (!made->equipped)
                    entities.DeleteArtifact(made, false, false);
            }
            else if (!bag.AddItem(made, SInventoryIndex(), false, (b & 0x80) != 0, true, false))
                entities.DeleteArtifact(made, false, false);
            break;
        }
        case 1:
            // The hero's own operations act on what the hero holds: not on
            // what the other unit wears or the storage keeps.
            if (item == nullptr || (item->wearer != other && item->inventory != &storage))
                hero->EquipItem(item, a % 14);
            break;
        case 2:
            if (item == nullptr || (item->wearer != other && item->inventory != &storage))
                hero->UnequipItem(item, (a & 1) != 0, (a & 2) != 0 ? -1 : 1);
            break;
        case 3:
            hero->UnequipSlot(a % 13, (b & 1) != 0, -1);
            break;
        case 4:
            entities.DeleteArtifact(item, (a & 1) != 0, (a & 2) != 0);
            break;
        case 5:
        {
            const SHeroEquipOpsState before = HeroEquipOpsTake(*hero, items);
            A2Array<int32_t> sheet;
            hero->ComputeStatValuesWithItem(sheet, item, a % 14);
            HeroEquipOpsRequire(sheet.GetCount() == 17);
            const SHeroEquipOpsState after = HeroEquipOpsTake(*hero, items);
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                HeroEquipOpsRequire(before.slots[slot] == after.slots[slot]);
            HeroEquipOpsRequire(before.firstSet == after.firstSet && before.health == after.health);
            HeroEquipOpsRequire(before.equipped == after.equipped);
            break;
        }
        case 6:
            if ((b & 0x80) != 0)
            {
                // A move out of the hero's bag: to the storage, or onto a slot of the hero.
                if ((b & 0x40) != 0)
                    bag.MoveItemTo(&bag, item, SInventoryIndex(), a % 13);
                else
                    bag.MoveItemTo(&storage, item, SInventoryIndex(0, a % 80), EQUIP_SLOT_NONE);
            }
            else
                hero->SetWeaponSet((a & 1) != 0);
            break;
        case 7:
        {
            // A hit that may call for the automatic potion.
            const float maximum = static_cast<float>(hero->GetMaxHealth(false));
            const float change = -static_cast<float>(a % 64) * maximum / 100.0f;
            hero->SetHealth(hero->GetHealth() + change);
            hero->OnDamageTaken(nullptr, change, -change, 0, nullptr, 1.0f);
            if ((b & 1) != 0)
                hero->ResetHealthToMax();
            if ((b & 2) != 0)
                entities.DeleteQueuedArtifacts();
            break;
        }
        default:
            break;
        }
        std::vector<CArtifact*> live;
        for (uint32_t id : ids)
            if (CArtifact* known = entities.GetArtifact(id))
                live.push_back(known);
        // Consumed items split off a stack are new registrations: follow them.
        for (const auto& entry : entities.m_Artifacts)
        {
            bool known = false;
            for (uint32_t id : ids)
                known = known || id == entry.first;
            if (!known)
            {
                ids.push_back(entry.first);
                live.push_back(entry.second);
            }
        }
        HeroEquipOpsCheck(*hero, *other, entities, bag, storage, live);
    }
    return 0;
}
