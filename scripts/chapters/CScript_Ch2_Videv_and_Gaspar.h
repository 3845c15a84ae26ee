#pragma once
// Videv and Gaspar in the lair: at "Meet_with_romanis" the screen fades to
// black, the hero, the companion and the two Romani walk to their marks and
// the banter "Videv_and_Gaspar" plays; after the closing fade
// "Romanis_in_Lair" is set. Finishes after that.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Videv_and_Gaspar : public CScriptBase
{
public:
    CScript_Ch2_Videv_and_Gaspar();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR; }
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
