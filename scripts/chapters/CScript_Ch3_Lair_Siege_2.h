#pragma once
// The second siege of the hero's lair, in chapter 3: the design of the
// chapter-2 siege with its own wave table, no boss and no epilogue. Once the
// waves are over it records the result as story data and stays in its last
// state. It does nothing until "Lair_protection2_begin" is set.
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Lair_Siege_2 : public CScriptBase
{
public:
    // The wave records, shared with the chapter-2 siege.
    using SWaves = SLairSiegeWaves;

    CScript_Ch3_Lair_Siege_2();
    ~CScript_Ch3_Lair_Siege_2() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_LAIR_SIEGE_2; }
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

private:
    static void OnEscaped(void* context, int32_t xpValue);
    void Refresh();
    void WaveStep();

    int32_t m_nState = 0;
    bool m_bRefreshPending = true;
    int32_t m_nGateState = -1;
    int32_t m_nCurrentWave = 0;
    int32_t m_nEscapedCount = 0;
    uint32_t m_nWaveFinishedTime = 0;
    A2Array<SWaves> m_Waves;
    uint32_t m_nBeginHash = 0;
    int32_t m_nCountdown = 120000;
    int32_t m_nSpawnInterval = 10000;
    A2Array<uint32_t> m_Gates;
    int32_t m_nEscapeLimit = 1000;
    C2String m_GateSound;
    C2String m_AlarmSound;
    C2String m_GateEffect;
    uint32_t m_nGateEffectInstance = 0;
    bool m_bFirstUpdatePending = true;
};
