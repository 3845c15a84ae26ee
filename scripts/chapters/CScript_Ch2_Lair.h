#pragma once
// Keeps the chapter-2 lair map in line with the profile and with what happens
// on it: the two automatic gates, the generator machinery, the merchant's
// price after the beggars' alms, and two story hooks. It never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Lair : public CScriptBase
{
public:
    struct SAutoDoor
    {
        uint32_t nameHash = 0;
        C2String name;
        int32_t state = -1; // -1 not yet known, 0 closed, 1 open
    };

    CScript_Ch2_Lair();
    ~CScript_Ch2_Lair() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_LAIR; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    static void GetGeneratorObjectNames(int32_t slot, A2Array<C2String>& names);
    // How many of the ten beggars were given alms.
    int32_t CountBeggarsWithAlms() const;
    void SetDoorState(uint32_t gateHash, bool open, bool instant);

    const A2Array<SAutoDoor>& GetAutoDoors() const { return m_AutoDoors; }

private:
    void RefreshFence();

    bool m_bFenceRefresh = true;
    bool m_bGeneratorRefresh = true;
    C2String m_GateSound;
    A2Array<uint32_t> m_BeggarAlmsHashes;
    uint32_t m_nMerchantStoryHash = 0;
    uint32_t m_nGeneratorQuestHash = 0;
    A2Array<SAutoDoor> m_AutoDoors;
    bool m_bStorageOpen = false;
    A2Array<C2String> m_GeneratorEffects[3];
    C2String m_TankEffect;
};
