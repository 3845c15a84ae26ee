#pragma once
// The operands of conversation conditions: their two-letter kinds and the
// values of the kinds that read the conversation (gold, conversation
// variables, items carried, the hero's level, hit points and resistances).
#include "foundation/C2String.h"
#include "gamedata/keywords/ConditionEnums.h"

#include <cstdint>

// The kind of an operand from its two-letter code, in any letter case; 14 for
// anything else.
E2ConditionVariableType GetConditionVariableType(const C2String& keyword);
// The two-letter code of a kind; empty for a value without one.
C2String ConditionVariableTypeToString(int32_t kind);

// The value of an operand of a conversation kind. The context is the
// conversation being evaluated (a CConversation*); without one the kinds that
// read its hero or its variables are 0. Gold and items carried come from the
// battle's conversation runner, which holds what the talking player sent.
int32_t EvaluateConversationVariable(int32_t kind, int32_t key, int32_t value, void* context);
