#pragma once
// The trap types of the lair, read from one sectioned file, each kept under
// the hash of its lower-cased name. So far a record holds its name, id and
// what learning a type and its lair capacity need; the build, skill and slot
// keys join as the lair is built.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

struct STrapProperties
{
    C2String name; // lower-cased
    uint32_t id = 0;
    int32_t ResearchCost = 0;   // gold to learn the type
    C2String StoryDataRequired; // story data the profile must hold to learn it
    int32_t CapacityCost = 0;   // lair capacity one built trap takes
    bool Enabled = true;
    C2String RequiredItem; // item type name that learning consumes
};

class CTrapPropertiesMap
{
public:
    explicit CTrapPropertiesMap(const C2String& path) : m_path(path) {}
    CTrapPropertiesMap(const CTrapPropertiesMap&) = delete;
    CTrapPropertiesMap& operator=(const CTrapPropertiesMap&) = delete;
    ~CTrapPropertiesMap() { m_traps.DeleteAll(); }

    // Each section in file order becomes one record; nothing when the file cannot be read.
    void Load();
    STrapProperties* Find(uint32_t id) const { return m_traps.FindValue(id); }
    // Every type's name in ascending id order.
    A2Array<C2String> GetTrapNames() const;
    // The records in ascending id order.
    const A2Map<uint32_t, STrapProperties*>& GetTraps() const { return m_traps; }
    int32_t GetCount() const { return static_cast<int32_t>(m_traps.GetCount()); }

private:
    C2String m_path;
    A2Map<uint32_t, STrapProperties*> m_traps;
};
