#pragma once
// The red ink-choice wisp splits when it dies: eight wisps of the type
// "willow_inkchoice" appear where it fell, for its player, each hidden for
// its first 1.5 seconds. Spawns and flags replicate through their own
// messages. Never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Inkchoice_Wisp : public CScriptBase
{
public:
    static constexpr int32_t kSplitCount = 8;
    static constexpr float kHiddenSeconds = 1.5f;

    CScript_Ch3_Inkchoice_Wisp();

    // Everything happens in its events: its turns cost nothing.
    bool Update() override
    {
        SleepUntilWoken();
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_INKCHOICE_WISP; }
    int32_t GetSide() override { return 1; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

private:
    uint32_t m_nWispType;
    uint32_t m_nRedWisp;
};
