#pragma once
// Releases a fixed table of units in waves, each sent against the soldier that
// entered the trigger.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptTriggerBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CSoldier;

// One unit of a horde: where it appears, where it faces, its type and its wave.
struct SSpawnStruct
{
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int32_t unitPropertiesId = 0;
    int32_t tick = 0;
};

class CScriptTriggerHorde : public CScriptTriggerBase
{
public:
    CScriptTriggerHorde();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 1; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    // The unit of the row for the local player's first enemy player; null when
    // none can be made.
    CSoldier* SpawnHordeUnit(const SSpawnStruct& row);

    const A2Array<SSpawnStruct>& GetSpawnTable() const { return m_SpawnTable; }

private:
    A2Array<SSpawnStruct> m_SpawnTable;
    uint32_t m_TickLength = 1;
    uint32_t m_StartTime = 0;
    int32_t m_LastTick = 0;
    int32_t m_ProcessedTick = -1;
    int32_t m_TargetUnitId = 0;
};
