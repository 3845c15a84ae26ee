#pragma once
// The eight runestones: each use puts one out for good (CScriptRunestonesInteract)
// and strengthens the map's area effect; with all eight out the forest spirit
// is announced, and when the spirit dies its harpies die with it. Realm master
// only.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_Runestones : public CScriptBase
{
public:
    static constexpr int32_t kStoneCount = 8;

    CScript_Ch1_Runestones();
    ~CScript_Ch1_Runestones() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_RUNESTONES; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    // Puts out the stone object of the id; a stone already out is ignored.
    void PutOutStone(uint32_t actorId);

    int32_t GetState() const { return m_nState; }
    const A2Array<uint32_t>& GetUsedStones() const { return m_UsedStones; }

private:
    void Refresh();

    int32_t m_nState = 0;
    A2Array<uint32_t> m_UsedStones;
    bool m_bRefresh = true;
    A2Array<uint32_t> m_Stones;
    C2String m_StoneEffect;
    C2String m_PutOutEffect;
};
