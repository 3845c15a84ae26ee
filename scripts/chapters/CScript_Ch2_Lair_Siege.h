#pragma once
// The first siege of the hero's lair, in chapter 2: the heroes gather at the
// lair, three waves of monsters walk from the sewer entrances to points inside
// the lair, each that arrives adds its worth to the escaped count, and after
// the last wave (or a lost siege) the boss "radid" comes with five champions.
// Only the realm master runs the state machine; the other machines follow its
// script messages.
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_Lair_Siege : public CScriptBase
{
public:
    // The wave records, shared with the chapter-3 siege.
    using SWaves = SLairSiegeWaves;

    CScript_Ch2_Lair_Siege();
    ~CScript_Ch2_Lair_Siege() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_LAIR_SIEGE; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    bool GetMusicOverride(A2Array<C2String>& tracks) override;

    // On the realm master during the pause between waves, starts the next
    // wave at once; otherwise nothing.
    void CallNextWave();

    void SetState(int32_t state);
    void SetCurrentWave(int32_t index);
    void SetEscapedCount(int32_t value);
    void StartWave();
    void UpdateSiegeWindow();
    // Fills the wave list with the compiled-in table.
    void BuildWaveTable();

    int32_t GetState() const { return m_nState; }
    int32_t GetCurrentWave() const { return m_nCurrentWave; }
    int32_t GetEscapedCount() const { return m_nEscapedCount; }
    uint32_t GetWaveFinishedTime() const { return m_nWaveFinishedTime; }
    A2Array<SWaves>& GetWaves() { return m_Waves; }
    int32_t GetGateState() const { return m_nGateState; }

private:
    static void OnEscaped(void* context, int32_t xpValue);
    void Refresh();
    void WaveStep();
    void SpawnBoss();
    SLairSiegeSettings Settings() const;

    int32_t m_nState = 0;
    bool m_bRefreshPending = true;
    int32_t m_nGateState = -1;
    int32_t m_nCurrentWave = 0;
    int32_t m_nEscapedCount = 0;
    uint32_t m_nWaveFinishedTime = 0;
    A2Array<SWaves> m_Waves;
    uint32_t m_nUnderAttackHash = 0;
    uint32_t m_nProtectionBeginHash = 0;
    uint32_t m_nClearBeginHash = 0;
    uint32_t m_nBossDeadHash = 0;
    uint32_t m_nSiegeLaterHash = 0;
    uint32_t m_nFinishHash = 0;
    int32_t m_nCountdown = 120000;
    int32_t m_nSpawnInterval = 10000;
    A2Array<uint32_t> m_Gates;
    int32_t m_nEscapeLimit = 1000;
    int32_t m_nChampionCount = 5;
    uint32_t m_nBossType = 0;
    uint32_t m_nChampionType = 0;
    uint32_t m_nEpilogueHash = 0;
    int32_t m_nEpilogueSpeaker = 0;
    C2String m_GateSound;
    C2String m_AlarmSound;
    C2String m_GateEffect;
    uint32_t m_nGateEffectInstance = 0;
    bool m_bFirstUpdatePending = true;
};
