#pragma once
// The ten beggars' alms: "Spawn_Merchant" from three, "Spawn_Merchant_Lair"
// from seven, "Fence_candle_available" from eight, and the fence's buying
// price kept at +200 % less 20 % per alms. Realm master only; never finishes.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Beggars : public CScriptBase
{
public:
    CScript_Ch2_Beggars();
    ~CScript_Ch2_Beggars() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_BEGGARS; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t CountBeggarsWithAlms() const;
    bool GetRefresh() const { return m_bRefresh; }

private:
    A2Array<uint32_t> m_BeggarAlms;
    bool m_bRefresh = true;
    uint32_t m_nMerchantDone = 0;
};
