#pragma once
// The soldiers at the second water purifier: once "Most_gyertek_katonak" is
// set, the camera path "viztisztito2_behe" plays behind fades while the living
// soldiers of "katonak" march in formation to "Ide_gyertek_katonak". Finishes
// after the closing fade.
#include "scripts/chapters/CSquadMarchCutscene.h"

#include <cstdint>

class CScript_Ch2_Soldiers_Cutscene : public CSquadMarchCutscene
{
public:
    CScript_Ch2_Soldiers_Cutscene();

    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
};
