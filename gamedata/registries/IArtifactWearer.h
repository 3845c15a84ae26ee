#pragma once
// What the item sets ask of whoever wears items. Game data sits below the
// units and includes none of them, so the hero implements this.
#include "foundation/C2String.h"

class IArtifactWearer
{
public:
    virtual ~IArtifactWearer() = default;

    // Whether an equipment slot holds an item whose definition id is HashName
    // of the name as written.
    virtual bool IsWearingItem(const C2String& itemName) const = 0;
};
