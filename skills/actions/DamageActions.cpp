/*
 * Turns the configured damage of a skill into typed amounts and delivers them to soldiers, chests
 * and obstacles, or kills outright by chance. The SActionContext links the actions: bonuses added
 * to it raise the damage computed afterwards, and the resulting attackDamage feeds later actions
 * that take a percentage of it. The order of actions within a cast therefore matters.
 */
#include "skills/actions/DamageActions.h"

#include "foundation/C2IntOps.h"
C2SkillAction* CDamageAction::Clone() const { return new CDamageAction(*this); }
C2SkillAction* CMultipleDamageAction::Clone() const { return new CMultipleDamageAction(*this); }
C2SkillAction* CDamageBonusAction::Clone() const { return new CDamageBonusAction(*this); }
C2SkillAction* CKillAction::Clone() const { return new CKillAction(*this); }

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/units/CSoldierProperties.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/SkillValueHelpers.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/objects/CObstacleObject.h"

#include <climits>
#include <cmath>

namespace
{
CSoldier* DamageFindSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

CSoldier* DamageAttacker(const SActionContext& context)
{
    // A caster object, once set, decides alone: if it is not a soldier there is no attacker, even
    // when the source is one.
    if (context.casterObject != nullptr)
        return context.casterObject->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(context.casterObject) : nullptr;
    return context.source.kind == EID_SOLDIER ? DamageFindSoldier(context.source.id) : nullptr;
}

bool DamageIsHero(CSoldier* soldier)
{
    return soldier != nullptr && soldier->IsHero();
}

float DamageGroupBonus(CSoldier* attacker, const SActionContext& context, EActionValueType valueType)
{
    // Percentages of attack damage get no group bonus, because GetDamages has already put it into
    // the stored attackDamage; adding it here would count it twice.
    if (!DamageIsHero(attacker) || valueType == ACTION_VALUE_ATTACK_DAMAGE_PERCENT ||
        valueType == ACTION_VALUE_ATTACK_ALL_DAMAGES_PERCENT)
        return 0.0f;
    // A constant of 0.05 at mastery level 3 gives 0.15, that is 15 percent more.
    return C2ConstArray::GetFloat(ConstId::HERO_DAMAGEBONUS_PER_GROUPMASTERYLEVEL) *
           static_cast<float>(context.groupMasteryLevel);
}
} // namespace

// Yields one amount for damageType before the context's bonuses, which GetDamages adds. The value
// type decides what the amount is a share of and which modifiers take part.
float CDamageAction::ComputeDamageValue(float amount, SActionContext& context, int32_t mode)
{
    CIDHolder* holder = context.casterObject;
    auto* soldier = holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
    float v = 0.0f;
    switch (valueType)
    {
    case ACTION_VALUE_DEFAULT:
    case ACTION_VALUE_SPELLPOWER_PERCENT:
        // Spell power 40 with an amount of 1.5 gives 60 before modifiers.
        v = valueType == ACTION_VALUE_DEFAULT ? amount : static_cast<float>(context.spellPower) * amount;
        if (holder != nullptr)
        {
            // The caster's modifiers apply if there is a caster; otherwise a plain amount uses the
            // modifiers of the action itself, and a spell power share uses none.
            holder->ApplyModifiers(PROPERTY_DAMAGE, v, nullptr);
            if (soldier != nullptr)
                v = soldier->ApplyElementIncreaseProperty(damageType, v);
        }
        else if (valueType == ACTION_VALUE_DEFAULT)
            ApplyModifiers(PROPERTY_DAMAGE, v, nullptr);
        break;
    case ACTION_VALUE_WEAPON_DAMAGE_PERCENT:
        // Weapon damage needs a soldier to hold the weapon, so any other caster yields zero.
        if (soldier == nullptr)
            return 0.0f;
        v = amount * GetWeaponDamageForMode(*soldier, nullptr, mode, context.attackKind);
        v = soldier->ApplyElementIncreaseProperty(damageType, v);
        break;
    case ACTION_VALUE_ATTACK_DAMAGE_PERCENT:
        // No modifiers here: GetDamages stored attackDamage after they were applied.
        v = amount * context.attackDamage;
        break;
    // The share of all damages ends up here too; GetDamages handles that type without calling this
    // method.
    default:
        v = 0.0f;
        break;
    }
    // Used as a factor despite its name: 0.5 turns 40 into 20, and 0 means no scaling.
    if (timeDiv != 0.0f)
        v *= timeDiv;
    return v;
}

// Besides filling the list it may update context.attackDamage, so calling it merely to look at the
// damage changes what later actions deal.
void CDamageAction::GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode)
{
    out.Clear();
    float d = damage;
    // The roll is made only for a nonzero minimum below the maximum. Both ends are cut to whole
    // numbers, so 5.5 and 10.9 roll between 5 and 10.
    if (damageMin != 0.0f && damageMin < damage)
        d = static_cast<float>(RandomIntBetween(c2int::TruncSaturated(damage), c2int::TruncSaturated(damageMin)));
    if (powerup != POWERUP_NONE)
    {
        const int32_t level = GetPowerupLevel(powerup);
        // A powerup that has not been gained leaves the list empty, and attackDamage keeps its
        // earlier value.
        if (magic == nullptr || level < 1)
            return;
        // Damage 20 at level 3 with a bonus of 5 gives 35.
        d += static_cast<float>(level) * powerupBonus;
    }
    CIDHolder* holder = context.casterObject;
    auto* soldier = holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
    if (valueType == ACTION_VALUE_ATTACK_ALL_DAMAGES_PERCENT)
    {
        // Here d is a factor on the whole stored list, so the mix of damage types is kept.
        out = context.damages;
        for (SDamage& entry : out)
            entry.value *= d;
    }
    else
    {
        const float f = ComputeDamageValue(d, context, mode);
        // Damage types are single bits, so doubling visits the nine values from 1 to 256.
        for (int32_t bit = 1; bit <= 256; bit <<= 1)
        {
            const auto type = static_cast<EDamageType>(bit);
            float v = type == damageType ? f : 0.0f;
            // Artifact elements are added to every type, not only the action's own: with 0.5 and
            // an element value of 10, a type without base damage still gets 5.
            if (artifactEnchPercent != 0.0f && soldier != nullptr)
                v += soldier->ApplyElementDamageProperty(type, 0.0f) * artifactEnchPercent;
            if (v > 0.0f)
                out.Add(SDamage{type, v});
        }
        if (auto* hero = dynamic_cast<CHero*>(soldier); hero != nullptr && valueType != ACTION_VALUE_ATTACK_DAMAGE_PERCENT)
            hero->ApplyCompanionDamageFactor(out);
    }
    const float g = DamageGroupBonus(soldier, context, valueType);
    const bool ownType = valueType != ACTION_VALUE_ATTACK_DAMAGE_PERCENT &&
                         valueType != ACTION_VALUE_ATTACK_ALL_DAMAGES_PERCENT;
    // Bonuses add up before they multiply: group 0.1, type 0.2 and general 0.3 turn 100 into 160.
    // Type 0 in the map holds the general bonus.
    for (SDamage& entry : out)
    {
        float s = g;
        if (context.damageBonus.Contains(entry.type))
            s += context.damageBonus.Get(entry.type);
        if (context.damageBonus.Contains(EDamageType(0)))
            s += context.damageBonus.Get(EDamageType(0));
        if (s != 0.0f)
            entry.value *= 1.0f + s;
        // Percentage types must not write here, or a second 50 percent hit would take half of the
        // first one instead of half of the original attack.
        if (entry.type == damageType && ownType)
            context.attackDamage = entry.value;
    }
}

void CDamageAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CSoldier* attacker = DamageAttacker(context);
    A2Array<SDamage> list;
    // Computed once, so all targets share one random roll, and done before the loop because
    // dodging reads the attackDamage it sets.
    GetDamages(list, context, 0);
    const bool travels = context.skill != nullptr && context.skill->travelingSpeed != 0;
    for (const SIDHolder& target : targets)
    {
        if (IsSkippedAsAffected(target))
            continue;
        if (target.kind == EID_SOLDIER)
        {
            CSoldier* victim = DamageFindSoldier(target.id);
            if (victim == nullptr || !victim->IsTargetable())
                continue;
            // A dodge uses up the target as a hit would, but the target is not recorded for later
            // actions.
            if (attacker != nullptr && victim->TryDodge(attacker, c2int::TruncSaturated(context.attackDamage)))
            {
                MarkAffected(target);
                continue;
            }
            // A copy for this victim alone; the penalty below would otherwise weaken the hits on
            // all later targets.
            A2Array<SDamage> used(list);
            // Applies only to travelling skills that strike a melee hero.
            if (travels && attacker != nullptr && victim->IsHero() && !victim->IsRanged())
            {
                const float dx = attacker->GetPosition().x - victim->GetPosition().x;
                const float dy = attacker->GetPosition().y - victim->GetPosition().y;
                // Measured between the edges of the units: centres 100 apart with radii 20 and 30
                // leave a gap of 50.
                const float gap = std::sqrt(dx * dx + dy * dy) - attacker->GetRadiusTowards(nullptr) -
                                  victim->GetRadiusTowards(nullptr);
                if (gap < C2ConstArray::GetFloat(ConstId::SOLDIER_CLOSEUP_RANGE))
                    for (SDamage& entry : used)
                        entry.value *= C2ConstArray::GetFloat(ConstId::SOLDIER_CLOSEUP_RANGED_DAMAGE_PENALTY);
            }
            // The period is passed in seconds: 2500 becomes 2.5.
            const float dealt = victim->ApplyDamage(used, attacker, true, true, 3, &context, specialDeathChanceBonus,
                                                    static_cast<float>(periodTime) * 0.001f);
            if (attacker != nullptr && dealt > 0.0f && fireStrikeEvent)
                attacker->OnDealtHit(victim, dealt);
            // Only a full artifact share of exactly 1 reports the dealt amount to the context.
            if (artifactEnchPercent == 1.0f)
                context.AddTargetDamage(target.id, dealt);
        }
        else if (target.kind == EID_TREASURE_CHEST || target.kind == EID_OBSTACLE)
        {
            CActor* object = CActor::FindActor(target);
            if (object == nullptr || !object->IsAttackable())
                continue;
            // A chest is opened by the blow and takes no damage; the attacker may be null for both
            // kinds of object.
            if (target.kind == EID_TREASURE_CHEST)
                object->Interact(attacker);
            else
                static_cast<CObstacleObject*>(object)->TakeDamage(list, attacker);
        }
        else
            continue;
        MarkAffected(target);
        RecordTarget(target, context);
    }
}

C2SkillAction* CDamageAction::CloneForTarget(const SIDHolder&, SActionContext& context)
{
    auto* copy = static_cast<CDamageAction*>(Clone());
    copy->damage =
        ComputeDamageValue(damage + static_cast<float>(GetPowerupLevel(powerup)) * powerupBonus, context, 0);
    // The copy's damage is now a finished amount, so it must no longer be treated as a share: 1.5
    // of spell power 40 became 60, which would be multiplied by 40 again.
    copy->valueType = ACTION_VALUE_DEFAULT;
    return copy;
}

EProperty CDamageAction::GetDurationProperty() const
{
    switch (static_cast<int32_t>(damageType))
    {
    case 4:
        return PROPERTY_FIRE_DURATION;
    case 8:
        return PROPERTY_ICE_DURATION;
    case 32:
        return PROPERTY_POISON_DURATION;
    default:
        return EProperty(0);
    }
}

void CMultipleDamageAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CIDHolder* holder = context.casterObject;
    auto* attacker = holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
    // The strikes spread around one centre, so the action works with exactly one target and a
    // soldier as caster.
    if (attacker == nullptr || targets.GetCount() != 1)
        return;
    const SIDHolder primary = targets[0];
    CActor* centre = CActor::FindActor(primary);
    if (centre == nullptr)
        return;
    int32_t n = count;
    ApplyModifiers(PROPERTY_TARGET_COUNT, n, nullptr);
    // Fractions are dropped: level 3 with a bonus of 0.5 adds one strike, not 1.5.
    n += c2int::TruncSaturated(static_cast<float>(GetPowerupLevel(POWERUP_COUNT)) * powerupBonus);
    A2Array<CSoldier*> around;
    CollectSoldiersInRadiusSorted(around, D3DXVECTOR2(centre->GetPosition().x, centre->GetPosition().y),
                                  static_cast<float>(radius), SIDHolder(attacker), 2, false);
    // The primary target stands in the list itself; it counts as one of the
    // strikes unless the action says otherwise ("count" 3 hits it and two more).
    if (primary.kind == EID_SOLDIER && !countPrimaryTarget)
        ++n;
    const float g = DamageGroupBonus(attacker, context, valueType);
    // Takes the plain damage value without a random minimum and, unlike GetDamages, leaves
    // context.attackDamage alone.
    const float f = ComputeDamageValue(damage, context, 0);
    A2Array<SDamage> list;
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
    {
        const auto type = static_cast<EDamageType>(bit);
        float v = type == damageType ? f : 0.0f;
        if (artifactEnchPercent != 0.0f)
            v += attacker->ApplyElementDamageProperty(type, 0.0f) * artifactEnchPercent;
        if (v > 0.0f)
            list.Add(SDamage{type, v});
    }
    if (g != 0.0f)
        for (SDamage& entry : list)
            entry.value *= 1.0f + g;
    // Stops at the end of the list if fewer units than strikes are near; no unit is struck twice.
    for (int32_t i = 0; i < around.GetCount() && i < n; ++i)
    {
        CSoldier* victim = around[i];
        // A dodge still uses up a strike: with three strikes and one dodge, two units are hurt.
        if (victim->TryDodge(attacker, c2int::TruncSaturated(context.attackDamage)))
            continue;
        victim->ApplyDamage(list, attacker, true, true, 3, &context, specialDeathChanceBonus, 0.0f);
        Defer(SIDHolder(EID_SOLDIER, victim->id));
        AddToCustomTargets(primary, context);
    }
}

void CDamageBonusAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    const int32_t level = GetPowerupLevel(powerup);
    // A powerup named but not gained gives no bonus, while an action without one uses its plain
    // bonus.
    if (powerup != POWERUP_NONE && level == 0)
        return;
    float x = bonus;
    // A bonus of 0.1 at level 3 becomes 0.3.
    if (level != 0)
        x *= static_cast<float>(level);
    ApplyModifiers(PROPERTY_DAMAGE_BONUS, x, nullptr);
    // GetDamages reads this from the context, so the bonus has to run before the damage it should
    // raise.
    context.AddDamageBonus(damageType, x);
}

void CKillAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    int32_t k = killChance;
    if (powerup != POWERUP_NONE)
    {
        const int32_t level = GetPowerupLevel(powerup);
        if (magic == nullptr || level < 1)
            return;
        // Chance 5 at level 3 with a bonus of 2.5 adds 7, the whole part of 7.5, and makes 12.
        k += c2int::TruncSaturated(static_cast<float>(level) * powerupBonus);
    }
    if (k == 0)
        return;
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    for (const SIDHolder& target : targets)
    {
        // Targets are marked before the roll, so with oncePerTarget a failed attempt is final;
        // without it, every run rolls again.
        if (affectedTargets.Find(target) >= 0)
        {
            if (oncePerTarget)
                continue;
        }
        else
            MarkAffected(target);
        // Without a random generator the roll is 0, so any positive chance succeeds.
        const int32_t roll = random != nullptr ? random->RandIntRange(0, 0, 100) : 0;
        CSoldier* victim = target.kind == EID_SOLDIER ? DamageFindSoldier(target.id) : nullptr;
        // The roll must be below the chance: at 12, a roll of 11 kills and 12 does not.
        if (roll >= k || victim == nullptr || !victim->IsTargetable())
            continue;
        const CSoldierProperties* properties = victim->GetSoldierProperties();
        const int32_t quality = properties != nullptr ? static_cast<int32_t>(properties->quality) : 0;
        // Units of quality 3, 4 or 5 die only if the chance is at least 100; lower chances leave
        // them untouched even on a good roll.
        if (k < 100 && (quality == 3 || quality == 4 || quality == 5))
            continue;
        int32_t kind = 9;
        if (chicken)
        {
            // Set before Die, so the flag is already in place while the death is handled.
            victim->SetSoldierFlag(SOLDIERFLAG_CHICKEN, true, -1.0f, false);
            kind = 2;
        }
        CIDHolder* holder = context.casterObject;
        victim->Die(holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr, kind);
        AddToCustomTargets(target, context);
    }
}
