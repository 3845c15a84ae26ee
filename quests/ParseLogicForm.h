#pragma once
// The conversation system's condition parser: combines numbered comparisons
// ("_k_") with "&", "|" and parentheses.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

class CLogicAtomicForm;
class CLogicForm;

// A new tree owned by the caller, or null for an empty or invalid text. The
// comparisons are copied where they are used; the list stays the caller's.
// "&" and "|" have no precedence: at one depth they join from left to right.
CLogicForm* ParseLogicForm(const C2String& expression, const A2Array<CLogicAtomicForm*>& comparisons);

// The condition of a conversation node or effect stored under the key prefix
// (prefix + "ConditionCount", "Condition[i]", "Precondition"); null when there
// is none or its expression does not parse, which means it always holds.
CLogicForm* ReadConditionForm(const A2Map<C2String, C2String>& values, const C2String& prefix,
                              const A2Array<C2String>& variableNames);
