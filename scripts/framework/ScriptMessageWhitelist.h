#pragma once
// The script messages a realm user may send to the realm master: a pair of
// type id and key. Anything else from a user could drive any script of the
// master, so it is dropped.
#include "foundation/C2String.h"

#include <cstdint>

// True for a (type id, key) pair that users may send; the key ignoring case.
bool IsUserScriptMessageAllowed(int32_t typeId, const C2String& key);
