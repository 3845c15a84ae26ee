/*
 * Drives a turret that casts its shot along its own facing whenever its arc holds a target. Each
 * decision moves the arc to the unit, then fires if the spell and the unit are ready, and
 * otherwise checks whether enemies are still near enough to stay in the attack state. The arc is
 * sized from the skill by UpdateArc and then reused.
 */
#include "ai/bosses/CAI_AutomatedSentinelMechanism.h"

#include "ai/bosses/BossAIShared.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "units/players/CPlayer.h"

using namespace boss_ai;

namespace
{
constexpr float kSentinelArcScale = 0.8f;
}

CAI_AutomatedSentinelMechanism::CAI_AutomatedSentinelMechanism(CSoldier* unit) : CSoldierAIBase(unit) {}

CAI_AutomatedSentinelMechanism::~CAI_AutomatedSentinelMechanism() = default;

bool CAI_AutomatedSentinelMechanism::DecideAttack(float /*elapsed*/)
{
    if (soldier == nullptr)
        return false;
    if (Arc == nullptr)
        Arc = std::make_unique<CArcArea>();
    UpdateArc(*Arc, soldier, Keys().sentinelShot, kSentinelArcScale);
    C2Spell* shot = SpellOf(soldier, Keys().sentinelShot);
    if (shot != nullptr && shot->CanCast() && soldier->CanStartStrike())
    {
        A2Array<SIDHolder> inside;
        CollectArc(*Arc, inside);
        if (inside.GetCount() > 0)
        {
            IssueCastAtPoint(soldier, Keys().sentinelShot, soldier_ai::Ground(soldier->GetPosition()),
                             Facing2D(soldier));
            // Returns before the range check, so a decision that fires never changes the state.
            return false;
        }
    }
    if (NoEnemyWithinLeaveRange())
    {
        SetState(1);
        return true;
    }
    return false;
}

// Needs a non-null soldier, which DecideAttack has checked. Distance alone counts, not the arc, so
// an enemy behind the turret also keeps it from leaving.
bool CAI_AutomatedSentinelMechanism::NoEnemyWithinLeaveRange()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CPlayer* own = soldier->GetPlayer();
    if (entities == nullptr || own == nullptr)
        return true;
    const D3DXVECTOR2 at = soldier_ai::Ground(soldier->GetPosition());
    bool found = false;
    float nearest = 0.0f;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* other = entry.second;
        if (other == nullptr || other == soldier || other->GetPlayer() == nullptr || !own->IsEnemy(other->GetPlayer()))
            continue;
        if (!other->IsTargetable() || !other->IsEnemy(soldier) || other->HasSoldierFlag(SOLDIERFLAG_THROWING))
            continue;
        const float d = soldier_ai::DistanceSq2D(soldier_ai::Ground(other->GetPosition()), at);
        if (!found || d < nearest)
        {
            found = true;
            nearest = d;
        }
    }
    // An enemy exactly at the leave range still counts as within it.
    return !found || nearest > leaveRangeSq;
}
