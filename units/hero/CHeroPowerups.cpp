// The hero's powerups: unlocking and locking a skill's three actions with
// skill points, how the three action levels are spread over the unlocked ones,
// and the actions a weapon set may put on its skill bar.
#include "units/hero/CHero.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/SkillValueHelpers.h"

namespace
{
// Trades skill points for a skill's powerups and spreads action levels over the unlocked ones.
// Unlocking and locking change the spell's powerup set, then refresh the mastery modifiers and
// post the change event. The levels live in m_SkillActionLevels, keyed by skill id; until a
// skill's first level change there is no entry, and a default spread worked out from the unlocked
// actions stands in. Locking also takes the action's level away and rebuilds the queued slot
// actions. CollectSkillActions stands apart and lists the learned skills that suit a weapon kind.
constexpr E2Event kHeroPowerupsChanged = static_cast<E2Event>(19);
constexpr int32_t kHeroPowerupsActionCount = 3;
// Caps a single action as well as the sum that still allows a raise. The default spread deals out
// 3 points by a constant of its own; were this one larger, ResetSkillActionLevels would raise
// levels beyond the defaults.
constexpr int32_t kHeroPowerupsMaxLevel = 3;

// Gives 0 for a missing spell or skill and for an action outside 0 to 2, so a caller that finds
// another type may use the spell without a null check.
EPowerupType HeroPowerupsType(C2Spell* spell, int32_t action)
{
    if (spell == nullptr || spell->GetSkill() == nullptr || action < 0 || action >= kHeroPowerupsActionCount)
        return EPowerupType(0);
    return spell->GetSkill()->GetPowerupType(action);
}

int32_t HeroPowerupsSum(const A2Array<int32_t>& levels)
{
    int32_t sum = 0;
    for (int32_t level : levels)
        sum += level;
    return sum;
}
} // namespace

bool CHero::CanUnlockSkillAction(int32_t skillId, int32_t action)
{
    if (GetComponent(COMPONENT_CASTER) == nullptr)
        return false;
    if (C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) == 0 && m_SkillPoints <= 0)
        return false;
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr || !spell->learned)
        return false;
    const EPowerupType type = HeroPowerupsType(spell, action);
    return type != 0 && !spell->GetPowerups().Contains(type);
}

bool CHero::UnlockSkillAction(int32_t skillId, int32_t action, bool free)
{
    if (!free && m_SkillPoints < 1)
        return false;
    C2Spell* spell = FindSpell(skillId);
    const EPowerupType type = HeroPowerupsType(spell, action);
    if (type == 0 || spell->GetPowerups().Contains(type))
        return false;
    spell->SetPowerup(type, true);
    if (!free)
        m_SkillPoints -= 1;
    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroPowerupsChanged, id);
    return true;
}

bool CHero::LockSkillAction(int32_t skillId, int32_t action, bool free)
{
    C2Spell* spell = FindSpell(skillId);
    const EPowerupType type = HeroPowerupsType(spell, action);
    if (type == 0 || !spell->GetPowerups().Contains(type))
        return false;
    spell->SetPowerup(type, false);
    if (!free)
        m_SkillPoints += 1;
    // Only a stored entry needs lowering, since default levels already follow the unlocked set.
    // Taking off 3 empties the action: [2,1,0] with action 0 locked becomes [0,1,0], and the freed
    // levels are not dealt out again.
    if (m_SkillActionLevels.Contains(static_cast<uint32_t>(skillId)))
        ChangeSkillActionLevel(skillId, action, -kHeroPowerupsMaxLevel);
    // The slots of the active set that use the skill queue their powerups
    // again in order; the now locked one is refused.
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        if (GetActionSlot(slot).m_SkillId != skillId)
            continue;
        // A copy, because the list is cleared before its entries go back in.
        const A2Array<int32_t> queued = m_SlotActions[slot];
        m_SlotActions[slot].Clear();
        for (int32_t powerup : queued)
        {
            bool notEnoughRage = false;
            AddSlotAction(slot, powerup, notEnoughRage);
        }
    }
    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroPowerupsChanged, id);
    return true;
}

int32_t CHero::GetSkillActionLevel(int32_t skillId, int32_t action)
{
    A2Array<int32_t> levels;
    GetSkillActionLevels(levels, skillId);
    return action >= 0 && action < levels.GetCount() ? levels[action] : 0;
}

// Without a stored entry the answer is false, so ChangeSkillActionLevel stores one before asking.
// The sum over the skill counts, not the action's own level: [1,1,0] leaves room, [1,1,1] does
// not.
bool CHero::CanRaiseSkillActionLevel(int32_t skillId, int32_t action)
{
    const uint32_t key = static_cast<uint32_t>(skillId);
    return IsSkillActionUnlocked(skillId, action) && m_SkillActionLevels.Contains(key) &&
           HeroPowerupsSum(m_SkillActionLevels.Get(key)) < kHeroPowerupsMaxLevel;
}

bool CHero::HasSkillActionLevel(int32_t skillId, int32_t action)
{
    const uint32_t key = static_cast<uint32_t>(skillId);
    if (m_SkillActionLevels.Contains(key))
        return HeroPowerupsSum(m_SkillActionLevels.Get(key)) > 0;
    return IsSkillActionUnlocked(skillId, action);
}

void CHero::ChangeSkillActionLevel(int32_t skillId, int32_t action, int32_t delta)
{
    if (action < 0 || action >= kHeroPowerupsActionCount)
        return;
    const uint32_t key = static_cast<uint32_t>(skillId);
    if (!m_SkillActionLevels.Contains(key))
    {
        // The defaults become the starting point: with only action 0 unlocked, a first change of
        // -1 turns [3,0,0] into [2,0,0], while a first raise finds the sum at 3 and is refused.
        A2Array<int32_t> defaults;
        GetDefaultSkillActionLevels(skillId, defaults);
        m_SkillActionLevels.Set(key, defaults);
    }
    if (delta > 0 && !CanRaiseSkillActionLevel(skillId, action))
        return;
    if (delta < 0 && !HasSkillActionLevel(skillId, action))
        return;
    A2Array<int32_t>& levels = m_SkillActionLevels.Get(key);
    while (levels.GetCount() < kHeroPowerupsActionCount)
        levels.Add(0);
    // In 64 bits: a delta from a caller may be anything.
    const int64_t level = static_cast<int64_t>(levels[action]) + delta;
    levels[action] = static_cast<int32_t>(level < 0 ? 0 : (level > kHeroPowerupsMaxLevel ? kHeroPowerupsMaxLevel : level));
}

void CHero::ResetSkillActionLevels(int32_t skillId)
{
    m_SkillActionLevels.Erase(static_cast<uint32_t>(skillId));
    A2Array<int32_t> defaults;
    GetDefaultSkillActionLevels(skillId, defaults);
    // The first call stores the defaults itself. With actions 0 and 1 unlocked these are [2,1,0];
    // the raises by 2 and 1 are then refused as the sum is 3, and the entry ends equal to the
    // defaults.
    for (int32_t action = 0; action < kHeroPowerupsActionCount && action < defaults.GetCount(); ++action)
        ChangeSkillActionLevel(skillId, action, defaults[action]);
}

void CHero::CollectSkillActions(A2Array<SHeroAction>& out, int32_t weaponKind)
{
    // Any other value stands for the active weapon set: 1 for the first, 2 for the second.
    if (weaponKind != 1 && weaponKind != 2)
        weaponKind = m_FirstWeaponSet ? 1 : 2;
    A2Array<C2Spell*> spells;
    GetCasterSpells(this, spells, false, false);
    out.Clear();
    for (C2Spell* spell : spells)
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr || !spell->learned)
            continue;
        if (skill->activationType != ACTIVATION_ACTIVE && skill->activationType != ACTIVATION_ON_OFF)
            continue;
        const ESkillCategory category = skill->category;
        if (category == SKILL_CATEGORY_AURA || category == SKILL_CATEGORY_BUFF)
            continue;
        if ((weaponKind == 2 && category == SKILL_CATEGORY_MELEE) || (weaponKind == 1 && category == SKILL_CATEGORY_RANGED))
            continue;
        out.Add(SHeroAction{skill->useAsAttack ? ACTION_SLOT_ATTACK : ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
    }
}
