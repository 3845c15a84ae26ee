#pragma once
// Keeps the chapter-2 lair map in line with the profile and with what happens
// on it: the two automatic gates, the generator machinery, the merchant's
// price after the beggars' alms, and two story hooks. It never finishes.
#include "scripts/chapters/LairUpkeepCommon.h"

#include <cstdint>

class CScript_Ch2_Lair : public CLairUpkeepScript
{
public:
    CScript_Ch2_Lair();
    ~CScript_Ch2_Lair() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_LAIR; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    // How many of the ten beggars were given alms.
    int32_t CountBeggarsWithAlms() const;

private:
    void RefreshFence();

    bool m_bFenceRefresh = true;
    A2Array<uint32_t> m_BeggarAlmsHashes;
    uint32_t m_nMerchantStoryHash = 0;
    uint32_t m_nGeneratorQuestHash = 0;
};
