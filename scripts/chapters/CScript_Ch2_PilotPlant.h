#pragma once
// The experimental plant: dead until "Energy_is_active", then the "Inactive"
// player's soldiers come to life, the plant changes its look and its traps
// switch on. Its gate button brings harpies or an item at each press; from
// the seventh the controller is broken. Realm master only; never finishes.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_PilotPlant : public CScriptBase
{
public:
    CScript_Ch2_PilotPlant();
    ~CScript_Ch2_PilotPlant() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_PILOT_PLANT; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t GetActivationCount() const { return m_nActivationCount; }
    bool GetRefresh() const { return m_bRefresh; }
    bool GetLastingEffectsAdded() const { return m_bLastingEffectsAdded; }

private:
    void Press(uint32_t unitId);

    uint32_t m_nEnergyStory = 0;
    int32_t m_nActivationCount = 0;
    uint32_t m_nHarpyType = 0;
    bool m_bRefresh = true;
    C2String m_SwitchboardOffEffect;
    C2String m_SwitchboardOnEffect;
    C2String m_GeneratorOnEffect;
    C2String m_GateEffect;
    C2String m_MainPipeSwitchboardEffect;
    C2String m_MainPipeColumnsEffect;
    bool m_bLastingEffectsAdded = false;
};
