/*
 * Answers questions about an item definition and about the numbering of item types and sub types.
 * The property lookup feeds the cell size, which falls back to tuning constants chosen by sub
 * type. Types and sub types are tied together by one table of block starts, read in both
 * directions, so a new sub type value has to keep that table and the upper limit of 31 in step.
 */
#include "items/SArtifactProperties.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"

int32_t SArtifactProperties::GetPropertyValue(EArtifactPropertyType property) const
{
    const int32_t* value = properties.Find(property);
    return value != nullptr ? *value : 0;
}

void SArtifactProperties::GetCellSize(int32_t& width, int32_t& height) const
{
    width = GetPropertyValue(ARTIFACT_PROPERTY_SIZEX);
    height = GetPropertyValue(ARTIFACT_PROPERTY_SIZEY);
    // A missing property reads as 0, so SizeX 3 without a SizeY drops the 3 as well and takes both
    // sides from the default.
    if (width <= 0 || height <= 0)
        GetDefaultCellSize(subType, width, height);
}

void SArtifactProperties::GetEnchantmentTypeWeights(A2Array<int32_t>& classes, A2Array<int32_t>& weights) const
{
    // Cleared first and filled in step, so the same position in both arrays belongs to one pair.
    classes.Clear();
    weights.Clear();
    for (const auto& pair : enchantmentTypeWeights)
    {
        classes.Add(pair.first);
        weights.Add(pair.second);
    }
}

void GetDefaultCellSize(EArtifactSubType subType, int32_t& width, int32_t& height)
{
    // Stays -1 for a sub type without a size constant, which ends in the 1 x 1 case below.
    int32_t widthId = -1;
    switch (subType)
    {
    case ARTIFACT_SUBTYPE_SWORD:
    case ARTIFACT_SUBTYPE_TWOHANDEDSWORD: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_SWORD_X; break;
    case ARTIFACT_SUBTYPE_PISTOL: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_PISTOL_X; break;
    case ARTIFACT_SUBTYPE_RIFLE: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_RIFLE_X; break;
    case ARTIFACT_SUBTYPE_ARMOR: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_ARMOR_X; break;
    case ARTIFACT_SUBTYPE_HELMET: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_HELMET_X; break;
    case ARTIFACT_SUBTYPE_GLOVES: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_GLOVES_X; break;
    case ARTIFACT_SUBTYPE_BOOTS: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_BOOTS_X; break;
    case ARTIFACT_SUBTYPE_BELT: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_BELT_X; break;
    case ARTIFACT_SUBTYPE_CAPE: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_CAPE_X; break;
    case ARTIFACT_SUBTYPE_TROPHY: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_TROPHY_X; break;
    case ARTIFACT_SUBTYPE_AMULET: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_AMULET_X; break;
    case ARTIFACT_SUBTYPE_RING: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_RING_X; break;
    case ARTIFACT_SUBTYPE_COMPONENT: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_COMPONENT_X; break;
    case ARTIFACT_SUBTYPE_HEALTHPOTION:
    case ARTIFACT_SUBTYPE_MANAPOTION: widthId = ConstId::ARTIFACT_DEFAULT_SIZE_POTION_X; break;
    default: break;
    }
    if (widthId < 0)
    {
        width = 1;
        height = 1;
        return;
    }
    // Each height constant follows its width.
    width = C2ConstArray::GetInt(widthId);
    height = C2ConstArray::GetInt(widthId + 1);
}

namespace
{
// The first value of each type's block (which has no key word), by type; the
// last entry is one past the last sub type.
constexpr int32_t kBlockStarts[] = {1, 6, 13, 15, 17, 19, 21, 24, 26, 30, 32};
} // namespace

A2Array<EArtifactSubType> GetSubTypesOfType(int32_t type)
{
    A2Array<EArtifactSubType> result;
    if (type >= 1 && type <= 10)
    {
        // Type 2 starts at 6 and type 3 at 13, so type 2 gives 7 to 12.
        for (int32_t value = kBlockStarts[type - 1] + 1; value < kBlockStarts[type]; ++value)
            result.Add(static_cast<EArtifactSubType>(value));
        return result;
    }
    for (int32_t value = 1; value <= 31; ++value)
        result.Add(static_cast<EArtifactSubType>(value));
    return result;
}

int32_t GetArtifactTypeOfSubType(int32_t subType)
{
    if (subType < 1)
        return 0;
    // The starts ascend, so the first type whose following block starts above the value holds it:
    // 13 is not below 6 or 13 but is below 15, which gives type 3. A block start itself counts as
    // part of its block here, unlike in GetSubTypesOfType.
    for (int32_t type = 1; type <= 10; ++type)
        if (subType < kBlockStarts[type])
            return type;
    return ARTIFACT_TYPE_COUNT;
}

int32_t ArtifactSubTypeToType(int32_t subType)
{
    const int32_t type = GetArtifactTypeOfSubType(subType);
    return type == ARTIFACT_TYPE_TROPHY ? ARTIFACT_TYPE_ARMOR : type;
}

bool IsPropertyRelevant(EArtifactPropertyType property, int32_t type, int32_t subType)
{
    // Parry is decided by the sub type, the other listed properties by the type alone. A property
    // without a case counts as relevant to everything.
    switch (property)
    {
    case ARTIFACT_PROPERTY_DEFENSE:
    case ARTIFACT_PROPERTY_DEFENSEMAX: return type == ARTIFACT_TYPE_ARMOR;
    case ARTIFACT_PROPERTY_PARRY:
    case ARTIFACT_PROPERTY_PARRYMAX: return subType == ARTIFACT_SUBTYPE_SWORD || subType == ARTIFACT_SUBTYPE_TWOHANDEDSWORD;
    case ARTIFACT_PROPERTY_DAMAGEMIN:
    case ARTIFACT_PROPERTY_DAMAGEMAX:
    case ARTIFACT_PROPERTY_ATTACKRATE: return type == ARTIFACT_TYPE_WEAPON;
    case ARTIFACT_PROPERTY_ALCHEMY:
    case ARTIFACT_PROPERTY_ALCHEMYPOSSIBLE:
        return type != ARTIFACT_TYPE_POTION && type != ARTIFACT_TYPE_CONSUMABLE && type != ARTIFACT_TYPE_QUESTITEM;
    case ARTIFACT_PROPERTY_SPELLENCHANTMENT:
    case ARTIFACT_PROPERTY_SPELLENCHANTMENTMAX: return type == ARTIFACT_TYPE_AMULET;
    default: return true;
    }
}
