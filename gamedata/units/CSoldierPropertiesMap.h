#pragma once
// The registry of every unit type: one set of unit property records per file
// of "cfg\soldier", kept under HashName of the lower-cased type name. The
// registry owns the sets and their records.
#include "gamedata/units/CUnitSoldierHeroProperties.h"

#include <cstdint>

// The key of a set: its unit record's name hash.
uint32_t HashedObjectKey(const CUnitSoldierHeroProperties& set);

#include "gamedata/units/CStaticHashedObjectMap.h"

class CSoldierPropertiesMap : public CStaticHashedObjectMap<CUnitSoldierHeroProperties>
{
public:
    explicit CSoldierPropertiesMap(const C2String& folder_);
    ~CSoldierPropertiesMap() override;

    void Remove(uint32_t key) override;
    void OnLoaded() override {}
    void DeleteAll() override;
    CUnitSoldierHeroProperties* ReadObject(const A2Map<C2String, C2String>& map, const C2String& name) override;
    void WriteObject(A2Array<C2String>& lines, const CUnitSoldierHeroProperties& object) override;
    // A new set registered under the name; null for an empty or taken name.
    // A template's records are copied; without one all four default records.
    virtual CUnitSoldierHeroProperties* CreateByName(const C2String& name, const CUnitSoldierHeroProperties* templ);

    // Every unit type whose model is another registered type takes that
    // type's skeleton, in key order.
    void ResolveSkeletonTypes();
    // Writes every set that the reference lacks or holds differently to
    // folder\<name>.cfg; the names whose file could not be written go to failures.
    void SaveChanged(const CSoldierPropertiesMap& reference, A2Array<C2String>& failures);

    bool rawread = false;

private:
    static void DeleteSet(CUnitSoldierHeroProperties* set);
};
