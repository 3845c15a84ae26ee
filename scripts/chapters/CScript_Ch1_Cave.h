#pragma once
// The spider cave: a short camera scene when the story reaches the spider boss
// ("spider_boss_camera1" or "spider_boss_camera2"), and the exit door kept in
// step with the squad "gate_guard": shut while it lives, opening once it is
// wiped out, the exit "cave_exit" usable when the door has opened. Every
// machine; the realm master decides the states.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_Cave : public CScriptBase
{
public:
    static constexpr float kFadeMs = 500.0f;

    CScript_Ch1_Cave();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_CAVE; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    bool IsDoorOpening() const { return m_bDoorOpening; }
    bool AreGateGuardsBeaten() const { return m_bGateGuardsBeaten; }

private:
    void UpdateDoor();

    int32_t m_nState = 0;
    bool m_bDoorOpening = false;
    bool m_bGateGuardsBeaten = false;
    bool m_bGuardCheckPending = true;
};
