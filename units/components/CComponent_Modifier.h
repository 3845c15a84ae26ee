#pragma once
// The owner's property modifiers.
#include "units/components/CComponent.h"

class CComponent_Modifier : public CComponent
{
public:
    CComponent_Modifier() { type = COMPONENT_MODIFIER; }
    int32_t Update(float) override { return 0; }
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void Serialize(C2Archive& archive) override;
    void OnReturnedToPool() override;
};
