#pragma once
// The chest types, read from one sectioned file: each section is a type named
// by the section, kept under the hash of the lower-cased name, with the texts
// the treasure chest takes from it.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

struct CChestProperty
{
    C2String name;
    uint32_t id = 0;
    C2String model;
    C2String effectLoop;
    C2String effectActivate;
    C2String sound;
    C2String skill;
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
