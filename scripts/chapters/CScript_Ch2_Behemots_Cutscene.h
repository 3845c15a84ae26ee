#pragma once
// The behemoths' arrival: on "most_gyertek_behemotok" a fade, the camera path
// "behemotok" while the squad "Behemotok" marches in formation to its dummy,
// and a fade back. Finishes after that.
#include "scripts/chapters/CSquadMarchCutscene.h"

#include <cstdint>

class CScript_Ch2_Behemots_Cutscene : public CSquadMarchCutscene
{
public:
    CScript_Ch2_Behemots_Cutscene();

    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
};
