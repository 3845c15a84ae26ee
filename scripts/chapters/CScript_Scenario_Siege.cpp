#include "scripts/chapters/CScript_Scenario_Siege.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
// Live unit ids stay below 65536: no group can ask for more units than that.
constexpr int32_t kScenarioSiegeMaxCount = 65535;
// A day: longer hiding times from a map are taken as this.
constexpr float kScenarioSiegeMaxHiddenSeconds = 86400.0f;

float ScenarioSiegeHiddenSeconds(int32_t place, float between)
{
    const float seconds = static_cast<float>(place) * between;
    if (!(seconds > 0.0f))
        return 0.0f;
    return seconds < kScenarioSiegeMaxHiddenSeconds ? seconds : kScenarioSiegeMaxHiddenSeconds;
}
} // namespace

CScript_Scenario_Siege::CScript_Scenario_Siege() : CSiegeScript(0, 1, 2)
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    BuildWaves(battle != nullptr ? battle->GetMapDescription() : nullptr);
    // The first wave runs from construction: its clock starts here.
    m_nWaveStartTime = ScriptGameTimeMs();
}

CScript_Scenario_Siege::~CScript_Scenario_Siege() = default;

void CScript_Scenario_Siege::BuildWaves(const C2MapData* map)
{
    m_Ways.Clear();
    m_Waves.Clear();
    if (map == nullptr)
        return;
    m_Ways = map->SiegeWay;
    for (const A2Array<CWaveGroupData>& wave : map->SiegeWave)
    {
        A2Array<SWaveGroup> groups;
        for (const CWaveGroupData& data : wave)
        {
            SWaveGroup group;
            group.groupData = data;
            groups.Add(group);
        }
        m_Waves.Add(groups);
    }
}

void CScript_Scenario_Siege::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->LoadSound2D(m_AlarmSound);
    effectNames.Add(m_GateEffect);
}

void CScript_Scenario_Siege::OnLoaded(const C2ScriptData& /*data*/)
{
    // A resumed wave runs again from its start, timed from the load.
    m_nWaveStartTime = ScriptGameTimeMs();
    UpdateSiegeWindow();
}

bool CScript_Scenario_Siege::GetMusicOverride(A2Array<C2String>& tracks)
{
    if (m_nState != 0)
        return false;
    LairSiegeAppendMusic(tracks);
    return true;
}

void CScript_Scenario_Siege::SetState(int32_t state)
{
    const int32_t previous = m_nState;
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 0:
        EnterWaveState(previous);
        break;
    case 1:
        EnterCountdownState();
        break;
    case 2:
        if (m_nEscapedCount >= m_nEscapeLimit)
            LairSiegeShowFailure();
        // The siege is over: its window closes as the chapter sieges' does.
        UpdateSiegeWindow();
        break;
    default:
        break;
    }
}

void CScript_Scenario_Siege::StartWave()
{
    m_nWaveStartTime = ScriptGameTimeMs();
}

void CScript_Scenario_Siege::WaveStep()
{
    if (EndIfWaveOutside())
        return;
    const uint32_t now = ScriptGameTimeMs();
    bool activity = false;
    bool allDue = true;
    A2Array<SWaveGroup>& groups = m_Waves[m_nCurrentWave];
    for (int32_t g = 0; g < groups.GetCount(); ++g)
    {
        SWaveGroup& group = groups[g];
        const int32_t wayIndex = group.groupData.WayIndex;
        if (wayIndex < 0 || wayIndex >= m_Ways.GetCount() || m_Ways[wayIndex].IsEmpty())
            continue;
        const A2Array<D3DXVECTOR2>& way = m_Ways[wayIndex];
        if (group.spawned)
        {
            if (LairSiegeWalkWay(group.units, group.unitSoldiers, &way[0], way.GetCount(), &OnEscaped, this))
                activity = true;
            continue;
        }
        if (now - m_nWaveStartTime < group.groupData.SpawnTimeAfterWaveMSec)
        {
            allDue = false;
            continue;
        }
        const C2String name = C2String::FromFormat(u"Wave_%d_%d", m_nCurrentWave, g);
        int32_t place = 1;
        for (const SWaveSoldier& soldier : group.groupData.Soldier)
        {
            const int32_t count = soldier.count < kScenarioSiegeMaxCount ? soldier.count : kScenarioSiegeMaxCount;
            for (int32_t n = 0; n < count; ++n)
            {
                CSoldier* unit = SpawnScriptSoldier(soldier.soldiertype, name, way[0], D3DXVECTOR2(1.0f, 0.0f),
                                                    nullptr, false, 0, true);
                if (unit == nullptr)
                    continue;
                LairSiegeMarkSpawned(*unit, ScenarioSiegeHiddenSeconds(place, group.groupData.TimeBetweenSpawnSec));
                group.units.Add(SWaveGroup::SUnit{static_cast<int32_t>(unit->id), 0});
                ++place;
            }
        }
        group.spawned = true;
        activity = true;
    }
    if (!activity && allDue)
        FinishWave();
}

bool CScript_Scenario_Siege::Update()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (m_bFirstUpdatePending && battle != nullptr && battle->GetLocalHero() != nullptr)
    {
        m_bFirstUpdatePending = false;
        UpdateSiegeWindow();
    }
    if (!ScriptIsRealmMaster())
        return true;
    if (m_nState == 1)
    {
        CountdownStep();
        return true;
    }
    if (m_nState == 0)
        WaveStep();
    return true;
}
