#pragma once
// The chest types, read from one sectioned file: each section is a type named
// by the section, kept under the hash of the lower-cased name, with the model,
// effects, sounds, skill and flags the treasure chest takes from it.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

struct CChestProperty
{
    C2String name;
    uint32_t id = 0;
    uint32_t skill = 0; // HashName of "Skill" as written; 0 without one
    C2String effectLoop;
    C2String effectActivate;
    C2String sound; // base name of "Sounds\TreasureChests\<sound>_*.ogg"
    uint8_t obstacle = 1;
    uint8_t corpse = 0;
    C2String model;
    uint8_t filthy = 0;
    uint8_t aiTarget = 0;
};

class CChestPropertiesMap
{
public:
    explicit CChestPropertiesMap(const C2String& path) : m_path(path) {}
    CChestPropertiesMap(const CChestPropertiesMap&) = delete;
    CChestPropertiesMap& operator=(const CChestPropertiesMap&) = delete;
    ~CChestPropertiesMap() { m_chests.DeleteAll(); }

    // A later section with the same id replaces the earlier; nothing when the file cannot be read.
    void Load();
    CChestProperty* Find(uint32_t id) const { return m_chests.FindValue(id); }
    int32_t GetCount() const { return static_cast<int32_t>(m_chests.GetCount()); }

private:
    C2String m_path;
    A2Map<uint32_t, CChestProperty*> m_chests;
};
