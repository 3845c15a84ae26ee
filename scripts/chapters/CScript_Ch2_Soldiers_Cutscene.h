#pragma once
// The soldiers at the second water purifier: once "Most_gyertek_katonak" is
// set, the camera path "viztisztito2_behe" plays behind fades while the living
// soldiers of "katonak" march in formation to "Ide_gyertek_katonak". Finishes
// after the closing fade.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Soldiers_Cutscene : public CScriptBase
{
public:
    CScript_Ch2_Soldiers_Cutscene();
    ~CScript_Ch2_Soldiers_Cutscene() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }

private:
    void MarchSoldiers();

    int32_t m_nState = 0;
};
