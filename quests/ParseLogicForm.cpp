#include "quests/ParseLogicForm.h"

#include "foundation/GameUnbuilt.h"

CLogicForm* ParseLogicForm(const C2String& /*expression*/, const A2Array<CLogicAtomicForm*>& /*comparisons*/)
{
    // The conversation system brings the parser.
    GameUnbuilt("ParseLogicForm");
}
