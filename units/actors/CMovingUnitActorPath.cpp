// Path following of the moving unit: when a path is planned and when the old
// one is kept, how waypoints are shortcut and dropped, how the unit steps and
// turns while it walks, how it notices arrival, how it sidesteps another unit
// in its way, and the search for a way round a level obstacle.
//
// The path is stored reversed: its last element is the next point to walk to.
#include "ai/CCritterAI.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "render/models/E2AnimationType.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPathUnset = 3.4028235e38f;
// Heroes and units that turn with an animation look this far ahead for a shortcut; others less.
constexpr int32_t kFarShortcutLook = 50;
constexpr int32_t kNearShortcutLook = 10;
// The kept-path check and the shortcut check this many crossed quads at most.
constexpr int32_t kKeptPathQuads = 5;
constexpr int32_t kShortcutQuads = 10;
// Non-heroes re-plan every 0.5 to 1.0 seconds, spread by unit id.
constexpr int32_t kReplanSpread = 23;
constexpr float kReplanStep = 0.02174f;
constexpr float kReplanBase = 0.5f;
// A direct move aims this far ahead.
constexpr float kDirectMoveReach = 1000.0f;
// Sidestepping another unit.
constexpr float kAheadInterval = 0.1f;
constexpr float kAheadAngle = 1.6f;
constexpr float kSideTurn = 0.3f;
constexpr float kSideAimAngle = 1.5f;
constexpr float kSideStep = 30.0f;
constexpr int32_t kDetoursInARow = 2;
// Detours round level obstacles.
constexpr int32_t kDetourMaxDepth = 3;
constexpr float kDetourThreshold = 200.0f;
constexpr float kDetourEdgeOffset = 10.0f;
constexpr float kDetourInsideStep = 5.0f;
constexpr float kDetourNearExitSq = 5.0f;
// Animation frames count ticks of 0.2 ms; event times are milliseconds.
constexpr int64_t kPathTicksPerMs = 5;
// A turn that takes this long ends a straight run.
constexpr float kRunTurnSeconds = 0.2f;

bool IsPathUnset(const D3DXVECTOR2& point)
{
    return point.x == kPathUnset && point.y == kPathUnset;
}

D3DXVECTOR2 PathFlat(const D3DXVECTOR3& v)
{
    return D3DXVECTOR2(v.x, v.y);
}

// The signed angle that turns a onto b, in [-pi, pi]; 0 when either is zero.
float PathSignedTurn(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    return WrapAngle(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y));
}

bool PathAlternativeSearch()
{
    return C2ConstArray::GetInt(ConstId::SOLDIER_PATHFINDING_PRO3001_ON) != 0;
}

// Whether the two segments cross after each end was pulled one unit inwards:
// segments that only meet at an end do not cross.
bool PathSegmentsCrossInside(const D3DXVECTOR2& a0, const D3DXVECTOR2& a1, const D3DXVECTOR2& b0,
                             const D3DXVECTOR2& b1)
{
    auto pull = [](D3DXVECTOR2& p0, D3DXVECTOR2& p1)
    {
        D3DXVECTOR2 d = p1 - p0;
        const float length = D3DXVec2Length(&d);
        if (length <= 2.0f)
            return false;
        d *= 1.0f / length;
        p0 += d;
        p1 -= d;
        return true;
    };
    D3DXVECTOR2 c0 = a0, c1 = a1, d0 = b0, d1 = b1;
    if (!pull(c0, c1) || !pull(d0, d1))
        return false;
    return SegmentsIntersect2D(&c0, &c1, &d0, &d1);
}

// An obstacle that another player's units pass does not stop this unit's.
uint32_t PathExemptPlayer(CMovingUnitActor* unit)
{
    auto* soldier = dynamic_cast<CSoldier*>(unit);
    return soldier != nullptr ? soldier->GetPlayerId() : 0;
}
} // namespace

void CMovingUnitActor::MoveStep(float dt)
{
    CSoldierAIBase* ai = GetSoldierAI();
    const bool aiDriven = ai != nullptr && ai->ForceMove();
    SetSoldierFlag(SOLDIERFLAG_TURNING, false, -1.0f, false);
    if (!aiDriven && CheckArrival(dt))
        return;
    if (!EnsurePath() && !aiDriven)
        return;
    D3DXVECTOR2 next;
    GetNextWaypoint(next);
    if (IsPathUnset(next))
    {
        // Nothing to walk toward: a unit on its own stops, one its AI drives waits for the AI.
        if (!aiDriven)
            Stop();
        return;
    }
    const D3DXVECTOR3 position = GetPosition();
    D3DXVECTOR2 delta(next.x - position.x, next.y - position.y);
    // The unit walks while it turns.
    TurnTowards(delta, dt);
    if (!CanMove())
        return;
    if (ai != nullptr && ai->OnMoveStep(dt, next, delta))
        return;
    const float step = dt * moveSpeed;
    const float length = D3DXVec2Length(&delta);
    D3DXVECTOR3 target(next.x, next.y, position.z);
    if (step < length)
        target = D3DXVECTOR3(position.x + delta.x * (step / length), position.y + delta.y * (step / length), position.z);
    SetPosition(target);
    isMoving = true;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->NotifyOccupancyChanged(this);
}

bool CMovingUnitActor::CheckArrival(float dt)
{
    if (directMoveDirection.x != 0.0f || directMoveDirection.y != 0.0f)
        return false;
    const bool alternative = PathAlternativeSearch() && !waypoints.IsEmpty();
    D3DXVECTOR2 goal = PathFlat(destination);
    if (alternative)
        goal = waypoints[waypoints.GetCount() - 1];
    if (!IsPathUnset(goal) && DistanceSq2D(PathFlat(GetPosition()), goal) > (alternative ? 40.0f : 1.0f))
        return false;
    if (alternative)
    {
        waypoints.RemoveAt(waypoints.GetCount() - 1);
        return false;
    }
    if (faceVector.x != 0.0f || faceVector.y != 0.0f)
        TurnTowards(D3DXVECTOR2(faceVector.x, faceVector.y), dt);
    SetSoldierFlag(SOLDIERFLAG_CHARGE, false, -1.0f, false);
    if (CCritterAI* critterAI = GetCritterAI())
        critterAI->OnArrived();
    Stop();
    return true;
}

bool CMovingUnitActor::EnsurePath()
{
    if (detourActive)
        return true;
    const CUnitProperties* unit = GetUnitProperties();
    if (unit != nullptr && !unit->canmove)
        return true;
    // A trotting unit keeps its way from the trot's first event on.
    if (m_CurrentType == ANIM_TROT && !m_CurrentClip.aEvents.IsEmpty() &&
        m_Frame >= static_cast<float>(static_cast<int64_t>(m_CurrentClip.aEvents[0]) * kPathTicksPerMs))
        return true;
    bool changed = false;
    if (!PlanPath(changed))
    {
        if (CCritterAI* critterAI = GetCritterAI())
            critterAI->OnPathFailed();
        return false;
    }
    if (CSoldierAIBase* ai = GetSoldierAI())
        ai->OnPathPlanned(changed);
    return true;
}

bool CMovingUnitActor::PlanPath(bool& changed)
{
    const D3DXVECTOR2 goal = PathFlat(destination);
    if (MovesStraight())
    {
        if (path.GetCount() == 1 && path[0].x == goal.x && path[0].y == goal.y)
            return true;
        path.Clear();
        path.Add(goal);
        changed = true;
        return true;
    }
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return false;
    if (!HasSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS) && replanTimer > 0.0f)
        return !path.IsEmpty();
    if (!IsHero())
        replanTimer = static_cast<float>(id % kReplanSpread) * kReplanStep + kReplanBase;
    const D3DXVECTOR2 position = PathFlat(GetPosition());
    const SQuadNetPointIndex start = net->GetPointIndexAt(position);
    const SQuadNetPointIndex goalPoint = net->GetPointIndexAt(goal);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (!path.IsEmpty() && net->ArePointsLinked(net->GetPointIndexAt(path[0]), goalPoint))
    {
        A2Array<S2QuadNetPoint*> crossed;
        const D3DXVECTOR2& next = path[path.GetCount() - 1];
        bool kept = !net->IsLineBlocked(position, next, static_cast<uint32_t>(GetObstacleType()), &crossed);
        if (kept && battle != nullptr && !crossed.IsEmpty())
        {
            const S2QuadNetPoint* first = crossed[0];
            const int32_t from =
                net->ArePointsLinked(start, SQuadNetPointIndex(first->m_nSubNet, first->m_nPoint)) ? 1 : 0;
            const int32_t to = std::min(crossed.GetCount(), kKeptPathQuads);
            for (int32_t i = from; i < to && kept; ++i)
                kept = battle->CanStepOnQuad(this, crossed[i], false, true, true);
        }
        if (kept)
        {
            if (IsHero())
                RefreshPath();
            return true;
        }
    }
    ++failedPlans;
    if (battle != nullptr)
        battle->FindUnitPath(this);
    return !path.IsEmpty();
}

void CMovingUnitActor::RefreshPath()
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return;
    const int32_t look = IsHero() || HasAnimation(ANIM_TURN_LEFT) ? kFarShortcutLook : kNearShortcutLook;
    const int32_t count = path.GetCount();
    int32_t n = count > look ? look : count;
    if (n <= 1)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const D3DXVECTOR2 position = PathFlat(GetPosition());
    const uint32_t mask = static_cast<uint32_t>(GetObstacleType());
    A2Array<S2QuadNetPoint*> crossed;
    for (; n > 1; --n)
    {
        // The n-th point ahead; the first ahead is the last element.
        const D3DXVECTOR2 candidate = path[count - n];
        crossed.Clear();
        if (net->IsLineBlocked(position, candidate, mask, &crossed))
            continue;
        bool free = true;
        const int32_t quads = std::min(crossed.GetCount(), kShortcutQuads);
        for (int32_t i = 0; i < quads && free; ++i)
            free = battle != nullptr && battle->CanStepOnQuad(this, crossed[i], false, true, true);
        if (!free)
            continue;
        for (int32_t removed = 1; removed < n; ++removed)
            path.RemoveAt(path.GetCount() - 1);
        return;
    }
}

void CMovingUnitActor::GetNextWaypoint(D3DXVECTOR2& out)
{
    out = PathFlat(destination);
    const D3DXVECTOR3 position = GetPosition();
    if (directMoveDirection.x != 0.0f || directMoveDirection.y != 0.0f)
    {
        out = D3DXVECTOR2(position.x + directMoveDirection.x * kDirectMoveReach,
                          position.y + directMoveDirection.y * kDirectMoveReach);
        // A later stop must not walk back to where the move began.
        destination = position;
        return;
    }
    const CUnitProperties* unit = GetUnitProperties();
    if (MovesStraight() || path.IsEmpty() || (unit != nullptr && !unit->canmove))
        return;
    if (DistanceSq2D(PathFlat(position), path[path.GetCount() - 1]) < 1.0f)
    {
        RemovePathPoint(path.GetCount() - 1);
        RefreshPath();
    }
    if (!path.IsEmpty())
        out = path[path.GetCount() - 1];
    else
        waypoints.Clear();
}

void CMovingUnitActor::RemovePathPoint(int32_t index)
{
    if (index < 0 || index >= path.GetCount())
        return;
    if (index == path.GetCount() - 1)
        detourActive = false;
    path.RemoveAt(index);
}

void CMovingUnitActor::AvoidUnitAhead(CMovingUnitActor* other)
{
    if (other == nullptr || !isMoving || aheadTimer > 0.0f)
        return;
    aheadTimer = kAheadInterval;
    const D3DXVECTOR2 position = PathFlat(GetPosition());
    D3DXVECTOR2 facing = PathFlat(GetDirection());
    const float angle = PathSignedTurn(facing, PathFlat(other->GetPosition()) - position);
    if (C2ConstArray::GetInt(ConstId::HALCYR_PATHFINDING_ON) == 0 && std::fabs(angle) > kAheadAngle)
        return;
    D3DXVec2Normalize(&facing, &facing);
    D3DXVECTOR2 side = facing;
    RotateVector2(&side, angle > 0.0f ? -kSideTurn : kSideTurn);
    const D3DXVECTOR2 aim = path.IsEmpty() ? PathFlat(destination) : path[path.GetCount() - 1];
    if (std::fabs(PathSignedTurn(aim - position, side)) > kSideAimAngle)
        return;
    const D3DXVECTOR2 point = position + side * kSideStep;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        const float reach = C2ConstArray::GetFloat(ConstId::SOLDIER_PUT_OUT_OF_OBSTACLE_DISTANCE) + kSideStep + 1.0f;
        D3DXVECTOR2 hitPoint;
        SPlacementCheckerObstacleIndex hit;
        if (battle->GetNearestObstacle(position, position + side * reach, hitPoint, hit,
                                       static_cast<uint8_t>(GetObstacleType()), PathExemptPlayer(this), -1, -1.0f, true))
            return;
    }
    AddDetourPoint(point);
}

void CMovingUnitActor::AddDetourPoint(const D3DXVECTOR2& point)
{
    if (detourActive)
    {
        RemovePathPoint(path.GetCount() - 1);
        ++detourCount;
    }
    if (detourCount < kDetoursInARow)
    {
        detourActive = true;
        path.Add(point);
        return;
    }
    // Detouring again and again: give it up and plan anew.
    detourActive = false;
    detourCount = 0;
    replanTimer = 0.0f;
}

D3DXVECTOR2 CMovingUnitActor::FindDetour(D3DXVECTOR2& out, const D3DXVECTOR2& from, bool& found, int32_t depth,
                                         const D3DXVECTOR2& start)
{
    const D3DXVECTOR2 unset(kPathUnset, kPathUnset);
    out = unset;
    if (depth > kDetourMaxDepth)
        return out;
    found = false;
    D3DXVECTOR2 origin = IsPathUnset(start) ? PathFlat(GetPosition()) : start;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CMainCore* core = CMainCore::FindInstance();
    C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
    if (battle == nullptr || level == nullptr)
        return out;
    D3DXVECTOR2 hitPoint;
    SPlacementCheckerObstacleIndex hit;
    D3DXVECTOR2 exitPoint = unset;
    SPlacementCheckerObstacleIndex exit;
    bool inside = false;
    if (!battle->GetNearestObstacle(origin, from, hitPoint, hit, static_cast<uint8_t>(GetObstacleType()),
                                    PathExemptPlayer(this), -1, kDetourThreshold, true, &exitPoint, &exit, &inside))
        return out;
    const bool alternative = PathAlternativeSearch();
    if (alternative && inside)
    {
        D3DXVECTOR2 back = origin - from;
        D3DXVec2Normalize(&back, &back);
        origin = hitPoint + back * kDetourInsideStep;
    }
    const C2Obstacle* obstacle = level->GetObstacleFor(hit);
    const int32_t count = obstacle != nullptr ? obstacle->GetPointCount() : 0;
    if (obstacle == nullptr || hit.edge < 0 || hit.edge + 1 >= count)
        return out;
    if (obstacle->m_bSwitchable || obstacle->ContainsPoint(from))
    {
        // The goal lies in the obstacle: the unit walks to a point beside the edge it meets,
        // wherever it stands (a unit near the map's origin used to be stopped instead).
        found = true;
        const D3DXVECTOR2& a = obstacle->GetPoint(hit.edge);
        const D3DXVECTOR2& b = obstacle->GetPoint(hit.edge + 1);
        D3DXVECTOR2 along = b - a;
        D3DXVec2Normalize(&along, &along);
        out = (a + b) * 0.5f + D3DXVECTOR2(along.y, -along.x) * kDetourEdgeOffset;
        return out;
    }
    if (IsPathUnset(exitPoint) || exit.edge < 0 || exit.edge + 1 >= count)
        return out;
    if (DistanceSq2D(exitPoint, hitPoint) < kDetourNearExitSq)
        return FindDetour(out, from, found, depth + 1, exitPoint * 2.0f - hitPoint);

    // Walks on to the corner: directly outside the alternative search, else the way to it is
    // checked one level deeper.
    auto goRound = [&](const D3DXVECTOR2& corner)
    {
        if (IsPathUnset(corner))
            return out;
        if (alternative)
            waypoints.Add(corner);
        D3DXVECTOR2 deeper;
        bool deeperFound = false;
        FindDetour(deeper, corner, deeperFound, depth + 1, unset);
        if (IsPathUnset(deeper))
        {
            out = corner;
            return out;
        }
        if (alternative)
            waypoints.Add(deeper);
        out = deeper;
        return out;
    };

    const int32_t h = hit.edge;
    const int32_t v = exit.edge;
    if (obstacle->AreAdjacentVertices(h, v))
    {
        // The corner the hit and the exit edge share; kinds without steering data have one point.
        D3DXVECTOR2 corner;
        if (!obstacle->HasSteeringData())
            corner = obstacle->m_OffsetPoints.empty() ? unset : obstacle->m_OffsetPoints[0];
        else
            corner = obstacle->GetPoint(obstacle->IsNextVertex(h, v) ? v : h);
        if (!alternative)
        {
            out = corner;
            return out;
        }
        return goRound(corner);
    }
    if (!obstacle->HasSteeringData())
        return out;

    // Round the ring from the hit edge toward the exit edge, the shorter way; the first corner
    // seen from the origin past the obstacle's edges is the one to walk to. Walking round goes
    // by the corners' offset points, outside the ring: a way to the corner itself touches the
    // obstacle, and the deeper look would take that touch for the obstacle in the way.
    const int32_t vertices = count - 1;
    auto ring = [vertices](int32_t i) { return ((i % vertices) + vertices) % vertices; };
    const float forwardLength = obstacle->GetOutlineDistance(ring(h + 1), ring(v));
    const float backwardLength = obstacle->GetOutlineDistance(ring(v + 1), ring(h));
    const bool forward = forwardLength < backwardLength;
    const int32_t step = forward ? 1 : -1;
    const int32_t end = forward ? ring(v) : ring(v + 1);
    for (int32_t i = forward ? ring(h + 1) : ring(h), walked = 0; i != end && walked < vertices;
         i = ring(i + step), ++walked)
    {
        const D3DXVECTOR2& vertex = obstacle->m_OffsetPoints[static_cast<size_t>(i)];
        bool visible = true;
        for (int32_t e = 0; e + 1 < count && visible; ++e)
            visible = !PathSegmentsCrossInside(origin, vertex, obstacle->GetPoint(e), obstacle->GetPoint(e + 1));
        if (visible)
            return goRound(vertex);
    }
    return out;
}

float CMovingUnitActor::GetStraightRunLength()
{
    const CUnitProperties* unit = GetUnitProperties();
    const float turnSpeed = unit != nullptr ? unit->maxrotatepipersec : 0.0f;
    // Whether turning by the angle takes the run's limit or longer; a unit that cannot turn
    // runs only straight on.
    auto turnEndsRun = [turnSpeed](float angle)
    {
        const float magnitude = std::fabs(angle);
        if (!(turnSpeed > 0.0f))
            return magnitude != 0.0f;
        return magnitude / turnSpeed >= kRunTurnSeconds;
    };
    const D3DXVECTOR2 position = PathFlat(GetPosition());
    const D3DXVECTOR2 facing = PathFlat(GetDirection());
    const D3DXVECTOR2 goal = PathFlat(destination);
    if (path.IsEmpty())
    {
        if (IsPathUnset(goal) || (goal.x == position.x && goal.y == position.y))
            return 0.0f;
        const D3DXVECTOR2 toGoal = goal - position;
        return turnEndsRun(PathSignedTurn(facing, toGoal)) ? 0.0f : D3DXVec2Length(&toGoal);
    }
    float length = 0.0f;
    D3DXVECTOR2 reference = facing;
    D3DXVECTOR2 from = position;
    for (int32_t i = path.GetCount() - 1; i >= 0; --i)
    {
        const D3DXVECTOR2 segment = path[i] - from;
        if (turnEndsRun(PathSignedTurn(reference, segment)))
            break;
        length += D3DXVec2Length(&segment);
        reference = segment;
        from = path[i];
    }
    return length;
}
