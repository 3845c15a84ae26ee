#pragma once
// The conversation system's condition parser: combines numbered comparisons
// ("_k_") with "&", "|" and parentheses.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

class CLogicAtomicForm;
class CLogicForm;

// A new tree owned by the caller, or null for an empty or invalid text. The
// comparisons are copied where they are used; the list stays the caller's.
CLogicForm* ParseLogicForm(const C2String& expression, const A2Array<CLogicAtomicForm*>& comparisons);
