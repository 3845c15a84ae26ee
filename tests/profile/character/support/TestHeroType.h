#pragma once
// A hero unit type in a unit-properties registry, for tests that create heroes
// through an entity manager.
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"

#include <cstdint>

inline void AddTestHeroType(CSoldierPropertiesMap& properties, uint32_t key)
{
    auto* unit = new CUnitProperties();
    unit->ishero = true;
    auto* soldier = new CSoldierProperties();
    soldier->unit = unit;
    properties.objects.Set(key, new CUnitSoldierHeroProperties(unit, soldier, new CHeroProperties(), nullptr));
}
