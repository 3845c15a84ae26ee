#pragma once
// Keywords of the skill definition files, both ways.
// A parse function ignores the case of the ASCII letters only and gives its
// table's fallback, silently, for a word the table does not hold; a keyword
// function gives its table's default text for a value without a keyword.
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

const char16_t* ECastTargetToString(int32_t value);
ECastTarget StringToECastTarget(const C2String& text);
const char16_t* ETargetSideToString(int32_t value);
ETargetSide StringToETargetSide(const C2String& text);
const char16_t* EActivationTypeToString(int32_t value);
EActivationType StringToEActivationType(const C2String& text);
const char16_t* EAreaTargetToString(int32_t value);
EAreaTarget StringToEAreaTarget(const C2String& text);
const char16_t* ESkillCategoryToString(int32_t value);
ESkillCategory StringToESkillCategory(const C2String& text);
const char16_t* EAICategoryToString(int32_t value);
EAICategory StringToEAICategory(const C2String& text);
const char16_t* ESkillCountTypeToString(int32_t value);
ESkillCountType StringToESkillCountType(const C2String& text);
const char16_t* ESkillAreaTypeToString(int32_t value);
ESkillAreaType StringToESkillAreaType(const C2String& text);
const char16_t* ETravelPathToString(int32_t value);
ETravelPath StringToETravelPath(const C2String& text);
const char16_t* EActionTypeToString(int32_t value);
EActionType StringToEActionType(const C2String& text);
const char16_t* EActionTargetToString(int32_t value);
EActionTarget StringToEActionTarget(const C2String& text);
const char16_t* E2EventToString(int32_t value);
E2Event StringToE2Event(const C2String& text);
const char16_t* EPowerupTypeToString(int32_t value);
EPowerupType StringToEPowerupType(const C2String& text);
const char16_t* EActionValueTypeToString(int32_t value);
EActionValueType StringToEActionValueType(const C2String& text);
const char16_t* EModifierPriorityGroupToString(int32_t value);
EModifierPriorityGroup StringToEModifierPriorityGroup(const C2String& text);
const char16_t* EPropertyToString(int32_t value);
EProperty StringToEProperty(const C2String& text);
const char16_t* EConditionTypeToString(int32_t value);
EConditionType StringToEConditionType(const C2String& text);
const char16_t* E2BodyPartToString(int32_t value);
E2BodyPart StringToE2BodyPart(const C2String& text);
const char16_t* ECustomEffectToString(int32_t value);
ECustomEffect StringToECustomEffect(const C2String& text);
const char16_t* EOrientTypeToString(int32_t value);
EOrientType StringToEOrientType(const C2String& text);
const char16_t* EEffectLinkTypeToString(int32_t value);
EEffectLinkType StringToEEffectLinkType(const C2String& text);
C2String EAnimPlayModeToString(int32_t value);
EAnimPlayMode StringToEAnimPlayMode(const C2String& text);
C2String EFEGYVERNEMToString(int32_t value);
EFEGYVERNEM StringToEFEGYVERNEM(const C2String& text);

// Empties the parse maps of these tables and of the unit, item, trap and difficulty tables.
void ClearKeywordTables();
