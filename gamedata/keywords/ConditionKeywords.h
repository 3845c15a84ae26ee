#pragma once
// Keywords of the conversation conditions and effects, hero states, diplomacy, interactions and shrines, both ways.
// A parse function ignores the case of the ASCII letters only and gives its
// table's fallback, silently, for a word the table does not hold; a keyword
// function gives its table's default text for a value without a keyword.
#include "foundation/C2String.h"
#include "gamedata/keywords/ConditionEnums.h"

#include <cstdint>

C2String E2ConditionTypeToString(int32_t value);
E2ConditionType StringToE2ConditionType(const C2String& text);
C2String E2ConditionVariableTypeToString(int32_t value);
E2ConditionVariableType StringToE2ConditionVariableType(const C2String& text);
C2String E2ConditionVariableTypeToCode(int32_t value);
E2ConditionVariableType CodeToE2ConditionVariableType(const C2String& text);
C2String EConversationEffectToString(int32_t value);
EConversationEffect StringToEConversationEffect(const C2String& text);
C2String E2HeroStateToString(int32_t value);
E2HeroState StringToE2HeroState(const C2String& text);
C2String E2HeroStateToTextKey(int32_t value);
E2HeroState TextKeyToE2HeroState(const C2String& text);
C2String EDiplRelationTypeToTextKey(int32_t value);
C2String EDiplActionTypesToString(int32_t value);
EDiplActionTypes StringToEDiplActionTypes(const C2String& text);
C2String EDiplSoundTypesToString(int32_t value);
EDiplSoundTypes StringToEDiplSoundTypes(const C2String& text);
C2String EDiplPartnerRepModTypeToString(int32_t value);
EDiplPartnerRepModType StringToEDiplPartnerRepModType(const C2String& text);
C2String EDiplPartnerRepModTypeToTextKey(int32_t value);
C2String EINTERACTION_TYPEToString(int32_t value);
EINTERACTION_TYPE StringToEINTERACTION_TYPE(const C2String& text);
const char16_t* EShrineEffectTypesToString(int32_t value);
EShrineEffectTypes StringToEShrineEffectTypes(const C2String& text);

// Empties the parse maps of the condition, conversation effect and hero state tables.
void ClearConditionKeywordTables();

// Empties the interaction parse map.
void ClearInteractionKeywordTable();

// Empties the three diplomacy parse maps.
void ClearDiplomacyKeywordTables();

// Empties the shrine effect parse map; the shrine registry does so when it is destroyed.
void ClearShrineEffectKeywordTable();
