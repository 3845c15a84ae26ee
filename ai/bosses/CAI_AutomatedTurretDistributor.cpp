/*
 * Switches a turret between a mobile, folded state and a fixed, firing one, with Deployed as the
 * switch. Folded, AttackCurrentTarget tests the small alert arc and either deploys or walks
 * towards the target; deployed, DecideAttack tests the larger fire arc and either casts or folds
 * up.
 */
#include "ai/bosses/CAI_AutomatedTurretDistributor.h"

#include "ai/bosses/BossAIShared.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"

using namespace boss_ai;

namespace
{
// Both scales apply to the same skill arc. With a skill radius of 100 the turret deploys at 40 and
// folds only when its arc of 80 is empty, so a target stepping about the edge does not make it
// flip back and forth.
constexpr float kFireArcScale = 0.8f;
constexpr float kAlertArcScale = 0.4f;
} // namespace

CAI_AutomatedTurretDistributor::CAI_AutomatedTurretDistributor(CSoldier* unit)
    : CSoldierAIBase(unit), FireArc(std::make_unique<CArcArea>()), AlertArc(std::make_unique<CArcArea>())
{
    interval = 0.2f;
}

CAI_AutomatedTurretDistributor::~CAI_AutomatedTurretDistributor() = default;

bool CAI_AutomatedTurretDistributor::CanMove()
{
    if (Deployed)
        return false;
    if (soldier == nullptr)
        return true;
    const int32_t playing = soldier->GetCurrentType();
    // Deployed is already false when folding starts, so the animation test is what holds the unit
    // still until it has finished.
    return playing != ANIM_TRANSFORM_IN && playing != ANIM_TRANSFORM_OUT;
}

bool CAI_AutomatedTurretDistributor::ResolveAnimation(int32_t& kind, int32_t& /*index*/)
{
    if (soldier == nullptr || !soldier->IsIdleAnimation(static_cast<E2AnimationType>(kind)))
        return false;
    // Only idle requests are replaced; other kinds and the index pass through unchanged.
    kind = Deployed ? ANIM_IDLE_PISTOL : ANIM_IDLE;
    return true;
}

bool CAI_AutomatedTurretDistributor::AttackCurrentTarget()
{
    if (soldier == nullptr)
        return false;
    UpdateArc(*AlertArc, soldier, Keys().distributorShot, kAlertArcScale);
    A2Array<SIDHolder> inside;
    CollectArc(*AlertArc, inside);
    if (inside.GetCount() > 0)
    {
        soldier->PlayAnimation(ANIM_TRANSFORM_IN, 0, -1, false);
        Deployed = true;
        return false;
    }
    CSoldier* target = GetFrameTargetSoldier();
    if (!soldier->IsMoving() && target != nullptr && target->IsTargetable())
        IssueMoveTo(soldier, soldier_ai::Ground(target->GetPosition()));
    return false;
}

bool CAI_AutomatedTurretDistributor::DecideAttack(float elapsed)
{
    if (!Deployed)
        return CSoldierAIBase::DecideAttack(elapsed);
    if (soldier == nullptr || soldier->IsPending())
        return false;
    UpdateArc(*FireArc, soldier, Keys().distributorShot, kFireArcScale);
    A2Array<SIDHolder> inside;
    CollectArc(*FireArc, inside);
    bool soldiers = false;
    // Only soldiers keep the turret deployed; holders of other kinds in the arc do not.
    for (const SIDHolder& holder : inside)
        soldiers = soldiers || holder.kind == EID_SOLDIER;
    if (soldiers)
    {
        IssueCastAtPoint(soldier, Keys().distributorShot, soldier_ai::Ground(soldier->GetPosition()), Facing2D(soldier));
    }
    else
    {
        soldier->PlayAnimation(ANIM_TRANSFORM_OUT, 0, -1, false);
        Deployed = false;
    }
    return false;
}
