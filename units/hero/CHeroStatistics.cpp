// The character sheet's figures: damage, rate and damage per second of the
// action slots, mana and health per hit, and the seventeen statistics of a
// fresh hero, also with an item tried on. Every temporary change is undone
// before an operation returns.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/HashName.h"
#include "items/CArtifact.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/SkillTextValueKind.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/soldier/SoldierModifierTable.h"

#include <cmath>

namespace
{
constexpr int32_t kHeroStatCount = 17;
constexpr int32_t kHeroStatManaPerHitValue = SKILL_TEXT_VALUE_MANA;
constexpr int32_t kHeroStatHealthPerHitValue = SKILL_TEXT_VALUE_HEAL;

// Damage ranges pack as trunc(max) x 10000 + trunc(min).
int32_t HeroStatPackRange(float minimum, float maximum)
{
    return c2int::Add(c2int::Mul(c2int::TruncSaturated(maximum), 10000), c2int::TruncSaturated(minimum));
}

// Raised for the life of one computation, so that nothing it changes leaves
// the machine or reaches the windows.
class HeroStatSyncPause
{
public:
    HeroStatSyncPause() { ModifierSyncSuspend(); }
    ~HeroStatSyncPause() { ModifierSyncResume(); }
    HeroStatSyncPause(const HeroStatSyncPause&) = delete;
    HeroStatSyncPause& operator=(const HeroStatSyncPause&) = delete;
};

// A skill's value of the kind at its spell's level, for the base skill.
float HeroStatActionValue(const C2Skill& skill, C2Spell& spell, int32_t valueType)
{
    bool percent = false;
    return skill.GetActionValue(static_cast<ESkillTextValueKind>(valueType), EPowerupType(0), spell.GetLevel(), 0,
                                percent);
}

// The sum of an action value over the passive spells and the spells of the
// two switched-on slots.
float HeroStatSkillValues(CHero& hero, const int32_t* extraSlots, int32_t valueType)
{
    auto* caster = static_cast<CComponent_Caster*>(hero.GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
        return 0.0f;
    float sum = 0.0f;
    for (C2Spell* spell : caster->GetSpells())
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr && skill->activationType == ACTIVATION_PASSIVE)
            sum += HeroStatActionValue(*skill, *spell, valueType);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        C2Spell* spell = extraSlots[i] != 0 ? caster->FindSpell(static_cast<uint32_t>(extraSlots[i])) : nullptr;
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr)
            sum += HeroStatActionValue(*skill, *spell, valueType);
    }
    return sum;
}
} // namespace

// The figures of one statistics pass, each asked for again only while nothing
// since could have changed it. The getters a pass calls between them change
// nothing; only a precast preview does: it takes the hero's own modifiers of
// its source off and adds them again at the end of the list, and sums in
// another order may round differently. A preview forgets everything.
struct CHero::SStatPassMemo
{
    struct SDamage
    {
        int32_t skillId;
        int32_t set;
        float minimum;
        float maximum;
    };
    struct SRate
    {
        int32_t weaponSet;
        int32_t slot;
        float rate;
    };
    // At most the two slots of the sheet and the two of the damage per second.
    SDamage damages[4] = {};
    int32_t damageCount = 0;
    SRate rates[4] = {};
    int32_t rateCount = 0;
    bool hasCritical = false;
    float multiplier = 0.0f;
    float chance = 0.0f;
    // Some preview has moved the modifiers during the pass.
    bool previewed = false;

    void Forget()
    {
        damageCount = 0;
        rateCount = 0;
        hasCritical = false;
        previewed = true;
    }
};

void CHero::GetActionDamage(int32_t slot, float& minimum, float& maximum, int32_t weaponSet)
{
    minimum = 0.0f;
    maximum = 0.0f;
    const SHeroAction entry = GetActionSlot(slot, weaponSet);
    if (entry.m_SkillId != 0)
    {
        if (C2Spell* spell = FindSpell(entry.m_SkillId))
            spell->GetDamageRange(minimum, maximum, weaponSet);
        return;
    }
    SumDamageRange(weaponSet, minimum, maximum);
}

void CHero::ActionDamage(int32_t slot, int32_t weaponSet, float& minimum, float& maximum, SStatPassMemo* memo)
{
    if (memo == nullptr)
    {
        GetActionDamage(slot, minimum, maximum, weaponSet);
        return;
    }
    // A skill's damage depends on the skill and the selector it is asked
    // with; a basic attack's only on whether it strikes melee or ranged (the
    // damage range's mode, 0 being the hero's own kind).
    const int32_t skillId = GetActionSlot(slot, weaponSet).m_SkillId;
    const int32_t set = skillId != 0 ? weaponSet : (weaponSet == 2 || (weaponSet == 0 && IsRanged()) ? 2 : 1);
    for (int32_t i = 0; i < memo->damageCount; ++i)
        if (memo->damages[i].skillId == skillId && memo->damages[i].set == set)
        {
            minimum = memo->damages[i].minimum;
            maximum = memo->damages[i].maximum;
            return;
        }
    GetActionDamage(slot, minimum, maximum, weaponSet);
    if (memo->damageCount < 4)
        memo->damages[memo->damageCount++] = SStatPassMemo::SDamage{skillId, set, minimum, maximum};
}

float CHero::GetActionAttackRate(int32_t weaponSet, int32_t slot)
{
    bool previewed = false;
    return ActionAttackRate(weaponSet, slot, previewed);
}

float CHero::ActionRate(int32_t weaponSet, int32_t slot, SStatPassMemo* memo)
{
    bool previewed = false;
    if (memo == nullptr)
        return ActionAttackRate(weaponSet, slot, previewed);
    for (int32_t i = 0; i < memo->rateCount; ++i)
        if (memo->rates[i].weaponSet == weaponSet && memo->rates[i].slot == slot)
            return memo->rates[i].rate;
    const float rate = ActionAttackRate(weaponSet, slot, previewed);
    // A previewed rate is worked out again each time, as its preview moves
    // the modifiers again.
    if (previewed)
        memo->Forget();
    else if (memo->rateCount < 4)
        memo->rates[memo->rateCount++] = SStatPassMemo::SRate{weaponSet, slot, rate};
    return rate;
}

float CHero::ActionAttackRate(int32_t weaponSet, int32_t slot, bool& previewed)
{
    const int32_t set = weaponSet != 0 ? weaponSet : (IsUsingSecondWeaponSet() ? 2 : 1);
    CArtifact* weapon = m_Equipment[set == 2 ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1];
    float rate = weapon != nullptr ? weapon->GetAttackRate(false) : m_SoldierProperties.attackrate;
    if (GetComponent(COMPONENT_CASTER) != nullptr)
    {
        const SHeroAction entry = GetActionSlot(slot, weaponSet);
        C2Spell* spell = entry.m_SkillId != 0 ? FindSpell(entry.m_SkillId) : nullptr;
        if (spell != nullptr)
        {
            if (static_cast<uint32_t>(entry.m_SkillId) == HashName(u"deathray"))
                return 10.0f;
            C2Modifier precast;
            spell->GetPrecastModifier(precast);
            if (precast.value != 0.0f)
            {
                previewed = true;
                HeroStatSyncPause pause;
                auto* modifiers = static_cast<CComponent_Modifier*>(CreateComponent(COMPONENT_MODIFIER));
                const SIDHolder source(EID_SOLDIER, id);
                // The hero's own modifiers of that source come back after the
                // preview, which removes by source.
                A2Array<C2Modifier> own;
                for (const C2Modifier& modifier : modifiers->GetModifiers())
                    if (modifier.source == source)
                        own.Add(modifier);
                modifiers->AddModifier(source, precast);
                spell->ApplyModifiers(PROPERTY_ATTACK_RATE, rate, nullptr);
                modifiers->RemoveModifiersOfSource(source);
                for (const C2Modifier& modifier : own)
                    modifiers->AddModifier(source, modifier);
            }
            else
                spell->ApplyModifiers(PROPERTY_ATTACK_RATE, rate, nullptr);
        }
        else
            ApplyModifiers(PROPERTY_ATTACK_RATE, rate, nullptr);
    }
    rate = std::min(rate, C2ConstArray::GetFloat(ConstId::HERO_MAX_ATTACK_RATE));
    rate = std::max(rate, C2ConstArray::GetFloat(ConstId::HERO_MIN_ATTACK_RATE));
    return rate;
}

float CHero::GetActionDps(int32_t slot)
{
    return ActionDps(slot, nullptr);
}

float CHero::ActionDps(int32_t slot, SStatPassMemo* memo)
{
    const int32_t weaponSet = slot == -1 ? 1 : (slot == -2 ? 2 : 0);
    float minimum = 0.0f, maximum = 0.0f;
    ActionDamage(slot, weaponSet, minimum, maximum, memo);
    const SHeroAction entry = GetActionSlot(slot, weaponSet);
    float rate = 0.0f;
    if (entry.m_SkillId != 0)
    {
        C2Spell* spell = FindSpell(entry.m_SkillId);
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr)
            return 0.0f;
        const float cooldown = spell->GetCooldown();
        if (cooldown != 0.0f)
        {
            // A cast time that cancels the cooldown (or passes it below 0)
            // gives no rate rather than an infinite or negative one.
            const float period = static_cast<float>(skill->castTime) + cooldown * 1000.0f;
            rate = period > 0.0f ? 1000.0f / period : 0.0f;
        }
        else
            rate = ActionRate(weaponSet, slot, memo);
    }
    else
        rate = ActionRate(weaponSet, 0, memo);
    if ((minimum == 0.0f && maximum == 0.0f) || rate == 0.0f)
        return 0.0f;
    float multiplier = 0.0f;
    float chance = 0.0f;
    if (memo != nullptr && memo->hasCritical)
    {
        multiplier = memo->multiplier;
        chance = memo->chance;
    }
    else
    {
        float one = 1.0f;
        multiplier = ApplyCriticalDamage(one, this) + 1.0f;
        chance = static_cast<float>(GetCritChance());
        if (memo != nullptr)
        {
            memo->hasCritical = true;
            memo->multiplier = multiplier;
            memo->chance = chance;
        }
    }
    const float average = (minimum + maximum) * 0.5f;
    return (chance * multiplier * average * 0.01f + (1.0f - chance * 0.01f) * average) * rate;
}

float CHero::GetManaPerHit()
{
    float sum = 0.0f;
    for (CArtifact* item : m_Equipment)
        if (item != nullptr)
            sum += item->GetEnchantmentManaAmount();
    for (CArtifact* item : m_ConsumedItems)
        if (item != nullptr)
            sum += item->GetEnchantmentManaAmount();
    sum += HeroStatSkillValues(*this, m_ExtraSkillSlots, kHeroStatManaPerHitValue);
    float own = 0.0f;
    ApplyModifiers(PROPERTY_MANA_PER_HIT, own, nullptr);
    return sum + own;
}

float CHero::GetHealthPerHit()
{
    float sum = 0.0f;
    for (CArtifact* item : m_Equipment)
        if (item != nullptr)
            sum += item->GetEnchantmentHealAmount();
    for (CArtifact* item : m_ConsumedItems)
        if (item != nullptr)
            sum += item->GetEnchantmentHealAmount();
    sum += HeroStatSkillValues(*this, m_ExtraSkillSlots, kHeroStatHealthPerHitValue);
    float own = 0.0f;
    ApplyModifiers(PROPERTY_HP_PER_HIT, own, nullptr);
    return sum + own;
}

void CHero::ComputeStatValues(A2Array<int32_t>& out, int32_t weaponSet)
{
    HeroStatSyncPause pause;
    const bool previousSet = m_FirstWeaponSet;
    const bool switchSet = weaponSet != 0;
    if (switchSet)
    {
        m_FirstWeaponSet = weaponSet == 1;
        ReapplyItemModifiers();
    }
    // Every property the pass reads, read from the lists once.
    CSoldierModifierTable sums(*this);
    const float previousHealth = health;
    const float previousMana = m_Mana;
    const int32_t previousRage = m_Rage;
    health = static_cast<float>(GetMaxHealth(false));
    m_Mana = static_cast<float>(GetMaxMana());
    m_Rage = 0;

    SStatPassMemo memo;
    float minimum = 0.0f, maximum = 0.0f;
    ActionDamage(0, weaponSet, minimum, maximum, &memo);
    const int32_t damage0 = HeroStatPackRange(minimum, maximum);
    ActionDamage(1, weaponSet, minimum, maximum, &memo);
    const int32_t damage1 = HeroStatPackRange(minimum, maximum);

    out.Clear();
    out.ReserveRoomFor(kHeroStatCount);
    out.Add(damage0);
    out.Add(damage1);
    out.Add(GetBody(false));
    out.Add(GetDexterity(false));
    out.Add(GetWillpower(false));
    out.Add(GetLuck(false));
    out.Add(GetDefense());
    out.Add(GetSpellPower());
    out.Add(GetMaxHealth(false));
    out.Add(GetMaxMana());
    out.Add(GetMaxRage());
    out.Add(GetResistance(DAMAGE_TYPE_PHYSICAL));
    out.Add(GetResistance(DAMAGE_TYPE_POISON));
    out.Add(GetResistance(DAMAGE_TYPE_FIRE));
    out.Add(c2int::TruncSaturated(ActionDps(0, &memo) * 1000.0f));
    out.Add(c2int::TruncSaturated(ActionDps(1, &memo) * 1000.0f));

    const float parry = static_cast<float>(GetParryChance());
    const float dodge = static_cast<float>(GetDodgeChance());
    // The three resistances as entries 11-13 hold them: nothing between
    // changes the modifiers they are summed from, unless a preview did.
    const float resistances =
        !memo.previewed ? static_cast<float>(out[11]) + static_cast<float>(out[12]) + static_cast<float>(out[13])
                        : static_cast<float>(GetResistance(DAMAGE_TYPE_PHYSICAL)) +
                              static_cast<float>(GetResistance(DAMAGE_TYPE_POISON)) +
                              static_cast<float>(GetResistance(DAMAGE_TYPE_FIRE));
    const float protection = C2ConstArray::GetFloat(ConstId::PROTECTION_PARRY_VALUE) * parry +
                             C2ConstArray::GetFloat(ConstId::PROTECTION_DODGE_VALUE) * dodge +
                             C2ConstArray::GetFloat(ConstId::PROTECTION_DEFENSE_VALUE) *
                                 static_cast<float>(out[6]) +
                             C2ConstArray::GetFloat(ConstId::PROTECTION_RESISTANCE_VALUE) * resistances + 0.5f;
    out.Add(c2int::TruncSaturated(protection));

    if (switchSet)
    {
        m_FirstWeaponSet = previousSet;
        ReapplyItemModifiers();
    }
    health = previousHealth;
    m_Mana = previousMana;
    m_Rage = previousRage;
    static_assert(kHeroStatCount == 17, "the character sheet reads seventeen entries");
}

void CHero::ComputeStatValuesWithItem(A2Array<int32_t>& out, CArtifact* item, int32_t slot)
{
    int32_t weaponKind = 0;
    if (item != nullptr)
    {
        const int32_t subType = item->GetSubType();
        if (subType == ARTIFACT_SUBTYPE_SWORD || subType == ARTIFACT_SUBTYPE_TWOHANDEDSWORD)
            weaponKind = 1;
        else if (subType == ARTIFACT_SUBTYPE_PISTOL || subType == ARTIFACT_SUBTYPE_RIFLE)
            weaponKind = 2;
    }
    // Only a slot can hold the item tried on; any other value (the consumed
    // items' 12 among them) shows the hero as it is.
    if (item == nullptr || slot < 0 || slot >= kEquipmentSlotCount)
    {
        ComputeStatValues(out, weaponKind);
        return;
    }
    HeroStatSyncPause pause;
    CArtifact* saved[kEquipmentSlotCount];
    for (int32_t i = 0; i < kEquipmentSlotCount; ++i)
        saved[i] = m_Equipment[i];
    const bool itemEquipped = item->equipped;
    CArtifact* own = m_Equipment[slot];
    if (own != nullptr)
    {
        own->RemoveModifiers(this);
        own->equipped = false;
    }
    m_Equipment[slot] = item;
    item->equipped = true;
    ReapplyItemModifiers();
    if (CMainCore* core = CMainCore::FindInstance())
        if (CMagicPool* magics = core->GetMagicPool())
            magics->Update(0.0f);

    ComputeStatValues(out, weaponKind);

    item->equipped = itemEquipped;
    item->RemoveModifiers(this);
    for (int32_t i = 0; i < kEquipmentSlotCount; ++i)
        m_Equipment[i] = saved[i];
    if (own != nullptr)
        own->equipped = true;
    ReapplyItemModifiers();
}
