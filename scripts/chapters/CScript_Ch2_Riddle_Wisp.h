#pragma once
// The end of the wisp's riddle: "Whisp_1_harc" turns the wisp hostile in its
// combat form, "Whisp_1_loot" leaves a "Fifth_element" where it stood and
// removes it. Ends at the next update either way. Realm master only.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Riddle_Wisp : public CScriptBase
{
public:
    CScript_Ch2_Riddle_Wisp();
    ~CScript_Ch2_Riddle_Wisp() override;

    bool Update() override { return !m_bDone; }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_RIDDLE_WISP; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    bool GetDone() const { return m_bDone; }

private:
    uint32_t m_nFightStory = 0;
    uint32_t m_nLootStory = 0;
    bool m_bDone = false;
    C2String m_CombatEffect;
    C2String m_TransformEffect;
};
