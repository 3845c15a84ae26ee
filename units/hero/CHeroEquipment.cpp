#include "units/hero/CHero.h"

#include "foundation/CEventHandler.h"
#include "foundation/GameUnbuilt.h"
#include "foundation/HashName.h"
#include "items/CArtifact.h"

namespace
{
constexpr E2Event kHeroEquipItemNotice = static_cast<E2Event>(26);
} // namespace

int32_t CHero::FindEquippedSlot(const CArtifact* item) const
{
    if (item == nullptr)
        return EQUIP_SLOT_NONE;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
    {
        if (m_Equipment[slot] == item)
            return slot;
    }
    return EQUIP_SLOT_NONE;
}

bool CHero::CanEquip(CArtifact*, int32_t, bool) { GameUnbuilt("CHero::CanEquip"); }
int32_t CHero::FindEquipSlot(CArtifact*, bool) { GameUnbuilt("CHero::FindEquipSlot"); }
void CHero::EquipItem(CArtifact*, int32_t) { GameUnbuilt("CHero::EquipItem"); }
void CHero::UnequipItem(CArtifact*, bool, int32_t) { GameUnbuilt("CHero::UnequipItem"); }
void CHero::UnequipSlot(int32_t, bool, int32_t) { GameUnbuilt("CHero::UnequipSlot"); }
void CHero::ComputeStatValues(A2Array<int32_t>&, int32_t) { GameUnbuilt("CHero::ComputeStatValues"); }
void CHero::ComputeStatValuesWithItem(A2Array<int32_t>&, CArtifact*, int32_t)
{
    GameUnbuilt("CHero::ComputeStatValuesWithItem");
}

// ---- queries over the twelve slots ----

bool CHero::IsItemEquipped(CArtifact* item)
{
    return item != nullptr && FindEquippedSlot(item) != EQUIP_SLOT_NONE;
}

bool CHero::IsEquipSlotFilled(int32_t slot)
{
    return slot >= 0 && slot < kEquipmentSlotCount && m_Equipment[slot] != nullptr;
}

CArtifact* CHero::FindEquippedItemByType(uint32_t typeId)
{
    for (CArtifact* item : m_Equipment)
        if (item != nullptr && item->definitionId == typeId)
            return item;
    return nullptr;
}

bool CHero::IsItemTypeEquipped(const C2String& typeName)
{
    return FindEquippedItemByType(HashName(typeName.GetBuffer())) != nullptr;
}

CArtifact* CHero::FindEquippedItemByName(const C2String& typeName)
{
    return FindEquippedItemByType(HashName(typeName.GetBuffer()));
}

// ---- item modifiers and counters ----

void CHero::ReapplyItemModifiers()
{
    for (CArtifact* item : m_Equipment)
        if (item != nullptr)
            item->RemoveModifiers(this);
    for (CArtifact* item : m_ConsumedItems)
        if (item != nullptr)
            item->RemoveModifiers(this);
    for (CArtifact* item : m_Equipment)
        if (item != nullptr)
            item->RefreshModifiers(this);
    for (CArtifact* item : m_ConsumedItems)
        if (item != nullptr)
            item->RefreshModifiers(this);
}

void CHero::UpdateEquippedItems(int32_t notice, int32_t value)
{
    const int32_t inactiveWeapon = m_FirstWeaponSet ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
    {
        CArtifact* item = m_Equipment[slot];
        if (item == nullptr || slot == inactiveWeapon)
            continue;
        item->AddConditionProgress(notice, value < 0 ? 0 : value);
        CEventHandler::RaiseEvent(kHeroEquipItemNotice, item->id);
    }
}
