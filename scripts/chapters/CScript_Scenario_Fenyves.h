#pragma once
// The scenario Fenyves challenge: every strong monster of the hostile players
// dies while no hero ever drops below half of its hit points; then the
// entrance "scarecrow" becomes usable. Ends once won (3) or lost (2).
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Scenario_Fenyves : public CScriptBase
{
public:
    static constexpr int32_t kStateNotStarted = 0;
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStateLost = 2;
    static constexpr int32_t kStateWon = 3;

    CScript_Scenario_Fenyves();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_FENYVES; }
    int32_t GetSide() override { return 0; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    int32_t GetMonstersLeft() const { return m_nMonstersLeft; }

private:
    int32_t m_nState = kStateNotStarted;
    int32_t m_nMonstersLeft = 0;
    bool m_bRecountPending = true;
};
