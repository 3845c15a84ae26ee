#pragma once
// The registry of item definitions, by definition id (HashName of the name,
// case kept). It owns the definitions; lists built by walking it come out in
// ascending id order.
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
    ~CArtifactPropertiesMap() override { Clear(); }

    // Every top-level section is one definition; the first of a name wins.
    // False when the file cannot be read (the registry is then empty).
    bool Load();
    // Writes every named definition, sorted for editing, to the path.
    bool Save() const;
    const C2String& GetPath() const { return m_path; }

    SArtifactProperties* Find(uint32_t id) const { return objects.FindValue(id); }
    bool Contains(uint32_t id) const { return objects.Contains(id); }
    SArtifactProperties* FindByName(const C2String& name) const;

    // Names of the definitions random generation may pick.
    A2Array<C2String> FindCandidates(int32_t type, int32_t subType, uint32_t categoryHash, int32_t rarity,
                                     int32_t lowerLevel, int32_t upperLevel) const;
    // The same definitions themselves, in the same order, for a caller that
    // filters them further (no name copied, none looked up again).
    A2Array<const SArtifactProperties*> FindCandidateDefinitions(int32_t type, int32_t subType, uint32_t categoryHash,
                                                                 int32_t rarity, int32_t lowerLevel,
                                                                 int32_t upperLevel) const;
    // Names of a sub type's definitions whose unique flag equals the argument,
    // by minimum level, then "Value", equal keys in registry order.
    A2Array<C2String> GetNamesOfSubType(int32_t subType, bool unique) const;
    // For every definition with a set name, its name appended to that set's list.
    void GetSetMembers(A2Map<C2String, A2Array<C2String>>& sets) const override;
    A2Map<C2String, A2Array<C2String>> GetSetMembers() const;
    // Every distinct non-empty set name, in order of first occurrence.
    A2Array<C2String> GetSetNames() const;
    A2Array<C2String> GetNames() const;
    void Clear() { objects.DeleteAll(); }

    // Editing operations for tools; the game never calls them.
    SArtifactProperties* CreateDefinition(const C2String& name);
    void Rename(const C2String& oldName, const C2String& newName);
    SArtifactProperties* CopyAs(const C2String& sourceName, const C2String& newName);
    void Remove(uint32_t id) { objects.DeleteAndErase(id); }

    A2Map<uint32_t, SArtifactProperties*> objects;

private:
    C2String m_path;
};

// Sets the name, the id and the two text keys of a definition.
void SetArtifactName(SArtifactProperties& definition, const C2String& name);
