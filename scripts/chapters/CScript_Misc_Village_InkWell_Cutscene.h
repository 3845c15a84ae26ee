#pragma once
// The short cutscene at the village's ink well: the first soldier to enter
// the trigger " inkwell_sighted" (leading space and all) starts a fade to
// black while the hero and the companion walk to the well, then the well's
// banter over a camera path, a fade to black and the normal camera again.
// Every machine follows the realm master's states; nothing is saved.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Village_InkWell_Cutscene : public CScriptBase
{
public:
    static constexpr int32_t kLastState = 4;
    static constexpr float kFadeMs = 500.0f;

    CScript_Misc_Village_InkWell_Cutscene();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    bool SkipCutscene() override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }

private:
    int32_t m_nState = 0;
    uint32_t m_nHeroId = 0;
};
