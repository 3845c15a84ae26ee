#pragma once
// Script type ids and their string ids ("trigger_teleport", ...). The table of
// names comes with the script classes.
#include "foundation/C2String.h"

#include <cstdint>

enum ESCRIPTTYPEID : int32_t
{
};

// What an unknown name gives, and what a map trigger without a script holds.
inline constexpr ESCRIPTTYPEID kScriptTypeNone = static_cast<ESCRIPTTYPEID>(3012);

// The type id of a string id, compared lower-cased; kScriptTypeNone when none.
ESCRIPTTYPEID ScriptNameToTypeId(const C2String& name);
// The string id of a type id; the empty text for an id without a script.
C2String ScriptTypeIdToName(ESCRIPTTYPEID id);
