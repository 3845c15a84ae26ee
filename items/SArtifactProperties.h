#pragma once
// One item definition: what every item of one kind shares. Read once from the
// item definition file and never changed while the game runs.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>
#include <utility>

struct SArtifactProperties
{
    struct SEnchantment
    {
        C2String name;     // name of an enchantment definition
        uint32_t id = 0;   // HashName of the name
        int32_t minValue = -1;
        int32_t maxValue = -1;
        EArtifactModifierCondition condition = ARTIFACT_MODIFIER_CONDITION_NONE;
        int32_t conditionValue = 0;
    };

    uint32_t id = 0; // HashName of the name, case kept
    C2String name;
    C2String icon; // lower case, under "UI\Artifacts\"
    C2String nameKey;
    C2String descriptionKey;
    C2String lootModel;
    C2String equipmentModel;
    A2Map<C2String, C2String> equipmentModelList; // bone to model
    A2Array<C2String> equipmentMaterials;
    C2String category; // lower case; empty: no category
    EARTIFACT_TYPE type = ARTIFACT_TYPE_AKARMI;
    EArtifactSubType subType = ARTIFACT_SUBTYPE_NONE;
    EArtifactRarityType rarity = ARTIFACT_RARITY_NORMAL;
    A2Map<EArtifactPropertyType, int32_t> properties;
    A2Map<EArtifactEquipCondition, int32_t> requirements;
    bool unique = false;
    bool droppable = true;
    int32_t strength = 0;
    int32_t componentLevel = 0;
    C2String setName; // lower case; empty: none
    int32_t minLevel = 1;
    int32_t maxLevel = 30;
    EArtifactMaterial material = ARTIFACT_MATERIAL_NONE;
    A2Array<SEnchantment> enchantments;
    A2Array<std::pair<EArtifactEnchantmentType, int32_t>> enchantmentTypeWeights;

    // 0 when the definition does not have the property.
    int32_t GetPropertyValue(EArtifactPropertyType property) const;
    // "SizeX" by "SizeY"; when either is not positive, the sub type's default for both.
    void GetCellSize(int32_t& width, int32_t& height) const;
    void GetEnchantmentTypeWeights(A2Array<int32_t>& classes, A2Array<int32_t>& weights) const;
};

// The default inventory size of a sub type, from the tuning constants; 1 x 1 for the others.
void GetDefaultCellSize(EArtifactSubType subType, int32_t& width, int32_t& height);
// The sub types of a type's block without the block start; every value 1-31 for any other type.
A2Array<EArtifactSubType> GetSubTypesOfType(int32_t type);
// The type whose block holds the sub type; 11 (no type) past the last block.
int32_t GetArtifactTypeOfSubType(int32_t subType);
// The item type the developer tools give a sub type. It differs from the
// blocks above: the trophy sub types (13, 14) count as armour (2), no sub
// type gives 3. 0 for 0 and below, 11 from 32 on.
int32_t ArtifactSubTypeToType(int32_t subType);
bool IsPropertyRelevant(EArtifactPropertyType property, int32_t type, int32_t subType);
