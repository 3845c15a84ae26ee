#pragma once
// The lair script of the scenario campaign: the automatic gates and the
// generator machinery as in the chapter-2 lair, and it makes the scenario
// lair the profile's lair and opens the four scenario maps' waypoints.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Scenario_Lair : public CScriptBase
{
public:
    struct SAutoDoor
    {
        uint32_t nameHash = 0;
        C2String name;
        int32_t state = -1; // -1 not yet known, 0 closed, 1 open
    };

    CScript_Scenario_Lair();
    ~CScript_Scenario_Lair() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_LAIR; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    static void GetGeneratorObjectNames(int32_t slot, A2Array<C2String>& names);
    void SetDoorState(uint32_t gateHash, bool open, bool instant);

private:
    bool m_bGeneratorRefreshPending = true;
    C2String m_GateSound;
    A2Array<SAutoDoor> m_AutoDoors;
    bool m_bStorageOpen = false;
    A2Array<C2String> m_GeneratorEffects[3];
    C2String m_TankEffect;
    A2Array<C2String> m_ScenarioWaypoints;
    bool m_bSetupPending = true;
};
