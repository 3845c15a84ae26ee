#pragma once
// A marker: the owner is a soldier or hero.
#include "units/components/CComponent.h"

class CComponent_SoldierHero : public CComponent
{
public:
    CComponent_SoldierHero() { type = COMPONENT_SOLDIER_HERO; }
    int32_t Update(float) override { return 0; }
    void OnOwnerChanged(CComponentOwner*, CComponentOwner*) override {}
};
