/*
 * Keeps a list of soldier ids, m_Pack, which the events, the turn and the spawner share.
 * "Attack_together" starts the company and fills the list, and deaths shrink it. Each Update first
 * hands the current follow target to the living members and then, if there is room, spawns one
 * more. The order matters: LeadPack drops the dead before Reinforce compares the count with the
 * cap. Both flags and the time of the last reinforcement are saved, while the follow target comes
 * from the trigger events alone.
 */
#include "scripts/chapters/CScript_Ch3_Werewolf_Company.h"

#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
constexpr const char16_t* kPackPlayer = u"allyfarkasok";
} // namespace

CScript_Ch3_Werewolf_Company::CScript_Ch3_Werewolf_Company()
    : m_nAttackHash(HashName(u"Attack_together")), m_nTerritoryHash(HashName(u"Werewolf_territory")),
      m_nWerewolfType(HashName(u"ally_werewolf")), m_nWolfBossHash(HashName(u"ally_wolf_boss"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, E2EVENT_TRIGGER_ENTERED);
    Register(this, E2EVENT_TRIGGER_LEFT);
    Register(this, E2EVENT_DEATH);
}

CScript_Ch3_Werewolf_Company::~CScript_Ch3_Werewolf_Company() = default;

void CScript_Ch3_Werewolf_Company::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*effectNames*/)
{
    unitTypes.Add(static_cast<int32_t>(m_nWerewolfType));
}

void CScript_Ch3_Werewolf_Company::LoadState(const C2ScriptData& data)
{
    // A saved time ahead of the clock (a corrupt save, or a clock that began
    // again) is taken as now: the next reinforcement waits one interval, not
    // a wrapped difference.
    m_nLastReinforcement = static_cast<uint32_t>(data.GetInt(u"LastSpawnTime", 0));
    const uint32_t now = ch2_scenes::Now();
    // The difference is read as signed: a saved 5000 against a clock of 1000 gives 4000, so the
    // time becomes 1000; a saved 1000 against 5000 gives -4000 and stays.
    if (static_cast<int32_t>(m_nLastReinforcement - now) > 0)
        m_nLastReinforcement = now;
    m_bStarted = data.GetInt(u"Started", 0) == 1;
    m_bReinforcementsOn = data.GetInt(u"SpawnWolfs", 0) == 1;
}

bool CScript_Ch3_Werewolf_Company::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"LastSpawnTime"), static_cast<int32_t>(m_nLastReinforcement));
    data.ints.Set(C2String(u"Started"), m_bStarted ? 1 : 0);
    data.ints.Set(C2String(u"SpawnWolfs"), m_bReinforcementsOn ? 1 : 0);
    return true;
}

void CScript_Ch3_Werewolf_Company::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    const auto hash = static_cast<uint32_t>(parameter);
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (hash != m_nAttackHash)
            return;
        m_bStarted = true;
        if (CPlayer* pack = FindPlayerByName(C2String(kPackPlayer)))
            for (CSoldier* soldier : pack->GetHeroes())
                if (soldier != nullptr)
                {
                    soldier->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
                    soldier->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, false, -1.0f, false);
                }
        // The members are read afresh, so a second setting of the datum leaves no id in the list
        // twice.
        RebuildPack();
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        if (hash == m_nTerritoryHash)
            m_nFollowTarget = ch2_scenes::TriggerUnit(pointer);
    }
    else if (event == E2EVENT_TRIGGER_LEFT)
    {
        // Cleared even with another unit still inside.
        if (hash == m_nTerritoryHash)
            m_nFollowTarget = 0;
    }
    else if (event == E2EVENT_DEATH)
    {
        const uint32_t id = ScriptDeadSoldierId(parameter, pointer);
        if (id == 0)
            return;
        CEntityManager* entities = ch2_scenes::Entities();
        // The boss is known by name, so the soldier must still be found by its id; if it is not,
        // reinforcements stay on, but the id leaves the pack all the same.
        if (CSoldier* dead = entities != nullptr ? entities->GetSoldier(id) : nullptr)
            if (ScriptNameHash(dead->GetName()) == m_nWolfBossHash)
                m_bReinforcementsOn = false;
        m_Pack.Remove(id);
    }
}

void CScript_Ch3_Werewolf_Company::RebuildPack()
{
    m_Pack.Clear();
    if (CPlayer* pack = FindPlayerByName(C2String(kPackPlayer)))
        for (CSoldier* soldier : pack->GetHeroes())
            if (soldier != nullptr && soldier->IsAlive())
                m_Pack.Add(soldier->id);
}

void CScript_Ch3_Werewolf_Company::LeadPack()
{
    if (!m_bStarted)
        return;
    CEntityManager* entities = ch2_scenes::Entities();
    for (int32_t i = 0; i < m_Pack.GetCount();)
    {
        CSoldier* member = entities != nullptr ? entities->GetSoldier(m_Pack[i]) : nullptr;
        if (member == nullptr || !member->IsAlive())
        {
            // The index stays where it is after a removal, because another id now fills this slot
            // and would be skipped.
            m_Pack.RemoveAt(i);
            continue;
        }
        // Written again each turn, so that a changed target, or 0 after a unit left the territory,
        // also reaches members that joined later.
        if (CSoldierAIBase* ai = member->GetAIController())
            ai->SetFollowId(m_nFollowTarget);
        ++i;
    }
}

void CScript_Ch3_Werewolf_Company::Reinforce()
{
    if (!m_bReinforcementsOn || !m_bStarted || m_Pack.GetCount() >= m_nPackSizeCap)
        return;
    const uint32_t now = ch2_scenes::Now();
    // More than the interval must have passed: with a last time of 1000, a clock of 181000 still
    // waits and 181001 goes on. The unsigned difference also holds when the clock wraps.
    if (now - m_nLastReinforcement <= m_nReinforcementInterval)
        return;
    // Stamped before the player is looked up and the soldier spawned, so a failed attempt costs a
    // whole interval instead of being repeated each turn.
    m_nLastReinforcement = now;
    CPlayer* pack = FindPlayerByName(C2String(kPackPlayer));
    if (pack == nullptr)
        return;
    if (CSoldier* werewolf =
            SpawnScriptSoldierAtDummy(m_nWerewolfType, C2String(), C2String(u"spawn_werewolf"), pack, true, 0, true))
        m_Pack.Add(werewolf->id);
}

bool CScript_Ch3_Werewolf_Company::Update()
{
    LeadPack();
    Reinforce();
    return true;
}
