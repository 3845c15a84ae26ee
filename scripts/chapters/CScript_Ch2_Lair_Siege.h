#pragma once
// The first siege of the hero's lair, in chapter 2: the heroes gather at the
// lair, three waves of monsters walk from the sewer entrances to points inside
// the lair, each that arrives adds its worth to the escaped count, and after
// the last wave (or a lost siege) the boss "radid" comes with five champions.
// Only the realm master runs the state machine; the other machines follow its
// script messages.
#include "scripts/chapters/LairSiegeCommon.h"

#include <cstdint>

class CScript_Ch2_Lair_Siege : public CLairSiegeScript
{
public:
    CScript_Ch2_Lair_Siege();
    ~CScript_Ch2_Lair_Siege() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    bool GetMusicOverride(A2Array<C2String>& tracks) override;

    void SetState(int32_t state) override;
    void StartWave() override;

private:
    void OnEscapedCountSet() override;
    void OnLoaded(const C2ScriptData& data) override;
    void Refresh();
    void SpawnBoss();

    uint32_t m_nUnderAttackHash = 0;
    uint32_t m_nProtectionBeginHash = 0;
    uint32_t m_nClearBeginHash = 0;
    uint32_t m_nBossDeadHash = 0;
    uint32_t m_nSiegeLaterHash = 0;
    uint32_t m_nFinishHash = 0;
    int32_t m_nChampionCount = 5;
    uint32_t m_nBossType = 0;
    uint32_t m_nChampionType = 0;
    uint32_t m_nEpilogueHash = 0;
    int32_t m_nEpilogueSpeaker = 0;
};
