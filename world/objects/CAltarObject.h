#pragma once
// An altar of the map: a model of its altar type and the spells the altar
// casts for the items it accepts. Its interaction makes the sacrifice.
#include "foundation/C2String.h"
#include "world/actors/CActor.h"

#include <cstdint>

class C2AltarData;

class CAltarObject : public CActor
{
public:
    // Without a definition of the record's altar type the altar stays bare.
    explicit CAltarObject(const C2AltarData& record);

    // Takes the size from the manager's bounds of the model while it has none.
    void Update(float dt);

    const C2String& GetModelPath() const { return m_ModelPath; }
    // HashName of the model path: the auxiliary model type of the altar's model.
    uint32_t GetModelType() const { return m_ModelType; }
    uint32_t GetAltarType() const { return m_AltarType; }

private:
    C2String m_ModelPath;
    uint32_t m_ModelType = 0;
    uint32_t m_AltarType = 0;
};
