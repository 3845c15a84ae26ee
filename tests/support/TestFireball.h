#pragma once
// The fireball the skill and input tests cast: a small circle that travels
// at 600 into an enemy soldier and deals 40 of damage type 4 on a two-second
// cooldown.

class C2Skill;
class CBattleFixture;
class CDamageAction;

// Adds the skill under the name to the battle; its one action is the damage
// given (of any damage action type, the skill owns it), filled with the
// fireball's damage. Range and mana cost are left to the caller.
C2Skill* AddTestFireball(CBattleFixture& battle, const char16_t* name, CDamageAction* damage);
