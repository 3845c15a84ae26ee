#pragma once
// The confrontation with the priest "Village_Priest_B": the story data
// "deal_with_priest_start" opens a cinematic scene with the banter
// "Ch1_DealWithThePriest"; when it is over (or skipped) the priest's player and
// the local player become enemies and the scene closes. Keeps the bridge
// models "leomlohid" and "leomlohid2" collapsed. Every machine runs it from
// the same story data and banter; the states are not sent.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_DealWithThePriest : public CScriptBase
{
public:
    CScript_Ch1_DealWithThePriest();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_DEAL_WITH_THE_PRIEST; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SkipCutscene() override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t GetState() const { return m_nState; }

private:
    void CloseScene();

    int32_t m_nState = 0;
    uint32_t m_nStartHash = 0;
    bool m_bBridgeRefresh = true;
    // This script entered cinematic mode: its end leaves only a mode it
    // entered (not after a load, which would end another script's).
    bool m_bCinematic = false;
};
