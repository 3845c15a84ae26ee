#pragma once
// Keywords of the unit property files, item, enchantment and trap definitions and the difficulty levels, both ways.
// A parse function ignores the case of the ASCII letters only and gives its
// table's fallback, silently, for a word the table does not hold; a keyword
// function gives its table's default text for a value without a keyword.
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"

#include <cstdint>

C2String ESZARMAZASToString(int32_t value);
ESZARMAZAS StringToESZARMAZAS(const C2String& text);
C2String EHeroClassToString(int32_t value);
EHeroClass StringToEHeroClass(const C2String& text);
C2String EDamageTypeToString(int32_t value);
EDamageType StringToEDamageType(const C2String& text);
C2String ESoldierBehaviourToString(int32_t value);
ESoldierBehaviour StringToESoldierBehaviour(const C2String& text);
C2String ESoldierQualityToString(int32_t value);
ESoldierQuality StringToESoldierQuality(const C2String& text);
C2String ESOLDIERFLAGToString(int32_t value);
ESOLDIERFLAG StringToESOLDIERFLAG(const C2String& text);
C2String EBloodTypeToString(int32_t value);
EBloodType StringToEBloodType(const C2String& text);
C2String EHalalTypeToString(int32_t value);
EHalalType StringToEHalalType(const C2String& text);
C2String ECritterTypeToString(int32_t value);
ECritterType StringToECritterType(const C2String& text);
C2String ECritterDeathEffectTypeToString(int32_t value);
ECritterDeathEffectType StringToECritterDeathEffectType(const C2String& text);
C2String EARTIFACT_TYPEToString(int32_t value);
EARTIFACT_TYPE StringToEARTIFACT_TYPE(const C2String& text);
C2String EArtifactSubTypeToString(int32_t value);
EArtifactSubType StringToEArtifactSubType(const C2String& text);
C2String EArtifactModifierConditionToString(int32_t value);
EArtifactModifierCondition StringToEArtifactModifierCondition(const C2String& text);
C2String EArtifactPropertyTypeToString(int32_t value);
EArtifactPropertyType StringToEArtifactPropertyType(const C2String& text);
C2String EArtifactEnchantmentTypeToString(int32_t value);
EArtifactEnchantmentType StringToEArtifactEnchantmentType(const C2String& text);
C2String EArtifactEquipConditionToString(int32_t value);
EArtifactEquipCondition StringToEArtifactEquipCondition(const C2String& text);
C2String EEnchantmentActionActivateTypeToString(int32_t value);
EEnchantmentActionActivateType StringToEEnchantmentActionActivateType(const C2String& text);
C2String EArtifactMaterialToString(int32_t value);
EArtifactMaterial StringToEArtifactMaterial(const C2String& text);
C2String EArtifactEnchantmentTargetTypeToString(int32_t value);
EArtifactEnchantmentTargetType StringToEArtifactEnchantmentTargetType(const C2String& text);
C2String EArtifactRarityTypeToString(int32_t value);
EArtifactRarityType StringToEArtifactRarityType(const C2String& text);
C2String ETrapPositionTypeToString(int32_t value);
ETrapPositionType StringToETrapPositionType(const C2String& text);
C2String EDifficultyLevelToString(int32_t value);
EDifficultyLevel StringToEDifficultyLevel(const C2String& text);
C2String EARTIFACT_TYPEToTextKey(int32_t value);
EARTIFACT_TYPE TextKeyToEARTIFACT_TYPE(const C2String& text);

// Empties the parse maps of these tables; part of ClearKeywordTables.
void ClearUnitItemKeywordTables();
