#pragma once
// The loot entries an object drops: a soldier's carried loot, a chest's
// contents, an interaction's reward. Dropping turns each entry into loot on
// the ground, fanned out towards the receiving hero, once per player hero
// (once in all for loot that belongs to everybody).
#include "foundation/A2Array.h"
#include "units/components/CComponent.h"
#include "world/SLootItem.h"

#include <cstdint>

class CHero;

class CComponent_Loot : public CComponent
{
public:
    CComponent_Loot() { type = COMPONENT_LOOT; }
    void OnTakenFromPool() override;
    int32_t Update(float) override { return 0; }
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    // The entry list: int32 count, then each entry. A count larger than the
    // bytes left could hold, or a read that runs out, leaves the list as it was.
    void Serialize(C2Archive& archive) override;
    void AfterLoad() override {}
    void OnReturnedToPool() override;

    void SetItems(const A2Array<SLootItem>& list);
    void AddItems(const A2Array<SLootItem>& list);
    void Clear();
    // Hero may be null: the fan then follows the dropping actor's facing.
    void DropItems(CHero* hero);

    const A2Array<SLootItem>& GetItems() const { return items; }
    int32_t GetLootLevel() const { return lootLevel; }
    void SetLootLevel(int32_t level) { lootLevel = level; }

private:
    A2Array<SLootItem> items;
    int32_t lootLevel = -1; // -1: the receiving hero's level
};
