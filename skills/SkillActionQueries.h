#pragma once
// What the condition tests ask of a running skill action (holder kind 9).
#include <cstdint>

class CIDHolder;

// True when the action is a damage action; its damage type then goes to damageType.
bool GetSkillActionDamageType(CIDHolder* action, int32_t& damageType);
