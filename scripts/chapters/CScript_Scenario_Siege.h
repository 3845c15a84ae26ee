#pragma once
// The siege of a map whose description holds siege waves: groups of monsters
// walk along the map's siege ways, each that reaches the end of its way adds
// its worth to the escaped count. Only the realm master runs the waves; the
// first wave starts as soon as the script exists.
#include "foundation/A2Array.h"
#include "gamedata/map/C2MapTrapData.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class C2MapData;

class CScript_Scenario_Siege : public CScriptBase
{
public:
    struct SWaveGroup
    {
        struct SUnit
        {
            int32_t unitId = 0;
            int32_t wayPoint = 0; // the way point the unit walks to
        };
        CWaveGroupData groupData;
        A2Array<SUnit> units;
        bool spawned = false;
    };

    CScript_Scenario_Siege();
    ~CScript_Scenario_Siege() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SIEGE; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    bool GetMusicOverride(A2Array<C2String>& tracks) override;

    // On the realm master during the pause between waves, starts the next
    // wave at once; otherwise nothing.
    void CallNextWave();

    // Copies the siege ways and waves of the map description (none: empty).
    void BuildWaves(const C2MapData* map);
    void SetState(int32_t state);
    void SetCurrentWave(int32_t index);
    void SetEscapedCount(int32_t value);
    void UpdateSiegeWindow();

    int32_t GetState() const { return m_nState; }
    int32_t GetCurrentWave() const { return m_nCurrentWave; }
    int32_t GetEscapedCount() const { return m_nEscapedCount; }
    A2Array<A2Array<SWaveGroup>>& GetWaves() { return m_Waves; }

private:
    void WaveStep();

    int32_t m_nState = 0;
    int32_t m_nCurrentWave = 0;
    int32_t m_nEscapedCount = 0;
    uint32_t m_nWaveFinishedTime = 0;
    A2Array<A2Array<SWaveGroup>> m_Waves;
    A2Array<A2Array<D3DXVECTOR2>> m_Ways;
    int32_t m_nCountdown = 120000;
    uint32_t m_nWaveStartTime = 0;
    int32_t m_nEscapeLimit = 1000;
    C2String m_AlarmSound;
    C2String m_GateEffect;
    bool m_bFirstUpdatePending = true;
};
