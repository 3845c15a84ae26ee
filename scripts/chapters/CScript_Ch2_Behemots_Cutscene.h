#pragma once
// The behemoths' arrival: on "most_gyertek_behemotok" a fade, the camera path
// "behemotok" while the squad "Behemotok" marches in formation to its dummy,
// and a fade back. Finishes after that.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Behemots_Cutscene : public CScriptBase
{
public:
    CScript_Ch2_Behemots_Cutscene();
    ~CScript_Ch2_Behemots_Cutscene() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }

private:
    void MarchSquad();

    int32_t m_nState = 0;
};
