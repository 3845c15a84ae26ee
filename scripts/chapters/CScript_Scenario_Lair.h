#pragma once
// The lair script of the scenario campaign: the automatic gates and the
// generator machinery as in the chapter-2 lair, and it makes the scenario
// lair the profile's lair and opens the four scenario maps' waypoints.
#include "scripts/chapters/LairUpkeepCommon.h"

#include <cstdint>

class CScript_Scenario_Lair : public CLairUpkeepScript
{
public:
    CScript_Scenario_Lair();
    ~CScript_Scenario_Lair() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_LAIR; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

private:
    A2Array<C2String> m_ScenarioWaypoints;
    bool m_bSetupPending = true;
};
