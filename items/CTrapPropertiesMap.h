#pragma once
// The trap types of the lair, read from one sectioned file, each kept under
// the hash of its lower-cased name. So far a record holds its name and id;
// the build, skill and slot keys join as the lair is built.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

struct STrapProperties
{
    C2String name; // lower-cased
    uint32_t id = 0;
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
    int32_t GetCount() const { return static_cast<int32_t>(m_traps.GetCount()); }

private:
    C2String m_path;
    A2Map<uint32_t, STrapProperties*> m_traps;
};
