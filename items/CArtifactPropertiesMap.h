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
    explicit CArtifactPropertiesMap(const C2String& path) : m_path(path) {}
    CArtifactPropertiesMap(const CArtifactPropertiesMap&) = delete;
    CArtifactPropertiesMap& operator=(const CArtifactPropertiesMap&) = delete;
    virtual ~CArtifactPropertiesMap() { objects.DeleteAll(); }

    // For every definition with a set name, in id order, its name appended to
    // the list of that set, the list created with its first member.
    void GetSetLists(A2Map<C2String, A2Array<C2String>>& sets) const override;

    // Reads the file: every top-level section is one definition, kept under the
    // hash of its "Name" (case kept); a later definition of the same id
    // replaces the earlier. False when the file cannot be read (the registry
    // is then empty).
    bool Load();
    const C2String& GetPath() const { return m_path; }

    A2Map<uint32_t, SArtifactProperties*> objects;

private:
    C2String m_path;
};
