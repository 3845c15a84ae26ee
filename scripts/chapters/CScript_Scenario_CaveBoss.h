/*
 * Declares a script that keeps its own state number and the worm's id beside one SWormCaveFight,
 * which holds the times and generators of the fight. The getters read straight from that shared
 * data, so they show what the wormcave functions last wrote there.
 */
#pragma once
// The drill worm's fight of a scenario map: the shared cave fight without
// cutscenes; when the worm is dead the remaining hostile AI units die and
// the script ends.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/chapters/WormCaveFight.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CSoldier;

class CScript_Scenario_CaveBoss : public CScriptBase
{
public:
    // GetTypeId returns this number cast to ESCRIPTTYPEID.
    static constexpr int32_t kTypeId = 2080;
    using SGenerator = SWormCaveGenerator;

    CScript_Scenario_CaveBoss();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    // Called by Update and for a state announced in a message. Entering state 1 on the host also
    // sets the first wave and earthquake times.
    void SetState(int32_t state);
    // May be null, for instance when no soldier bears the worm's name.
    CSoldier* GetWorm();
    void EarthquakeStrike(int32_t count);

    int32_t GetState() const { return m_State; }
    uint32_t GetNextSpawnTime() const { return m_Fight.nextSpawnTime; }
    uint32_t GetCollectorCooldownEnd() const { return m_Fight.rechargeTime; }
    uint32_t GetNextEarthquakeTime() const { return m_Fight.earthquakeTime; }
    uint32_t GetNextEarthquakeTick() const { return m_Fight.earthquakeTickTime; }
    uint32_t GetEarthquakeStart() const { return m_Fight.earthquakeStartTime; }
    const A2Array<SGenerator>& GetGenerators() const { return m_Fight.generators; }

private:
    SWormCaveFight m_Fight; // the shared fight's state, saved with the script

    // 0 before the start, 1 during the fight, 2 when the worm is dead.
    int32_t m_State = 0;
    // 0 until the host's Update has found the worm, and again after a load.
    uint32_t m_WormId = 0;
    int32_t m_WaveSizeMin = 6;
    int32_t m_WaveSizeMax = 9;
    int32_t m_AliveCap = 32;
    // In milliseconds of game time, as are the intervals below.
    uint32_t m_WaveIntervalMin = 8000;
    uint32_t m_WaveIntervalMax = 11000;
    // The upper bound of the random delay before the first earthquake.
    uint32_t m_EarthquakeInterval = 29000;
    uint32_t m_EarthquakeTickInterval = 2000;
    uint32_t m_EarthquakeDuration = 8000;
    uint32_t m_CollectorCooldown = 20000;
    C2String m_PillarEffectAfter;
    C2String m_PillarEffectBefore;
    C2String m_CollectorEffect;
    bool m_WormBurrowed = false;
    // Both animation indices stay -1 until the worm's setup in Update looks them up.
    int32_t m_AnimDown = -1;
    int32_t m_AnimFallDown = -1;
};
