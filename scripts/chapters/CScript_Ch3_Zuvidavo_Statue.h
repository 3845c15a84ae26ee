#pragma once
// The chapter-3 pedestal "Talapzat_2" at Zuvidavo's statue takes up to three
// statue gems from the bag of the user whose hero uses it; each placed gem
// lights one gem object, and the third opens the gate. The count lives in the
// shared story data "4slab_insert" to "6slab_insert" (only the current one
// set). The realm master asks that user's machine for the count
// (ActingUserInventory), takes from that user alone and tells the others.
// Never finishes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Zuvidavo_Statue : public CScriptBase
{
public:
    static constexpr int32_t kMaxGems = 3;

    CScript_Ch3_Zuvidavo_Statue();
    ~CScript_Ch3_Zuvidavo_Statue() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    // Places count gems for the user unit, as far as they fit.
    void InsertGems(uint32_t userUnit, int32_t count);

    int32_t GetPlaced() const { return m_nPlaced; }
    bool GetRefresh() const { return m_bRefresh; }
    // The pedestal use that waits for its user's bag; 0 when none.
    uint32_t GetPendingUser() const { return m_nPendingUser; }

private:
    // A use of the pedestal on the realm master; false while the user's bag is asked.
    bool PedestalUsed(uint32_t userUnit);

    int32_t m_nPlaced = 0;
    bool m_bRefresh = true;
    A2Array<uint32_t> m_Slabs;
    C2String m_GemEffect;
    C2String m_ActivationEffect;
    uint32_t m_nPendingUser = 0;
};
