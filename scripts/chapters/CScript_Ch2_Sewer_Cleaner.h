#pragma once
// The secret sewer tunnel: once "Secret_sewer_gate" is set every machine takes
// its own hero through to "Secret_tunnel_oda" behind a fade to black; a hero
// that uses "Secret_entrance_vissza" is taken back to "Secret_tunnel_Vissza"
// on its own machine, which the realm master tells. Never finishes; saves
// nothing.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Sewer_Cleaner : public CScriptBase
{
public:
    CScript_Ch2_Sewer_Cleaner();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetPhase(int32_t phase);
    int32_t GetPhase() const { return m_nPhase; }
    bool GetGoingBack() const { return m_bGoingBack; }
    bool GetEntranceReset() const { return m_bEntranceReset; }

private:
    void StartPassage(bool goingBack);

    int32_t m_nPhase = 0;
    uint32_t m_nGateStory = 0;
    bool m_bGoingBack = false;
    bool m_bEntranceReset = false;
};
