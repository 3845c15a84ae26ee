#pragma once
// Once the local hero has reached level 2, the first quiet moment with the
// skills window open plays the letter banter for that hero, on this machine
// only; then the script ends.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_BorgovianLetter : public CScriptBase
{
public:
    // The battle core's skills window.
    static constexpr uint32_t kSkillsWindowId = 22;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_CH1_BORGOVIAN_LETTER; }
    int32_t GetSide() override { return 0; }
    bool SaveState(C2ScriptData& /*data*/) override { return true; }
};
