#pragma once
// The owner's timed actions.
#include "units/components/CComponent.h"

class CComponent_Action : public CComponent
{
public:
    CComponent_Action() { type = COMPONENT_ACTION; }
    int32_t Update(float dt) override;
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void Serialize(C2Archive&) override {}
    void OnReturnedToPool() override;
};
