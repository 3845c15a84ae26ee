#pragma once
// The owner's loot entries.
#include "units/components/CComponent.h"

class CComponent_Loot : public CComponent
{
public:
    CComponent_Loot() { type = COMPONENT_LOOT; }
    void OnTakenFromPool() override;
    int32_t Update(float) override { return 0; }
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void Serialize(C2Archive& archive) override;
    void AfterLoad() override {}
    void OnReturnedToPool() override;
};
