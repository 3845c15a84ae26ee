#pragma once
// Vlados visits the lair: once the level plays and "Start_Visitor_in_Lair" is
// set, the story data is consumed, the hero, the companion and Vlados walk to
// their marks under the cutscene window, the banter "Visitor_in_Lair" plays,
// and Vlados then walks to "Vlados_Lair_position" and stays there. Finishes
// after that; saves nothing.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_VisitorInLair : public CScriptBase
{
public:
    CScript_Ch2_VisitorInLair();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_VISITOR_IN_LAIR; }
    int32_t GetSide() override { return 0; }
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }

private:
    int32_t m_nState = 0;
};
