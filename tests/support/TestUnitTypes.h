#pragma once
// Unit types registered by name with the fixture's entity manager, so that
// units are made as the game makes them: by unit-properties id
// (CEntityManager::CreateUnitFromProperties). Declare it before the fixture:
// the fixture's soldiers point at its records until they are deleted.
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"

#include <cstdint>

class CTestUnitTypes
{
public:
    CTestUnitTypes() : m_Map(C2String()) {}
    CTestUnitTypes(const CTestUnitTypes&) = delete;
    CTestUnitTypes& operator=(const CTestUnitTypes&) = delete;

    void Attach(CBattleFixture& battle) { battle.Entities()->m_SoldierPropertiesMap = &m_Map; }

    // A soldier type (no hero part) under the lower-case name: hit points
    // hp..hp, a cube of the radius, and by default an AI type without an AI.
    CUnitSoldierHeroProperties* Add(const char16_t* name, int32_t hp = 30, float radius = 10.0f,
                                    ESoldierBehaviour behaviour = SOLDIER_BEHAVIOUR_NECROMANCER)
    {
        CUnitProperties unit;
        unit.issoldier = true;
        unit.size = D3DXVECTOR3(radius, radius, radius);
        CSoldierProperties soldier;
        soldier.HP = hp;
        soldier.HPMax = hp;
        soldier.behaviourtype = behaviour;
        CUnitSoldierHeroProperties templ(&unit, &soldier, nullptr, nullptr);
        return m_Map.CreateByName(C2String(name), &templ);
    }
    static uint32_t Id(const char16_t* name) { return HashNameLower(name); }

private:
    CSoldierPropertiesMap m_Map;
};
