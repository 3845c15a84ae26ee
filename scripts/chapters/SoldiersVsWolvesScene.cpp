/*
 * Plays a staged battle as a small state machine: state 0 gathers the units by name and freezes
 * them, state 1 sleeps until an event sets the scene off, and from state 2 on the number also
 * tells how many volleys have been fired. OnEvent leads to StartCharge, which stamps the start
 * time, and Update measures the volleys and the release against that stamp. Units are held as ids
 * and looked up at each use, so one that has left the registry is simply not found. A save holds
 * the state and the times but no ids; LoadState gathers the units anew.
 */
#include "scripts/chapters/SoldiersVsWolvesScene.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cfloat>

namespace
{
constexpr int32_t kWolvesWaiting = 1;
constexpr int32_t kWolvesCharge = 2;

// Null for a dead soldier as well as for an id the registry no longer knows, so callers need just
// one check before they set flags or give commands.
CSoldier* WolvesLivingUnit(int32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* unit = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(id)) : nullptr;
    return unit != nullptr && unit->IsAlive() ? unit : nullptr;
}

bool WolvesNameMatches(const C2String& name, const char16_t* wanted, bool ignoreCase)
{
    return ignoreCase ? name.EqualsNoCase(wanted) : name == wanted;
}
} // namespace

// The setup is held by reference and must outlive the scene. The delays are copied out of it
// because LoadState may replace them.
CSoldiersVsWolvesScene::CSoldiersVsWolvesScene(const SWolvesSceneSetup& setup)
    : m_Setup(setup), m_nVolleyDelays{setup.volleyDelays[0], setup.volleyDelays[1]},
      m_nReleaseDelay(setup.releaseDelay), m_nStartHash(HashName(setup.startStoryData))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    if (setup.startOnDamage)
        Register(this, E2EVENT_DAMAGE_TAKEN);
}

// CollectUnits uses the count as its bound over the name slots, so a lone group has to stand in
// slot 0.
int32_t CSoldiersVsWolvesScene::GroupCount() const
{
    int32_t count = 0;
    for (const char16_t* name : m_Setup.musketeerNames)
        if (name != nullptr && name[0] != 0)
            ++count;
    return count;
}

void CSoldiersVsWolvesScene::CollectUnits()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    const int32_t groups = GroupCount();
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (unit == nullptr)
            continue;
        const C2String& name = unit->GetName();
        const auto id = static_cast<int32_t>(unit->id);
        bool taken = false;
        // The first matching group takes the unit, and a taken unit is not tried as a werewolf, so
        // an id lands in one list even if the names coincide.
        for (int32_t group = 0; group < groups && !taken; ++group)
            if (WolvesNameMatches(name, m_Setup.musketeerNames[group], m_Setup.namesIgnoreCase))
            {
                m_Groups[group].Add(id);
                taken = true;
            }
        if (!taken && WolvesNameMatches(name, m_Setup.werewolfName, m_Setup.namesIgnoreCase))
            m_Werewolves.Add(id);
    }
}

void CSoldiersVsWolvesScene::SetFlagOnAll(int32_t flag, bool on)
{
    for (const A2Array<int32_t>* list : {&m_Groups[0], &m_Groups[1], &m_Werewolves})
        for (int32_t id : *list)
            if (CSoldier* unit = WolvesLivingUnit(id))
                unit->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), on, -1.0f, false);
}

void CSoldiersVsWolvesScene::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // Before state 1 no units are gathered yet, and after it a repeated event must not restart the
    // clock of a running charge.
    if (m_nState != kWolvesWaiting)
        return;
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (static_cast<uint32_t>(parameter) == m_nStartHash)
            StartCharge();
        return;
    }
    if (event != E2EVENT_DAMAGE_TAKEN || !m_Setup.startOnDamage)
        return;
    uint32_t victim = 0;
    if (!ScriptHitSoldierId(parameter, pointer, victim))
        return;
    // A hit on a soldier outside the three lists changes nothing. Find gives an index, so 0 is a
    // match too.
    for (const A2Array<int32_t>* list : {&m_Groups[0], &m_Groups[1], &m_Werewolves})
        if (list->Find(static_cast<int32_t>(victim)) >= 0)
        {
            StartCharge();
            return;
        }
}

void CSoldiersVsWolvesScene::StartCharge()
{
    if (m_nState != kWolvesWaiting)
        return;
    // Update has put the script to sleep in state 1; the volleys and the release need it running
    // again.
    Wake();
    // Everybody can be targeted from here on, but only the werewolves regain control below. The
    // musketeers stay uncontrollable through their volleys until Update releases them.
    SetFlagOnAll(SOLDIERFLAG_UNTARGETTABLE, false);
    m_nState = kWolvesCharge;
    m_nStartTime = ScriptGameTimeMs();
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Werewolves are sent at the first group only. The draw is made per werewolf, so several may
    // get the same musketeer.
    const A2Array<int32_t>& targets = m_Groups[0];
    for (int32_t id : m_Werewolves)
    {
        CSoldier* wolf = WolvesLivingUnit(id);
        if (wolf == nullptr)
            continue;
        wolf->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
        if (m_Setup.werewolvesBurstOut)
        {
            wolf->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
            wolf->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, kBurstOutPathSeconds, false);
        }
        // Without targets or a random generator the werewolf is already unfrozen, just not sent at
        // anyone.
        if (targets.IsEmpty() || random == nullptr)
            continue;
        const int32_t index = random->RandInt(RG_BATTLE_SYSTEM, targets.GetCount());
        CEntityManager* entities = CMainCore::FindEntityManager();
        CSoldier* target = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(targets[index])) : nullptr;
        if (CSoldierAIBase* ai = wolf->GetAIController())
            ai->AttackTarget(target);
    }
}

void CSoldiersVsWolvesScene::FireVolley(int32_t group)
{
    // With no werewolves the volley is dropped, yet Update still counts it, so the release comes
    // all the same.
    if (group < 0 || group >= 2 || m_Werewolves.IsEmpty())
        return;
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (int32_t id : m_Groups[group])
    {
        CSoldier* musketeer = WolvesLivingUnit(id);
        if (musketeer == nullptr)
            continue;
        const D3DXVECTOR3& from = musketeer->GetPosition();
        CSoldier* nearest = nullptr;
        float best = FLT_MAX;
        for (int32_t wolfId : m_Werewolves)
        {
            CSoldier* wolf = entities->GetSoldier(static_cast<uint32_t>(wolfId));
            if (wolf == nullptr)
                continue;
            const float dx = wolf->GetPosition().x - from.x;
            const float dy = wolf->GetPosition().y - from.y;
            // The squared distance is enough for comparing and saves the root: offsets (3, 4) and
            // (6, 0) give 25 and 36, so the first werewolf is nearer. Height is left out.
            const float distance = dx * dx + dy * dy;
            if (nearest == nullptr || distance < best)
            {
                nearest = wolf;
                best = distance;
            }
        }
        SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
        attack.UnitId = id;
        if (nearest != nullptr)
            attack.Target = SIDHolder(EID_SOLDIER, nearest->id);
        // The musketeers do not all fire in the same instant.
        attack.Delay = random != nullptr
                           ? static_cast<float>(random->RandIntRange(RG_BATTLE_SYSTEM, 0, kVolleyDelaySpreadMs))
                           : 0.0f;
        musketeer->GiveCommand(attack);
    }
}

bool CSoldiersVsWolvesScene::Update()
{
    if (m_nState == 0)
    {
        CollectUnits();
        SetFlagOnAll(SOLDIERFLAG_UNCONTROLLABLE, true);
        SetFlagOnAll(SOLDIERFLAG_UNTARGETTABLE, true);
        m_nState = kWolvesWaiting;
        return true;
    }
    if (m_nState < kWolvesCharge)
    {
        // Frozen until the start story data, a hit or a load sets it off.
        SleepUntilWoken();
        return true;
    }
    // Unsigned differences: the game clock may wrap.
    const uint32_t elapsed = ScriptGameTimeMs() - m_nStartTime;
    // State 2 gives 0 and picks the first group and delay, state 3 gives 1 and picks the second.
    // The bound of 2 below keeps the index inside both arrays whatever volleyCount says.
    const int32_t volleysFired = m_nState - kWolvesCharge;
    if (volleysFired < m_Setup.volleyCount && volleysFired < 2)
    {
        // One call fires at most one volley, and the release is not looked at before the volleys
        // are done. If a long frame passes both delays, the volleys go off in successive calls and
        // the release follows them.
        if (elapsed > static_cast<uint32_t>(m_nVolleyDelays[volleysFired]))
        {
            FireVolley(volleysFired);
            ++m_nState;
        }
        return true;
    }
    if (elapsed > static_cast<uint32_t>(m_nReleaseDelay))
    {
        SetFlagOnAll(SOLDIERFLAG_UNCONTROLLABLE, false);
        return false;
    }
    return true;
}

void CSoldiersVsWolvesScene::LoadState(const C2ScriptData& data)
{
    m_nState = data.GetInt(kScriptStateKey, 0);
    m_nStartTime = static_cast<uint32_t>(data.GetInt(u"StartTime", 0));
    // Without saved volley times, the delays the constructor took from the setup stay in force.
    if (m_Setup.savesVolleyTimes)
    {
        m_nVolleyDelays[0] = data.GetInt(u"TimeVolley1", 0);
        m_nVolleyDelays[1] = data.GetInt(u"TimeVolley2", 0);
    }
    m_nReleaseDelay = data.GetInt(u"TimeEnd", 0);
    CollectUnits();
    // Update sets the flags only in state 0, so a scene loaded in state 1 has to be frozen here.
    if (m_nState < kWolvesCharge)
    {
        SetFlagOnAll(SOLDIERFLAG_UNCONTROLLABLE, true);
        SetFlagOnAll(SOLDIERFLAG_UNTARGETTABLE, true);
    }
}

bool CSoldiersVsWolvesScene::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    // The store holds signed numbers: 0xFFFFFF00 is kept as -256, and the cast in LoadState turns
    // it back into the same time.
    data.ints.Set(C2String(u"StartTime"), static_cast<int32_t>(m_nStartTime));
    if (m_Setup.savesVolleyTimes)
    {
        data.ints.Set(C2String(u"TimeVolley1"), m_nVolleyDelays[0]);
        data.ints.Set(C2String(u"TimeVolley2"), m_nVolleyDelays[1]);
    }
    data.ints.Set(C2String(u"TimeEnd"), m_nReleaseDelay);
    return true;
}
