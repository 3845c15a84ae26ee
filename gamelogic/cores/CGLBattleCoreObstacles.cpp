// The geometric questions about the level's obstacles: which obstacle edge a
// line meets first and where it leaves the obstacle again, whether a line is
// blocked, which units it passes, and where a unit can stand near a goal.
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/Geometry.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CCritterProperties.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/critter/CCritter.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Compared with the cross product of two whole segments, not of unit vectors, so it grows with
// their lengths. Segments at or below it count as parallel and give no crossing, even where they
// lie on top of each other.
constexpr double kMinimumDeterminant = 5e-5;
// These two bounds leave out a crossing that falls on the very tip of a lengthened segment. The
// searches for a blocking edge use them, while the search for the exit takes the full range from 0
// to 1.
constexpr double kLowParameter = 1e-7;
constexpr double kHighParameter = 0.9999999;

// Null without a main core, so every caller has to test the result before asking it for obstacles.
C2LevelPropertyContainer* LevelProperties()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
}


struct SSegment
{
    double ax, ay, bx, by;
};

// The segment moved one unit outwards at each end, along itself.
SSegment Lengthened(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    // A segment without length stays a point here, because its direction is taken as zero instead
    // of dividing by zero. Cross then finds a zero determinant, so a query whose ends coincide
    // meets no edge.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = length > 0.0 ? dx / length : 0.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    return SSegment{a.x - ux, a.y - uy, b.x + ux, b.y + uy};
}

// The crossing of the two lengthened segments: its parameter along the first.
bool Cross(const SSegment& p, const SSegment& e, double low, double high, double& t)
{
    // Solves p.a + t * r = e.a + s * (e.b - e.a) by determinants, with s along the second segment.
    // For p from (0,0) to (10,0) and e from (4,-5) to (4,5), det is 100, t is 40 / 100 = 0.4 and s
    // is 50 / 100 = 0.5, so they cross at (4,0).
    const double rx = p.bx - p.ax;
    const double ry = p.by - p.ay;
    const double sx = e.bx - e.ax;
    const double sy = e.by - e.ay;
    const double det = rx * sy - ry * sx;
    // Written as a negated comparison so that a determinant that is not a number is refused too.
    // It has to come before the divisions below.
    if (!(std::fabs(det) > kMinimumDeterminant))
        return false;
    const double qx = e.ax - p.ax;
    const double qy = e.ay - p.ay;
    t = (qx * sy - qy * sx) / det;
    const double s = (qx * ry - qy * rx) / det;
    // Both parameters must lie in range: t alone would also accept a crossing with the endless
    // line through the edge. The caller's t is already written when this returns false, so it
    // counts only on true.
    return t >= low && t <= high && s >= low && s <= high;
}

bool EdgeCrossing(const SSegment& query, const C2Obstacle& obstacle, int32_t edge, double low, double high, double& t)
{
    // An edge is named by the index of its first point and runs to the point after it, so both
    // indices must exist. The -1 of an empty record is turned away here as well.
    if (edge < 0 || edge + 1 >= obstacle.GetPointCount())
        return false;
    return Cross(query, Lengthened(obstacle.GetPoint(edge), obstacle.GetPoint(edge + 1)), low, high, t);
}

// Player 0 stands for nobody, so no obstacle is ever passed over for it. The binary search is
// valid only on a sorted list; an unsorted one is searched from end to end.
bool IsExempt(const C2Obstacle& obstacle, uint32_t player)
{
    if (player == 0)
        return false;
    return obstacle.m_ExemptPlayers.IsSorted() ? obstacle.m_ExemptPlayers.BinarySearch(player) >= 0
                                               : obstacle.m_ExemptPlayers.Contains(player);
}

// One crossing of the exit search with the edge pattern of the newer path finder.
struct SLineDist
{
    float Fraction = -1.0f;
    int32_t Edge = -1;
    D3DXVECTOR2 Point{CGLBattleCore::kUnset, CGLBattleCore::kUnset};

    // Orders by the place along the line first, so a sorted list runs from the line's start to its
    // end. Edge and point only break ties, which keeps the order consistent with the equality
    // below.
    bool operator<(const SLineDist& other) const
    {
        if (Fraction != other.Fraction)
            return Fraction < other.Fraction;
        if (Edge != other.Edge)
            return Edge < other.Edge;
        if (Point.x != other.Point.x)
            return Point.x < other.Point.x;
        return Point.y < other.Point.y;
    }
    bool operator==(const SLineDist& other) const
    {
        return Fraction == other.Fraction && Edge == other.Edge && Point == other.Point;
    }
};
} // namespace

// Takes the active obstacle edge with the smallest parameter counted from the first point, so
// swapping the ends asks for the edge nearest the other end. On false hitPoint is left as it was,
// but hit may already have been reset. The exit is looked for only when both exit pointers are
// given, and severalCrossings is touched only then.
bool CGLBattleCore::GetNearestObstacle(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& hitPoint,
                                       SPlacementCheckerObstacleIndex& hit, uint8_t mask, uint32_t exemptPlayer,
                                       int32_t onlyObstacle, float minimum, bool includeSwitchable,
                                       D3DXVECTOR2* exitPoint, SPlacementCheckerObstacleIndex* exitIndex,
                                       bool* severalCrossings)
{
    C2LevelPropertyContainer* properties = LevelProperties();
    if (m_PlacementChecker == nullptr || properties == nullptr || CMainCore::FindQuadNet() == nullptr)
        return false;
    // The records are fetched with 0 and matched against the mask in the loop below. The same list
    // serves the exit search further down, which compares kinds for itself.
    CPlacementChecker::AObstacleList records;
    m_PlacementChecker->GetObstaclesAlongSegment(from, to, records, 0);
    hit = SPlacementCheckerObstacleIndex{1, -1, -1};
    const SSegment query = Lengthened(from, to);
    double best = 0.0;
    bool found = false;
    for (const SPlacementCheckerObstacleIndex& record : records)
    {
        if ((record.kind & mask) == 0 || (onlyObstacle != -1 && onlyObstacle != record.obstacle))
            continue;
        const C2Obstacle* obstacle = properties->GetObstacleFor(record);
        if (obstacle == nullptr || !obstacle->m_bActive || IsExempt(*obstacle, exemptPlayer))
            continue;
        if (obstacle->m_bSwitchable && !includeSwitchable)
            continue;
        // A minimum of -1 switches the threshold test off. Otherwise only obstacles whose
        // threshold is at least the minimum can be hit.
        if (minimum != -1.0f && !(obstacle->m_fThreshold >= minimum))
            continue;
        double t = 0.0;
        if (!EdgeCrossing(query, *obstacle, record.edge, kLowParameter, kHighParameter, t))
            continue;
        // The strict comparison keeps the earlier record when two edges are met at the same
        // parameter, as at a shared corner.
        if (!found || t < best)
        {
            best = t;
            hit = record;
            found = true;
        }
    }
    if (!found)
        return false;
    // The parameter was measured on the lengthened query but is applied to the original line, so
    // the point stays between the two ends even if the crossing lies in the added unit. On a line
    // of 100 units, an edge 10 units along has t = 11 / 102 and gives a point about 10.8 units
    // along; at the middle both agree.
    hitPoint = D3DXVECTOR2(static_cast<float>(from.x + best * (static_cast<double>(to.x) - from.x)),
                           static_cast<float>(from.y + best * (static_cast<double>(to.y) - from.y)));
    if (exitPoint == nullptr || exitIndex == nullptr)
        return true;

    auto crossingPoint = [&](double t) {
        return D3DXVECTOR2(static_cast<float>(from.x + t * (static_cast<double>(to.x) - from.x)),
                           static_cast<float>(from.y + t * (static_cast<double>(to.y) - from.y)));
    };
    // Where the query crosses another edge of the obstacle it hit first. The
    // number alone names an obstacle of each list: under a mask over two lists
    // an edge of the other list's obstacle with that number is another polygon.
    auto crossesAnotherEdge = [&](const SPlacementCheckerObstacleIndex& record, double& t) {
        // The edge of the hit itself is left out, or the place of entry would be offered as the
        // exit.
        if (record.kind != hit.kind || record.obstacle != hit.obstacle || record.edge == hit.edge)
            return false;
        const C2Obstacle* obstacle = properties->GetObstacleFor(record);
        return obstacle != nullptr && EdgeCrossing(query, *obstacle, record.edge, 0.0, 1.0, t);
    };
    // With the constant at 0 the exit is the farthest other crossing with the same obstacle.
    // Crossings at 0.5 and 0.8 behind a hit at 0.2 give the exit at 0.8. If there is no other
    // crossing, the exit point stays unset and its index keeps -1 for obstacle and edge, while the
    // call still returns true.
    if (C2ConstArray::GetInt(ConstId::SOLDIER_PATHFINDING_PRO3001_ON) == 0)
    {
        *exitPoint = D3DXVECTOR2(kUnset, kUnset);
        *exitIndex = SPlacementCheckerObstacleIndex{exitIndex->kind, -1, -1};
        bool kept = false;
        double farthest = 0.0;
        for (const SPlacementCheckerObstacleIndex& record : records)
        {
            double t = 0.0;
            if (!crossesAnotherEdge(record, t))
                continue;
            // Set at the second crossing besides the hit, so at three in all. This branch never
            // writes false, so the caller has to clear the flag beforehand.
            if (kept && severalCrossings != nullptr)
                *severalCrossings = true;
            if (!kept || t > farthest)
            {
                farthest = t;
                *exitPoint = crossingPoint(t);
                *exitIndex = record;
            }
            kept = true;
        }
        return true;
    }

    // Two sorted lists of the same crossings: one by their place along the line, the other by edge
    // number. The first gives the order of the walk below, the second tells which crossed edges
    // are neighbours around the outline.
    A2Array<SLineDist> crossings;
    A2Array<int32_t> edges;
    crossings.InsertSorted(SLineDist{static_cast<float>(best), hit.edge, hitPoint});
    edges.InsertSorted(hit.edge);
    for (const SPlacementCheckerObstacleIndex& record : records)
    {
        double t = 0.0;
        if (!crossesAnotherEdge(record, t))
            continue;
        crossings.InsertSorted(SLineDist{static_cast<float>(t), record.edge, crossingPoint(t)});
        edges.InsertSorted(record.edge);
    }
    if (severalCrossings != nullptr)
        *severalCrossings = edges.GetCount() > 2;
    // h and k are positions among the crossed edges, not edge numbers. With edges 2, 5, 7 and 9
    // crossed and the hit on 2, h is 0; edge 9 has k = 3, which equals n - 1 and so counts as a
    // neighbour around the end of the list.
    const int32_t h = edges.BinarySearch(hit.edge);
    const int32_t n = crossings.GetCount();
    // Walks back from the far end of the line and passes over every second crossing, taking the
    // first one whose edge neighbours the hit's. If none does, the exit arguments keep the
    // caller's values. With the hit as the only crossing, h - k and n - 1 are both 0, so the hit
    // itself becomes the exit.
    for (int32_t i = n - 1; i >= 0; i -= 2)
    {
        const int32_t k = edges.BinarySearch(crossings[i].Edge);
        if (std::abs(h - k) == 1 || std::abs(h - k) == n - 1)
        {
            *exitPoint = crossings[i].Point;
            *exitIndex = SPlacementCheckerObstacleIndex{hit.kind, hit.obstacle, crossings[i].Edge};
            break;
        }
    }
    return true;
}

// Unlike the nearest search, this one stops at the first crossing in whatever order the records
// come, since only yes or no is asked. Switchable obstacles, exempt players and thresholds are not
// considered: an active edge that is crossed blocks. Without a checker, level properties or net
// the answer is false.
bool CGLBattleCore::IsSegmentBlocked(const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint8_t mask)
{
    C2LevelPropertyContainer* properties = LevelProperties();
    if (m_PlacementChecker == nullptr || properties == nullptr || CMainCore::FindQuadNet() == nullptr)
        return false;
    CPlacementChecker::AObstacleList records;
    m_PlacementChecker->GetObstaclesAlongSegment(from, to, records, mask);
    const SSegment query = Lengthened(from, to);
    for (const SPlacementCheckerObstacleIndex& record : records)
    {
        const C2Obstacle* obstacle = properties->GetObstacleFor(record);
        double t = 0.0;
        if (obstacle != nullptr && obstacle->m_bActive &&
            EdgeCrossing(query, *obstacle, record.edge, kLowParameter, kHighParameter, t))
            return true;
    }
    return false;
}

// Adds to the list without clearing it, and the result says whether the list holds anything at the
// end. A caller who passes a list with entries gets true even if no unit was met.
bool CGLBattleCore::GetUnitsOnSegment(const D3DXVECTOR2& from, const D3DXVECTOR2& to, A2Array<CActor*>& list)
{
    if (m_PlacementChecker != nullptr && CMainCore::FindQuadNet() != nullptr && LevelProperties() != nullptr)
    {
        A2Array<SIDHolder> ids;
        m_PlacementChecker->GetUnitsAlongSegment(from, to, ids, 0);
        const double dx = static_cast<double>(to.x) - from.x;
        const double dy = static_cast<double>(to.y) - from.y;
        const double lengthSq = dx * dx + dy * dy;
        for (const SIDHolder& id : ids)
        {
            CActor* actor = CActor::FindActor(id);
            if (actor == nullptr || list.Contains(actor))
                continue;
            const D3DXVECTOR3& p = actor->GetPosition();
            // Projects the unit's centre onto the line and clamps it to the ends, so beyond an end
            // the distance to that end counts. A line without length uses its start point.
            double t = lengthSq > 0.0 ? ((p.x - from.x) * dx + (p.y - from.y) * dy) / lengthSq : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double cx = from.x + t * dx - p.x;
            const double cy = from.y + t * dy - p.y;
            const float radius = actor->GetSize().x;
            // Compares squares, which spares a root. From (0,0) to (10,0), a unit at (4,3) has t =
            // 0.4 and a squared distance of 9: a radius of 3 only touches and is left out, 3.5
            // gives 12.25 and is taken.
            if (static_cast<double>(radius * radius) > cx * cx + cy * cy)
                list.Add(actor);
        }
    }
    return !list.IsEmpty();
}

// Returns the unset point when there is no unit, no net or no quad under the target, so callers
// must test for it. The target comes back unchanged when its quad does not block the unit, when no
// edge lies between, or when the target is not inside the obstacle that was hit.
D3DXVECTOR2 CGLBattleCore::GetReachablePoint(CMovingUnitActor* unit, const D3DXVECTOR2& target,
                                             const D3DXVECTOR2& start)
{
    const D3DXVECTOR2 unset(kUnset, kUnset);
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr)
        return unset;
    const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, target);
    if (quad == nullptr)
        return unset;
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    if (!C2QuadNet::QuadBlocks(quad, mask))
        return target;
    const D3DXVECTOR2 position(unit->GetPosition().x, unit->GetPosition().y);
    // Only the x of start is tested for the unset mark.
    const D3DXVECTOR2 from = start.x == kUnset ? position : start;
    D3DXVECTOR2 hitPoint;
    SPlacementCheckerObstacleIndex hit;
    // Searched from the target towards the unit, so the edge found is the one nearest the target,
    // not the first one the unit would run into.
    if (!GetNearestObstacle(target, from, hitPoint, hit, static_cast<uint8_t>(mask), 0, -1, -1.0f, true))
        return target;
    const C2LevelPropertyContainer* properties = LevelProperties();
    const C2Obstacle* obstacle = properties != nullptr ? properties->GetObstacleFor(hit) : nullptr;
    if (obstacle == nullptr || !obstacle->ContainsPoint(target))
        return target;
    D3DXVECTOR2 u = position - target;
    D3DXVec2Normalize(&u, &u);
    // Steps 5 units past the edge towards the unit. If that point is still inside the same
    // obstacle, the step is taken to the other side of the edge instead; that second point is not
    // tested again.
    const D3DXVECTOR2 outside = hitPoint + u * 5.0f;
    return obstacle->ContainsPoint(outside) ? hitPoint - u * 5.0f : outside;
}

// Differs from GetReachablePoint in that a target off the net can still give a point, provided an
// obstacle edge lies between it and the unit. That point is 2 units from the edge on the unit's
// side. On false out is not written.
bool CGLBattleCore::GetApproachPoint(CMovingUnitActor* unit, const D3DXVECTOR2& target, D3DXVECTOR2& out)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr)
        return false;
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    const bool onNet = net->FindSubNetAt(target.x, target.y) != nullptr;
    if (onNet && !C2QuadNet::QuadBlocks(net->FindQuadAt(C2QuadNet::kAnySubNet, target), mask))
    {
        out = target;
        return true;
    }
    const D3DXVECTOR2 position(unit->GetPosition().x, unit->GetPosition().y);
    D3DXVECTOR2 hitPoint;
    SPlacementCheckerObstacleIndex hit;
    if (GetNearestObstacle(target, position, hitPoint, hit, static_cast<uint8_t>(mask), 0, -1, -1.0f, true))
    {
        D3DXVECTOR2 u = position - hitPoint;
        D3DXVec2Normalize(&u, &u);
        out = hitPoint + u * 2.0f;
        return true;
    }
    // No edge was met. A target on the net is then accepted although its quad blocks the unit; one
    // off the net has no answer.
    if (!onNet)
        return false;
    out = target;
    return true;
}

// The checker is handed the unit alone, without a position, so the methods below call this after
// they have moved the unit. Dead soldiers and critters are passed over, and so is a soldier who
// has no clipping and cannot be targeted.
void CGLBattleCore::NotifyOccupancyChanged(CMovingUnitActor* unit)
{
    if (m_PlacementChecker == nullptr || unit == nullptr)
        return;
    // By the unit's type, not its holder kind alone: other moving units may carry the soldiers' kind.
    if (auto* soldier = unit->kind == EID_SOLDIER ? unit->AsSoldier() : nullptr)
    {
        if (!soldier->IsAlive())
            return;
        if (soldier->HasSoldierFlag(SOLDIERFLAG_NOCLIP) && !soldier->IsTargetable())
            return;
    }
    auto* critter = unit->kind == EID_CRITTER ? dynamic_cast<CCritter*>(unit) : nullptr;
    if (critter != nullptr && !critter->IsAlive())
        return;
    m_PlacementChecker->MoveUnit(unit);
}

// The obstacle list is a mask of obstacle flags, as the line test takes it.
bool CGLBattleCore::CollectObstaclesNear(const D3DXVECTOR2& from, const D3DXVECTOR2& to, int32_t obstacleList)
{
    // Fills no list; the result only says whether an active obstacle edge is crossed. The mask is
    // cut to its low eight bits.
    return IsSegmentBlocked(from, to, static_cast<uint8_t>(obstacleList));
}

namespace
{
bool IsUnset(const D3DXVECTOR3& p)
{
    return p.x == CGLBattleCore::kUnset && p.y == CGLBattleCore::kUnset && p.z == CGLBattleCore::kUnset;
}

D3DXVECTOR2 Flat(const D3DXVECTOR3& p)
{
    return D3DXVECTOR2(p.x, p.y);
}

// The distance from its square, estimated as the renderer of old did: the
// inverse square root's first guess by its bit trick, without refinement.
float EstimatedDistance(float squared)
{
    // The bits are copied because reading a float through an integer pointer is undefined. The
    // result is a few percent off at worst: 4 gives about 2.07 instead of 2. A squared distance of
    // 0 gives a value very near 0 and no division by zero.
    uint32_t bits = 0;
    std::memcpy(&bits, &squared, sizeof(bits));
    bits = 0x5F3759DFu - (bits >> 1);
    float inverse = 0.0f;
    std::memcpy(&inverse, &bits, sizeof(inverse));
    return 1.0f / inverse;
}

// The unit's next waypoint, or its destination when its path is empty.
D3DXVECTOR2 NextPoint(CMovingUnitActor& unit)
{
    // The path is stored back to front, so its last element is the waypoint to be reached next.
    const A2Array<D3DXVECTOR2>& path = unit.GetPath();
    return path.IsEmpty() ? Flat(unit.GetDestination()) : path[path.GetCount() - 1];
}

bool HostsRealm()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr && core->GetGameControl() != nullptr && core->GetGameControl()->GetLocalRealm() != nullptr;
}
} // namespace

// For a unit moved by force: it draws the line from where the unit is to where it was and puts the
// unit just outside the edge met first. Without a last position there is no line to test, and the
// force mark then stays set.
bool CGLBattleCore::PushOutOfObstacle(CMovingUnitActor* unit)
{
    if (unit == nullptr || !unit->IsForceMoved() || IsUnset(unit->GetLastPosition()))
        return false;
    // Cleared before the search, so a forced move is examined once, whether or not an obstacle is
    // found.
    unit->SetForceMoved(false);
    const D3DXVECTOR2 position = Flat(unit->GetPosition());
    D3DXVECTOR2 hitPoint;
    SPlacementCheckerObstacleIndex hit{1, -1, -1};
    if (!GetNearestObstacle(position, Flat(unit->GetLastPosition()), hitPoint, hit,
                            static_cast<uint8_t>(unit->GetObstacleType()), 0, -1, -1.0f, true))
        return false;
    C2LevelPropertyContainer* properties = LevelProperties();
    const C2Obstacle* obstacle = properties != nullptr ? properties->GetObstacleFor(hit) : nullptr;
    if (obstacle == nullptr || !obstacle->ContainsPoint(position))
        return false;
    // One unit beyond the crossing, on the side the unit came from.
    D3DXVECTOR2 away = hitPoint - position;
    // Points from the unit inside the obstacle through the crossing. A unit at (4,0) with the
    // crossing at (10,0) is put at (11,0).
    D3DXVec2Normalize(&away, &away);
    unit->SetPosition(D3DXVECTOR3(hitPoint.x + away.x, hitPoint.y + away.y, 0.0f));
    NotifyOccupancyChanged(unit);
    return true;
}

// The first pass pushes the unit away from the nearest edge, the second checks the new place.
// reachSq is the squared distance within which an edge counts as too close, and recheckSq the
// squared step above which the unit may have gone through an edge. A unit that has not moved since
// its last position is left alone.
bool CGLBattleCore::PutOutOfObstacle(CMovingUnitActor* unit, float distance, float reachSq, float recheckSq)
{
    C2LevelPropertyContainer* properties = LevelProperties();
    if (unit == nullptr || properties == nullptr || m_PlacementChecker == nullptr)
        return false;
    if (unit->GetPosition() == unit->GetLastPosition())
        return false;
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    bool pushed = false;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        const D3DXVECTOR3& last = unit->GetLastPosition();
        const D3DXVECTOR2 position = Flat(unit->GetPosition());
        const D3DXVECTOR2 moved = position - Flat(last);
        if (moved.x == 0.0f && moved.y == 0.0f)
            return false;
        if (unit->IsForceMoved() && !IsUnset(last))
            return PushOutOfObstacle(unit);
        // After a long step the unit can be deep inside, where no edge is near enough for the test
        // below to notice. So the polygons themselves are asked, and the first one that contains
        // the unit decides.
        if (D3DXVec2LengthSq(&moved) > recheckSq)
        {
            // A long step into an obstacle goes back where it came from.
            if (const C2LevelPropertyContainer::AObstacleList* list = properties->GetObstacleList(static_cast<int32_t>(mask)))
            {
                for (const C2Obstacle* obstacle : *list)
                {
                    if (obstacle == nullptr || !obstacle->m_bActive || !obstacle->ContainsPoint(position))
                        continue;
                    if (!IsUnset(last))
                        unit->SetPosition(last);
                    else
                    {
                        // Without a last position the unit goes to a net point near it. If none is
                        // found, the next obstacle is tried.
                        const C2QuadNet* net = CMainCore::FindQuadNet();
                        SQuadNetPointIndex index;
                        D3DXVECTOR3 onNet;
                        if (net == nullptr || !net->FindPointNear(index, position) ||
                            !net->GetPointPosition(index, onNet))
                            continue;
                        unit->SetPosition(onNet);
                    }
                    NotifyOccupancyChanged(unit);
                    return true;
                }
            }
        }
        CPlacementChecker::AObstacleList records;
        m_PlacementChecker->GetObstaclesAt(position, records, 0);
        const C2Obstacle* nearest = nullptr;
        int32_t edge = -1;
        float best = 0.0f;
        D3DXVECTOR2 offset(0.0f, 0.0f);
        bool atEnd = false;
        for (const SPlacementCheckerObstacleIndex& record : records)
        {
            if ((static_cast<uint32_t>(record.kind) & mask) == 0)
                continue;
            const C2Obstacle* obstacle = properties->GetObstacleFor(record);
            if (obstacle == nullptr || !obstacle->m_bActive || record.edge < 0 ||
                record.edge >= obstacle->GetPointCount())
                continue;
            const D3DXVECTOR2& p0 = obstacle->GetPoint(record.edge);
            const D3DXVECTOR2& p1 = obstacle->GetPoint(obstacle->GetNextVertex(record.edge));
            D3DXVECTOR2 fromEdge;
            bool end = false;
            // The squared distance ranks the edges. The offset and the end mark are kept with the
            // best one, because a unit beyond an edge's end is pushed away from the corner rather
            // than along the edge's normal.
            const float s = DistanceSqPointSegment2D(&position, &p0, &p1, &fromEdge, &end);
            if (nearest == nullptr || s < best)
            {
                nearest = obstacle;
                edge = record.edge;
                best = s;
                offset = fromEdge;
                atEnd = end;
            }
        }
        // Nothing within reach. On the first pass there is nothing to do; on the second the push
        // has worked, and this break is the only way to the steps after the loop.
        if (nearest == nullptr || best >= reachSq)
        {
            if (!pushed)
                return false;
            break;
        }
        if (pushed)
        {
            // Still too close after one push: back to where the unit came from.
            unit->SetPosition(last);
            NotifyOccupancyChanged(unit);
            return true;
        }
        const D3DXVECTOR2& p0 = nearest->GetPoint(edge);
        const D3DXVECTOR2 e = nearest->GetPoint(nearest->GetNextVertex(edge)) - p0;
        // (e.y, -e.x) points to the right of the edge's direction with y upwards, and that side is
        // treated as the outside. The order of an obstacle's points therefore decides which way
        // units are pushed.
        D3DXVECTOR2 n = atEnd ? offset : D3DXVECTOR2(e.y, -e.x);
        D3DXVec2Normalize(&n, &n);
        float r = EstimatedDistance(best);
        // The sign makes both sides end at the same place. For an edge from (0,0) to (0,10) and a
        // distance of 8, a unit at x = 3 moves 8.2 - 3 and one at x = -3 moves 8.2 + 3, both to
        // about x = 8.2. The extra 0.2 carries the unit past the reach that the second pass tests.
        if (atEnd || (position.y - p0.y) * e.x - (position.x - p0.x) * e.y <= 0.0f)
            r = -r;
        unit->MoveBy(n * (distance + 0.2f + r));
        NotifyOccupancyChanged(unit);
        pushed = true;
        if (!unit->IsDetourActive())
        {
            const D3DXVECTOR2 next = NextPoint(*unit);
            const D3DXVECTOR2 p1 = p0 + e;
            // A waypoint as close to this edge would lead the unit straight back into it, so it is
            // dropped.
            if (DistanceSqPointSegment2D(&next, &p0, &p1) <= reachSq)
                unit->DropNextWaypoint();
        }
    }
    if (unit->IsDetourActive())
        unit->DropNextWaypoint();
    const D3DXVECTOR2 toDestination = Flat(unit->GetDestination()) - Flat(unit->GetPosition());
    const D3DXVECTOR2& direct = unit->GetDirectMoveDirection();
    // With no direct steering and less than about 14 units (the root of 200) left to the
    // destination, the unit stops here, as going on could press it against the obstacle again.
    if (direct.x == 0.0f && direct.y == 0.0f && D3DXVec2LengthSq(&toDestination) < 200.0f)
    {
        auto* soldier = unit->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(unit) : nullptr;
        // Where the local realm runs, a soldier under a move command is stopped by a stop command,
        // which replaces the order; other units are stopped directly.
        if (soldier != nullptr && soldier->GetCommand().Kind == SBattleCommand::KIND_MOVE && HostsRealm())
            soldier->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 0));
        else
            unit->Stop();
    }
    return true;
}

void CGLBattleCore::PutUnitsOutOfObstacles()
{
    CMainCore* core = CMainCore::FindInstance();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    if (m_PlacementChecker == nullptr || entities == nullptr || LevelProperties() == nullptr)
        return;
    const float walking = C2ConstArray::GetFloat(ConstId::SOLDIER_PUT_OUT_OF_OBSTACLE_DISTANCE);
    const float throwing = C2ConstArray::GetFloat(ConstId::SOLDIER_PUT_OUT_OF_OBSTACLE_WHILE_THROWING_DISTANCE);
    // 0.64 is 0.8 squared, so a step longer than 0.8 of the walking distance counts as long. With
    // a distance of 10 the limit is 64, a step of 8 units. Throwing soldiers use the same limit.
    const float recheck = 0.64f * walking * walking;
    // The registered soldiers of a player, in id order; a dormant one has not
    // appeared and is passed over, so they are taken from the awake lists.
    // A push may wake a soldier (through its reactions): the soldiers are then
    // taken again, from the id after the one just done on.
    std::vector<CSoldier*> pushed;
    // Returns the awake lists' change count at the time of collecting, by which the loop below
    // notices that its pointers come from an outdated list. Sorting by id is what makes it
    // possible to resume after a given id.
    auto collect = [&](bool all, uint32_t after)
    {
        pushed.clear();
        for (auto& player : entities->m_Players)
            for (const CAwakeSoldierList::SEntry& awake : player.second->GetAwakeHeroes().GetEntries())
                if ((all || awake.soldier->id > after) && entities->GetSoldier(awake.soldier->id) == awake.soldier)
                    pushed.push_back(awake.soldier);
        std::sort(pushed.begin(), pushed.end(), [](const CSoldier* a, const CSoldier* b) { return a->id < b->id; });
        return CAwakeSoldierList::GetChangeCount();
    };
    auto putOut = [&](CSoldier* soldier)
    {
        if (soldier->GetPlayer() == nullptr || !(soldier->IsHero() || soldier->IsActivated()) ||
            !soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) || soldier->HasSoldierFlag(SOLDIERFLAG_NOCLIP))
            return;
        const float d = soldier->HasSoldierFlag(SOLDIERFLAG_THROWING) ? throwing : walking;
        if (!PutOutOfObstacle(soldier, d, d * d, recheck))
            return;
        if (soldier->GetAIController() != nullptr)
            soldier->GetAIController()->OnPushedOutOfObstacle();
        // A charge that ends at an obstacle leaves the soldier stunned for the configured time,
        // and the charge flag is then taken away.
        if (soldier->HasSoldierFlag(SOLDIERFLAG_CHARGE))
        {
            soldier->SetSoldierFlag(SOLDIERFLAG_STUNNED, true,
                                    C2ConstArray::GetFloat(ConstId::SOLDIER_STUNNED_AFTER_CHARGE_FAILED_TIMESEC), false);
            soldier->SetSoldierFlag(SOLDIERFLAG_CHARGE, false, -1.0f, false);
        }
    };
    uint64_t listed = collect(true, 0);
    for (size_t next = 0; next < pushed.size();)
    {
        CSoldier* soldier = pushed[next++];
        // Read before the push, because the soldier may no longer be there to ask afterwards.
        const uint32_t id = soldier->id;
        putOut(soldier);
        // If the list was 3, 7, 9 and the push of 7 wakes 5 and 8, the new list is 8, 9: soldier 8
        // still gets its turn, 5 is not visited in this call, and nobody is handled twice.
        if (listed != CAwakeSoldierList::GetChangeCount())
        {
            listed = collect(false, id);
            next = 0;
        }
    }
    for (auto& entry : entities->m_Critters)
    {
        const CCritterProperties* properties = entry.second->GetCritterProperties();
        // Critters use the walking distance, and only those whose type avoids obstacles are
        // tested.
        if (properties != nullptr && properties->avoidobstacles)
            PutOutOfObstacle(entry.second, walking, walking * walking, recheck);
    }
}
