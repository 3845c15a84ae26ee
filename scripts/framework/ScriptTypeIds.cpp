#include "scripts/framework/ScriptTypeIds.h"

#include "foundation/GameUnbuilt.h"

// No script class is built yet, so no string id names a script: every name is
// unknown and every id nameless, as the full table answers for such names.
ESCRIPTTYPEID ScriptNameToTypeId(const C2String&)
{
    GameLeastForm("ScriptNameToTypeId");
    return kScriptTypeNone;
}

C2String ScriptTypeIdToName(ESCRIPTTYPEID)
{
    GameLeastForm("ScriptTypeIdToName");
    return C2String();
}
