#pragma once
// The outcome of the talk with the nameless wisp: it attacks ("wisp_hostile"),
// or drops "ring_of_fire" ("wisp_fire") or "life_amulet" ("wisp_life") and
// vanishes. The story data is cleared again and the script ends. Realm master
// only.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_NamelessWisp : public CScriptBase
{
public:
    CScript_Ch1_NamelessWisp();
    ~CScript_Ch1_NamelessWisp() override;

    bool Update() override { return !m_bDone; }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_NAMELESS_WISP; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    bool SaveState(C2ScriptData& /*data*/) override { return true; }

    bool IsDone() const { return m_bDone; }

private:
    uint32_t m_nHostileStoryHash = 0;
    uint32_t m_nFireStoryHash = 0;
    uint32_t m_nLifeStoryHash = 0;
    bool m_bDone = false;
    C2String m_FightEffect;
    C2String m_TransformEffect;
};
