#pragma once
// Small free functions of the game thread that skill actions, spells, the AI
// and the battle core share.
#include "foundation/A2Array.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

class C2Spell;
class CComponentOwner;
class CSoldier;

// The damage roll: the value itself when upper is 0, else a battle-stream draw
// between the two (see the source for the second branch's offset).
int32_t RandomIntBetween(int32_t value, int32_t upper);
// The soldier's weapon damage against the target (null: none) as a value
// mode asks: 1 the lowest, 2 the highest of its range, else a roll.
float GetWeaponDamageForMode(CSoldier& soldier, CSoldier* target, int32_t mode, int32_t attackKind);
// The amount of hit-point, mana and resistance actions.
float ComputeActionAmount(float base, bool percent, float value, float bound);
// The property that turns part of an attack's damage into one element.
EProperty GetAttackDamageBonusProperty(EDamageType type);
// The owner's learned spells; untouched when the owner has no caster component.
void GetCasterSpells(const CComponentOwner* owner, A2Array<C2Spell*>& out, bool skipAurasAndBuffs,
                     bool onlyAutoActivated);
// The skill id of the time-stop buff.
uint32_t GetTimelessnessBuffId();
// Asks the battle core to load a unit type's models and effects.
void PreloadSoldierModels(uint32_t unitTypeId);
// Gives the controlled hero the ghost form (a developer switch).
void GrantGhastlyShape();
