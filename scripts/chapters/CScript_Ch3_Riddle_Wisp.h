#pragma once
// The end of a chapter-3 wisp's riddle, one code for two wisps: the attack
// story datum turns the wisp hostile in its combat form, the reward story
// datum leaves one reward item where it stood and removes it. Ends at the
// next update after either, also when the wisp is gone. Realm master only.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

// One wisp's names.
struct SRiddleWispNames
{
    ESCRIPTTYPEID typeId;
    const char16_t* attackStory;
    const char16_t* rewardStory;
    const char16_t* wispName;
    const char16_t* rewardItem;
};

class CScript_Ch3_Riddle_Wisp : public CScriptBase
{
public:
    // The two wisps, ink first.
    static const SRiddleWispNames kInk;
    static const SRiddleWispNames kUrban;

    explicit CScript_Ch3_Riddle_Wisp(const SRiddleWispNames& names);
    ~CScript_Ch3_Riddle_Wisp() override;

    bool Update() override { return !m_bDone; }
    ESCRIPTTYPEID GetTypeId() override { return m_Names.typeId; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    bool GetDone() const { return m_bDone; }
    const SRiddleWispNames& GetNames() const { return m_Names; }

private:
    const SRiddleWispNames& m_Names;
    uint32_t m_nAttackHash = 0;
    uint32_t m_nRewardHash = 0;
    bool m_bDone = false;
    C2String m_FightEffect;
    C2String m_TransformEffect;
};
