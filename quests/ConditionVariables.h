#pragma once
// The conversation system's operands (gold, conversation variables, items
// carried, ...): their values come from the conversation being evaluated.
#include <cstdint>

// The value of an operand of one of the conversation's kinds.
int32_t EvaluateConversationVariable(int32_t kind, int32_t key, int32_t value, void* context);
