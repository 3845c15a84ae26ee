#pragma once
// The owner's learned spells.
#include "units/components/CComponent.h"

class CComponent_Caster : public CComponent
{
public:
    CComponent_Caster() { type = COMPONENT_CASTER; }
    void OnTakenFromPool() override;
    int32_t Update(float dt) override;
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void Serialize(C2Archive& archive) override;
    void AfterLoad() override;
    void OnReturnedToPool() override;
};
