#pragma once
// The village's catch-all script: a use of the statue guard's interaction
// sets its story data and plays the guard's conversation in the cutscene
// window, on every use. Every machine; never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Village_General : public CScriptBase
{
public:
    CScript_Misc_Village_General();

    // Everything happens in its events: its turns cost nothing.
    bool Update() override
    {
        SleepUntilWoken();
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_GENERAL; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
