#pragma once
// Shrine types, read once from "cfg\Shrines\ShrineTypes.cfg": the skill each
// grants, and the effect path of each shrine location kind. The registry owns
// its records.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/ConditionEnums.h"

#include <cstdint>

class C2RandomGenerator;

class CShrineProperty
{
public:
    C2String name;      // the section name as written
    uint32_t id = 0;    // HashName of the lower-cased name
    uint32_t spell = 0; // HashName of the lower-cased "Spell"
};

class CShrinePropertiesMap : public A2Map<uint32_t, CShrineProperty*>
{
public:
    explicit CShrinePropertiesMap(const C2String& path);
    CShrinePropertiesMap(const CShrinePropertiesMap&) = delete;
    CShrinePropertiesMap& operator=(const CShrinePropertiesMap&) = delete;
    // Also empties the parse map of the location kinds.
    ~CShrinePropertiesMap() override;

    void Load();
    // Deletes the shrine types; the effect paths stay.
    void Clear();
    // A shrine type id drawn uniformly from the game's stream RG_CAMPAIGN; 0
    // without drawing when there is none.
    uint32_t GetRandomId(C2RandomGenerator& random) const;
    // The effect path of the location kind; empty when it has none.
    C2String GetEffectPath(EShrineEffectTypes kind) const;

private:
    C2String m_path;
    A2Map<uint32_t, C2String> m_effectPaths;
};
