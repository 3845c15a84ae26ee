#pragma once
// The furnace button "Second_redbutton": a use casts its skill at a fixed
// point and locks the button for 20 s of game time. Realm master only; never
// finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Furnace : public CScriptBase
{
public:
    CScript_Ch2_Furnace();
    ~CScript_Ch2_Furnace() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_FURNACE; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    uint32_t GetEnableTime() const { return m_nEnableTime; }

private:
    uint32_t m_nEnableTime = 0;
    int32_t m_nLockDuration = 20000;
};
