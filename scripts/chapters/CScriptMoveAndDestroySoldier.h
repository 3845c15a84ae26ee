#pragma once
// Removes story units once they have walked to the point a quest command sent
// them to. It runs for the rest of the level.
#include "foundation/A2Map.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CScriptMoveAndDestroySoldier : public CScriptBase
{
public:
    struct SDestination
    {
        float x = 0.0f;
        float y = 0.0f;
        float radiusSquared = 0.0f;
    };

    CScriptMoveAndDestroySoldier();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }

    // Watches the unit until it stands within the radius of the point; a
    // second call for the same unit replaces the first.
    void AddSoldier(uint32_t unitId, float x, float y, float radius);

    const A2Map<uint32_t, SDestination>& GetSoldiers() const { return m_Soldiers; }

private:
    A2Map<uint32_t, SDestination> m_Soldiers;
};
