#pragma once
// A property modifier: changes one unit statistic in one of the three priority
// groups of the modifier formula, under two condition lists: preconditions,
// tested once against the owner when the modifier is given, and conditions,
// tested against the context object whenever the value is asked for.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/registries/SCondition.h"

#include <cstdint>

class C2Archive;
class CIDHolder;

class C2Modifier
{
public:
    EModifierPriorityGroup priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    EProperty property = PROPERTY_NONE;
    float value = 0.0f;
    A2Array<SCondition> preconditions;
    A2Array<SCondition> conditions;
    SIDHolder source; // the object that created the modifier; {0, 0} when none

    // The value when group and property match and the conditions hold for the
    // context; else 0. The preconditions play no part.
    float GetValueIfMatches(int32_t group, int32_t queriedProperty, CIDHolder* context) const;
    // Every field equal, both condition lists in the same order.
    bool Equals(const C2Modifier& other) const;
    // Group, property, value, source id and kind, then the conditions before
    // the preconditions, each list as an int32 count and its entries. Loading
    // appends to the lists, so it reads into a default record; a count larger
    // than the bytes left sets the archive's overrun flag.
    void Serialize(C2Archive& archive);
};

// The sum of GetValueIfMatches over the modifiers, in order.
float SumModifierValues(const A2Array<C2Modifier>& modifiers, int32_t group, int32_t property, CIDHolder* context);
// The sums of groups 0, 1 and 2 in one walk; each in list order, as
// SumModifierValues gives it.
void SumModifierGroups(const A2Array<C2Modifier>& modifiers, int32_t property, CIDHolder* context, float sums[3]);
// An empty list holds, also for no object; otherwise every condition must hold.
bool EvaluateConditions(const A2Array<SCondition>& conditions, CIDHolder* object);
// One condition against an object; a condition tested on an object of another
// kind than it names does not hold, and neither does one without an object.
bool EvaluateCondition(const SCondition& condition, CIDHolder* object);
