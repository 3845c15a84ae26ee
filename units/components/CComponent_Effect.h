#pragma once
// Visual effects attached to the owner.
#include "units/components/CComponent.h"

class CComponent_Effect : public CComponent
{
public:
    CComponent_Effect() { type = COMPONENT_EFFECT; }
    int32_t Update(float dt) override;
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void OnReturnedToPool() override;

    // Removes every effect and stops its visual effect.
    void Clear();
};
