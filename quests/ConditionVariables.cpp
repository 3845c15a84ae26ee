#include "quests/ConditionVariables.h"

#include "foundation/GameUnbuilt.h"

int32_t EvaluateConversationVariable(int32_t /*kind*/, int32_t /*key*/, int32_t /*value*/, void* /*context*/)
{
    // The conversation system brings its operands.
    GameUnbuilt("EvaluateConversationVariable");
}
