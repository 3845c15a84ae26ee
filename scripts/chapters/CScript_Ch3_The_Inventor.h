#pragma once
// The inventor's guards on a chapter-3 map: the player "Inactive_guards"
// stands unselectable and out of control until "Inventor_fight" is set; then
// every living guard is released into the fight. Realm master only; never
// ends.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_The_Inventor : public CScriptBase
{
public:
    CScript_Ch3_The_Inventor();
    ~CScript_Ch3_The_Inventor() override;

    // Everything happens in its events: its turns cost nothing.
    bool Update() override
    {
        SleepUntilWoken();
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_THE_INVENTOR; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

private:
    uint32_t m_nFightHash = 0;
};
