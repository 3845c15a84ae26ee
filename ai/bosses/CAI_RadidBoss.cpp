/*
 * Runs a killed boss through the steps held in FleeState: OnDied starts them, UpdateHook waits for
 * the death clip, picks a point and steers her there, and Vanish ends the flight on arrival or
 * when she is blocked. SOLDIERFLAG_CHICKEN gates the sequence: the constructor sets it, UpdateHook
 * works only while it is set, and Vanish clears it. ResolveAnimation and ModifyMoveSpeed give her
 * the fleeing clip and triple speed once she is dead.
 */
#include "ai/bosses/CAI_RadidBoss.h"

#include "ai/bosses/BossAIShared.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/options/C2Options.h"

using namespace boss_ai;

namespace
{
constexpr float kFleeDistance = 200.0f;
// Compared with a squared distance, so she has arrived within about 3.2 units.
constexpr float kArrivedSq = 10.0f;

bool ObstacleBetween(CGLBattleCore* battle, CSoldier* unit, const D3DXVECTOR2& from, const D3DXVECTOR2& to,
                     D3DXVECTOR2& hit)
{
    SPlacementCheckerObstacleIndex index;
    return battle->GetNearestObstacle(from, to, hit, index, static_cast<uint8_t>(unit->GetObstacleType()));
}
} // namespace

CAI_RadidBoss::CAI_RadidBoss(CSoldier* unit) : CSoldierAIBase(unit)
{
    SetFlag(unit, SOLDIERFLAG_CHICKEN, true);
}

void CAI_RadidBoss::OnDied(CSoldier* killer)
{
    CSoldierAIBase::OnDied(killer);
    if (soldier == nullptr)
        return;
    // Requested while FleeState is still 0, because from 1 on ResolveAnimation answers every kind
    // with the run.
    soldier->PlayAnimation(ANIM_DEATH, 0, -1, false);
    FleeState = 1;
}

// Tries the point behind her, then one to her side. At the origin facing (1, 0) the first is
// (-200, 0); if it is blocked or too tight for her radius, the side is (0, -1) and the point (0,
// -200). An obstacle met 120 units along that side with a radius of 15 shortens it to (0, -105).
void CAI_RadidBoss::ChooseFleePoint()
{
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    const D3DXVECTOR2 facing = Facing2D(soldier);
    const float radius = soldier->GetSize().x;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2QuadNet* net = CMainCore::FindQuadNet();
    D3DXVECTOR2 point = at - facing * kFleeDistance;
    if (battle != nullptr)
    {
        D3DXVECTOR2 hit;
        // The cheap straight test first; the flanking search only when it is blocked.
        const bool blocked =
            ObstacleBetween(battle, soldier, at, point, hit) && !battle->CanFlankTarget(soldier, point);
        const bool tooTight =
            net != nullptr && !net->IsCircleFree(point, radius, static_cast<uint32_t>(soldier->GetObstacleType()));
        if (blocked || tooTight)
        {
            const D3DXVECTOR2 side(facing.y, -facing.x);
            point = at + side * kFleeDistance;
            if (ObstacleBetween(battle, soldier, at, point, hit) && !battle->CanFlankTarget(soldier, point))
            {
                // Short of the obstacle by her radius along the same direction.
                const float reach = std::sqrt(soldier_ai::DistanceSq2D(hit, at));
                point = at + side * std::max(0.0f, reach - radius);
            }
        }
    }
    FleePoint = point;
}

void CAI_RadidBoss::UpdateHook(float /*dt*/)
{
    if (soldier == nullptr || soldier->IsAlive() || !soldier->HasSoldierFlag(SOLDIERFLAG_CHICKEN))
        return;
    if (FleeState == 1)
    {
        // Holds only while the death clip plays: with 60 frames she leaves at frame 59, or at once
        // if another clip has replaced it.
        if (soldier->GetCurrentType() == ANIM_DEATH && soldier->GetFrame() < CurrentFrameCount(soldier) - 1.0f)
            return;
        soldier->FinishPending();
        ChooseFleePoint();
        SetFlag(soldier, SOLDIERFLAG_PATHFINDERPROUSER, true);
        soldier->SetReplanTimer(0.0f);
        soldier->SetMoveAndFace(FleePoint, D3DXVECTOR2(FLT_MAX, FLT_MAX));
        FleeState = 2;
        return;
    }
    if (FleeState == 2)
    {
        SetFlag(soldier, SOLDIERFLAG_PATHFINDERPROUSER, true);
        SetFlag(soldier, SOLDIERFLAG_REFRESHPATHALWAYS, true);
        if (soldier_ai::DistanceSq2D(soldier_ai::Ground(soldier->GetPosition()), FleePoint) > kArrivedSq)
        {
            // The order is given again on each update until she arrives, so another order cannot
            // divert her for long.
            soldier->SetReplanTimer(0.0f);
            soldier->SetMoveAndFace(FleePoint, D3DXVECTOR2(FLT_MAX, FLT_MAX));
        }
        else
        {
            Vanish();
        }
    }
}

void CAI_RadidBoss::OnBlocked()
{
    if (FleeState == 2)
    {
        // Ends the flight where she stands, since a blocked path might never bring her to
        // FleePoint.
        Vanish();
        return;
    }
    CSoldierAIBase::OnBlocked();
}

void CAI_RadidBoss::Vanish()
{
    if (soldier == nullptr)
        return;
    SetFlag(soldier, SOLDIERFLAG_CHICKEN, false);
    const C2Options* options = C2Options::GetInstance();
    soldier->SetDeathKind(options != nullptr && options->NoBlood ? 5 : 8);
    soldier->PlayDeathKindEffect();
    FleeState = 3;
}

void CAI_RadidBoss::ModifyMoveSpeed(float& speed)
{
    if (soldier != nullptr && !soldier->IsAlive())
        speed *= 3.0f;
}

bool CAI_RadidBoss::ResolveAnimation(int32_t& kind, int32_t& index)
{
    if (soldier == nullptr)
        return false;
    if (FleeState == 0)
    {
        if (kind != ANIM_RUN)
            return false;
        index = FindAnim(soldier, ANIM_RUN, soldier->IsAlive() ? u"radid_run" : u"radid_run1");
        return true;
    }
    kind = ANIM_RUN;
    index = FindAnim(soldier, ANIM_RUN, u"radid_run1");
    return true;
}
