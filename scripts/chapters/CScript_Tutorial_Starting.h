#pragma once
// The campaign script of a new game's first tutorials: it answers the opening
// cutscene's story data, the hero's new items and skills and the tutorial
// window by asking the battle's tutorial manager for tutorials.
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CScript_Tutorial_Starting : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 1004;

    CScript_Tutorial_Starting();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;

private:
    // Game time in ms when "cutscene_start_done" was set; 0 = none pending.
    int32_t m_nFirstTutorialsTime = 0;
    bool m_bFinished = false;
    // Game time in ms when the tutorial window was last shown; 0 = none.
    int32_t m_nTutorialWindowTime = 0;
    int32_t m_nCutsceneStartDoneHash = 0;
    int32_t m_nHoldPositionHash = 0;
    int32_t m_nMapHash = 0;
    int32_t m_nRageHash = 0;
};
