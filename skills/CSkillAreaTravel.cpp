/*
 * Moves a skill area's position, one frame per call. UpdateTravel carries it from a start to a
 * target and returns false when the trip is over, while UpdateMaintainedPath circles an anchor or
 * chases the nearest hero and reports no end. Both branch on travelPath, which also decides what
 * pathParam means: a time in ms, a peak in percent of the length, or a radius. Timers, the homing
 * point and the touch flag live in the area between calls, so a second call in one frame would
 * advance them twice.
 */
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/BattleGathering.h"
#include "skills/CSkillArea.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <cmath>

namespace
{

// The ground height under a point; 0 while no level (and so no net) is loaded.
float GroundHeight(float x, float y)
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

float CastHeight()
{
    return C2ConstArray::GetFloat(ConstId::SOLDIER_CAST_HEIGHT);
}

float GroundDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The distance is true only if unit has length 1, and it is measured along the slope, height
// included.
D3DXVECTOR3 Along(const D3DXVECTOR3& from, const D3DXVECTOR3& unit, float distance)
{
    return D3DXVECTOR3(from.x + unit.x * distance, from.y + unit.y * distance, from.z + unit.z * distance);
}

// The parabola of an arc or a hop: 0 at both ends, peak at half the length.
float ArcLift(float distance, float length, float peak)
{
    // With k = 2 / length the factor is 1 at the middle: length 10 gives k = 0.2, and at 5 (0.4 -
    // 0.2) * 5 = 1. Past the length it turns negative. Length must not be 0; the callers rule that
    // out first.
    const float k = 1.0f / (length * 0.5f);
    return (2.0f * k - k * k * distance) * distance * peak;
}

} // namespace

// Arc, bouncing and straight paths are worked out afresh from start and the total time, so frame
// length adds no drift. Homing paths instead step a stored point onward each call.
bool CSkillArea::UpdateTravel(const D3DXVECTOR3& target, const D3DXVECTOR3& start, float speed, float dt)
{
    travelTime += dt;
    const bool homingPath = travelPath == TRAVEL_PATH_HOMING || travelPath == TRAVEL_PATH_CURVED_HOMING;
    D3DXVECTOR3 heading;
    if (homingPath)
    {
        // For homing, pathParam is the longest flight in ms: 3000 ends the chase after three
        // seconds, wherever the target is.
        if (travelTime >= static_cast<float>(pathParam))
            return false;
        // The homing point is kept apart from position, because position may be a blend of it and
        // a straight line and must not feed back into the chase.
        if (IsUnsetPoint(homingPoint))
            homingPoint = position;
        heading = D3DXVECTOR3(target.x - homingPoint.x, target.y - homingPoint.y, target.z - homingPoint.z);
    }
    else
        heading = D3DXVECTOR3(target.x - start.x, target.y - start.y, target.z - start.z);
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &heading);
    // Speed is per second and time in ms: speed 600 after 500 ms gives 300.
    const float travelled = speed * travelTime * 0.001f;

    if (travelPath == TRAVEL_PATH_ARC)
    {
        const float length = GroundDistance(start, target);
        // A target straight above or below has no ground length; ending here keeps the divisions
        // by length below from dividing by zero.
        if (length <= 0.0f)
        {
            position = start;
            return false;
        }
        position = Along(start, n, travelled);
        // Two lifts add up: a steady rise that reaches the full shoot height at the target, and a
        // parabola peaking at pathParam percent of the length. With pathParam 30 and length 1000
        // the parabola peaks at 300, halfway.
        position.z += C2ConstArray::GetFloat(ConstId::SOLDIER_ARC_SHOOT_HEIGHT) * travelled / length +
                      ArcLift(travelled, length, static_cast<float>(pathParam) * length * 0.01f);
        // The arc ends at cast height above the ground, or at 1.5 times the length if the ground
        // falls away. By then the parabola has sunk to -3 times its peak.
        return !(GroundHeight(position.x, position.y) + CastHeight() >= position.z || travelled >= 1.5f * length);
    }
    if (travelPath == TRAVEL_PATH_BOUNCING)
    {
        const float length = GroundDistance(start, target);
        // Hops halve without end, so the path is cut at 31/32 of the length, where the sixth hop
        // would begin. This also bounds the search loop below. The position of the last frame
        // stands.
        if (length <= 0.0f || travelled >= length * 31.0f / 32.0f)
        {
            if (length <= 0.0f)
                position = start;
            return false;
        }
        // Hop i covers [L(1 - 2^-i), L(1 - 2^-(i+1))).
        int32_t hop = 0;
        // For length 320 and 250 travelled, the hops end at 160, 240 and 280, so hop becomes 2,
        // running from 240 to 280.
        while (travelled >= length * (1.0f - std::ldexp(1.0f, -(hop + 1))))
            ++hop;
        const float hopStart = length * (1.0f - std::ldexp(1.0f, -hop));
        const float hopEnd = length * (1.0f - std::ldexp(1.0f, -(hop + 1)));
        const D3DXVECTOR3 p0 = Along(start, n, hopStart);
        const D3DXVECTOR3 p1 = Along(start, n, hopEnd);
        // The first hop leaves from the start's own height, later ones from the ground where the
        // one before landed.
        const float h0 = hop == 0 ? start.z : GroundHeight(p0.x, p0.y);
        const float h1 = GroundHeight(p1.x, p1.y);
        D3DXVECTOR3 slope(p1.x - p0.x, p1.y - p0.y, h1 - h0);
        D3DXVec3Normalize(&slope, &slope);
        const float hopLength = GroundDistance(p0, p1);
        // Later hops rise by a larger share of their length, yet still get lower: with pathParam
        // 20 on flat ground, hops of 200, 100 and 50 peak at 40, 30 and 15.
        const float param = static_cast<float>(pathParam) * (hop == 0 ? 1.0f : 1.5f);
        const float along = travelled - hopStart;
        position = Along(start, n, travelled);
        position.z = h0 + along * slope.z + ArcLift(along, hopLength, param * hopLength * 0.01f);
        return true;
    }
    if (homingPath)
    {
        homingPoint = Along(homingPoint, n, speed * dt * 0.001f);
        homingPoint.z = std::max(homingPoint.z, GroundHeight(homingPoint.x, homingPoint.y) + CastHeight());
        // Testing for 0 first also guards the division by forceAheadTime in the blend.
        if (forceAheadTime <= 0.0f || travelTime >= forceAheadTime * 1000.0f)
            position = homingPoint;
        else
        {
            // Leaves along the cast's direction and blends into the homing point.
            const float t = travelTime * 0.001f / forceAheadTime;
            const D3DXVECTOR3 straight = Along(start, direction, travelled);
            // The weight t grows evenly from 0 to 1: with forceAheadTime 2, at 500 ms it is 0.25,
            // a quarter of the way from the straight line to the homing point.
            position = D3DXVECTOR3(straight.x + (homingPoint.x - straight.x) * t,
                                   straight.y + (homingPoint.y - straight.y) * t,
                                   straight.z + (homingPoint.z - straight.z) * t);
        }
    }
    else
    {
        position = Along(start, n, travelled);
        float ground = GroundHeight(position.x, position.y);
        // An area that impacts ends on reaching the ground; any other is held at least at cast
        // height and glides over rises.
        if (impactWithGround && ground >= position.z)
            return false;
        if (!impactWithGround)
            ground += CastHeight();
        position.z = std::max(ground, position.z);
    }
    const D3DXVECTOR3 rest(target.x - position.x, target.y - position.y, target.z - position.z);
    // Goes on while the target is still ahead along the heading and more than 1 away on the
    // ground. The first test catches a fast step that jumps past the target.
    return n.x * rest.x + n.y * rest.y + n.z * rest.z > 0.0f && rest.x * rest.x + rest.y * rest.y > 1.0f;
}

void CSkillArea::UpdateMaintainedPath(const D3DXVECTOR3& anchor, float speed, float dt)
{
    // A negative timer means not started yet: the first call sets it to 0 and leaves that frame's
    // dt out.
    if (maintainTimer < 0.0f)
        maintainTimer = 0.0f;
    else
        maintainTimer += dt;
    if (travelPath == TRAVEL_PATH_CIRCLE_MAINTAIN)
    {
        const float radius = static_cast<float>(pathParam);
        // A circle of radius 0 stays on its anchor.
        const float angle = pathParam != 0 ? maintainTimer * 0.001f * speed / radius : 0.0f;
        position = D3DXVECTOR3(anchor.x + std::cos(angle) * radius, anchor.y + std::sin(angle) * radius, 0.0f);
        position.z = GroundHeight(position.x, position.y);
        return;
    }
    if (travelPath != TRAVEL_PATH_HOMING_MAINTAIN)
        return;
    bool retarget = false;
    if (IsUnsetPoint(position))
    {
        position = anchor;
        retarget = true;
    }
    else if (touchedTarget == 1)
    {
        maintainTimer = 0.0f;
        touchedTarget = 0;
        retarget = true;
    }
    else if (maintainTimer >= static_cast<float>(pathParam))
    {
        // Subtracting keeps the overshoot, so the retarget rhythm holds whatever the frame length:
        // 1016 with a pathParam of 1000 leaves 16.
        maintainTimer -= static_cast<float>(pathParam);
        retarget = true;
    }
    CHero* hero = FindNearestHero(D3DXVECTOR2(position.x, position.y));
    if (hero == nullptr)
        return;
    const D3DXVECTOR3 goal = hero->GetPosition();
    if (retarget)
    {
        // The direction is set only on a retarget, so between two of them the area runs straight
        // on and a hero can sidestep it. It is level; height comes from the ground after the step.
        D3DXVECTOR3 toGoal(goal.x - position.x, goal.y - position.y, 0.0f);
        D3DXVec3Normalize(&direction, &toGoal);
    }
    const D3DXVECTOR3 step = Along(position, direction, dt * 0.001f * speed);
    const float dx = goal.x - position.x;
    const float dy = goal.y - position.y;
    const float size = hero->GetSize().x;
    bool moves = true;
    if (dx * dx + dy * dy < size * size)
    {
        // Touching: only a step that brings it closer, and retarget next time.
        const D3DXVECTOR3 now(goal.x - position.x, goal.y - position.y, goal.z - position.z);
        const D3DXVECTOR3 next(goal.x - step.x, goal.y - step.y, goal.z - step.z);
        moves = D3DXVec3LengthSq(&next) < D3DXVec3LengthSq(&now);
        touchedTarget = 1;
    }
    if (moves)
    {
        position = step;
        position.z = GroundHeight(position.x, position.y);
    }
}
