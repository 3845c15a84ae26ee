#pragma once
// What a live cast hands its actions on each update. Every update gets a fresh
// copy, so what one action writes into it reaches only the later actions of
// the same update.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>
#include <type_traits>

class C2Skill;
class C2Magic;
class CIDHolder;

// One damage entry; a damage list holds at most one entry per type.
struct SDamage
{
    EDamageType type = DAMAGE_TYPE_NONE; // a single bit
    float value = 0.0f;
};

// The context's single values but the source, in one block without
// constructors of its own: each update copies it whole, as plain bytes.
struct SActionContextScalars
{
    // An unset target point or direction.
    static constexpr float kUnsetX = 3.4028235e38f;

    C2Skill* skill = nullptr;          // not owned
    CIDHolder* casterObject = nullptr; // not owned; null when the caster is no soldier and in timed copies
    C2Magic* magic = nullptr;          // not owned; null in timed copies
    int32_t attackKind = 0;            // 0 by the unit's weapon, 1 melee, 2 ranged
    int32_t body = 0;
    int32_t spellPower = 0;
    int32_t groupMasteryLevel = 0;
    float targetPosition[3] = {kUnsetX, 0.0f, 0.0f};
    float targetDirection[3] = {kUnsetX, 0.0f, 0.0f};
    int32_t actionIndex = 0;
    float leeching = 0.0f;
    float attackDamage = 0.0f;
    int32_t strikeCount = 0;
    bool poweredUp = false;
};
static_assert(std::is_trivially_copyable_v<SActionContextScalars>);

// The context's single values, apart from its lists: a cast whose lists are
// empty builds each update's copy from these alone, without reading or
// copying the lists (a thousand casts a frame).
struct SActionContextValues : SActionContextScalars
{
    SIDHolder source; // the caster the actions run for
};

struct SActionContext : SActionContextValues
{
    explicit SActionContext(C2Skill* skill_ = nullptr) { skill = skill_; }

    // Adds to the entry of the type, creating it with the amount.
    void AddDamageBonus(EDamageType type, float amount) { damageBonus[type] += amount; }
    void AddTargetDamage(unsigned long unitId, float amount) { targetDamage[unitId] += amount; }
    // 0 for a unit that took no damage in this cast.
    float GetTargetDamage(unsigned long unitId) const
    {
        return targetDamage.Contains(unitId) ? targetDamage.Get(unitId) : 0.0f;
    }
    // True when every list is as a fresh context's (no entries, the same
    // reserve and sorted mark): a copy of the values alone then equals a full copy.
    bool HasOnlyValues() const;

    A2Map<EDamageType, float> damageBonus; // key 0 applies to every type
    A2Array<SDamage> damages;
    A2Map<unsigned long, float> targetDamage;
    A2Array<SIDHolder> customTargets[2];
};

inline bool SActionContext::HasOnlyValues() const
{
    // A fresh list is empty, sorted and reserves nothing.
    const auto fresh = [](const auto& list) {
        return list.IsEmpty() && list.IsSorted() && list.GetReserveCount() == 0;
    };
    return damageBonus.IsEmpty() && targetDamage.IsEmpty() && fresh(damages) && fresh(customTargets[0]) &&
           fresh(customTargets[1]);
}
