#include "foundation/GameUnbuilt.h"
#include "units/hero/CHero.h"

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
