#pragma once
// The beggar king's cutscene when a unit enters "Beggar_king_cutscene": hero
// and companion walk to their places, a camera path with the king's banter,
// a fade back to play. Never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Beggar_King : public CScriptBase
{
public:
    CScript_Ch2_Beggar_King();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }

private:
    uint32_t m_nCutsceneTrigger = 0;
    int32_t m_nState = 0;
    uint32_t m_nHeroId = 0;
};
