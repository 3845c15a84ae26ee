#pragma once
// The shape shared by the alchemy recipes and the item sets: a name mapped to
// a list of item names, read from a sectioned file whose every section gives
// "Name" and "Artifacts".
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

// Fills the map from the file: a later section of the same name replaces the
// earlier. False when the file cannot be read.
bool LoadArtifactNameLists(const C2String& path, A2Map<C2String, A2Array<C2String>>& map);
