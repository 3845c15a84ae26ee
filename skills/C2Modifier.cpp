/*
 * Decides how much a modifier contributes to a queried property and reads or writes modifiers in
 * an archive. A query passes a group, a property and a context object; modifiers that match both
 * are filtered through their condition list, and the values that remain are added up.
 * EvaluateConditions requires the whole list to hold and hands single entries to
 * EvaluateCondition, which picks the test by condition type and first narrows the object to the
 * kind that test needs. Preconditions are stored, compared and archived here but take no part in
 * the sums.
 */
#include "skills/C2Modifier.h"

#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "gamedata/units/CSoldierProperties.h"
#include "skills/BattleGathering.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/actions/DamageActions.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

namespace
{
// Enemies, relative to the source soldier.
constexpr int32_t kSideEnemies = 2;
// The "at least x enemies" test searches a fixed radius: it has no radius operand.
constexpr float kEnemyCountRadius = 30.0f;

void SerializeConditions(C2Archive& archive, A2Array<SCondition>& list)
{
    // Saving writes the count first, because loading needs it to know how many entries to take
    // before the next field begins.
    if (archive.IsStoring())
    {
        archive.WriteInt32(list.GetCount());
        for (SCondition& condition : list)
            condition.Serialize(archive);
        return;
    }
    int32_t count = 0;
    archive.ReadInt32(count);
    // The count comes from the archive, so it is checked against the remaining bytes, at 8 per
    // entry, before the loop trusts it. A negative or oversized count marks the archive as overrun
    // and leaves the list as it was.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 8))
    {
        archive.SetOverrun();
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        SCondition condition;
        condition.Serialize(archive);
        list.Add(condition);
    }
}

CSoldier* AsSoldier(CIDHolder* object)
{
    // The kind tag is compared before the dynamic_cast, so other objects are turned away without a
    // type search. The pointer is dereferenced at once: callers must have ruled out null, as
    // EvaluateCondition does on entry.
    return object->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;
}

const C2Skill* SkillOf(CIDHolder* object)
{
    if (object->kind != EID_SPELL)
        return nullptr;
    auto* spell = dynamic_cast<C2Spell*>(object);
    return spell != nullptr ? spell->GetSkill() : nullptr;
}

D3DXVECTOR2 GroundPoint(CSoldier* soldier)
{
    // Height is dropped, so the radius conditions search around a point on the ground plane.
    const D3DXVECTOR3& position = soldier->GetPosition();
    return D3DXVECTOR2(position.x, position.y);
}

// value x stored maximum / 100 as the 32-bit arithmetic of the rule gives it:
// a product past the int32 range wraps instead of being undefined.
int32_t PercentOfMaximum(int32_t value, int32_t maximum)
{
    // Multiplying before dividing keeps the percentage exact until the final division, which cuts
    // off the fraction: 33 percent of 250 is 8250 / 100 = 82.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value) * maximum));
    return product / 100;
}
} // namespace

float C2Modifier::GetValueIfMatches(int32_t group, int32_t queriedProperty, CIDHolder* context) const
{
    if (priorityGroup != group || property != queriedProperty)
        return 0.0f;
    // A failed condition gives the same 0 as a mismatch, so a caller cannot tell the two apart,
    // nor either from a modifier whose value is 0.
    return EvaluateConditions(conditions, context) ? value : 0.0f;
}

bool C2Modifier::Equals(const C2Modifier& other) const
{
    // The single fields are compared first, so the condition lists are walked only for modifiers
    // that agree on everything else. Values must be exactly equal; there is no tolerance.
    return priorityGroup == other.priorityGroup && property == other.property && value == other.value &&
           source == other.source && preconditions.Equals(other.preconditions) && conditions.Equals(other.conditions);
}

void C2Modifier::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(static_cast<int32_t>(priorityGroup));
        archive.WriteInt32(static_cast<int32_t>(property));
        archive.WriteFloat(value);
        archive.WriteInt32(source.id);
        archive.WriteInt32(static_cast<int32_t>(source.kind));
    }
    else
    {
        // The enum fields pass through int32 locals because the archive reads into an int32
        // reference; they are cast back without a range check, so a group outside 0 to 2 can be
        // loaded.
        int32_t group = 0;
        int32_t stored = 0;
        int32_t kind = 0;
        archive.ReadInt32(group);
        archive.ReadInt32(stored);
        archive.ReadFloat(value);
        archive.ReadInt32(source.id);
        archive.ReadInt32(kind);
        priorityGroup = static_cast<EModifierPriorityGroup>(group);
        property = static_cast<EProperty>(stored);
        source.kind = static_cast<EID_HOLDER_TYPE>(kind);
        if (archive.HasOverrun())
            return;
    }
    SerializeConditions(archive, conditions);
    // After an overrun in the first list the read position no longer marks the start of the
    // second, so the preconditions are not attempted.
    if (!archive.IsStoring() && archive.HasOverrun())
        return;
    SerializeConditions(archive, preconditions);
}

float SumModifierValues(const A2Array<C2Modifier>& modifiers, int32_t group, int32_t property, CIDHolder* context)
{
    // Every property read folds the lists: skip what cannot match before
    // looking at conditions (adding the 0 of a mismatch changes no sum).
    float sum = 0.0f;
    for (const C2Modifier& modifier : modifiers)
    {
        if (modifier.priorityGroup != group || modifier.property != property)
            continue;
        // An unconditional modifier counts even with a null context, while one with conditions
        // then drops out, since no condition holds without an object.
        if (!modifier.conditions.IsEmpty()) [[unlikely]]
        {
            if (!EvaluateConditions(modifier.conditions, context))
                continue;
        }
        sum += modifier.value;
    }
    return sum;
}

void SumModifierGroups(const A2Array<C2Modifier>& modifiers, int32_t property, CIDHolder* context, float sums[3])
{
    sums[0] = sums[1] = sums[2] = 0.0f;
    for (const C2Modifier& modifier : modifiers)
    {
        // The unsigned cast turns a negative group into a huge number, so the single test against
        // 2 rejects both ends and keeps the index inside sums.
        const auto group = static_cast<uint32_t>(modifier.priorityGroup);
        if (modifier.property != property || group > 2u)
            continue;
        if (!modifier.conditions.IsEmpty()) [[unlikely]]
        {
            if (!EvaluateConditions(modifier.conditions, context))
                continue;
        }
        sums[group] += modifier.value;
    }
}

bool EvaluateConditions(const A2Array<SCondition>& conditions, CIDHolder* object)
{
    // The walk ends at the first condition that fails, so a costly radius search placed late in
    // the list runs only when the earlier entries hold.
    for (const SCondition& condition : conditions)
        if (!EvaluateCondition(condition, object))
            return false;
    return true;
}

bool EvaluateCondition(const SCondition& condition, CIDHolder* object)
{
    if (object == nullptr)
        return false;
    switch (condition.type)
    {
    case CONDITION_TYPE_SZARMAZAS: {
        CSoldier* soldier = AsSoldier(object);
        if (soldier == nullptr || soldier->GetSoldierProperties() == nullptr)
            return false;
        // The value is a bit mask and one shared bit is enough: 6 accepts a soldier with bit 2 or
        // bit 4, and 0 accepts none.
        return (static_cast<int32_t>(soldier->GetSoldierProperties()->szarmazas) & condition.value) != 0;
    }
    case CONDITION_TYPE_SKILL: {
        const C2Skill* skill = SkillOf(object);
        // The condition stores the skill id as a signed number; the cast compares all 32 bits, so
        // ids above the int32 range still match.
        return skill != nullptr && skill->id == static_cast<uint32_t>(condition.value);
    }
    case CONDITION_TYPE_SKILL_CATEGORY: {
        const C2Skill* skill = SkillOf(object);
        return skill != nullptr && static_cast<int32_t>(skill->category) == condition.value;
    }
    case CONDITION_TYPE_SKILL_FLAG: {
        const C2Skill* skill = SkillOf(object);
        return skill != nullptr && (skill->flags & static_cast<uint32_t>(condition.value)) != 0;
    }
    case CONDITION_TYPE_LESS_THAN_X_PERCENT_HP: {
        CSoldier* soldier = AsSoldier(object);
        if (soldier == nullptr)
            return false;
        const int32_t threshold = PercentOfMaximum(condition.value, soldier->GetBaseMaxHealth());
        // The comparison is strict: with a base maximum of 250 and a value of 30 the threshold is
        // 75, so 75 health fails and 74.5 holds.
        return soldier->GetHealth() < static_cast<float>(threshold);
    }
    case CONDITION_TYPE_AT_LEAST_X_ENEMIES_WITHIN_Y_RADIUS: {
        CSoldier* soldier = AsSoldier(object);
        if (soldier == nullptr)
            return false;
        A2Array<CSoldier*> found;
        CollectSoldiersInRadius(found, GroundPoint(soldier), kEnemyCountRadius, *soldier, kSideEnemies, false);
        // Here the value is the number of enemies, not a distance; a value of 0 or less holds even
        // when nobody is found.
        return found.GetCount() >= condition.value;
    }
    case CONDITION_TYPE_NO_ENEMIES_WITHIN_X_RADIUS: {
        CSoldier* soldier = AsSoldier(object);
        if (soldier == nullptr)
            return false;
        // Here the value is the radius itself, and a single enemy inside it is enough to fail the
        // condition.
        return !IsAnySoldierInRadius(GroundPoint(soldier), static_cast<float>(condition.value), *soldier, kSideEnemies);
    }
    case CONDITION_TYPE_BIGGER_THAN_X_SIZE: {
        CSoldier* soldier = AsSoldier(object);
        if (soldier == nullptr)
            return false;
        const D3DXVECTOR3& size = soldier->GetSize();
        // Size means the footprint, x times y, without the height. The limit is included: a 2 by 3
        // soldier has 6 and passes a value of 6.
        return size.x * size.y >= static_cast<float>(condition.value);
    }
    case CONDITION_TYPE_MAX_RAGE: {
        auto* hero = object->kind == EID_SOLDIER ? dynamic_cast<CHero*>(object) : nullptr;
        return hero != nullptr && hero->GetRage() == hero->GetMaxRage();
    }
    case CONDITION_TYPE_DAMAGETYPE: {
        // Only the plain damage kind has a damage type to test.
        auto* action = object->kind == EID_SKILL_ACTION ? dynamic_cast<C2SkillAction*>(object) : nullptr;
        // The actionType test must stay ahead of the static_cast, which checks nothing itself and
        // relies on that tag to name the real class.
        return action != nullptr && action->actionType == ACTION_TYPE_DAMAGE &&
               static_cast<CDamageAction*>(action)->damageType == condition.value;
    }
    case CONDITION_TYPE_ATACKABLE: {
        // A soldier answers by its own test; any other actor answers no.
        auto* actor = dynamic_cast<CActor*>(object);
        return actor != nullptr && actor->IsAttackable();
    }
    default:
        // "none", "fegyvernem", "damage_source_type" and unknown types never hold.
        return false;
    }
}
