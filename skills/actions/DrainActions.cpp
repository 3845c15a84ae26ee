/*
 * Turns a cast's numbers into damage, healing or shield points for soldiers. Units arrive as
 * holders, which are resolved to live soldiers at the moment of use, so one that can't be found is
 * passed over. The beam heals from the damage its hit reports, the leech from the caster's last
 * health loss, and the caster's heal from units gathered by OnEvent before Apply runs. Units
 * involved in a successful heal are noted once in lists of the context or the cast.
 */
#include "skills/actions/DrainActions.h"

#include "foundation/C2IntOps.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"

C2SkillAction* CWailOfVengeanceDamageAction::Clone() const { return new CWailOfVengeanceDamageAction(*this); }
C2SkillAction* CDrainingBeamAction::Clone() const { return new CDrainingBeamAction(*this); }
C2SkillAction* CTwinLeechAction::Clone() const { return new CTwinLeechAction(*this); }
C2SkillAction* CHealCasterAction::Clone() const { return new CHealCasterAction(*this); }
C2SkillAction* CShieldHPAction::Clone() const { return new CShieldHPAction(*this); }

void CWailOfVengeanceDamageAction::SetLevelValue(float value)
{
    // The fraction is dropped, so a level value of 2.9 gives a multiplier of 2.
    bodyMultiplier = c2int::TruncSaturated(value);
}

void CWailOfVengeanceDamageAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    skillfile::GetInt(map, {prefix, u"bodymultiplier"}, bodyMultiplier);
}

// The twins are found by their unit type names, which are kept in lower case.
void CTwinLeechAction::AfterRead()
{
    // Apply hashes these strings as they stand and compares them with a unit type's hash, so a
    // name that skipped this step would have to be lower case already to match.
    twin0 = twin0.ToLower();
    twin1 = twin1.ToLower();
}

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/units/CUnitProperties.h"
#include "skills/C2Magic.h"
#include "skills/SActionContext.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
CSoldier* DrainFindSoldier(const SIDHolder& holder)
{
    if (holder.kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

// The kind is checked before the cast; a missing caster or one of another kind gives null, which
// callers must handle.
CSoldier* DrainCasterSoldier(const SActionContext& context)
{
    CIDHolder* holder = context.casterObject;
    return holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
}

A2Array<SDamage> DrainSingleDamage(int32_t type, float value)
{
    A2Array<SDamage> list;
    list.Add(SDamage{static_cast<EDamageType>(type), value});
    return list;
}

void DrainAddOnce(A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    // Find gives a negative index for an absent holder, so repeated runs don't list a unit twice.
    if (list.Find(holder) < 0)
        list.Add(holder);
}
} // namespace

// ---- wail of vengeance ----

void CWailOfVengeanceDamageAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // The caster object is preferred; when it is gone or is no soldier, the source id in the
    // context is tried instead.
    CSoldier* attacker = DrainCasterSoldier(context);
    if (attacker == nullptr)
        attacker = DrainFindSoldier(context.source);
    // Worked out once, so all targets of the run face the same amount: a multiplier of 3 and a
    // body of 20 give 60.
    const A2Array<SDamage> list =
        DrainSingleDamage(1, static_cast<float>(bodyMultiplier) * static_cast<float>(context.body));
    for (const SIDHolder& target : targets)
    {
        if (IsSkippedAsAffected(target))
            continue;
        if (target.kind == EID_SOLDIER)
        {
            CSoldier* victim = DrainFindSoldier(target);
            // Leaving here skips MarkAffected, so a soldier who can't be targeted now isn't
            // recorded as affected and may still be hit by a later run.
            if (victim == nullptr || !victim->IsTargetable())
                continue;
            victim->ApplyDamage(list, attacker, true, true, 3, &context, 0, 0.0f);
        }
        MarkAffected(target);
    }
}

void CWailOfVengeanceDamageAction::AddValueRange(ESkillTextValueKind valueKind, int32_t, EPowerupType, int32_t,
                                                 CSoldier* caster, int32_t, float& min, float& max) const
{
    auto* hero = dynamic_cast<CHero*>(caster);
    if (valueKind != SKILL_TEXT_VALUE_DAMAGE_POINTS || hero == nullptr)
        return;
    // Uses the body the hero has now, while Apply takes the one stored in the context. Both ends
    // grow by the same amount because the damage has no spread.
    const float add = static_cast<float>(hero->GetBody(false)) * static_cast<float>(bodyMultiplier);
    min += add;
    max += add;
}

bool CWailOfVengeanceDamageAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType,
                                                   int32_t, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_DAMAGE)
        return false;
    // The tooltip gets the bare multiplier, since no caster is at hand to supply a body.
    value = static_cast<float>(bodyMultiplier);
    return true;
}

// ---- draining beam ----

void CDrainingBeamAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CSoldier* caster = DrainCasterSoldier(context);
    if (caster == nullptr || targets.GetCount() != 1)
        return;
    CSoldier* victim = DrainFindSoldier(targets[0]);
    if (victim == nullptr || !victim->IsTargetable())
        return;
    // The share climbs with the run count: a minimum of 0.5, a step of 0.25 and a maximum of 1
    // give 0.5, 0.75, 1 and then 1 again.
    float p = hpPercentMin + static_cast<float>(runCount) * percentStep;
    if (p > hpPercentMax)
        p = hpPercentMax;
    float v = p * static_cast<float>(context.spellPower);
    // The modifiers come before the dodge test and the hit because both work from v.
    caster->ApplyModifiers(PROPERTY_DAMAGE, v, nullptr);
    // A dodge ends the run, so the caster isn't healed either.
    if (victim->TryDodge(caster, c2int::TruncSaturated(v)))
        return;
    const float dealt = victim->ApplyDamage(DrainSingleDamage(64, v), caster, false, true, 2, &context, 0, 0.0f);
    // Healing follows the damage reported by the hit, not the amount asked for: 50 percent of 30
    // dealt heals 15.
    caster->Heal(static_cast<float>(healPercent) * dealt * 0.01f, nullptr, true);
}

// ---- twin leech ----

void CTwinLeechAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    CSoldier* caster = DrainCasterSoldier(context);
    if (caster == nullptr)
        return;
    // The search is made on the first run only; later runs reuse the stored id.
    if (runCount == 0)
    {
        const CUnitProperties* own = caster->GetUnitProperties();
        uint32_t wanted = HashName(twin0.GetBuffer());
        // A caster of the first type looks for the second; any other caster looks for the first.
        if (own != nullptr && wanted == own->namehash)
            wanted = HashName(twin1.GetBuffer());
        if (CPlayer* player = caster->GetPlayer())
            for (CSoldier* soldier : player->GetHeroes())
                if (soldier != nullptr && soldier->GetUnitProperties() != nullptr &&
                    soldier->GetUnitProperties()->namehash == wanted)
                {
                    twin = SIDHolder(EID_SOLDIER, soldier->id);
                    break;
                }
    }
    // Looked up again on each run, because the twin may have died or left since the search.
    CSoldier* other = DrainFindSoldier(twin);
    if (other == nullptr || !other->IsAlive())
        return;
    const float healed = other->Heal(caster->GetLastHealthLoss(), caster, true);
    // The index is tested because only lists 0 and 1 are used here, and a twin that gained nothing
    // isn't listed.
    if (magic != nullptr && healed > 0.0f && (toCustomTargets == 0 || toCustomTargets == 1))
        DrainAddOnce(context.customTargets[toCustomTargets], twin);
}

// ---- heal caster ----

void CHealCasterAction::OnEvent(E2Event, uint64_t, void* pointer)
{
    if (finished || magic == nullptr || pointer == nullptr)
        return;
    // The pointer must lead to two holders in a row: the unit the event happened to, then the
    // other one involved. Repeats are not filtered out here.
    const auto* pair = static_cast<const SIDHolder*>(pointer);
    if (pair[0] == magic->target)
        eventTargets.Add(pair[1]);
}

void CHealCasterAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    int32_t level = 0;
    if (powerup != POWERUP_NONE)
    {
        level = GetPowerupLevel(powerup);
        // An action bound to a powerup does nothing until that powerup has a level; an unbound one
        // goes on with level 0 and heals the plain amount.
        if (level == 0)
            return;
    }
    CSoldier* caster = DrainFindSoldier(GetCaster());
    if (caster == nullptr)
        return;
    // A heal of 10 with a bonus of 5 at level 2 gives 20.
    const float amount = static_cast<float>(level) * powerupBonus + heal;
    for (const SIDHolder& target : targets)
    {
        CSoldier* healer = DrainFindSoldier(target);
        if (healer == nullptr)
            continue;
        // The caster is healed once per target found, with the target named as healer, so three
        // soldiers mean three heals.
        const float healed = caster->Heal(amount, healer, true);
        if (magic != nullptr && healed > 0.0f)
            DrainAddOnce(magic->deferredTargets, target);
    }
}

void CHealCasterAction::AddValueRange(ESkillTextValueKind valueKind, int32_t, EPowerupType, int32_t, CSoldier*,
                                      int32_t, float& min, float& max) const
{
    if (valueKind != SKILL_TEXT_VALUE_HEAL_POINTS)
        return;
    // Only the base heal enters the range; the powerup's share appears in GetTooltipValue.
    min += heal;
    max += heal;
}

bool CHealCasterAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                        int32_t level, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_HEAL)
        return false;
    value = WithPowerup(heal, powerupKind, level);
    return true;
}

// ---- shield ----

void CShieldHPAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    // Holders that aren't soldiers, and soldiers who can't be targeted, get no shield.
    for (const SIDHolder& target : targets)
        if (CSoldier* soldier = DrainFindSoldier(target); soldier != nullptr && soldier->IsTargetable())
            soldier->AddShieldHealth(hp);
}
