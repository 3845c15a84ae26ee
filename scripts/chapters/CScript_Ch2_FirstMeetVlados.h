#pragma once
// The hero's first meeting with Vlados once the level has started: hero,
// companion and Vlados walk to their places, the banter plays, Vlados walks
// off to the lair and "First_Meet_Vlados_Done" is set. Ends after that, or at
// once when the generator quest has begun.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_FirstMeetVlados : public CScriptBase
{
public:
    CScript_Ch2_FirstMeetVlados();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS; }
    int32_t GetSide() override { return 0; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }

private:
    int32_t m_nState = 0;
};
