#pragma once
// Fulmigati's beasts: at "Fulmigatis_beasts_location" the camera follows the
// hero while hero, companion and the electriferous behemoth take their places
// during a banter; the behemoth is left at 1 hit point for the hero to kill;
// then the elite beasts attack the nearest heroes and play resumes. Finishes
// after that.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Kill_the_Beast : public CScriptBase
{
public:
    CScript_Ch2_Kill_the_Beast();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }

private:
    int32_t m_nState = 0;
    uint32_t m_nTrigger = 0;
    uint32_t m_nHeroId = 0;
};
