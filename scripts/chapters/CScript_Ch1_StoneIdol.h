#pragma once
// The swamp's stone idol takes its offering: each time the story data
// "falank_kaja" is set, it is removed again, one "Bone_Relic" is taken, 200
// experience given and the idol's activation effect played on the idol.
// Realm master only; never finishes by itself.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_StoneIdol : public CScriptBase
{
public:
    static constexpr int32_t kExperience = 200;

    CScript_Ch1_StoneIdol();

    // Everything happens in its events: its turns cost nothing.
    bool Update() override
    {
        SleepUntilWoken();
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_STONE_IDOL; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

private:
    C2String m_ActivationEffect;
    uint32_t m_nOfferingHash = 0;
};
