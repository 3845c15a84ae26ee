#include "scripts/chapters/CScript_Scenario_Siege.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/Geometry.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
constexpr float kScenarioSiegeReachSquared = 2500.0f; // 50 units
constexpr int32_t kScenarioSiegeAIIdle = 1;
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

CScript_Scenario_Siege::CScript_Scenario_Siege()
{
    m_AlarmSound = GetBaseDirectory() + u"Sounds\\Misc\\veszelyt_jelzo_hang_06.ogg";
    m_GateEffect = C2String(u"terepek\\Lair_gepezet\\attack_gate.QZE");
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

bool CScript_Scenario_Siege::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    data.ints.Set(C2String(u"CurrentWave"), m_nCurrentWave);
    data.ints.Set(C2String(u"EscapedCount"), m_nEscapedCount);
    data.ints.Set(C2String(u"WaveFinishedTime"), static_cast<int32_t>(m_nWaveFinishedTime));
    return true;
}

void CScript_Scenario_Siege::LoadState(const C2ScriptData& data)
{
    m_nState = data.GetInt(u"State", 0);
    // A wave index outside the list is ignored: the current wave stays.
    const int32_t wave = data.GetInt(u"CurrentWave", 0);
    if (wave >= 0 && wave <= m_Waves.GetCount())
        m_nCurrentWave = wave;
    m_nEscapedCount = data.GetInt(u"EscapedCount", 0);
    m_nWaveFinishedTime = static_cast<uint32_t>(data.GetInt(u"WaveFinishedTime", 0));
    // A resumed wave runs again from its start, timed from the load.
    m_nWaveStartTime = ScriptGameTimeMs();
    UpdateSiegeWindow();
}

void CScript_Scenario_Siege::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    if (!LairSiegeReadValue(block, length, key, value))
        return;
    if (key.EqualsNoCase(kScriptStateKey))
        SetState(value);
    else if (key.EqualsNoCase(u"CurrentWave"))
        SetCurrentWave(value);
    else if (key.EqualsNoCase(u"EscapedCount"))
        SetEscapedCount(value);
}

bool CScript_Scenario_Siege::GetMusicOverride(A2Array<C2String>& tracks)
{
    if (m_nState != 0)
        return false;
    LairSiegeAppendMusic(tracks);
    return true;
}

void CScript_Scenario_Siege::CallNextWave()
{
    if (ScriptIsRealmMaster() && m_nState == 1)
        SetState(0);
}

void CScript_Scenario_Siege::SetState(int32_t state)
{
    const int32_t previous = m_nState;
    m_nState = state;
    AnnounceState(state);
    switch (state)
    {
    case 0:
        LairSiegeStopMusic();
        if (ScriptIsRealmMaster() && previous != 1)
        {
            m_nCurrentWave = 0;
            m_nEscapedCount = 0;
        }
        LairSiegeWindowWaveStarted();
        UpdateSiegeWindow();
        m_nWaveStartTime = ScriptGameTimeMs();
        break;
    case 1:
        LairSiegeStopMusic();
        m_nWaveFinishedTime = ScriptGameTimeMs();
        LairSiegeWindowCountdown(m_nCountdown);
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

void CScript_Scenario_Siege::SetCurrentWave(int32_t index)
{
    // An index outside the list (the count itself, the end, is allowed) would
    // later index outside it: such a value is ignored.
    if (index < 0 || index > m_Waves.GetCount())
        return;
    m_nCurrentWave = index;
    if (index >= m_Waves.GetCount())
        return;
    LairSiegeSetWindowWave(index, m_Waves.GetCount());
    LairSiegeSendValue(SCRIPTTYPE_BATTLE_SIEGE, u"CurrentWave", index);
}

void CScript_Scenario_Siege::SetEscapedCount(int32_t value)
{
    m_nEscapedCount = value;
    LairSiegeSetWindowProgress(value, m_nEscapeLimit);
    LairSiegeSendValue(SCRIPTTYPE_BATTLE_SIEGE, u"EscapedCount", value);
}

void CScript_Scenario_Siege::UpdateSiegeWindow()
{
    SLairSiegeWindowState window;
    window.shown = m_nState == 0 || m_nState == 1;
    window.hostButtons = ScriptIsRealmMaster() && m_nState == 1;
    window.countdownRunning = m_nState == 1;
    window.countdown = m_nCountdown;
    window.waveFinishedTime = m_nWaveFinishedTime;
    window.wave = m_nCurrentWave;
    window.waveCount = m_Waves.GetCount();
    window.escaped = m_nEscapedCount;
    window.escapeLimit = m_nEscapeLimit;
    LairSiegeUpdateWindow(window);
}

void CScript_Scenario_Siege::WaveStep()
{
    // A wave index outside the list (a corrupt record or message) has no
    // wave to run: the siege ends.
    if (m_nCurrentWave < 0 || m_nCurrentWave >= m_Waves.GetCount())
    {
        SetState(2);
        return;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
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
        const int32_t last = way.GetCount() - 1;
        if (group.spawned)
        {
            for (int32_t u = 0; u < group.units.GetCount();)
            {
                SWaveGroup::SUnit& entry = group.units[u];
                if (entry.wayPoint < 0)
                    entry.wayPoint = 0;
                else if (entry.wayPoint > last)
                    entry.wayPoint = last;
                CSoldier* unit =
                    entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(entry.unitId)) : nullptr;
                if (unit == nullptr || !unit->IsAlive())
                {
                    group.units.RemoveAt(u);
                    continue;
                }
                ++u;
                bool reached = false;
                if (DistanceSq2D(GroundPoint(unit->GetPosition()), way[entry.wayPoint]) < kScenarioSiegeReachSquared)
                {
                    ++entry.wayPoint;
                    if (entry.wayPoint == way.GetCount())
                    {
                        SetEscapedCount(LairSiegeSaturatingAdd(m_nEscapedCount, LairSiegeXpValue(*unit)));
                        RemoveHero(unit);
                        continue;
                    }
                    reached = true;
                }
                CSoldierAIBase* ai = unit->GetAIController();
                if (ai != nullptr && ai->GetState() == kScenarioSiegeAIIdle && (!unit->IsMoving() || reached))
                    LairSiegeSendOn(*unit, way[entry.wayPoint]);
                activity = true;
            }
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
    if (activity || !allDue)
        return;
    SetCurrentWave(m_nCurrentWave + 1);
    if (m_nEscapedCount < m_nEscapeLimit && m_nCurrentWave < m_Waves.GetCount())
        SetState(1);
    else
        SetState(2);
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
        if (ScriptGameTimeMs() - m_nWaveFinishedTime > static_cast<uint32_t>(m_nCountdown))
            SetState(0);
        return true;
    }
    if (m_nState == 0)
        WaveStep();
    return true;
}
