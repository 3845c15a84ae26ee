#pragma once
// The scenario cave's timed challenge: within 15 minutes of game time every
// strong monster of the hostile players dies and every corpse of the map is
// looted; then the exit door opens and the exit "cave_exit" becomes usable.
// Ends once the exit is usable, at the time-out, or when the map has no exit.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Scenario_Cave : public CScriptBase
{
public:
    static constexpr int32_t kStateNotStarted = 0;
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStateTimeOut = 2;
    static constexpr int32_t kStateMet = 3;
    static constexpr uint32_t kTimeLimitMs = 900000;

    CScript_Scenario_Cave();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_CAVE; }
    int32_t GetSide() override { return 0; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    int32_t GetMonstersLeft() const { return m_nMonstersLeft; }
    int32_t GetCorpsesLeft() const { return m_nCorpsesLeft; }
    uint32_t GetElapsed() const { return m_nElapsed; }
    bool IsChallengeMet() const { return m_bChallengeMet; }
    bool IsDoorOpening() const { return m_bDoorOpening; }

private:
    // Both counts from the map as it stands, and the clock from now.
    void Recount();
    void CheckMet();

    int32_t m_nState = kStateNotStarted;
    bool m_bRecountPending = true;
    bool m_bDoorOpening = false;
    bool m_bChallengeMet = false;
    bool m_bExitUsable = false;
    int32_t m_nMonstersLeft = 0;
    int32_t m_nCorpsesLeft = 0;
    uint32_t m_nLastClock = 0;
    uint32_t m_nElapsed = 0;
    uint32_t m_nTimeLimit = kTimeLimitMs;
    // The exit's and the door's names, hashed once: the update looks for both.
    uint32_t m_nExitHash;
    uint32_t m_nDoorHash;
};
