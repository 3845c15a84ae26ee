#pragma once
// A stand on the map on which a trophy is shown.
#include "foundation/C2String.h"
#include "world/actors/CActor.h"

#include <cstdint>

class C2DummyData;
class CArtifact;

class CTrophyDisplayObject : public CActor
{
public:
    // From a named point whose name begins "trophy_".
    explicit CTrophyDisplayObject(const C2DummyData& record);

    void Update();
    void PlaceOnGround();
    void SetTrophy(CArtifact* trophy);

    const C2String& GetModelPath() const { return m_ModelPath; }
    uint32_t GetModelType() const { return m_ModelType; }
    int32_t GetTrophySlot() const { return m_TrophySlot; }

private:
    C2String m_ModelPath;
    uint32_t m_ModelType = 0;
    uint8_t m_Flag = 0;
    int32_t m_TrophySlot = -1; // -1: the stand is empty
};
