#pragma once
// Altar types, read once from "cfg\Shrines\AltarTypes.cfg": each with its
// model and the skill it casts for each accepted item. The registry owns its
// records.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class CAltarProperty
{
public:
    C2String name;   // the section name as written
    uint32_t id = 0; // HashName of the lower-cased name
    C2String model;  // "Model", or the name
    // Accepted item id (HashName of the lower-cased item name) to effect id
    // (HashName of the effect name as written).
    A2Map<uint32_t, uint32_t> effects;
};

class CAltarPropertiesMap : public A2Map<uint32_t, CAltarProperty*>
{
public:
    explicit CAltarPropertiesMap(const C2String& path);
    CAltarPropertiesMap(const CAltarPropertiesMap&) = delete;
    CAltarPropertiesMap& operator=(const CAltarPropertiesMap&) = delete;
    ~CAltarPropertiesMap() override;

    void Load();
    void Clear();

private:
    C2String m_path;
};
