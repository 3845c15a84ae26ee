/*
 * Drives a timid unit that trails the unit named by followId. Both decision methods first refresh
 * the catch-up factor; the idle one then looks for a target and enters state 2, and the attack one
 * returns to state 1 once the target is lost. Unless the unit is waiting, FollowLeader may order a
 * walk in either state, and its following flag lasts between calls, so what it decides depends on
 * the call before. A hit makes the unit give itself a fear command.
 */
#include "ai/CAI_CowardFollower.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cfloat>
#include <cmath>

namespace
{
CSoldier* CowardFindUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
}

float CowardDistSq(const D3DXVECTOR3& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

CAI_CowardFollower::CAI_CowardFollower(CSoldier* unit) : CSoldierAIBase(unit)
{
    interval = 0.1f;
    following = false;
}

void CAI_CowardFollower::OnDamaged(CSoldier* attacker, int32_t sourceKind)
{
    CSoldierAIBase::OnDamaged(attacker, sourceKind);
    if (waiting || attacker == nullptr || soldier == nullptr)
        return;
    // The fear point is the attacker's position copied at the moment of the hit, so the attacker's
    // later movement does not shift it.
    SBattleCommand fear;
    fear.Kind = SBattleCommand::KIND_FEAR;
    fear.UnitId = static_cast<int32_t>(soldier->id);
    const D3DXVECTOR3& from = attacker->GetPosition();
    fear.Point = D3DXVECTOR2(from.x, from.y);
    fear.Delay = 1000.0f;
    soldier->GiveCommand(fear);
}

void CAI_CowardFollower::OnMoveFinished()
{
    CSoldierAIBase::OnMoveFinished();
    if (soldier != nullptr)
        soldier->SetReplanTimer(0.0f);
}

void CAI_CowardFollower::UpdateCatchUpSpeed()
{
    CSoldier* leader = CowardFindUnit(followId);
    if (leader == nullptr || soldier == nullptr)
        return;
    const D3DXVECTOR3& at = leader->GetPosition();
    const float d = CowardDistSq(soldier->GetPosition(), D3DXVECTOR2(at.x, at.y));
    if (d >= 1.0f)
    {
        const float sight = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
        // Both values are squared distances, so the factor grows with the square of the gap. With
        // a sight range of 300 the scale is 29970: a gap of 150 gives 22500 / 29970, about 0.75,
        // and a gap of 300 about 3.
        const float scale = 0.333f * sight * sight;
        soldier->SetCatchUpSpeed(scale > 0.0f ? d / scale : 0.0f);
        soldier->SetReplanTimer(0.0f);
    }
    else
        soldier->SetCatchUpSpeed(0.0f);
}

void CAI_CowardFollower::IssueStop()
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        SBattleCommand stop;
        stop.Kind = SBattleCommand::KIND_STOP;
        stop.UnitId = static_cast<int32_t>(soldier->id);
        battle->IssueCommand(stop);
    }
}

bool CAI_CowardFollower::FollowLeader()
{
    CSoldier* leader = CowardFindUnit(followId);
    if (leader == nullptr || soldier == nullptr)
        return false;
    const D3DXVECTOR3& at = leader->GetPosition();
    const D3DXVECTOR3& facing = leader->GetDirection();
    const D3DXVECTOR2 point(at.x - facing.x * 30.0f, at.y - facing.y * 30.0f);
    const float d = CowardDistSq(soldier->GetPosition(), point);
    // A gap above 50 (2500 squared) starts the walk, but only one under 20 (400 squared) ends it.
    // At 45 (2025) a standing unit stays put while a walking one gets a fresh move order. With a
    // single limit the unit would start and stop at each small step of the leader.
    if (d <= 2500.0f && !following)
        return false;
    if (d >= 400.0f)
    {
        following = true;
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        {
            SBattleCommand move;
            move.Kind = SBattleCommand::KIND_MOVE;
            move.UnitId = static_cast<int32_t>(soldier->id);
            move.Point = point;
            battle->IssueCommand(move);
        }
        return true;
    }
    // The stop goes out once, on the call that ends a walk; a unit that was already standing gets
    // none.
    if (following)
        IssueStop();
    following = false;
    return false;
}

bool CAI_CowardFollower::DecideIdle(float /*elapsed*/)
{
    UpdateCatchUpSpeed();
    // FLT_MAX in both coordinates marks a home point that is not set yet. The first idle decision
    // fills it in and later ones leave it alone.
    if (homePoint.x == FLT_MAX && homePoint.y == FLT_MAX)
    {
        const D3DXVECTOR3& at = soldier->GetPosition();
        homePoint = D3DXVECTOR2(at.x, at.y);
    }
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    if (FindBestTarget(target, distanceSq) && target != nullptr)
    {
        SetState(2);
        return true;
    }
    if (!waiting)
        FollowLeader();
    return false;
}

bool CAI_CowardFollower::DecideAttack(float /*elapsed*/)
{
    UpdateCatchUpSpeed();
    if (waiting)
        return false;
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    if (SBattleCommand* command = soldier->GetCurrentCommand();
        command != nullptr && command->Kind == SBattleCommand::KIND_ATTACK)
    {
        target = CowardFindUnit(command->Target.id);
        if (target != nullptr && target->HasSoldierFlag(SOLDIERFLAG_THROWING))
            target = nullptr;
    }
    // The search runs when there is no attack command, when its target cannot be found, or when
    // that target carries the throwing flag.
    if (target == nullptr)
        FindBestTarget(target, distanceSq);
    bool lost = target == nullptr;
    if (!lost && leaveRangeSq > 0.0f && forgetTime <= 0.0f)
    {
        const D3DXVECTOR3& at = target->GetPosition();
        lost = CowardDistSq(soldier->GetPosition(), D3DXVECTOR2(at.x, at.y)) > leaveRangeSq;
    }
    if (lost)
    {
        IssueStop();
        SetState(1);
        return true;
    }
    // Following comes first, so a unit ordered to walk is not put into the standing pose. The type
    // test keeps a pose that is already playing from being restarted on each decision.
    if (FollowLeader() || !soldier->HasAnimation(ANIM_ATTACKIDLE_SPEC) || soldier->GetCurrentType() == ANIM_ATTACKIDLE_SPEC)
        return false;
    IssueStop();
    soldier->PlayAnimation(ANIM_ATTACKIDLE_SPEC, 0, -1, false);
    return false;
}
