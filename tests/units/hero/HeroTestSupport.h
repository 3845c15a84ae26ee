/*
 * Creates heroes inside a battle fixture and attaches modifiers to units, so that a test can set
 * up a hero's state by hand and then read the derived values.
 */
#pragma once
// A hero whose fields a test may set directly, and a modifier helper.
#include "gamedata/units/CHeroProperties.h"
#include "skills/C2Modifier.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

class CTestHero : public CHero
{
public:
    explicit CTestHero(CBattleFixture& battle, bool companion = false)
        : CHero(CHeroProperties(), battle.SoldierType(u"TestHero", true))
    {
        // Set in the body, because the base class is built from default hero properties that know
        // nothing of the companion choice.
        m_UnitProperties.iscompanion = companion;
    }
    using CHero::m_AbilityPoints;
    using CHero::m_Experience;
    using CHero::m_FirstWeaponSet;
    using CHero::m_LastMaxMana;
    using CHero::m_LeaveBattleTimer;
    using CHero::m_Level;
    using CHero::m_Mana;
    using CHero::m_Rage;
    using CHero::m_SkillBarPages;
    using CHero::m_SkillPoints;
    using CHero::m_SlotActions;
};

inline CTestHero* AddTestHero(CBattleFixture& battle, CPlayer* player, const D3DXVECTOR3& at, bool companion = false)
{
    auto* hero = new CTestHero(battle, companion);
    battle.PlaceHero(hero, player, at);
    return hero;
}

inline void AddHeroModifier(CSoldier* unit, EProperty property, EModifierPriorityGroup group, float value)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    // Gives each modifier a source of its own, from 701 upwards, so that two modifiers on one unit
    // are never taken for the same one.
    static uint32_t source = 700;
    static_cast<CComponent_Modifier*>(unit->CreateComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_REWARD, ++source), modifier);
}
