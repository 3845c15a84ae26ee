#pragma once
// The blood rabbit's episode: an opening banter once every player plays, a
// cutscene at the blood rabbit, its units let loose on "Blood_rabbit_attack",
// the stone idol fed with a bone relic on "falank_kaja", and "Questend" when
// a unit uses an entrance. Never finishes.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Ink_Monster : public CScriptBase
{
public:
    CScript_Ch2_Ink_Monster();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_INK_MONSTER; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }

private:
    void FeedIdol();

    int32_t m_nState = 0;
    uint32_t m_nCutsceneTrigger = 0;
    uint32_t m_nAttackStory = 0;
    uint32_t m_nFeedingStory = 0;
    uint32_t m_nHeroId = 0;
    C2String m_IdolEffect;
};
