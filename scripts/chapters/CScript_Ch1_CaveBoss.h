#pragma once
// The drill worm's fight at the end of the first chapter's worm cave: the
// worm's intro, the fight of the shared cave unit, the worm's death on camera
// with its task done, the exit banter and the chapter's closing video at the
// cave exit.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/chapters/WormCaveFight.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CSoldier;

class CScript_Ch1_CaveBoss : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 2027;
    using SGenerator = SWormCaveGenerator;

    CScript_Ch1_CaveBoss();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    CSoldier* GetBossSoldier();
    void CastEarthquake(int32_t count);

    int32_t GetState() const { return m_State; }
    uint32_t GetNextSpawnTime() const { return m_Fight.nextSpawnTime; }
    uint32_t GetGeneratorRechargeTime() const { return m_Fight.rechargeTime; }
    uint32_t GetEarthquakeTime() const { return m_Fight.earthquakeTime; }
    uint32_t GetEarthquakeTickTime() const { return m_Fight.earthquakeTickTime; }
    uint32_t GetEarthquakeStartTime() const { return m_Fight.earthquakeStartTime; }
    const A2Array<SGenerator>& GetGenerators() const { return m_Fight.generators; }
    bool IsVideoRunning() const { return m_VideoRunning; }
    bool IsVideoPlayed() const { return m_VideoPlayed; }

private:
    SWormCaveFight m_Fight; // the shared fight's state, saved with the script
    void FightStep(CSoldier& boss, uint32_t now);
    void OnInteraction(uint64_t parameter, void* pointer);
    void OnEntrance(uint64_t parameter, void* pointer);
    void OnVideoPlayed();
    void PlayClosingVideo();

    int32_t m_State = 0;
    uint32_t m_BossId = 0;
    uint32_t m_WaveSizeMin = 6;
    uint32_t m_WaveSizeMax = 9;
    uint32_t m_LivingUnitCap = 32;
    uint32_t m_WaveIntervalMin = 8000;
    uint32_t m_WaveIntervalMax = 11000;
    uint32_t m_EarthquakeInterval = 29000;
    uint32_t m_EarthquakeTickInterval = 2000;
    uint32_t m_EarthquakeDuration = 8000;
    uint32_t m_GeneratorRechargeDelay = 20000;
    C2String m_PillarAfterEffect;
    C2String m_PillarBeforeEffect;
    C2String m_CollectorEffect;
    uint32_t m_ExitStoryDataHash = 0;
    bool m_BossDown = false;
    int32_t m_DownVariant = -1;
    int32_t m_FallDownVariant = -1;
    bool m_HintPending = true;
    bool m_VideoRunning = false;
    bool m_VideoPlayed = false;
};
