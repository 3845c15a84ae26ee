#pragma once
// The shopkeeper's: at "Shopkeeper_action" a cutscene fades in on the camera
// path "Shopkeeper_cam" with the banter "Shopkeeper_cutscene"; once the squad
// "shopkeeper_attackers" is wiped out "Shopkeeper_action_done" is set and the
// script finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_The_Shopkeeper : public CScriptBase
{
public:
    CScript_Ch2_The_Shopkeeper();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_THE_SHOPKEEPER; }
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
    uint32_t m_nHeroId = 0;
};
