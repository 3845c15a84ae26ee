#pragma once
// Zuvidavo's treasure vault: the statue's opening cutscene; two guard statues
// that each take three statue gems from the bag of the user who uses them;
// knock-back guards until all six gems are placed; the scepter for the statue
// key; the treasure cutscene with the treasure hunter. Never finishes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Zuvidavo_Treasure : public CScriptBase
{
public:
    CScript_Ch3_Zuvidavo_Treasure();
    ~CScript_Ch3_Zuvidavo_Treasure() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }
    // The guard statue use that waits for its user's bag: the unit and the
    // statue (1 or 2); 0 when none.
    uint32_t GetPendingUser() const { return m_nPendingUser; }

private:
    void StatueUsed(uint32_t unitId, void* pointer);
    // A guard statue's use; false while its user's bag is asked.
    bool PlaceGems(uint32_t unitId, int32_t statue);
    // The statue's use: the scepter for a key in the user's bag; false while
    // the bag is asked.
    bool GiveScepter(uint32_t unitId);
    void TreasureEntered(void* trigger);
    void KnockbackHit(uint64_t parameter, void* pointer);

    int32_t m_nState = 0;
    A2Array<C2String> m_GemNames;
    bool m_bRefreshGems = true;
    C2String m_GemEffect;
    C2String m_ActivationEffect;
    uint32_t m_nTreasureTrigger = 0;
    uint32_t m_nHeroId = 0;
    uint32_t m_nBossType = 0;
    bool m_bRefreshWalls = true;
    bool m_bCheckKey = true;
    uint32_t m_nPendingUser = 0;
    int32_t m_nPendingStatue = 0;
    uint32_t m_nPendingKeyUser = 0;
    // Not saved: after a load the key has left the bag.
    bool m_bScepterGiven = false;
};
