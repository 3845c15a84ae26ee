#pragma once
// The player's hero, as far as item sets ask what it wears.
#include "foundation/C2String.h"
#include "gamedata/registries/IArtifactWearer.h"

#include <cstdint>

class CArtifact;

class CHero : public IArtifactWearer
{
public:
    static constexpr int32_t kEquipmentSlotCount = 12;

    virtual ~CHero() = default;

    // Whether an equipment slot holds an item whose definition id is HashName
    // of the name as written.
    bool IsWearingItem(const C2String& itemName) const override;

    CArtifact* equipment[kEquipmentSlotCount] = {}; // not owned here
};
