#pragma once
// The item definitions' set lists, which the item sets fall back on. Game
// data sits below the item code and includes none of it, so the item
// definition registry implements this.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

class IArtifactSetLists
{
public:
    virtual ~IArtifactSetLists() = default;

    // For every definition with a set name, in id order, its name appended to
    // the list of that set, the list created with its first member.
    virtual void GetSetMembers(A2Map<C2String, A2Array<C2String>>& sets) const = 0;
};
