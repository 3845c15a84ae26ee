#include "items/CArtifactPropertiesMap.h"

void CArtifactPropertiesMap::GetSetLists(A2Map<C2String, A2Array<C2String>>& sets) const
{
    for (const auto& entry : objects)
    {
        const SArtifactProperties* definition = entry.second;
        if (definition != nullptr && definition->SetName.GetLength() > 0)
            sets[definition->SetName].Add(definition->name);
    }
}
