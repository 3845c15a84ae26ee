/*
 * Changes soldiers' modifiers, flags, resistance, mana and hit points while a skill runs. Apply
 * takes the targets found for the current pass, and OnStop takes back what must not outlast the
 * cast. The modifier, flag and resistance kinds remember their carriers in affectedTargets, so a
 * repeated Apply does not give the same effect twice. The mana, hit point and heal kinds keep no
 * such list and act again whenever Apply runs. In those three, valueType decides what the
 * configured amount is a share of, such as spell power, maximum health or damage dealt. The
 * tooltip methods report the same configured amounts without touching a soldier.
 */
#include "skills/actions/ModifierActions.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "skills/C2Magic.h"
#include "skills/C2Spell.h"
#include "skills/CTimedAction.h"
#include "skills/HolderComponents.h"
#include "skills/SActionContext.h"
#include "skills/SkillValueHelpers.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <iterator>
#include <vector>

// Each Clone must create its own exact class, because the CloneForTarget methods below turn the
// result back with static_cast, which checks nothing at run time.
C2SkillAction* CModifierAction::Clone() const { return new CModifierAction(*this); }
C2SkillAction* CSetFlagAction::Clone() const { return new CSetFlagAction(*this); }
C2SkillAction* CSetFreeAction::Clone() const { return new CSetFreeAction(*this); }
C2SkillAction* CResistanceAction::Clone() const { return new CResistanceAction(*this); }
C2SkillAction* CManaAction::Clone() const { return new CManaAction(*this); }
C2SkillAction* CHitpointsAction::Clone() const { return new CHitpointsAction(*this); }
C2SkillAction* CHealAction::Clone() const { return new CHealAction(*this); }
C2SkillAction* CDummyAction::Clone() const { return new CDummyAction(*this); }

namespace
{
// The resource kinds show their main amount with its powerup; a relative
// amount shows as a percentage.
bool ResourceTooltipValue(const C2SkillAction& action, float amount, bool relative, float& value,
                          EPowerupType powerupKind, int32_t level, bool& percent)
{
    // The powerup is added before the scaling, so it is in the same unit as the amount: a relative
    // total of 0.25 comes out as 25 with percent set.
    value = action.WithPowerup(amount, powerupKind, level);
    percent = relative;
    if (relative)
        value *= 100.0f;
    return true;
}
} // namespace

bool CManaAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                  int32_t level, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_MANA)
        return false;
    // The out parameter percent hides the field of the same name, so the field has to be read
    // through this. Any value type other than the default counts as relative, even when the field
    // is false.
    return ResourceTooltipValue(*this, manaPoints, valueType != ACTION_VALUE_DEFAULT || this->percent, value,
                                powerupKind, level, percent);
}

bool CHealAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                  int32_t level, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_HEAL)
        return false;
    return ResourceTooltipValue(*this, heal, valueType != ACTION_VALUE_DEFAULT || this->percent, value, powerupKind,
                                level, percent);
}

// The level table gives the flag's chance in percent.
void CSetFlagAction::SetLevelValue(float value)
{
    chance = c2int::TruncSaturated(value);
}

void CResistanceAction::SetLevelValue(float value)
{
    resistance = c2int::TruncSaturated(value);
}

namespace
{
// Holders are kept as kind and id and looked up anew at each use, so no soldier pointer is stored
// between frames. The result is null for other kinds and when there is no entity manager, and
// callers have to test it.
CSoldier* StateActionSoldier(const SIDHolder& holder)
{
    if (holder.kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

CSoldier* StateActionCasterSoldier(const SActionContext& context)
{
    CIDHolder* holder = context.casterObject;
    return holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
}

bool StateActionListHas(const A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    for (const SIDHolder& entry : list)
        if (entry == holder)
            return true;
    return false;
}

// A timed copy counts itself, so "at most one" means no other copy keeps the flag up.
bool StateActionLastFlagHolder(CSoldier* soldier, ESOLDIERFLAG flag)
{
    // A soldier without an action component has nothing else that could hold the flag, so the
    // answer is yes and the caller clears it.
    auto* actions = static_cast<CComponent_Action*>(soldier->GetComponent(COMPONENT_ACTION));
    return actions == nullptr || actions->CountFlagActions(static_cast<int32_t>(flag)) <= 1;
}

uint64_t StateActionKey(const SIDHolder& holder)
{
    // The kind fills the upper 32 bits and the id the lower ones, so kind 2 with id 5 gives
    // 0x0000000200000005. One integer comparison then covers both, which the sorting and binary
    // searches of the modifier action rely on.
    return (static_cast<uint64_t>(static_cast<uint32_t>(holder.kind)) << 32) | holder.id;
}

void StateActionSortedKeys(const A2Array<SIDHolder>& list, std::vector<uint64_t>& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(list.GetCount()));
    for (const SIDHolder& entry : list)
        out.push_back(StateActionKey(entry));
    std::sort(out.begin(), out.end());
}

bool StateActionIsCrowdControl(ESOLDIERFLAG flag)
{
    // Shared by the duration property and the set-free action, so a flag added here both follows
    // the crowd control duration and can be broken by that action.
    return flag == SOLDIERFLAG_FREEZE || flag == SOLDIERFLAG_STUNNED || flag == SOLDIERFLAG_HOLD;
}
} // namespace

// ---- modifier ----

void CModifierAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // Without a powerup the level stays 0 and adds nothing below. With one, level 0 means the
    // effect has not been bought and the whole pass is skipped.
    const int32_t level = powerup != POWERUP_NONE ? GetPowerupLevel(powerup) : 0;
    if (powerup != POWERUP_NONE && level == 0)
        return;
    // An aura runs this every frame over a crowd: the two sorted key lists give
    // who left and who entered in one pass; the lists keep their given order.
    std::vector<uint64_t>& carriers = m_keys.carriers;
    // Only the counts are compared, so the sorted keys are rebuilt when they differ and reused
    // otherwise. This holds because the steps below add to and remove from affectedTargets and
    // carriers together; a change to one list must be made to the other as well.
    if (carriers.size() != static_cast<size_t>(affectedTargets.GetCount()))
        StateActionSortedKeys(affectedTargets, carriers);
    std::vector<uint64_t>& inside = m_keys.inside;
    StateActionSortedKeys(targets, inside);
    std::vector<uint64_t>& left = m_keys.left;
    left.clear();
    // Both inputs must be sorted. With carriers 1, 2, 3 and inside 2, 3, 4, this yields 1 as
    // having left, and the second difference below yields 4 as having entered.
    std::set_difference(carriers.begin(), carriers.end(), inside.begin(), inside.end(), std::back_inserter(left));
    if (!left.empty())
    {
        // Compacts the list in place: kept marks the next free slot and entry runs ahead of it, so
        // the remaining carriers move forward in their old order.
        auto kept = affectedTargets.begin();
        for (auto entry = affectedTargets.begin(); entry != affectedTargets.end(); ++entry)
        {
            const uint64_t key = StateActionKey(*entry);
            // A leaver whose modifier component cannot be found is not dropped. It stays in both
            // lists, turns up among the leavers again on the next pass, and is retried then.
            if (std::binary_search(left.begin(), left.end(), key))
                if (CComponent_Modifier* component = GetModifierComponent(*entry))
                {
                    // Removal goes by owner, the same source that AddModifier is given below. The
                    // two must match or the modifier would stay on the soldier.
                    component->RemoveModifiersOfSource(owner);
                    carriers.erase(std::lower_bound(carriers.begin(), carriers.end(), key));
                    continue;
                }
            if (kept != entry)
                *kept = *entry;
            ++kept;
        }
        const auto keptCount = static_cast<int32_t>(kept - affectedTargets.begin());
        // Cuts off the leftover tail from the back, so the entries already moved forward are not
        // shifted again.
        while (affectedTargets.GetCount() > keptCount)
            affectedTargets.RemoveAt(affectedTargets.GetCount() - 1);
    }
    std::vector<uint64_t>& entered = m_keys.entered;
    entered.clear();
    // Computed after the leavers were erased from carriers, so the comparison is against those who
    // still carry the modifier.
    std::set_difference(inside.begin(), inside.end(), carriers.begin(), carriers.end(), std::back_inserter(entered));
    // The value is worked out only when someone new enters. Those already inside keep the value
    // they were given on entry, even if spell power or powerup level has changed since.
    if (entered.empty())
        return;
    C2Modifier given(modifier);
    // With a value of 10, a bonus of 2 and level 3 this gives 16. The spell modifiers then act on
    // that sum, and spell power multiplies the result last.
    given.value += static_cast<float>(level) * powerupBonus;
    if (!disableSpellModifiers)
        ApplyModifiers(given.property, given.value, this);
    if (valueType == ACTION_VALUE_SPELLPOWER_PERCENT && magic != nullptr)
        given.value *= static_cast<float>(context.spellPower);
    // Walks the targets rather than the sorted entered keys, so affectedTargets grows in the order
    // the targets were given.
    for (const SIDHolder& target : targets)
    {
        const uint64_t key = StateActionKey(target);
        if (!std::binary_search(entered.begin(), entered.end(), key))
            continue;
        // The lower bound serves twice: it shows whether the key is already present, and it is the
        // place where inserting keeps carriers sorted.
        const auto at = std::lower_bound(carriers.begin(), carriers.end(), key);
        if (at != carriers.end() && *at == key)
            continue;
        CComponent_Modifier* component = GetModifierComponent(target);
        if (component == nullptr)
            continue;
        component->AddModifier(owner, given);
        affectedTargets.Add(target);
        // A target listed twice gets the modifier once.
        carriers.insert(at, key);
    }
}

void CModifierAction::OnStop(SActionContext&)
{
    // Covers the targets still listed as carriers; those who left earlier lost the modifier during
    // Apply.
    for (const SIDHolder& entry : affectedTargets)
        if (CComponent_Modifier* component = GetModifierComponent(entry))
            component->RemoveModifiersOfSource(owner);
}

C2SkillAction* CModifierAction::CloneForTarget(const SIDHolder&, SActionContext&)
{
    auto* copy = static_cast<CModifierAction*>(Clone());
    if (!disableSpellModifiers)
        ApplyModifiers(copy->modifier.property, copy->modifier.value, this);
    return copy;
}

EProperty CModifierAction::GetDurationProperty() const
{
    // A slow is crowd control.
    if (modifier.property == PROPERTY_SPEED && modifier.value < 0.0f)
        return PROPERTY_CROWD_CONTROL_DURATION;
    return EProperty(0);
}

void CModifierAction::AddValueRange(ESkillTextValueKind valueKind, int32_t, EPowerupType, int32_t extra,
                                    CSoldier* caster, int32_t, float& min, float& max) const
{
    // For this value kind, extra names the property asked about, so a modifier of another property
    // adds nothing to the range.
    if (valueKind != SKILL_TEXT_VALUE_MODIFIER_POINTS || extra != static_cast<int32_t>(modifier.property))
        return;
    float add = 0.0f;
    if (valueType == ACTION_VALUE_DEFAULT)
        add = modifier.value;
    else if (valueType == ACTION_VALUE_SPELLPOWER_PERCENT && caster != nullptr)
        add = static_cast<float>(caster->GetSpellPower()) * modifier.value;
    // The amount is fixed, so both ends move by the same step, added to what other actions have
    // contributed. A modifier of 0.15 with 200 spell power adds 30 to each; without a caster the
    // spell power kind adds 0.
    min += add;
    max += add;
}

bool CModifierAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                      int32_t level, int32_t extra, bool& percent) const
{
    if (valueKind == SKILL_TEXT_VALUE_CHANCE || valueKind == SKILL_TEXT_VALUE_DURATION_BONUS)
        return C2SkillAction::GetTooltipValue(value, valueKind, powerupKind, level, extra, percent);
    percent = false;
    // The text can ask for this modifier in two ways, by its property or by its custom tag id, and
    // extra holds one or the other depending on the value kind.
    const bool named = (valueKind == SKILL_TEXT_VALUE_MODIFIER_VALUE && extra == static_cast<int32_t>(modifier.property)) ||
                       (valueKind == SKILL_TEXT_VALUE_CUSTOM_TAG && static_cast<uint32_t>(extra) == customTagId);
    if (!named)
        return false;
    return ResourceTooltipValue(*this, modifier.value, valueType != ACTION_VALUE_DEFAULT, value, powerupKind, level,
                                percent);
}

// ---- soldier flags ----

void CSetFlagAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    // First releases those who are no longer targets, then flags the newcomers. The index does not
    // advance after a removal, because another entry then sits at the same position.
    for (int32_t i = 0; i < affectedTargets.GetCount();)
    {
        const SIDHolder entry = affectedTargets[i];
        if (entry.kind != EID_SOLDIER || StateActionListHas(targets, entry))
        {
            ++i;
            continue;
        }
        if (CSoldier* soldier = StateActionSoldier(entry))
            if (StateActionLastFlagHolder(soldier, soldierFlag))
                soldier->SetSoldierFlag(soldierFlag, false, -1.0f, false);
        affectedTargets.RemoveAt(i);
    }
    for (const SIDHolder& target : targets)
    {
        CSoldier* soldier = StateActionSoldier(target);
        // Also catches a target listed twice, since the first occurrence has been added by the
        // time the second is reached.
        if (soldier == nullptr || StateActionListHas(affectedTargets, target))
            continue;
        soldier->SetSoldierFlag(soldierFlag, true, -1.0f, false);
        affectedTargets.Add(target);
    }
}

void CSetFlagAction::OnStop(SActionContext&)
{
    // Uses the same last-holder test as Apply, so ending this cast does not free a soldier whom
    // another action still holds.
    for (const SIDHolder& entry : affectedTargets)
        if (CSoldier* soldier = StateActionSoldier(entry))
            if (StateActionLastFlagHolder(soldier, soldierFlag))
                soldier->SetSoldierFlag(soldierFlag, false, -1.0f, false);
}

EProperty CSetFlagAction::GetDurationProperty() const
{
    return StateActionIsCrowdControl(soldierFlag) ? PROPERTY_CROWD_CONTROL_DURATION : EProperty(0);
}

void CSetFreeAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    // The passed targets are ignored: only the caster is freed, and a caster without an action
    // component is left as it is.
    CSoldier* caster = StateActionCasterSoldier(context);
    auto* actions = caster != nullptr ? static_cast<CComponent_Action*>(caster->GetComponent(COMPONENT_ACTION)) : nullptr;
    if (actions == nullptr)
        return;
    // Clearing a flag reaches the soldier's reactions; walk a copy of the list.
    const A2Array<CTimedAction*> running(actions->GetActions());
    for (CTimedAction* timed : running)
    {
        auto* flag = dynamic_cast<CSetFlagAction*>(timed->action);
        // The cast also accepts classes derived from the flag action, so the action type is
        // compared as well. Flags outside the crowd control group keep running.
        if (flag == nullptr || flag->actionType != ACTION_TYPE_SET_FLAG || !StateActionIsCrowdControl(flag->soldierFlag))
            continue;
        timed->Finish();
        // No last-holder test is needed here, because the loop finishes every crowd control flag
        // action found in the list.
        caster->SetSoldierFlag(flag->soldierFlag, false, -1.0f, false);
    }
}

// ---- resistance ----

C2SkillAction* CResistanceAction::CloneForTarget(const SIDHolder&, SActionContext&)
{
    auto* copy = static_cast<CResistanceAction*>(Clone());
    // The copy made for one target is marked to undo its resistance when it stops. Without this
    // mark OnStop leaves the resistance in place.
    copy->takeBackOnStop = true;
    return copy;
}

void CResistanceAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    const int32_t amount = c2int::TruncSaturated(ComputeActionAmount(0.0f, false, static_cast<float>(resistance), 0.0f));
    for (const SIDHolder& target : targets)
    {
        CSoldier* soldier = StateActionSoldier(target);
        // Being in affectedTargets keeps repeated passes from stacking the resistance on the same
        // soldier.
        if (soldier == nullptr || !soldier->IsAlive() || StateActionListHas(affectedTargets, target))
            continue;
        soldier->AddResistance(resistTypes, amount);
        affectedTargets.Add(target);
    }
}

void CResistanceAction::OnStop(SActionContext&)
{
    if (!takeBackOnStop)
        return;
    // The amount is not stored but computed again from the same inputs as in Apply, so resistance
    // must not change in between or the sum would not return to its start.
    const int32_t amount = c2int::TruncSaturated(ComputeActionAmount(0.0f, false, static_cast<float>(resistance), 0.0f));
    for (const SIDHolder& entry : affectedTargets)
        if (CSoldier* soldier = StateActionSoldier(entry))
            soldier->AddResistance(resistTypes, amount == INT32_MIN ? INT32_MAX : -amount);
    // Emptying the list means a second stop takes nothing back again.
    affectedTargets.Clear();
}

// ---- mana ----

void CManaAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    CHero* leecher = nullptr;
    if (leech != 0)
    {
        const SIDHolder caster = GetCaster();
        if (caster.kind == EID_SOLDIER)
            leecher = entities->GetHero(caster.id);
    }
    float a = manaPoints;
    bool channel = false;
    // A repeating drain on the caster with no duration of its own is treated as a channelling
    // cost. Mana cost modifiers apply to it, and it can end the cast further down.
    if (actionTarget == ACTION_TARGET_CASTER && periodTime != 0 && duration == 0 && a < 0.0f)
    {
        ApplyModifiers(PROPERTY_MANA_COST, a, spell);
        channel = true;
    }
    const SIDHolder caster = GetCaster();
    for (const SIDHolder& target : targets)
    {
        if (target.kind != EID_SOLDIER)
            continue;
        CHero* hero = entities->GetHero(target.id);
        if (hero == nullptr || !hero->IsAlive())
            continue;
        float amount = a;
        switch (valueType)
        {
        case ACTION_VALUE_DEFAULT:
            // A percentage is taken of the hero's maximum mana, not of what is left.
            amount = ComputeActionAmount(percent ? static_cast<float>(hero->GetMaxMana()) : 0.0f, percent, a,
                                         manaPointsMin);
            break;
        case ACTION_VALUE_SPELLPOWER_PERCENT:
            if (magic != nullptr)
                amount = static_cast<float>(context.spellPower) * a;
            break;
        case ACTION_VALUE_INITIAL_DAMAGE_TAKEN_PERCENT:
            amount = a * hero->GetLastRawDamage();
            break;
        default:
            break;
        }
        // The code below works with d, the change AddMana reports, rather than with the amount
        // asked for.
        const float d = hero->AddMana(amount);
        if (leecher != nullptr)
            leecher->AddMana(-(static_cast<float>(leech) * d * 0.01f));
        if (target == caster)
            hero->UpdateEquippedItems(3, c2int::TruncSaturated(-d));
        if (d != 0.0f)
            RecordTarget(target, context);
        // Ends the channel as soon as the remaining mana would not pay for another step like this
        // one. With d = -10, a hero left with 15 goes on, while one left with 5 stops the cast.
        // The cheat constant turns this check off.
        if (channel && C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) == 0 && hero->GetMana() < -d && magic != nullptr)
        {
            magic->Stop();
            break;
        }
    }
}

// ---- hit points ----

void CHitpointsAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    int32_t level = 0;
    if (powerup != POWERUP_NONE)
    {
        level = GetPowerupLevel(powerup);
        // An action tied to a powerup needs both a running cast and at least one level; otherwise
        // it does nothing, not even its base amount.
        if (magic == nullptr || level == 0)
            return;
    }
    const float c = static_cast<float>(level) * powerupBonus + hitPoints;
    for (const SIDHolder& target : targets)
    {
        CSoldier* soldier = StateActionSoldier(target);
        if (soldier == nullptr || !soldier->IsTargetable())
            continue;
        float amount = c;
        switch (valueType)
        {
        case ACTION_VALUE_DEFAULT:
            // The default percentage is of current health, so repeated losses shrink as the
            // soldier weakens. ACTION_VALUE_MAXHP_PERCENT below uses maximum health and stays
            // even.
            amount = ComputeActionAmount(percent ? soldier->GetHealth() : 0.0f, percent, c, hitPointsMin);
            break;
        case ACTION_VALUE_SPELLPOWER_PERCENT:
            amount = c * static_cast<float>(context.spellPower);
            break;
        case ACTION_VALUE_DAMAGE_DEALT_PERCENT:
            amount = c * context.GetTargetDamage(target.id);
            break;
        case ACTION_VALUE_MAXHP_PERCENT:
            amount = c * static_cast<float>(soldier->GetMaxHealth(false));
            break;
        default:
            break;
        }
        soldier->ChangeHealthWithText(amount, nullptr, false);
        // Losses are recorded as positive damage, so actions that work from damage dealt can read
        // them from the context. The amount asked for is recorded, whatever the soldier's health
        // changed by.
        if (amount < 0.0f)
            context.AddTargetDamage(target.id, -amount);
    }
}

C2SkillAction* CHitpointsAction::CloneForTarget(const SIDHolder& target, SActionContext& context)
{
    auto* copy = static_cast<CHitpointsAction*>(Clone());
    copy->hitPoints = static_cast<float>(GetPowerupLevel(powerup)) * powerupBonus + hitPoints;
    if (valueType == ACTION_VALUE_DAMAGE_DEALT_PERCENT)
        copy->hitPoints *= context.GetTargetDamage(target.id);
    copy->valueType = ACTION_VALUE_DEFAULT;
    return copy;
}

bool CHitpointsAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                       int32_t level, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_HITPOINTS)
        return false;
    return ResourceTooltipValue(*this, hitPoints, valueType != ACTION_VALUE_DEFAULT || this->percent, value,
                                powerupKind, level, percent);
}

// ---- healing ----

float CHealAction::GetHealAmount(const SIDHolder& target, SActionContext& context, float amount)
{
    switch (valueType)
    {
    case ACTION_VALUE_DEFAULT:
        if (percent)
            if (CSoldier* soldier = StateActionSoldier(target); soldier != nullptr && soldier->IsAlive())
                return amount * static_cast<float>(soldier->GetMaxHealth(false));
        return amount;
    case ACTION_VALUE_SPELLPOWER_PERCENT:
        return magic != nullptr ? amount * static_cast<float>(context.spellPower) : amount;
    case ACTION_VALUE_DAMAGE_DEALT_PERCENT:
        // Reads the damage recorded for this target alone, so a heal that follows damage on
        // several soldiers is worked out separately for each.
        return magic != nullptr ? amount * context.GetTargetDamage(target.id) : amount;
    case ACTION_VALUE_CASTER_MAXHP_PERCENT:
        if (CSoldier* caster = StateActionCasterSoldier(context))
            return amount * static_cast<float>(caster->GetMaxHealth(false));
        return amount;
    default:
        return amount;
    }
}

void CHealAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    float a = heal;
    if (powerup != POWERUP_NONE && magic != nullptr)
    {
        const int32_t level = GetPowerupLevel(powerup);
        // Unlike the modifier and hit point actions, a heal with an unbought powerup still works
        // with its base amount; levels only add to it.
        if (level > 0)
            a += static_cast<float>(level) * powerupBonus;
    }
    if (a == 0.0f)
        return;
    CSoldier* healer = StateActionCasterSoldier(context);
    for (const SIDHolder& target : targets)
    {
        if (StateActionSoldier(target) == nullptr)
            continue;
        if (!includeCaster && context.casterObject != nullptr && target == SIDHolder(context.casterObject))
            continue;
        // The amount comes from the original target, before healTarget decides who receives it. A
        // heal based on damage dealt to an enemy can thus go to someone else.
        const float h = GetHealAmount(target, context, a);
        A2Array<SIDHolder> single;
        single.Add(target);
        A2Array<SIDHolder> healed;
        // Resolved for one target at a time, so each target's own amount goes to the recipients
        // found for it. Several recipients get the full amount each; it is not divided.
        ResolveTargets(single, healTarget, context, healed);
        for (const SIDHolder& entry : healed)
        {
            CSoldier* soldier = StateActionSoldier(entry);
            if (soldier == nullptr)
                continue;
            const float d = soldier->Heal(h, healer, true);
            // Only heals that restored something are recorded, so a soldier already at full health
            // is not counted as affected by this pass.
            if (d > 0.0f)
                RecordTarget(entry, context);
            // A heal that ends once its single target is full.
            if (stopAtMaxHp && d == 0.0f && targets.GetCount() == 1 && magic != nullptr)
                magic->Stop();
        }
    }
}

void CHealAction::AddValueRange(ESkillTextValueKind valueKind, int32_t, EPowerupType, int32_t, CSoldier* caster,
                                int32_t attackKind, float& min, float& max) const
{
    if (valueKind != SKILL_TEXT_VALUE_HEAL_POINTS)
        return;
    switch (valueType)
    {
    case ACTION_VALUE_DEFAULT:
        min += heal;
        max += heal;
        break;
    case ACTION_VALUE_SPELLPOWER_PERCENT:
        // The kinds that depend on the caster leave the range untouched when none is given.
        if (caster != nullptr)
        {
            min += static_cast<float>(caster->GetSpellPower()) * heal;
            max += static_cast<float>(caster->GetSpellPower()) * heal;
        }
        break;
    case ACTION_VALUE_DAMAGE_DEALT_PERCENT:
        // The caster's damage range stands for the damage a heal of this kind follows.
        if (caster != nullptr)
        {
            int32_t low = 0;
            int32_t high = 0;
            caster->GetDamageRange(low, high, nullptr, attackKind);
            min += static_cast<float>(low);
            max += static_cast<float>(high);
        }
        break;
    case ACTION_VALUE_CASTER_MAXHP_PERCENT:
        if (caster != nullptr)
        {
            min += static_cast<float>(caster->GetMaxHealth(false)) * heal;
            max += static_cast<float>(caster->GetMaxHealth(false)) * heal;
        }
        break;
    default:
        break;
    }
}

// ---- dummy ----

bool CDummyAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                   int32_t level, int32_t extra, bool& percent) const
{
    if (valueKind == SKILL_TEXT_VALUE_CHANCE || valueKind == SKILL_TEXT_VALUE_DURATION_BONUS)
        return C2SkillAction::GetTooltipValue(value, valueKind, powerupKind, level, extra, percent);
    percent = false;
    // Answers only for the powerup this action is tied to. The value is the bonus alone, without a
    // base amount: level 3 with a bonus of 5 shows 15.
    if (powerupKind == POWERUP_NONE || powerupKind != powerup)
        return false;
    value = static_cast<float>(level) * powerupBonus;
    return true;
}
