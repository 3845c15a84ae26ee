// What an item shows and gives: its combat values, requirements and equipping.
#include "items/CArtifact.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "items/ArtifactServices.h"
#include "items/SArtifactProperties.h"
#include "profile/CBadassManager.h"
#include "units/hero/CHero.h"

#include <algorithm>

namespace
{
constexpr int32_t kDeedItemEquipped = 2;
constexpr int32_t kSoundPotionDrunk = 6;
constexpr int32_t kSoundPickedUp = 20;

// base + trunc(base x percent / 100), in integers as the quality rule has it.
int32_t WithQualityBonus(int32_t base, int32_t quality)
{
    // Any quality other than cracked or masterwork leaves percent at 0, so the base comes back
    // unchanged.
    int32_t percent = 0;
    if (quality == ARTIFACT_QUALITY_CRACKED)
        percent = C2ConstArray::GetInt(ConstId::ARTIFACT_CRACKED_BONUS_PERCENT);
    else if (quality == ARTIFACT_QUALITY_MASTERWORK)
        percent = C2ConstArray::GetInt(ConstId::ARTIFACT_MASTERWORK_BONUS_PERCENT);
    // The multiplication comes before the division so that small percentages are not lost. With a
    // base of 15 and a percent of 25, 375 / 100 gives 3 and the result is 18.
    return c2int::Add(base, c2int::Div(c2int::Mul(base, percent), 100));
}

bool IsSword(int32_t subType)
{
    return subType == ARTIFACT_SUBTYPE_SWORD || subType == ARTIFACT_SUBTYPE_TWOHANDEDSWORD;
}
} // namespace

// Armour keeps its rolled defense in strength, while other types read the property. A raw value
// leaves out the modifiers but still holds the quality bonus, so comparing raw with full shows
// what the modifiers did and not what the quality did.
int32_t CArtifact::GetDefense(bool raw)
{
    int32_t value = GetType() == ARTIFACT_TYPE_ARMOR ? strength : GetPropertyValue(ARTIFACT_PROPERTY_DEFENSE);
    value = WithQualityBonus(value, quality);
    if (!raw)
        ApplyModifiers(PROPERTY_DEFENSE, value);
    return value;
}

// Works as GetDefense does, with swords of both kinds as the subtypes whose strength is the parry
// value.
int32_t CArtifact::GetParry(bool raw)
{
    int32_t value = IsSword(GetSubType()) ? strength : GetPropertyValue(ARTIFACT_PROPERTY_PARRY);
    value = WithQualityBonus(value, quality);
    if (!raw)
        ApplyModifiers(PROPERTY_PARRY, value);
    return value;
}

float CArtifact::GetDamageMin(bool raw)
{
    // The quality bonus is worked out in integers and only then turned into a float, so fractions
    // in the result can come only from the modifiers.
    float value = static_cast<float>(WithQualityBonus(GetPropertyValue(ARTIFACT_PROPERTY_DAMAGEMIN), quality));
    if (!raw)
        ApplyModifiers(PROPERTY_DAMAGE, value);
    return value;
}

float CArtifact::GetDamageMax(bool raw)
{
    float value = static_cast<float>(WithQualityBonus(GetPropertyValue(ARTIFACT_PROPERTY_DAMAGEMAX), quality));
    if (!raw)
        ApplyModifiers(PROPERTY_DAMAGE, value);
    return value;
}

// Both outputs are written even without a target. GetDamageMin and GetDamageMax have already
// applied the general damage modifiers, so the ones against the target work on top of that result.
void CArtifact::GetDamageRange(float& minimum, float& maximum, CIDHolder* target)
{
    minimum = GetDamageMin(false);
    maximum = GetDamageMax(false);
    if (target == nullptr)
        return;
    ApplyModifiers(PROPERTY_DAMAGE_AGAINST, minimum, target);
    ApplyModifiers(PROPERTY_DAMAGE_AGAINST, maximum, target);
}

float CArtifact::GetAttackRate(bool raw)
{
    // The property holds hundredths: 150 means a rate of 1.5.
    float value = static_cast<float>(GetPropertyValue(ARTIFACT_PROPERTY_ATTACKRATE)) * 0.01f;
    if (!raw)
        ApplyModifiers(PROPERTY_ATTACK_RATE, value);
    // A weapon without an attack rate keeps 0; the clamp is for those that have one.
    if (value == 0.0f)
        return 0.0f;
    // The limits hold for raw values too. They are applied after the modifiers, so no bonus can
    // carry the rate past them, and if the two constants ever crossed, the upper one would win.
    const float lowest = C2ConstArray::GetFloat(ConstId::HERO_MIN_ATTACK_RATE);
    const float highest = C2ConstArray::GetFloat(ConstId::HERO_MAX_ATTACK_RATE);
    return std::min(std::max(value, lowest), highest);
}

// An amulet's strength is its spell enchantment. Neither the quality bonus nor any modifier is
// applied here, unlike in the getters for defense and parry.
int32_t CArtifact::GetSpellEnchantment() const
{
    return GetType() == ARTIFACT_TYPE_AMULET ? strength : GetPropertyValue(ARTIFACT_PROPERTY_SPELLENCHANTMENT);
}

int32_t CArtifact::GetAlchemyValue(bool raw, bool capped)
{
    int32_t value = alchemyValue;
    if (!raw)
        ApplyModifiers(PROPERTY_ALCHEMY_CAPACITY, value);
    // The cap comes after the modifiers, so a bonus cannot lift a capped value above the maximum.
    if (capped)
        value = std::min(value, artifact_services::AlchemyCapacityMax());
    return value;
}

// Starts from the definition's level, or 1 without a definition, raises it for good rolls and then
// takes the highest requirement among the inserted items. Components skip all this and need half
// their capped alchemy value, rounded down for positive values: 25 gives 12.
int32_t CArtifact::GetRequiredLevel()
{
    if (GetType() == ARTIFACT_TYPE_COMPONENT)
        return GetAlchemyValue(false, true) / 2;
    int32_t level = definition != nullptr ? definition->minLevel : 1;
    // Epic and set items keep the level of their definition, however their enchantments rolled.
    if (rarity != ARTIFACT_RARITY_EPIC && rarity != ARTIFACT_RARITY_SET)
    {
        float rolls = 0.0f;
        for (const SEnchantment& enchantment : enchantments)
            if (enchantment.kind != ENCHANTMENT_KIND_ESSENCE && enchantment.kind != ENCHANTMENT_KIND_ENCHANTING)
                rolls += enchantment.roll;
        // Each threshold reached adds one level, so the steps add up: rolls totalling 3.0 pass 1.9
        // and 2.9 and add 2, and the most that can be added is 3.
        for (const float threshold : {1.9f, 2.9f, 3.8f})
            if (rolls >= threshold)
                level = c2int::Add(level, 1);
    }
    // Inserted items are asked through the same method. Their levels are compared and not summed,
    // and empty places are skipped.
    for (CArtifact* inserted : insertedArtifacts)
        if (inserted != nullptr)
            level = std::max(level, inserted->GetRequiredLevel());
    return level;
}

// Afterwards the map has a level entry in every case. If the definition asks for level 10 and
// GetRequiredLevel gives 12, the entry becomes 12; a higher level in the definition stays.
void CArtifact::GetEquipConditions(A2Map<EArtifactEquipCondition, int32_t>& out)
{
    out.Clear();
    if (definition != nullptr)
        out = definition->requirements;
    const int32_t required = GetRequiredLevel();
    if (!out.Contains(ARTIFACT_EQUIP_LEVEL))
        out.Set(ARTIFACT_EQUIP_LEVEL, required);
    else
        out[ARTIFACT_EQUIP_LEVEL] = std::max(out[ARTIFACT_EQUIP_LEVEL], required);
}

// Returns true only when a potion was drunk. Other items return false even though they were put
// on, so false does not mean that equipping failed.
bool CArtifact::OnEquipped(CHero* hero)
{
    if (hero == nullptr)
        return false;
    if (GetType() != ARTIFACT_TYPE_POTION)
    {
        // The wearer is stored before the equip actions run, and OnUnequipped later relies on it
        // to know whose actions to run.
        wearer = hero;
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(hero->id, kDeedItemEquipped, static_cast<int32_t>(id), 1);
        RunEnchantmentActions(ENCHANTMENT_ACTIVATE_EQUIP, hero);
        return false;
    }
    bool drinkable = false;
    if (GetSubType() == ARTIFACT_SUBTYPE_HEALTHPOTION)
        drinkable = hero->GetHealth() < static_cast<float>(hero->GetMaxHealth(false));
    else if (GetSubType() == ARTIFACT_SUBTYPE_MANAPOTION)
        drinkable = hero->GetMana() < static_cast<float>(hero->GetMaxMana());
    // A potion is refused when its health or mana is already full, and so is a potion of any other
    // subtype. Nothing has changed at this point.
    if (!drinkable)
        return false;
    // The sound is played for the local hero alone, and a missing audio manager does not keep the
    // potion from being drunk.
    if (hero == artifact_services::LocalHero() && CMainCore::HasInstance())
        if (CAudioManager* audio = CMainCore::GetInstance(true)->GetAudioManager())
            audio->PlayPreloadedSound(kSoundPotionDrunk);
    hero->DrinkPotion(GetSubType());
    return true;
}

void CArtifact::OnUnequipped()
{
    // The actions need the wearer, so the field is cleared after them; the other order would pass
    // null.
    RunEnchantmentActions(ENCHANTMENT_ACTIVATE_UNEQUIP, wearer);
    wearer = nullptr;
}

int32_t CArtifact::GetInventorySound(bool placing) const
{
    if (!placing)
        return kSoundPickedUp;
    // The egg material is tested before the subtype, so an egg sounds like an egg whatever subtype
    // it has. Picking up has one sound for all items.
    if (definition != nullptr && definition->material == ARTIFACT_MATERIAL_EGG)
        return 36;
    switch (GetSubType())
    {
    case ARTIFACT_SUBTYPE_SWORD:
    case ARTIFACT_SUBTYPE_TWOHANDEDSWORD:
        return 29;
    case ARTIFACT_SUBTYPE_PISTOL:
    case ARTIFACT_SUBTYPE_RIFLE:
        return 28;
    case ARTIFACT_SUBTYPE_ARMOR:
        return 30;
    case ARTIFACT_SUBTYPE_HELMET:
        return 23;
    case ARTIFACT_SUBTYPE_GLOVES:
        return 25;
    case ARTIFACT_SUBTYPE_BOOTS:
        return 27;
    case ARTIFACT_SUBTYPE_BELT:
        return 26;
    case ARTIFACT_SUBTYPE_CAPE:
        return 24;
    case ARTIFACT_SUBTYPE_AMULET:
        return 34;
    case ARTIFACT_SUBTYPE_RING:
        return 31;
    case ARTIFACT_SUBTYPE_COMPONENT:
        return 33;
    case ARTIFACT_SUBTYPE_HEALTHPOTION:
    case ARTIFACT_SUBTYPE_MANAPOTION:
        return 22;
    default:
        return 32;
    }
}
