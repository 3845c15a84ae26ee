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

#include <algorithm>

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

// The way point a unit found on its way after a load heads for: the nearest
// one, or the one after it when the unit stands nearer to that than the
// nearest point does (it is past the nearest already).
int32_t ScenarioSiegeWayPointOf(CSoldier& unit, const A2Array<D3DXVECTOR2>& way)
{
    const D3DXVECTOR2 at(unit.GetPosition().x, unit.GetPosition().y);
    auto distanceSq = [](const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy;
    };
    int32_t nearest = 0;
    for (int32_t i = 1; i < way.GetCount(); ++i)
        if (distanceSq(at, way[i]) < distanceSq(at, way[nearest]))
            nearest = i;
    if (nearest + 1 < way.GetCount() && distanceSq(at, way[nearest + 1]) < distanceSq(way[nearest], way[nearest + 1]))
        return nearest + 1;
    return nearest;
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

void CScript_Scenario_Siege::SaveWave(C2ScriptData& data)
{
    // A wave whose units are all beaten leaves no unit in the map state to
    // tell that it came: its clock and its groups that came are kept here.
    if (m_nState != 0 || m_nCurrentWave < 0 || m_nCurrentWave >= m_Waves.GetCount())
        return;
    data.ints.Set(C2String(u"WaveTime"), static_cast<int32_t>(ScriptGameTimeMs() - m_nWaveStartTime));
    const A2Array<SWaveGroup>& groups = m_Waves[m_nCurrentWave];
    for (int32_t g = 0; g < groups.GetCount(); ++g)
        data.ints.Set(C2String::FromFormat(u"WaveGroup_%d_Came", g), groups[g].spawned ? 1 : 0);
}

void CScript_Scenario_Siege::OnLoaded(const C2ScriptData& data)
{
    // A record without these keys (an older save) leaves the wave to what
    // the living units tell.
    m_nLoadedWaveTime = data.GetInt(u"WaveTime", -1);
    m_LoadedSpawned.Clear();
    if (m_nLoadedWaveTime >= 0 && m_nCurrentWave >= 0 && m_nCurrentWave < m_Waves.GetCount())
        for (int32_t g = 0; g < m_Waves[m_nCurrentWave].GetCount(); ++g)
            m_LoadedSpawned.Add(data.GetInt(C2String::FromFormat(u"WaveGroup_%d_Came", g).GetBuffer(), 0));
    // The wave is taken from what the map state restored (the units named
    // after their wave and group) at the next wave step on the realm master:
    // running it again from its start would spawn a second wave beside the
    // first, whose units nobody would lead any more.
    m_nWaveStartTime = ScriptGameTimeMs();
    m_bRestorePending = true;
    UpdateSiegeWindow();
}

void CScript_Scenario_Siege::RestoreWave()
{
    m_bRestorePending = false;
    if (m_nCurrentWave < 0 || m_nCurrentWave >= m_Waves.GetCount())
        return;
    A2Array<SWaveGroup>& groups = m_Waves[m_nCurrentWave];
    for (SWaveGroup& group : groups)
    {
        group.units.Clear();
        group.unitSoldiers = CScriptTrackedSoldiers();
        group.spawned = false;
    }
    const CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    bool any = false;
    uint32_t latest = 0;
    for (const auto& [id, unit] : entities->GetSoldiers())
    {
        int32_t wave = 0;
        int32_t index = 0;
        if (unit == nullptr || !unit->IsAlive() || !LairSiegeParseUnitName(unit->GetName(), wave, index))
            continue;
        if (wave != m_nCurrentWave || index < 0 || index >= groups.GetCount())
            continue;
        SWaveGroup& group = groups[index];
        const int32_t wayIndex = group.groupData.WayIndex;
        if (wayIndex < 0 || wayIndex >= m_Ways.GetCount() || m_Ways[wayIndex].IsEmpty())
            continue;
        group.units.Add(SWaveGroup::SUnit{static_cast<int32_t>(id), ScenarioSiegeWayPointOf(*unit, m_Ways[wayIndex])});
        group.spawned = true;
        any = true;
        latest = std::max(latest, group.groupData.SpawnTimeAfterWaveMSec);
    }
    if (m_nLoadedWaveTime >= 0)
    {
        // The record tells which groups came and how long the wave ran.
        for (int32_t g = 0; g < groups.GetCount() && g < m_LoadedSpawned.GetCount(); ++g)
            if (m_LoadedSpawned[g] != 0)
                groups[g].spawned = true;
        m_nWaveStartTime = ScriptGameTimeMs() - static_cast<uint32_t>(m_nLoadedWaveTime);
        m_nLoadedWaveTime = -1;
        return;
    }
    if (!any)
        return;
    // A group due no later than one that came is over (beaten, or through);
    // the later ones keep their times from the wave's start.
    for (SWaveGroup& group : groups)
        if (group.groupData.SpawnTimeAfterWaveMSec <= latest)
            group.spawned = true;
    m_nWaveStartTime = ScriptGameTimeMs() - latest;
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
    m_bRestorePending = false;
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
    {
        if (m_bRestorePending)
            RestoreWave();
        WaveStep();
    }
    return true;
}
