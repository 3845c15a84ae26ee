/*
 * Keeps a list of unit ids in step with the squad id that each unit carries, and lets the group
 * react together. Joining and leaving write both sides, list and unit. Update is the heartbeat:
 * about twice a second it drops members that are gone, works out the alert level anew and
 * announces the squad's end when that empties the list. The remaining methods mostly walk the same
 * list to pass on calls for help, threat and the moment of appearing.
 */
#include "ai/CAISquad.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
// A unit that can be a member: here, alive and driven by an AI.
CSoldier* SquadLiveMember(CEntityManager* entities, uint32_t id)
{
    // An unknown id, a dead unit and a unit without an AI all come out as null, so one test is
    // enough; a non-null result also proves that entities is not null.
    CSoldier* unit = entities != nullptr ? entities->GetSoldier(id) : nullptr;
    return unit != nullptr && unit->IsAlive() && unit->GetAIController() != nullptr ? unit : nullptr;
}

// A unit carries one squad id, so joining a squad leaves the one it was in:
// listed in two, it would be captured in one and leave the other memberless.
void LeaveFormerSquad(CEntityManager* entities, CSoldier& unit, uint32_t joinedId)
{
    // Zero and below mean no squad; RemoveSoldier writes 0. The sign is tested before the cast,
    // since -1 would turn into 4294967295 and be looked up as a real id.
    const int32_t former = unit.GetSquadId();
    if (former <= 0 || static_cast<uint32_t>(former) == joinedId || entities == nullptr)
        return;
    if (CAISquad* squad = entities->GetSquad(static_cast<uint32_t>(former)))
        squad->RemoveSoldier(unit.id);
}
} // namespace

CAISquad::CAISquad() : CIDHolder(EID_AI_SQUAD) {}

CAISquad::CAISquad(const A2Array<uint32_t>& unitIds) : CIDHolder(EID_AI_SQUAD), members(unitIds)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Runs backwards because RemoveAt moves the later entries down; going forwards would skip the
    // entry after each dropped one.
    for (int32_t i = members.GetCount() - 1; i >= 0; --i)
    {
        if (CSoldier* unit = SquadLiveMember(entities, members[i]))
        {
            // The former squad's RemoveSoldier sets the unit's squad id to 0, so the new id has to
            // be written after this call, as in AddSoldier.
            LeaveFormerSquad(entities, *unit, id);
            unit->SetSquadId(static_cast<int32_t>(id));
        }
        else
            members.RemoveAt(i);
    }
    banterTimer = 0.0f;
}

void CAISquad::AddSoldier(uint32_t soldierId)
{
    if (members.Contains(soldierId))
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* unit = SquadLiveMember(entities, soldierId);
    if (unit == nullptr)
        return;
    LeaveFormerSquad(entities, *unit, id);
    unit->SetSquadId(static_cast<int32_t>(id));
    members.Add(soldierId);
}

void CAISquad::RemoveSoldier(uint32_t soldierId)
{
    if (!members.Contains(soldierId))
        return;
    // A dead member or one without an AI stays listed until Update drops it,
    // so that the squad's end is announced there.
    CSoldier* unit = SquadLiveMember(CMainCore::FindEntityManager(), soldierId);
    if (unit == nullptr)
        return;
    unit->SetSquadId(0);
    // If this empties the list, Update raises no end event unless endPending is set: members that
    // leave alive do not count as the squad's end.
    members.Remove(soldierId);
}

void CAISquad::Update(float dt, bool force)
{
    if (dt == 0.0f && !force)
        return;
    if (members.IsEmpty())
    {
        if (endPending)
        {
            endPending = false;
            CEventHandler::RaiseEvent(E2EVENT_SQUAD_GONE, id);
        }
        return;
    }
    banterTimer -= dt;
    updateTime += dt;
    // Two frames of 0.25 seconds reach 0.5 and start a pass; any time beyond the limit is dropped,
    // as the sum restarts at 0.
    if (updateTime >= 0.5f || force)
    {
        alert = 1;
        updateTime = 0.0f;
        CEntityManager* entities = CMainCore::FindEntityManager();
        for (int32_t i = members.GetCount() - 1; i >= 0; --i)
        {
            CSoldier* unit = SquadLiveMember(entities, members[i]);
            if (unit == nullptr)
            {
                members.RemoveAt(i);
                continue;
            }
            // One fighting member settles the alert; the loop goes on only to drop the members
            // that are gone.
            if (alert == 2)
                continue;
            CSoldierAIBase* ai = unit->GetAIController();
            if (ai->GetState() != 2)
                continue;
            CSoldier* target = entities->GetSoldier(ai->GetFrameTarget());
            if (target != nullptr && target->IsTargetable())
                alert = 2;
        }
        // Quest logic waits for the squad's end; it is announced once, by
        // the pass that drops the last member.
        if (members.IsEmpty())
            CEventHandler::RaiseEvent(E2EVENT_SQUAD_GONE, id);
    }
}

void CAISquad::EndIfGone()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (uint32_t memberId : members)
    {
        CSoldier* unit = entities != nullptr ? entities->GetSoldier(memberId) : nullptr;
        // A living member stops the check even without an AI, although Update would drop that one.
        if (unit != nullptr && unit->IsAlive())
            return;
    }
    Update(0.0f, true);
}

void CAISquad::HelpAgainst(CSoldier* caller, CSoldier* enemy)
{
    if (caller == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    const D3DXVECTOR3 p = caller->GetPosition();
    const float rangeSq = C2ConstArray::GetFloat(ConstId::SOLDIER_AI_HELP_RANGE_SQ);
    // Answering may change the list (a member's state change reaches the squad), so walk a copy.
    const A2Array<uint32_t> snapshot = members;
    for (uint32_t memberId : snapshot)
    {
        CSoldier* unit = SquadLiveMember(entities, memberId);
        if (unit == nullptr)
            continue;
        CSoldierAIBase* ai = unit->GetAIController();
        const int32_t state = ai->GetState();
        CSoldier* target = entities->GetSoldier(ai->GetFrameTarget());
        // State 2 or 3 counts as busy only while the target lives, so a member whose enemy has
        // just died can answer. The caller is not left out: as a member that is not busy it is
        // called too.
        const bool busy = (state == 2 || state == 3) && target != nullptr && target->IsAlive();
        if (busy)
            continue;
        const D3DXVECTOR3& at = unit->GetPosition();
        const float dx = at.x - p.x;
        const float dy = at.y - p.y;
        if (dx * dx + dy * dy <= rangeSq)
            ai->HelpAgainst(enemy, -1.0f);
    }
}

void CAISquad::DistributeThreat(CSoldier* source, CSoldier* attacker, float amount)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (uint32_t memberId : members)
    {
        CSoldier* unit = SquadLiveMember(entities, memberId);
        if (unit != nullptr && unit != source)
            unit->GetAIController()->AddThreat(attacker, amount);
    }
}

void CAISquad::Appear()
{
    CMainCore* core = CMainCore::FindInstance();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    if (entities == nullptr)
        return;
    bool soundPlayed = false;
    for (int32_t i = members.GetCount() - 1; i >= 0; --i)
    {
        CSoldier* unit = entities->GetSoldier(members[i]);
        if (unit == nullptr || !unit->IsAlive() || !unit->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) ||
            unit->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED))
            continue;
        // A time limit under a second: the hidden members come out together, not at once.
        const float limit = random != nullptr ? random->RandFloat(RG_BATTLE_SYSTEM, 1.0f) : 0.0f;
        unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, limit, false);
        // One sound serves the whole group; if a member's call returns 0, the next one tries
        // again.
        if (!soundPlayed)
            soundPlayed = unit->PlaySound(HashName(u"appear"), false, false, 0, false) != 0;
    }
}

void CAISquad::CalmDown(const A2Array<uint32_t>& heroIds)
{
    if (heroIds.IsEmpty() || alert == 1)
        return;
    alert = 1;
    // This is the limit Update tests, so the next frame with dt above 0 makes the full pass
    // without waiting half a second.
    updateTime = 0.5f;
}

bool CAISquad::GetSkillTime(uint32_t skillId, uint32_t& time) const
{
    if (!skillTimes.Contains(skillId))
        return false;
    time = skillTimes.Get(skillId);
    return true;
}
