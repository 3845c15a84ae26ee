// The hero's fighting values, computed from the attributes, the level, the
// items, the soldier properties of its own copy and the modifiers each time
// they are asked for. The order in which modifiers apply is part of each
// formula: the integer form rounds after every application.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "gamedata/state/C2GameStateData.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"

#include <cmath>

namespace
{
// Each getter builds one combat value from scratch: a base from a constant, the soldier properties
// or a worn item, then a share for attribute points above 10, then modifiers. The attribute
// getters come first in that chain, since pools, offence, defence and fortune all call them with
// raw false and so work from modified attributes. Results are not cached, so a change to
// equipment, level or modifiers shows up in the next call. GetAttackRate is the exception to plain
// reading: it can add a modifier to the hero's modifier component for a moment and takes it off
// again before returning. Item and gold find also take in half of the companion's chance.
int32_t HeroAttrInt(int32_t id) { return C2ConstArray::GetInt(id); }
float HeroAttrFloat(int32_t id) { return C2ConstArray::GetFloat(id); }

// (attribute - 10) x per point, wrapping like the machine arithmetic rather
// than overflowing on absurd loaded attributes.
int32_t HeroAttrAbove10(int32_t attribute, int32_t perPoint)
{
    // Ten is the neutral attribute: with 3 per point, 14 gives 12, 10 gives 0 and 8 gives -6, so a
    // low attribute lowers the value it feeds.
    return c2int::Mul(c2int::Sub(attribute, 10), perPoint);
}

// An attribute with its own modifiers, then the bonus to every attribute.
int32_t HeroAttrModified(CHero& hero, int32_t value, EProperty property, bool raw)
{
    if (raw)
        return value;
    // The bonus to every attribute works on what the attribute's own modifiers left. Swapping the
    // two calls can change the result, since each application rounds.
    hero.ApplyModifiers(property, value);
    hero.ApplyModifiers(PROPERTY_ATTRIBUTE_BONUS, value);
    return value;
}

// Returns null when there is no profile or the profile has no game state, so callers test the
// pointer before they read difficulty or hardcore from it.
const C2GameStateData* HeroAttrGameState()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}

// Loot factor minus 1 of each difficulty 0 Casual .. 3 Heroic.
const int32_t kHeroAttrLootConstants[4] = {ConstId::SOLDIER_CASUAL_MULTIPLIER_LOOT,
                                           ConstId::SOLDIER_NORMAL_MULTIPLIER_LOOT,
                                           ConstId::SOLDIER_HARD_MULTIPLIER_LOOT,
                                           ConstId::SOLDIER_HEROIC_MULTIPLIER_LOOT};
constexpr int32_t kHeroAttrCasual = 0;
} // namespace

// ---- attributes ----

int32_t CHero::GetBody(bool raw)
{
    // Raw gives the stored field as it is, while the formulas below pass false and get the
    // modified attribute.
    return HeroAttrModified(*this, body, PROPERTY_BODY, raw);
}

int32_t CHero::GetDexterity(bool raw)
{
    return HeroAttrModified(*this, dexterity, PROPERTY_DEXTERITY, raw);
}

int32_t CHero::GetWillpower(bool raw)
{
    return HeroAttrModified(*this, willpower, PROPERTY_WILLPOWER, raw);
}

int32_t CHero::GetLuck(bool raw)
{
    return HeroAttrModified(*this, luck, PROPERTY_LUCK, raw);
}

// ---- pools ----

int32_t CHero::GetMaxHealth(bool raw)
{
    const bool companion = properties != nullptr && properties->iscompanion;
    int32_t value = HeroAttrInt(companion ? ConstId::COMPANION_BASE_HP : ConstId::HERO_BASE_HP);
    // Raw covers only the hit point modifiers applied further down. Body comes in modified either
    // way, so even the raw maximum moves with modifiers on body.
    value = c2int::Add(value, HeroAttrAbove10(GetBody(false), HeroAttrInt(ConstId::HERO_BODY_HP_PER_POINT)));
    const int32_t perLevel = HeroAttrInt(companion ? ConstId::COMPANION_HP_PER_LEVELUP : ConstId::HERO_HP_PER_LEVELUP);
    // Growth starts with the second level: at level 5 the per-level constant counts four times.
    // The per-level property below counts the full level instead, five times.
    value = c2int::Add(value, c2int::Mul(perLevel, c2int::Sub(m_Level, 1)));
    if (raw)
        return value;
    // The per-level property is added before the hit point modifiers, so those also act on it.
    // Mana and rage add theirs after the modifiers, which keeps it out of their reach.
    value = c2int::Add(value, c2int::Mul(GetProperty(PROPERTY_HITPOINTS_PER_LEVEL, nullptr), m_Level));
    ApplyModifiers(PROPERTY_HITPOINTS, value);
    return value;
}

int32_t CHero::GetMaxMana()
{
    int32_t value = c2int::Add(HeroAttrInt(ConstId::HERO_BASE_MANA),
                               HeroAttrAbove10(GetWillpower(false), HeroAttrInt(ConstId::HERO_WILLPOWER_MANA_PER_POINT)));
    ApplyModifiers(PROPERTY_MANA, value);
    return c2int::Add(value, c2int::Mul(GetProperty(PROPERTY_MANA_PER_LEVEL, nullptr), m_Level));
}

int32_t CHero::GetMaxRage()
{
    int32_t value = rage;
    ApplyModifiers(PROPERTY_RAGE, value);
    return c2int::Add(value, c2int::Mul(GetProperty(PROPERTY_RAGE_PER_LEVEL, nullptr), m_Level));
}

// ---- offence ----

int32_t CHero::GetAttack()
{
    int32_t value = soldierProperties != nullptr ? soldierProperties->attack : 0;
    value = c2int::Add(value, HeroAttrAbove10(GetDexterity(false), HeroAttrInt(ConstId::HERO_DEXTERITY_ATTACK_PER_POINT)));
    ApplyModifiers(PROPERTY_ATTACK, value);
    return value;
}

// Works in float and truncates once at the end, in three stages: flat modifiers, percent, then
// flat modifiers the percent does not touch. With base 20, a flat 5, a modifier percent of 10, a
// willpower bonus of 10 and a late flat 3, the result is 25 x 120 x 0.01 + 3 = 33.
int32_t CHero::GetSpellPower()
{
    int32_t base = soldierProperties != nullptr ? soldierProperties->spellpower : 0;
    if (CArtifact* amulet = m_Equipment[EQUIP_SLOT_AMULET])
        base = c2int::Add(base, amulet->GetSpellEnchantment());
    float value = static_cast<float>(base) + GetModifierValue(0, PROPERTY_SPELLPOWER, this);
    float percent = 100.0f + GetModifierValue(1, PROPERTY_SPELLPOWER, this) +
                    static_cast<float>(GetSpellpowerBonusPercent());
    // A percent total below zero would turn the spell power negative and grow it with the base, so
    // it stops at 0 and just the late flat part remains.
    if (percent < 0.0f)
        percent = 0.0f;
    value = value * percent * 0.01f + GetModifierValue(2, PROPERTY_SPELLPOWER, this);
    return c2int::TruncSaturated(value);
}

int32_t CHero::GetDamageBonusPercent(bool ranged)
{
    if (ranged)
        return HeroAttrAbove10(GetDexterity(false),
                               HeroAttrInt(ConstId::HERO_DEXTERITY_RANGED_DAMAGE_MODIFIER_PERCENT_PER_POINT));
    return HeroAttrAbove10(GetBody(false), HeroAttrInt(ConstId::HERO_BODY_DAMAGE_MODIFIER_PERCENT_PER_POINT));
}

// Fills both outputs with whole numbers. Mode 2 asks for ranged damage, mode 0 for that of the
// weapon set in use, and other values for melee. A worn weapon replaces the soldier damage
// completely, and with neither of them the bonuses start from 0.
void CHero::GetDamageRange(int32_t& minimum, int32_t& maximum, CIDHolder* target, int32_t mode)
{
    const bool ranged = mode == 2 || (mode == 0 && IsUsingSecondWeaponSet());
    float low = 0.0f;
    float high = 0.0f;
    if (CArtifact* weapon = m_Equipment[ranged ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1])
        weapon->GetDamageRange(low, high, target);
    else if (soldierProperties != nullptr)
    {
        low = static_cast<float>(ranged ? soldierProperties->rangeddmg : soldierProperties->meleedmg);
        high = static_cast<float>(ranged ? soldierProperties->rangeddmgmax : soldierProperties->meleedmgmax);
    }
    // The bonuses go in before the marksman factor, so that factor multiplies them too.
    ApplyDamageBonusesToRange(ranged, low, high, target);
    if (ranged && target != nullptr)
    {
        const int32_t marksman = GetProperty(PROPERTY_MARKSMAN_DAMAGE_BONUS, nullptr);
        if (marksman != 0)
        {
            const D3DXVECTOR3& at = target->GetPosition();
            const D3DXVECTOR3& own = GetPosition();
            const float dx = at.x - own.x;
            const float dy = at.y - own.y;
            const float reach = static_cast<float>(HeroAttrInt(ConstId::HERO_MARKSMAN_RANGE));
            // Compares squares to avoid a root and leaves out z, so height does not count towards
            // the distance. A target exactly at the reach gets the bonus.
            if (dx * dx + dy * dy >= reach * reach)
            {
                // A bonus of 25 gives a factor of 1.25, which turns a range of 10 to 15 into 12.5
                // to 18.75 and, after the rounding below, 13 to 19.
                const float factor = (static_cast<float>(marksman) + 100.0f) * 0.01f;
                low *= factor;
                high *= factor;
            }
        }
    }
    minimum = c2int::TruncSaturated(std::round(low));
    maximum = c2int::TruncSaturated(std::round(high));
}

float CHero::GetAttackRate()
{
    CArtifact* weapon = GetWeapon(0);
    float rate = weapon != nullptr ? weapon->GetAttackRate(false)
                                   : (soldierProperties != nullptr ? soldierProperties->attackrate : 0.0f);
    // Without a caster component no modifiers are applied and the weapon's or soldier's rate goes
    // straight to the limits. The same holds while the commanded spell is one that is not used as
    // an attack.
    if (GetComponent(COMPONENT_CASTER) != nullptr)
    {
        C2Spell* spell = command.SkillId != 0 ? FindSpell(command.SkillId) : nullptr;
        if (spell == nullptr)
            ApplyModifiers(PROPERTY_ATTACK_RATE, rate);
        else if (spell->skill != nullptr && spell->skill->useAsAttack)
        {
            // The skill's precast modifier counts for this computation only.
            C2Modifier precast;
            spell->GetPrecastModifier(precast);
            auto* modifiers = static_cast<CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER));
            const bool added = precast.value != 0.0f && modifiers != nullptr;
            // The source is the key that takes the precast modifier off again, so adding and
            // removing must use the same one.
            const SIDHolder source(spell->kind, spell->id);
            if (added)
            {
                // Syncing stays suspended from before the add until after the removal, so the
                // passing modifier sits wholly inside that span. A return added between the two
                // would leave both the modifier and the suspension in place.
                ModifierSyncSuspend();
                modifiers->AddModifier(source, precast);
            }
            spell->ApplyModifiers(PROPERTY_ATTACK_RATE, rate);
            if (added)
            {
                modifiers->RemoveModifiersOfSource(source);
                ModifierSyncResume();
            }
        }
    }
    const float lowest = HeroAttrFloat(ConstId::HERO_MIN_ATTACK_RATE);
    const float highest = HeroAttrFloat(ConstId::HERO_MAX_ATTACK_RATE);
    // A NaN rate from a broken item becomes the lowest rate.
    if (!(rate >= lowest))
        return lowest;
    return rate > highest ? highest : rate;
}

int32_t CHero::GetCritChance()
{
    // This return comes before the modifiers, so nothing can lower the 100.
    if (HeroAttrInt(ConstId::INSTAGIB) != 0)
        return 100;
    int32_t value = HeroAttrInt(ConstId::HERO_BASE_CRIT_CHANCE);
    ApplyModifiers(PROPERTY_CRITICAL_HIT, value);
    return value;
}

float CHero::ApplyCriticalDamage(float& value, CIDHolder* target)
{
    float v = value * 100.0f;
    v += GetModifierValue(0, PROPERTY_CRITICAL_DAMAGE_MUL, target);
    v += static_cast<float>(GetCriticalDamageBonusPercent());
    float percent = 100.0f + GetModifierValue(1, PROPERTY_CRITICAL_DAMAGE_MUL, target);
    if (percent < 0.0f)
        percent = 0.0f;
    v = percent * 0.01f * v;
    v = (v + GetModifierValue(2, PROPERTY_CRITICAL_DAMAGE_MUL, target)) * 0.01f;
    value = v;
    return v;
}

float CHero::GetCriticalDamageMultiplier()
{
    float one = 1.0f;
    // The added 1 is the normal hit under the critical share. With luck 10 and no modifiers the
    // share stays 1, so a critical hit does double damage.
    return ApplyCriticalDamage(one, this) + 1.0f;
}

int32_t CHero::GetCriticalDamageBonusPercent()
{
    // The fraction is dropped towards zero: at 0.5 per point, luck 13 gives 1 and luck 7 gives -1.
    return c2int::TruncSaturated(HeroAttrFloat(ConstId::HERO_LUCK_CRITICAL_DAMAGE_PERCENT_PER_POINT) *
                                 static_cast<float>(c2int::Sub(GetLuck(false), 10)));
}

int32_t CHero::GetSpellpowerBonusPercent()
{
    return HeroAttrAbove10(GetWillpower(false), HeroAttrInt(ConstId::HERO_WILLPOWER_SPELLPOWER_PER_POINT));
}

int32_t CHero::GetRagePerKill()
{
    int32_t value = HeroAttrInt(ConstId::HERO_RAGE_PER_KILL);
    ApplyModifiers(PROPERTY_RAGE_PER_KILL, value);
    return value;
}

float CHero::GetMeleeRange() { return HeroAttrFloat(ConstId::HERO_MELEE_RANGE); }

float CHero::GetMeleeRangeSq()
{
    const float range = GetMeleeRange();
    return range * range;
}

float CHero::GetShootingRange() { return HeroAttrFloat(ConstId::HERO_RANGED_RANGE); }

// ---- defence ----

int32_t CHero::GetDefense()
{
    int32_t value = soldierProperties != nullptr ? soldierProperties->defense : 0;
    value = c2int::Add(value, HeroAttrAbove10(GetBody(false), HeroAttrInt(ConstId::HERO_BODY_DEFENSE_PER_POINT)));
    // Both weapon slots can be filled at once, but just the set in use may add its defense, so the
    // loop skips the other slot.
    const int32_t inactiveWeapon = m_FirstWeaponSet ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1;
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
        if (slot != inactiveWeapon && m_Equipment[slot] != nullptr)
            value = c2int::Add(value, m_Equipment[slot]->GetDefense(false));
    ApplyModifiers(PROPERTY_DEFENSE, value);
    // The floor comes after the modifiers, so a low body or negative modifiers cannot push the
    // result below 0.
    return value < 0 ? 0 : value;
}

int32_t CHero::GetDodgeChance()
{
    // With luck and dexterity both at 10 the chance starts at 0, and below that it goes negative.
    // It is not held to a range here; GetDodgeChanceAgainst limits its own result.
    int32_t value = c2int::Add(HeroAttrAbove10(GetLuck(false), HeroAttrInt(ConstId::HERO_LUCK_DODGE_PER_POINT)),
                               HeroAttrAbove10(GetDexterity(false), HeroAttrInt(ConstId::HERO_DEXTERITY_DODGE_PER_POINT)));
    ApplyModifiers(PROPERTY_DODGE, value);
    return value;
}

int32_t CHero::GetParryChance()
{
    // The second weapon set never parries, whatever the parry modifiers say.
    if (!m_FirstWeaponSet)
        return 0;
    int32_t value = HeroAttrInt(ConstId::SOLDIER_DEFAULT_PARRY);
    // An empty hand or a weapon of another kind keeps the default parry.
    if (CArtifact* weapon = m_Equipment[EQUIP_SLOT_WEAPON1])
    {
        // Only swords parry with their own value.
        const int32_t kind = weapon->GetSubType();
        if (kind == ARTIFACT_SUBTYPE_SWORD || kind == ARTIFACT_SUBTYPE_TWOHANDEDSWORD)
            value = weapon->GetParry(false);
    }
    ApplyModifiers(PROPERTY_PARRY, value);
    return value;
}

int32_t CHero::GetResistance(EDamageType type)
{
    int32_t value = 0;
    switch (type)
    {
    case DAMAGE_TYPE_PHYSICAL: ApplyModifiers(PROPERTY_PHYSICAL_RESISTANCE, value); break;
    case DAMAGE_TYPE_FIRE:
    case DAMAGE_TYPE_ICE:
    case DAMAGE_TYPE_LIGHTNING: ApplyModifiers(PROPERTY_ELEMENTAL_RESISTANCE, value); break;
    case DAMAGE_TYPE_POISON: ApplyModifiers(PROPERTY_POISON_RESISTANCE, value); break;
    // An unlisted type leaves at once, so full resistance and the ironman share do not reach it.
    default: return 0;
    }
    ApplyModifiers(PROPERTY_FULL_RESISTANCE, value);
    const int32_t ironman = GetProperty(PROPERTY_IRONMAN_RESISTANCE, nullptr);
    // Without a recorded maximum there is no lost share to scale by.
    if (ironman > 0 && rescaleReference > 0)
    {
        // With 40 health of a recorded 100 the lost share is 1 - 40.9999 / 100, about 0.59. An
        // ironman value of 2 at level 10 then adds 11.8, truncated to 11.
        const float lost = 1.0f - (health + 0.9999f) / static_cast<float>(rescaleReference);
        value = c2int::Add(value, c2int::TruncSaturated(lost * static_cast<float>(ironman) * static_cast<float>(m_Level)));
    }
    // The flag takes away positive resistance but leaves a negative one, so a vulnerability still
    // counts.
    if (HasSoldierFlag(SOLDIERFLAG_NORESISTANCE) && value > 0)
        value = 0;
    return value;
}

int32_t CHero::GetResistanceAgainst(EDamageType type, int32_t attack)
{
    const int32_t resistance = GetResistance(type);
    if (attack == 0)
        return resistance;
    // Summed in 64 bits, since two large 32-bit values could overflow.
    const int64_t sum = static_cast<int64_t>(resistance) + attack;
    // A sum of 0 or below has no share to give: as without an attack.
    if (sum <= 0)
        return resistance;
    // Resistance 25 against attack 75 gives a share of 75 and a result of 25. A negative
    // resistance makes the share exceed 100 and the result negative.
    const float share = static_cast<float>(attack) / static_cast<float>(sum) * 100.0f;
    return c2int::Sub(100, c2int::TruncSaturated(share));
}

int32_t CHero::GetDodgeChanceAgainst(int32_t attack)
{
    if (!IsHero())
        return 0;
    const int64_t sum = static_cast<int64_t>(attack) + GetDodgeChance();
    // Attack 0 against dodge 0 (or a sum below) has nothing to share: no dodge.
    if (sum <= 0)
        return 0;
    // Attack 60 against dodge 20 gives 100 - 6000 / 80 = 25, and a reduction constant of 5 leaves
    // 20. The product is 64-bit because a large attack times 100 would not fit in 32. The result
    // is then held to 95 at most, and anything below 1 becomes 0.
    const int64_t chance = 100 - (100 * static_cast<int64_t>(attack)) / sum - HeroAttrInt(ConstId::HERO_DODGE_CHANCE_REDUCE);
    if (chance > 95)
        return 95;
    return chance < 1 ? 0 : static_cast<int32_t>(chance);
}

// ---- fortune ----

int32_t CHero::GetItemFindChance(bool withDifficulty)
{
    int32_t chance = c2int::TruncSaturated(HeroAttrFloat(ConstId::HERO_LUCK_ITEM_CHANCE_PERCENT_PER_POINT) *
                                           static_cast<float>(c2int::Sub(GetLuck(false), 10)));
    CHero* companion = GetCompanion();
    // The comparison with this keeps a hero that is its own companion from calling itself without
    // end.
    if (companion != nullptr && companion != this)
        chance = c2int::Add(chance, companion->GetItemFindChance(false) / 2);
    if (withDifficulty)
    {
        const C2GameStateData* state = HeroAttrGameState();
        float factor = state != nullptr && state->hardcore ? HeroAttrFloat(ConstId::SOLDIER_HARDCORE_MULTIPLIER_LOOT) : 1.0f;
        // The range test guards the table index: a difficulty outside 0 to 3 leaves the factor as
        // it is.
        if (state != nullptr && state->difficulty >= 0 && state->difficulty <= 3)
            factor *= 1.0f + HeroAttrFloat(kHeroAttrLootConstants[state->difficulty]);
        // Turns the factor into added percent points: a hardcore factor of 1.5 and a loot constant
        // of 0.5 make 2.25, which adds 125. The companion was asked without difficulty, so this is
        // counted once.
        chance = c2int::Add(chance, c2int::Sub(c2int::TruncSaturated(100.0f * factor), 100));
    }
    ApplyModifiers(PROPERTY_ITEM_FIND_CHANCE, chance);
    return chance;
}

int32_t CHero::GetGoldFindChance()
{
    int32_t chance = c2int::TruncSaturated(HeroAttrFloat(ConstId::HERO_LUCK_GOLD_CHANCE_PERCENT_PER_POINT) *
                                           static_cast<float>(c2int::Sub(GetLuck(false), 10)));
    CHero* companion = GetCompanion();
    // The companion's chance already carries its own modifiers. Half of it, with the fraction
    // dropped, joins before this hero's modifiers apply to the sum.
    if (companion != nullptr && companion != this)
        chance = c2int::Add(chance, companion->GetGoldFindChance() / 2);
    ApplyModifiers(PROPERTY_GOLD_FIND_CHANCE, chance);
    return chance;
}

// ---- regeneration ----

float CHero::GetHealthRegeneration()
{
    float value = HeroAttrFloat(ConstId::HERO_HP_REGENERATION_BASE);
    const C2GameStateData* state = HeroAttrGameState();
    const bool companion = properties != nullptr && properties->iscompanion;
    // Companions get this share at every difficulty, other heroes on Casual. It is a percent of
    // maximum health: 2 percent of 300 adds 6.
    if (companion || (state != nullptr && state->difficulty == kHeroAttrCasual))
        value += HeroAttrFloat(ConstId::SOLDIER_CASUAL_HP_REGEN_PERCENT) * static_cast<float>(GetMaxHealth(false)) * 0.01f;
    ApplyModifiers(PROPERTY_HP_REGENERATION, value);
    return value;
}

float CHero::GetManaRegeneration()
{
    // The base constant is a percent of maximum mana here, whereas the health base above is a
    // plain amount.
    float value = HeroAttrFloat(ConstId::HERO_MANA_REGENERATION_BASE) * static_cast<float>(GetMaxMana()) * 0.01f;
    ApplyModifiers(PROPERTY_MANA_REGENERATION, value);
    return value;
}

// ---- other ----

bool CHero::IsRanged() { return IsUsingSecondWeaponSet(); }

CArtifact* CHero::GetWeapon(int32_t weaponSet)
{
    // Set 0 stands for the one in use, 2 picks the second and other values the first. The result
    // is null when that slot is empty.
    if (weaponSet == 0)
        weaponSet = m_FirstWeaponSet ? 1 : 2;
    return m_Equipment[weaponSet == 2 ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1];
}

int32_t CHero::GetItemRequirementLevel()
{
    int32_t value = m_Level;
    // Works on a copy of the level, so modifiers change which items the hero qualifies for without
    // touching m_Level.
    ApplyModifiers(PROPERTY_ITEM_LEVEL_REQ, value, this);
    return value;
}
