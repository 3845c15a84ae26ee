/*
 * Answers whether a hero wears a named item by comparing hashed names with equipped definition
 * ids.
 */
#include "units/CHero.h"

#include "foundation/HashName.h"
#include "items/CArtifact.h"

bool CHero::IsWearingItem(const C2String& itemName) const
{
    const uint32_t id = HashName(itemName.GetBuffer());
    for (const CArtifact* item : equipment)
        if (item != nullptr && item->definitionId == id)
            return true;
    return false;
}
