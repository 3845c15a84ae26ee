#pragma once
// The siege of a map whose description holds siege waves: groups of monsters
// walk along the map's siege ways, each that reaches the end of its way adds
// its worth to the escaped count. Only the realm master runs the waves; the
// first wave starts as soon as the script exists.
#include "foundation/A2Array.h"
#include "gamedata/map/C2MapTrapData.h"
#include "platform/D3DXMath.h"
#include "scripts/chapters/LairSiegeCommon.h"

#include <cstdint>

class C2MapData;

class CScript_Scenario_Siege : public CSiegeScript
{
public:
    struct SWaveGroup
    {
        using SUnit = SSiegeWayUnit;
        CWaveGroupData groupData;
        A2Array<SUnit> units;
        CScriptTrackedSoldiers unitSoldiers; // the soldiers behind units, for the wave step
        bool spawned = false;
    };

    CScript_Scenario_Siege();
    ~CScript_Scenario_Siege() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SIEGE; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    bool GetMusicOverride(A2Array<C2String>& tracks) override;

    // Copies the siege ways and waves of the map description (none: empty).
    void BuildWaves(const C2MapData* map);
    void SetState(int32_t state) override;

    int32_t GetWaveCount() const override { return m_Waves.GetCount(); }
    A2Array<A2Array<SWaveGroup>>& GetWaves() { return m_Waves; }

private:
    void StartWave() override;
    void SaveWave(C2ScriptData& data) override;
    void OnLoaded(const C2ScriptData& data) override;
    void WaveStep();
    // After a load (a saved game, a realm state handed to a new realm
    // master): the running wave's groups from the units the map state
    // restored under their names, and the wave's clock from the latest of them.
    void RestoreWave();

    A2Array<A2Array<SWaveGroup>> m_Waves;
    A2Array<A2Array<D3DXVECTOR2>> m_Ways;
    uint32_t m_nWaveStartTime = 0;
    bool m_bRestorePending = false;
    // From a loaded record: how long the running wave had run (-1: not
    // recorded) and which of its groups had come.
    int32_t m_nLoadedWaveTime = -1;
    A2Array<int32_t> m_LoadedSpawned;
};
