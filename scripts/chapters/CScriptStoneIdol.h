#pragma once
// The swamp's stone idol used by a hero: "Falank_info" with that hero as the
// speaker and the story data "Falank_info_done"; done in one update.
#include "scripts/framework/CScriptBase.h"

class CScriptStoneIdol : public CScriptBase
{
public:
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_STONE_IDOL; }
    int32_t GetSide() override { return 1; }
    // Nothing to keep: a loaded record counts as finished.
    bool SaveState(C2ScriptData&) override { return false; }
};
