#pragma once
// The village pedestal of Zuvidavo's statue, "zuvidavo_alap", takes up to
// three gem slabs. The realm master counts the "StatueGem" items in the bag of
// the user whose hero uses it (ActingUserInventory), takes every one of them
// from that user alone, shows the new slabs with an effect and, with the
// third, drops the "StatueKey"; the other machines follow through
// "GemInserted". The count lives in the story data "1slab_insert" to
// "3slab_insert". Every machine; never finishes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Village_Statue : public CScriptBase
{
public:
    static constexpr int32_t kMaxSlabs = 3;

    CScript_Misc_Village_Statue();
    ~CScript_Misc_Village_Statue() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void InsertGems(uint32_t heroId, int32_t gemCount);

    int32_t GetSlabCount() const { return m_nSlabCount; }
    bool GetRefreshPending() const { return m_bRefreshPending; }
    // The pedestal use that waits for its user's bag; 0 when none.
    uint32_t GetPendingUser() const { return m_nPendingUser; }

private:
    // A use of the pedestal on the realm master; false while the user's bag is asked.
    bool PedestalUsed(uint32_t heroId);

    int32_t m_nSlabCount = 0;
    bool m_bRefreshPending = true;
    A2Array<uint32_t> m_SlabStoryHashes;
    C2String m_SlabEffect;
    C2String m_ActivationEffect;
    uint32_t m_nPendingUser = 0;
};
