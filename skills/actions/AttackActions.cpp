/*
 * Builds the damage lists of the caster's own attack and strikes soldiers and obstacles with them.
 * GetDamages does the sums; both Apply methods reach it through the strike helpers, which ask for
 * a fresh list for each victim. The first non-zero attack is kept in the cast's context, where the
 * dodge test reads it. The zeal variant strikes at most one target per run and ends the cast
 * itself.
 */
#include "skills/actions/AttackActions.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "skills/C2Magic.h"
#include "skills/SActionContext.h"
#include "skills/SkillValueHelpers.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CObstacleObject.h"

#include <climits>

C2SkillAction* CAttackAction::Clone() const { return new CAttackAction(*this); }
C2SkillAction* CZealAction::Clone() const { return new CZealAction(*this); }

namespace
{
CSoldier* AttackCasterSoldier(const SActionContext& context)
{
    CIDHolder* holder = context.casterObject;
    return holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
}

CSoldier* AttackFindSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}

// The soldier takes the strike unless it is gone, cannot be targeted or
// dodges; the damage dealt is recorded for the cast. False: passed over.
bool AttackStrikeSoldier(CAttackAction& action, const SIDHolder& target, CSoldier* caster, SActionContext& context)
{
    CSoldier* victim = AttackFindSoldier(target.id);
    if (victim == nullptr || !victim->IsTargetable())
        return false;
    A2Array<SDamage> list;
    // The list must be built before the dodge test, because GetDamages sets context.attackDamage,
    // which the test reads.
    action.GetDamages(list, context, 0, victim);
    if (victim->TryDodge(caster, c2int::TruncSaturated(context.attackDamage)))
        return false;
    const float dealt = victim->ApplyDamage(list, caster, true, true, 3, &context, 0, 0.0f);
    context.AddTargetDamage(target.id, dealt);
    return true;
}

// A live obstacle of the actor registry takes a fresh list. False: passed over.
bool AttackStrikeObstacle(CAttackAction& action, const SIDHolder& target, CSoldier* caster, SActionContext& context)
{
    // The cast is unchecked, so the caller must pass a holder of kind EID_OBSTACLE, as both Apply
    // methods do.
    auto* obstacle = static_cast<CObstacleObject*>(CActor::FindActor(target));
    if (obstacle == nullptr || !obstacle->IsAlive())
        return false;
    A2Array<SDamage> list;
    action.GetDamages(list, context, 0, nullptr);
    obstacle->TakeDamage(list, caster);
    return true;
}
} // namespace

void CAttackAction::GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode, CSoldier* target)
{
    CSoldier* caster = AttackCasterSoldier(context);
    if (caster == nullptr)
        return;
    float base = GetWeaponDamageForMode(*caster, target, mode, context.attackKind);
    // The bonus with its modifiers is worked out once per action object, FLT_MAX meaning not yet;
    // modifiers that change later do not reach it. A bonus of 0.25 turns a base of 40 into 50.
    if (cachedBonus == FLT_MAX)
    {
        cachedBonus = damageBonus;
        ApplyModifiers(PROPERTY_ATTACKACTION_DAMAGE_BONUS, cachedBonus, nullptr);
    }
    if (cachedBonus != 0.0f)
        base *= cachedBonus + 1.0f;
    base = caster->ApplyElementIncreaseProperty(damageType, base);

    A2Array<SDamage> list;
    for (int32_t bit = 1; bit <= 256; bit <<= 1)
    {
        const auto type = static_cast<EDamageType>(bit);
        // Only damageType starts from the weapon's base; the other elements start from 0 and get
        // an entry only if the caster's property lifts them above it.
        const float v = caster->ApplyElementDamageProperty(type, type == damageType ? base : 0.0f);
        if (v > 0.0f)
            list.Add(SDamage{type, v});
    }
    auto* hero = dynamic_cast<CHero*>(caster);
    if (hero != nullptr)
    {
        hero->ApplyCompanionDamageFactor(list);
        hero->ApplyFuryDamageBonus(list);
    }
    // Key 0 holds a bonus for every element. Bonuses are summed, not multiplied: own 0.1, all 0.2
    // and group 0 make s 0.3, and an entry of 50 becomes 65.
    const float all = context.damageBonus.Contains(EDamageType(0)) ? context.damageBonus.Get(EDamageType(0)) : 0.0f;
    const float group = hero != nullptr ? C2ConstArray::GetFloat(ConstId::HERO_DAMAGEBONUS_PER_GROUPMASTERYLEVEL) *
                                              static_cast<float>(context.groupMasteryLevel)
                                        : 0.0f;
    float attack = 0.0f;
    for (SDamage& entry : list)
    {
        const float own = context.damageBonus.Contains(entry.type) ? context.damageBonus.Get(entry.type) : 0.0f;
        const float s = own + all + group;
        if (s != 0.0f)
            entry.value *= s + 1.0f;
        // Taken from base, not from the entry, so attack leaves out the element property,
        // companion and fury changes. It stays 0 when damageType has no entry.
        if (entry.type == damageType)
            attack = (s + 1.0f) * base;
    }
    // Shares of the attack that turn into an element.
    for (const int32_t bit : {4, 8, 16, 32})
    {
        const auto type = static_cast<EDamageType>(bit);
        float share = 0.0f;
        // The share comes on top; nothing is taken from the attack's own entry. With attack 65 and
        // a share of 0.2 the element gains 13, in its entry or in a new one.
        ApplyModifiers(GetAttackDamageBonusProperty(type), share, nullptr);
        if (share == 0.0f)
            continue;
        bool added = false;
        for (SDamage& entry : list)
            if (entry.type == type)
            {
                entry.value += share * attack;
                added = true;
                break;
            }
        if (!added)
            list.Add(SDamage{type, share * attack});
    }
    // The first attack of a cast is the one that later actions scale from.
    if (context.attackDamage == 0.0f)
    {
        context.attackDamage = attack;
        context.damages = list;
    }
    for (const SDamage& entry : list)
        out.Add(entry);
}

void CAttackAction::AddValueRange(ESkillTextValueKind valueKind, int32_t, EPowerupType, int32_t, CSoldier* caster,
                                  int32_t attackKind, float& min, float& max) const
{
    if (valueKind != SKILL_TEXT_VALUE_ATTACK || caster == nullptr)
        return;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // The text uses damageBonus without modifiers and adds to what min and max already hold: a
    // range of 10 to 20 with a bonus of 0.5 adds 15 and 30.
    caster->GetDamageRange(minimum, maximum, nullptr, attackKind);
    min += static_cast<float>(minimum) * (damageBonus + 1.0f);
    max += static_cast<float>(maximum) * (damageBonus + 1.0f);
}

bool CAttackAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType, int32_t, int32_t,
                                    bool& percent) const
{
    percent = false;
    switch (valueKind)
    {
    case SKILL_TEXT_VALUE_ATTACK_DAMAGE_BONUS:
        value = damageBonus * 100.0f;
        percent = true;
        return true;
    case SKILL_TEXT_VALUE_ATTACK_DAMAGE_PLUS_BONUS:
        value = damageBonus * 100.0f;
        // A bonus of 0.25 gives 125, the whole attack, while no bonus stays 0 rather than 100.
        if (value != 0.0f)
            value += 100.0f;
        percent = true;
        return true;
    default:
        return false;
    }
}

void CAttackAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CSoldier* caster = AttackCasterSoldier(context);
    if (caster == nullptr)
        return;
    for (const SIDHolder& target : targets)
    {
        if (target.kind == EID_SOLDIER)
            AttackStrikeSoldier(*this, target, caster, context);
        else if (target.kind == EID_OBSTACLE)
            AttackStrikeObstacle(*this, target, caster, context);
    }
}

void CZealAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CSoldier* caster = AttackCasterSoldier(context);
    if (caster == nullptr)
        return;
    // With targets A and B the runs strike A, then B, then clear the marks and strike A again. An
    // empty target list clears them too.
    bool allStruck = true;
    for (const SIDHolder& target : targets)
        if (affectedTargets.Find(target) < 0)
        {
            allStruck = false;
            break;
        }
    // Every target had its strike: a new pass begins.
    if (allStruck)
        affectedTargets.Clear();

    for (const SIDHolder& target : targets)
    {
        if (affectedTargets.Find(target) >= 0)
            continue;
        bool struck = false;
        if (target.kind == EID_SOLDIER)
            struck = AttackStrikeSoldier(*this, target, caster, context);
        else if (target.kind == EID_OBSTACLE)
            struck = AttackStrikeObstacle(*this, target, caster, context);
        else
            struck = true; // any other kind counts without damage
        // A target that is gone or dodged stays unmarked: the next one is tried in this same run,
        // and this one can be tried again in a later run.
        if (!struck)
            continue;
        AddToCustomTargets(target, context);
        context.strikeCount = runCount;
        MarkAffected(target);
        break;
    }

    int32_t strikes = zealStrikes;
    ApplyModifiers(PROPERTY_ZEAL_STRIKE_COUNT, strikes, nullptr);
    // Runs count even when nobody was struck. With 3 strikes the run with runCount 2 is the last;
    // the sum is widened so that it cannot overflow.
    if (static_cast<int64_t>(runCount) + 1 >= strikes)
    {
        finished = true;
        if (magic != nullptr)
            magic->Stop();
    }
}
