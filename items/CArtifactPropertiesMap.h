#pragma once
// The registry of item definitions, by definition id. It owns the definitions.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/registries/IArtifactSetLists.h"
#include "items/SArtifactProperties.h"

#include <cstdint>

class CArtifactPropertiesMap : public IArtifactSetLists
{
public:
    CArtifactPropertiesMap() = default;
    CArtifactPropertiesMap(const CArtifactPropertiesMap&) = delete;
    CArtifactPropertiesMap& operator=(const CArtifactPropertiesMap&) = delete;
    virtual ~CArtifactPropertiesMap() { objects.DeleteAll(); }

    // For every definition with a set name, in id order, its name appended to
    // the list of that set, the list created with its first member.
    void GetSetLists(A2Map<C2String, A2Array<C2String>>& sets) const override;

    A2Map<uint32_t, SArtifactProperties*> objects;
};
