/*
 * Flies a drone around a bone of another actor, its anchor. DecideIdle casts on the anchor or
 * picks wander points while healing, OnMoveStep moves the drone over the ground, and OnHeightStep
 * sets its height. DroneState links them: healing roams, returning heads for the bone, and docked
 * pins the drone to it. Track is a guide point that moves at the unit's speed while the body
 * trails behind it smoothly. Without an anchor that can be found, these steps leave the drone
 * where it is.
 */
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"

#include "ai/bosses/BossAIShared.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "world/actors/CAnimActor.h"

#include <algorithm>
#include <cmath>

using namespace boss_ai;

namespace
{
constexpr float kTwoPi = 6.28318530718f;
constexpr float kDockDistanceSq = 25.0f;
constexpr float kTravellingDistanceSq = 100.0f;
} // namespace

CAI_Bumblebee_Ornithopter::CAI_Bumblebee_Ornithopter(CSoldier* unit) : CSoldierAIBase(unit)
{
    SetFlag(unit, SOLDIERFLAG_NOCLIP, true);
    SetFlag(unit, SOLDIERFLAG_GHOST, true);
    interval = 0.5f;
    // A random start in the sine cycle keeps drones made together from bobbing in step. It is
    // drawn from the battle stream, so making a drone also advances the numbers later battle code
    // receives.
    BobPhase = soldier_ai::RandFloat(0.0f, kTwoPi);
    if (unit != nullptr)
        Track = soldier_ai::Ground(unit->GetPosition());
}

void CAI_Bumblebee_Ornithopter::SetAnchor(CAnimActor* actor, int32_t bone)
{
    // Kept as a holder and looked up again on each use, so no pointer to the actor can go stale.
    Anchor = actor != nullptr ? SIDHolder(static_cast<EID_HOLDER_TYPE>(actor->kind), actor->id) : SIDHolder();
    AnchorBone = bone;
}

bool CAI_Bumblebee_Ornithopter::AIRunning()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr && battle->IsAIRunning() != 0;
}

CAnimActor* CAI_Bumblebee_Ornithopter::FindAnchor(D3DXVECTOR3& bone)
{
    if (Anchor.kind == EID_NONE)
        return nullptr;
    auto* actor = dynamic_cast<CAnimActor*>(CActor::FindActor(Anchor));
    D3DXMATRIX matrix;
    if (actor == nullptr || !actor->GetBoneWorldMatrix(AnchorBone, matrix))
        return nullptr;
    bone = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    if (!std::isfinite(bone.x) || !std::isfinite(bone.y) || !std::isfinite(bone.z))
        return nullptr;
    return actor;
}

// Refuses each state change, so requests made through this method cannot take the drone out of its
// idle behaviour.
bool CAI_Bumblebee_Ornithopter::SetState(int32_t /*state*/) { return false; }

bool CAI_Bumblebee_Ornithopter::ResolveAnimation(int32_t& kind, int32_t& index)
{
    kind = ANIM_IDLE;
    index = 0;
    return true;
}

bool CAI_Bumblebee_Ornithopter::DecideIdle(float /*elapsed*/)
{
    if (waiting || soldier == nullptr)
        return false;
    D3DXVECTOR3 bone;
    CAnimActor* anchor = FindAnchor(bone);
    if (anchor == nullptr)
        return false;
    if (DroneState == DRONE_HEALING)
    {
        A2Array<C2Spell*> spells;
        SpellsOf(soldier, spells);
        C2Spell* first = spells.GetCount() > 0 ? spells[0] : nullptr;
        if (first != nullptr && first->GetSkill() != nullptr && first->CanCast())
        {
            SBattleCommand order = soldier_ai::MakeOrder(soldier, SBattleCommand::KIND_CAST);
            order.SkillId = static_cast<int32_t>(first->GetSkill()->id);
            order.Target = Anchor;
            soldier_ai::IssueOrder(order);
            // Later decisions return at the top while this is set, so the cast is not ordered
            // again on each one.
            waiting = true;
            return false;
        }
    }
    const SBattleCommand& current = soldier->GetCommand();
    if (current.Kind == SBattleCommand::KIND_MOVE)
    {
        const D3DXVECTOR3& destination = soldier->GetDestination();
        // Measured from Track, which leads the body. The limit is 100 squared, so a new wander
        // point is chosen only once Track is within 10 units of the current one.
        if (soldier_ai::DistanceSq2D(D3DXVECTOR2(destination.x, destination.y), Track) > kTravellingDistanceSq)
            return false;
    }
    if (DroneState != DRONE_HEALING)
        return false;
    // Taken afresh before each wander, because the anchor may have moved or turned since the last
    // one.
    homePoint = D3DXVECTOR2(bone.x, bone.y);
    const D3DXVECTOR3& facing = anchor->GetDirection();
    wanderDirection = D3DXVECTOR2(facing.x, facing.y);
    RandomIdleMove(true, 100.0f);
    return false;
}

bool CAI_Bumblebee_Ornithopter::OnMoveStep(float dt, const D3DXVECTOR2& /*waypoint*/, const D3DXVECTOR2& /*toWaypoint*/)
{
    if (!AIRunning() || soldier == nullptr)
        return false;
    D3DXVECTOR3 bone;
    if (FindAnchor(bone) == nullptr)
        return false;
    const D3DXVECTOR3 position = soldier->GetPosition();
    if (DroneState == DRONE_DOCKED)
    {
        soldier->SetPosition(bone);
        return true;
    }
    D3DXVECTOR2 goal(bone.x, bone.y);
    if (DroneState == DRONE_HEALING)
    {
        const D3DXVECTOR3& destination = soldier->GetDestination();
        goal = D3DXVECTOR2(destination.x, destination.y);
    }
    if (soldier_ai::IsFinite2D(goal) && std::isfinite(dt))
    {
        D3DXVECTOR2 toward = goal - Track;
        D3DXVec2Normalize(&toward, &toward);
        Track += toward * (soldier->GetMoveSpeed() * dt);
    }
    if (!soldier_ai::IsFinite2D(Track))
        Track = soldier_ai::Ground(position);
    // The share of the gap to Track that remains after dt: a tenth after 1, about 0.79 after 0.1.
    // Being a power, it gives the same result for one long step as for several short ones towards
    // a fixed point. Height is left to OnHeightStep.
    const float keep = std::pow(10.0f, -dt);
    D3DXVECTOR3 placed(Track.x + (position.x - Track.x) * keep, Track.y + (position.y - Track.y) * keep, position.z);
    if (std::isfinite(placed.x) && std::isfinite(placed.y))
        soldier->SetPosition(placed);
    if (DroneState == DRONE_RETURNING)
    {
        const D3DXVECTOR3 at = soldier->GetPosition();
        const D3DXVECTOR3 away = at - bone;
        // The distance includes height, so the drone docks within 5 units of the bone only after
        // OnHeightStep has brought it level too.
        if (away.x * away.x + away.y * away.y + away.z * away.z < kDockDistanceSq)
            DroneState = DRONE_DOCKED;
    }
    return true;
}

bool CAI_Bumblebee_Ornithopter::OnHeightStep(float dt)
{
    if (!AIRunning() || soldier == nullptr)
        return false;
    D3DXVECTOR3 bone;
    if (FindAnchor(bone) == nullptr)
        return false;
    D3DXVECTOR3 position = soldier->GetPosition();
    if (DroneState == DRONE_DOCKED)
    {
        position.z = bone.z;
        soldier->SetPosition(position);
        return true;
    }
    float wanted = bone.z;
    // Outside healing the floor is the bone's own height, so a returning drone settles from above
    // and does not sink past it.
    float floor = bone.z;
    if (DroneState == DRONE_HEALING)
    {
        BobPhase += dt;
        const float l = std::sin(BobPhase);
        const float d2 = soldier_ai::DistanceSq2D(soldier_ai::Ground(position), D3DXVECTOR2(bone.x, bone.y));
        floor = std::max(-130.0f, -0.013f * d2);
        // The upper half of the sine adds up to 10 to a base 10 above the bone; the lower half
        // dips by a depth that grows with distance. At 50 units away d2 is 2500 and the depth
        // 32.5, so the lowest point is 22.5 below the bone. From 100 units on the depth stays at
        // 130.
        wanted = (l >= 0.0f ? 10.0f * l : -l * floor) + bone.z + 10.0f;
    }
    // Works like the smoothing in OnMoveStep but faster: a fiftieth of the height gap is left
    // after a dt of 1.
    float h = std::pow(50.0f, -dt) * (position.z - wanted) + wanted;
    if (h < floor)
        h = floor;
    if (const C2QuadNet* net = CMainCore::FindQuadNet())
    {
        const float ground = net->GetHeightAt(C2QuadNet::kAnySubNet, position.x, position.y);
        // Applied last, so the terrain wins over both the bobbing and the bone's height.
        if (h < ground)
            h = ground;
    }
    if (std::isfinite(h))
    {
        position.z = h;
        soldier->SetPosition(position);
    }
    return true;
}
