#pragma once
// The domovoi "Domovoi_Baggins" talks to a hero who stands 100 to 200 units
// from it: its three banters in an order shuffled once, at least 5 s of game
// time apart. Ends when the domovoi is gone. Realm master only.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/SharedScriptFunctions.h"

#include <cstdint>

class CScript_Ch2_Domovoy_Baggins : public CScriptBase
{
public:
    CScript_Ch2_Domovoy_Baggins();
    ~CScript_Ch2_Domovoy_Baggins() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_DOMOVOY_BAGGINS; }
    int32_t GetSide() override { return 1; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    uint32_t GetDomovoiId() const { return m_Domovoi.GetId(); }
    const A2Array<C2String>& GetBanters() const { return m_Banters; }
    int32_t GetNextBanter() const { return m_nNextBanter; }
    uint32_t GetRunningBanter() const { return m_nRunningBanter; }

private:
    CScriptSoldierRef m_Domovoi; // by id, once found
    float m_fNearDistance = 100.0f;
    float m_fFarDistance = 200.0f;
    uint32_t m_nLastBanterEnd = 0;
    int32_t m_nPause = 5000;
    A2Array<C2String> m_Banters;
    int32_t m_nNextBanter = 0;
    uint32_t m_nRunningBanter = 0;
};
