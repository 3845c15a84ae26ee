#pragma once
// Item sets, read once from "cfg\Artifact\artifactsets.cfg" or, when that file
// is missing, taken from the set names of the item definitions: a set name
// mapped to its member item names.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class IArtifactSetLists;
class IArtifactWearer;

class CArtifactSetMap : public A2Map<C2String, A2Array<C2String>>
{
public:
    explicit CArtifactSetMap(const C2String& path) : m_path(path) {}

    // artifacts: the main core's item definition registry, null when it does
    // not exist. True when the file was read or the sets came from the definitions.
    bool Load(const IArtifactSetLists* artifacts);
    // How many members of the set (name compared exactly) the hero wears.
    int32_t CountWornItems(const C2String& setName, const IArtifactWearer* hero) const;

private:
    C2String m_path;
};
