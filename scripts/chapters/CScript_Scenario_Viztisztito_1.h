#pragma once
// The scenario purifier map's challenge: every strong monster of the hostile
// players dies while no hero dies, and a user's hero carries a "Rusty_bomb";
// then "bones_collected" makes the outflow usable. When the outflow is blown
// up (CScriptOutflowInteract) the intact outflow gives way to the broken one
// and "pipe_opened" is set. Ends when lost or after the outflow.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Scenario_Viztisztito_1 : public CScriptBase
{
public:
    static constexpr int32_t kStateNotStarted = 0;
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStateMet = 2;
    static constexpr int32_t kStateLost = 3;
    static constexpr int32_t kStateOutflowBlown = 4;
    // Another user's bag is asked again this often (game ms) while the last
    // strong monster is dead and no bomb was found: its pick-up is raised on
    // that user's machine alone.
    static constexpr uint32_t kBombAskIntervalMs = 1000;

    CScript_Scenario_Viztisztito_1();
    ~CScript_Scenario_Viztisztito_1() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1; }
    int32_t GetSide() override { return 0; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    // The outflow is blown up with a bomb of the user whose hero used it: one
    // "Rusty_bomb" is taken from that user's bag alone (null: none is taken).
    void UseBomb(const CSoldier* user);

    int32_t GetState() const { return m_nState; }
    int32_t GetMonstersLeft() const { return m_nMonstersLeft; }
    bool IsOutflowDestroyed() const { return m_bOutflowDestroyed; }

private:
    // True when a user's hero is known to carry a bomb; asks the users'
    // machines that have not answered yet.
    bool AskForBomb();
    void CheckMet();

    int32_t m_nState = kStateNotStarted;
    int32_t m_nMonstersLeft = 0;
    bool m_bOutflowDestroyed = false;
    bool m_bRecountPending = true;
    bool m_bOutflowRefreshPending = true;
    bool m_bBombAnswersPending = false;
    uint32_t m_nLastBombAsk = 0;
};
