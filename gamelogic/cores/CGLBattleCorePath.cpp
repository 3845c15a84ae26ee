// Unit path finding: a best-first search over the navigation net's quads,
// one step straight or diagonal at a time, that steps around the units
// standing in the way. Each search is bounded in depth and in nodes by the
// unit's path-finding class; a unit that cannot reach its target walks to the
// best point found, or is handed the better path finding or stopped.
#include "ai/CCritterAI.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/quadnet/QuadNetMath.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/critter/CCritter.h"
#include "units/registry/CBodyPartBase.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <vector>

namespace
{
constexpr float kDiagonalStep = 1.4142135f;
constexpr float kPi = 3.14159265358979f;
// The first steps of a fleeing unit never lead toward the threat.
constexpr int32_t kFleeDepth = 5;
// A moving unit this close to its own destination counts as standing.
constexpr float kArrivingDistanceSq = 2500.0f;
// Added to the two radii to decide whether a soldier about to arrive is close enough to count:
// with radii of 30 together, it must be within 50 of the unit.
constexpr float kArrivingMargin = 20.0f;
// A step within this angle away from a unit is never blocked by it.
constexpr float kLeavingAngle = 1.6f;
constexpr float kProFlagSeconds = 15.0f;
// The two limits count the points that FindNearestFreePoint expands, not the points it looks at,
// so up to eight times as many neighbours may be tested.
constexpr int32_t kHeroFloodPoints = 2000;
constexpr int32_t kFloodPoints = 500;

// The search's nodes by point: open addressing over a power-of-two table,
// emptied for each search by a new stamp. A point is stored once (new points
// only, the target when reached), and the first node stored for it is the one
// found. One table per thread: a search runs to its end before the next.
struct SPointSlot
{
    SQuadNetPointIndex Point;
    int32_t Node = -1;
    // Zero marks a slot that has not been used, since Begin makes sure that the current stamp is
    // at least 1.
    uint32_t Stamp = 0;
};
constexpr uint32_t kPointSlotBits = 14; // the battle core's 10,000 nodes at most 61 % full
constexpr uint32_t kPointSlotMask = (1u << kPointSlotBits) - 1u;

// Begin must run before Find or Store: it creates the table on the thread's first search, and the
// other two index it without a check. The node numbers stored here are positions in the search's
// node array, so both have to be emptied together.
struct SPointIndex
{
    std::vector<SPointSlot> slots;
    uint32_t stamp = 0;

    void Begin()
    {
        if (slots.empty())
            slots.resize(size_t{1} << kPointSlotBits);
        // Raising the stamp makes all older slots count as empty without touching them. When the
        // counter wraps to 0 the slots are really reset, as a slot left from 2^32 searches ago
        // could otherwise match the new stamp.
        if (++stamp == 0)
        {
            for (SPointSlot& slot : slots)
                slot.Stamp = 0;
            stamp = 1;
        }
    }
    // The unsigned products wrap by design, and the shift keeps the top 14 bits, so the result
    // lies between 0 and 16383 and needs no mask.
    static uint32_t SlotOf(const SQuadNetPointIndex& point)
    {
        return (static_cast<uint32_t>(point.m_nPoint) * 2654435761u + point.m_nSubNet * 40503u) >>
               (32u - kPointSlotBits);
    }
    // Probes slot after slot from the hashed place. Nothing is removed during a search, so a slot
    // with an old stamp proves that the point is absent. The loop has no other end and relies on
    // the table not being full.
    int32_t Find(const SQuadNetPointIndex& point) const
    {
        for (uint32_t at = SlotOf(point);; at = (at + 1u) & kPointSlotMask)
        {
            const SPointSlot& slot = slots[at];
            if (slot.Stamp != stamp)
                return -1;
            if (slot.Point == point)
                return slot.Node;
        }
    }
    // The first node stored for a point stays its node.
    void Store(const SQuadNetPointIndex& point, int32_t node)
    {
        for (uint32_t at = SlotOf(point);; at = (at + 1u) & kPointSlotMask)
        {
            SPointSlot& slot = slots[at];
            if (slot.Stamp != stamp)
            {
                slot = SPointSlot{point, node, stamp};
                return;
            }
            if (slot.Point == point)
                return;
        }
    }
};
thread_local SPointIndex t_PointIndex;

// The search's node lists, some 400 kB that every search empties first: one
// set per thread rather than per battle core, which is then cheap to make.
struct SPathNodes
{
    A2StaticArray<CGLBattleCore::SNode, CGLBattleCore::kOpenNodeCount> open;
    A2StaticArray<CGLBattleCore::SNode, CGLBattleCore::kNodeCount> stored;
};
thread_local SPathNodes t_PathNodes;


D3DXVECTOR2 Position2D(CGameObject* object)
{
    const D3DXVECTOR3& p = object->GetPosition();
    return D3DXVECTOR2(p.x, p.y);
}


D3DXVECTOR2 PointCentre(const C2QuadNet& net, const SQuadNetPointIndex& point)
{
    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    net.GetPointPosition(point, centre);
    return D3DXVECTOR2(centre.x, centre.y);
}

// Directions run from 1 to 8; the other four, 2, 4, 5 and 7, are straight and cost 1 per step.
bool IsDiagonal(int32_t direction)
{
    return direction == 1 || direction == 3 || direction == 6 || direction == 8;
}

// A soldier by its identity: heroes and companions included; other moving units are not.
CSoldier* AsSoldier(CGameObject* object)
{
    return object != nullptr && object->kind == EID_SOLDIER ? object->AsSoldier() : nullptr;
}

bool IsCompanion(CSoldier* soldier)
{
    return soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->iscompanion;
}

// The flag counts here when it is on with a time of zero or more; a flag set with a negative time
// is left out, so reaching a target does not end it.
bool HasTimedProFlag(CSoldier* soldier)
{
    const CSoldier::SFlag& flag = soldier->GetFlag(SOLDIERFLAG_PATHFINDERPROUSER);
    return flag.on && flag.time >= 0.0f;
}

// The sum of both radii, each taken in the direction of the other actor, which gives the distance
// at which the two touch.
float CollisionRadii(CActor* a, CMovingUnitActor* b)
{
    return a->GetRadiusTowards(b) + b->GetRadiusTowards(a);
}

// Whether actor o keeps unit u off the quad whose centre is c.
bool BlocksStep(CActor* o, CMovingUnitActor* u, const D3DXVECTOR2& c, float multiplier, bool movingRule)
{
    if (o->kind == EID_OBSTACLE && u->IsHero() && C2Selector::HasInstance() &&
        C2Selector::GetInstance()->IsControlledSoldier(u->id))
        return false;
    const D3DXVECTOR2 op = Position2D(o);
    const D3DXVECTOR2 up = Position2D(u);
    const float radii = CollisionRadii(o, u);
    CSoldier* os = AsSoldier(o);
    CSoldier* us = AsSoldier(u);
    if (os != nullptr && us != nullptr)
    {
        // The exception runs one way: a hero walks through companions, while a companion is not
        // excused here from going around a hero.
        if (us->IsHero() && IsCompanion(os))
            return false;
        // Either side is enough: one soldier that has not appeared, is a ghost or has no clipping
        // lets both pass.
        for (CSoldier* s : {os, us})
        {
            if (!s->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) || s->HasSoldierFlag(SOLDIERFLAG_GHOST) ||
                s->HasSoldierFlag(SOLDIERFLAG_NOCLIP))
                return false;
        }
        if (os->IsMoving())
        {
            // A moving soldier is passed, unless it is about to arrive close to the unit.
            if (!movingRule || (us->IsHero() && !IsCompanion(us)) ||
                us->GetCommand().Kind == SBattleCommand::KIND_FEAR)
                return false;
            const D3DXVECTOR3& destination = os->GetDestination();
            // Both distances are compared as squares. A moving soldier more than 50 from its
            // destination is still on its way and is passed; one nearer than that goes on to the
            // test of its distance from the unit.
            if (DistanceSq2D(op, D3DXVECTOR2(destination.x, destination.y)) > kArrivingDistanceSq)
                return false;
            const float reach = radii + kArrivingMargin;
            if (DistanceSq2D(up, op) > reach * reach)
                return false;
        }
    }
    // The unit's own target must not block it, or it could not walk up to it.
    if (u->GetTargetObject() == *o)
        return false;
    if (o->kind == EID_BODY_PART)
    {
        auto* part = dynamic_cast<CBodyPartBase*>(o);
        if (part != nullptr && part->GetOwnerSoldier() == u)
            return false;
    }
    const float r = radii * multiplier;
    const float stepSq = DistanceSq2D(c, op);
    if (stepSq >= r * r)
        return false;
    // Applies when the step leads farther from o than the unit is now. With o at (0, 0), the unit
    // at (10, 0) and radii of 20, a step to (11, 0) has an angle of 0 and is free, while one to
    // (-11, 0) has an angle of pi and stays blocked.
    if (DistanceSq2D(up, op) < stepSq)
    {
        float angle = std::atan2(c.y - op.y, c.x - op.x) - std::atan2(up.y - op.y, up.x - op.x);
        // The difference of two atan2 results can lie outside -pi to pi. Directions of 3.0 and
        // -3.0 differ by 6.0, which becomes about -0.28 and shows that they nearly agree.
        while (angle > kPi)
            angle -= 2.0f * kPi;
        while (angle < -kPi)
            angle += 2.0f * kPi;
        if (std::fabs(angle) < kLeavingAngle)
            return false;
    }
    return true;
}

// The depth and node limits of the unit's path-finding class; false for a class without them.
bool GetSearchLimits(CMovingUnitActor* unit, int32_t& depth, int32_t& nodes)
{
    // Profile 3 leaves the choice to the unit: heroes get the limits of profile 1 and other units
    // those of profile 0.
    int32_t profile = unit->GetPathSearchProfile();
    if (profile == 3)
        profile = unit->IsHero() ? 1 : 0;
    switch (profile)
    {
    case 0:
        depth = C2ConstArray::GetInt(ConstId::SOLDIER_PATHFINDING_MAX_DEPTH);
        nodes = C2ConstArray::GetInt(ConstId::SOLDIER_PATHFINDING_MAX_VISIT_COUNT);
        return true;
    case 1:
        depth = C2ConstArray::GetInt(ConstId::HERO_PATHFINDING_MAX_DEPTH);
        nodes = C2ConstArray::GetInt(ConstId::HERO_PATHFINDING_MAX_VISIT_COUNT);
        return true;
    case 2:
        depth = C2ConstArray::GetInt(ConstId::SCRIPTED_PATHFINDING_MAX_DEPTH);
        nodes = C2ConstArray::GetInt(ConstId::SCRIPTED_PATHFINDING_MAX_VISIT_COUNT);
        return true;
    default:
        return false;
    }
}

// A critter that walks its own points and neither flees nor wanders keeps its destination.
bool CritterKeepsDestination(CMovingUnitActor* unit)
{
    if (unit->kind != EID_CRITTER)
        return false;
    auto* critter = dynamic_cast<CCritter*>(unit);
    if (critter == nullptr || critter->GetAI() == nullptr || critter->GetAI()->GetFirstPointCount() < 1)
        return false;
    const CCritterProperties* properties = critter->GetCritterProperties();
    return properties != nullptr && properties->fleerange <= 0.0f && properties->randommoverange <= 0.0f;
}
} // namespace

// Tests one quad from the cheap conditions to the costly ones. The blocker is written only when an
// actor refuses the step; for the other refusals the caller's pointer stays as it was, so the
// caller should set it beforehand.
bool CGLBattleCore::CanStepOnQuad(CMovingUnitActor* unit, const S2QuadNetPoint* quad, bool checkBlocking,
                                  bool useMultiplier, bool checkFleeSide, CActor** blocker)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr || quad == nullptr || CMainCore::FindEntityManager() == nullptr)
        return false;
    // checkBlocking covers the net's own obstacle flags alone. The blocked circles and the actors
    // below are tested in either case.
    if (checkBlocking && C2QuadNet::QuadBlocks(quad, static_cast<uint32_t>(unit->GetObstacleType())))
        return false;
    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    net->GetQuadCenter(quad, centre);
    const D3DXVECTOR2 q(centre.x, centre.y);
    if (unit->FindBlockedCircleAt(q))
        return false;
    const D3DXVECTOR2 position = Position2D(unit);
    const D3DXVECTOR2& flee = unit->GetFleePoint();
    // A positive dot product means that the quad lies on the flee point's side. With the unit at
    // (0, 0) and the flee point at (10, 0), a quad at (1, 0) gives 10 and is refused, while one at
    // (0, 1) gives 0 and is allowed.
    if (checkFleeSide && flee.x != kUnset &&
        (q.x - position.x) * (flee.x - position.x) + (q.y - position.y) * (flee.y - position.y) > 0.0f)
        return false;
    if (m_PlacementChecker == nullptr)
        return true;
    const float multiplier =
        useMultiplier ? C2ConstArray::GetFloat(ConstId::SOLDIER_PATHFINDING_COLLISION_RADIUS_MULTIPLIER) : 1.0f;
    const bool movingRule = C2ConstArray::GetInt(ConstId::PATHFINDER_REMEGES_OFF) != 0;
    A2Array<SIDHolder> near;
    m_PlacementChecker->GetUnitsAtQuad(quad, near, 0);
    for (const SIDHolder& holder : near)
    {
        CActor* actor = CActor::FindActor(holder);
        // The unit can be among those listed around the quad and must be skipped, or it would
        // block itself.
        if (actor == nullptr || actor == unit || !actor->IsBlocking())
            continue;
        if (BlocksStep(actor, unit, q, multiplier, movingRule))
        {
            if (blocker != nullptr)
                *blocker = actor;
            return false;
        }
    }
    return true;
}

bool CGLBattleCore::CanMoveBetweenQuads(CMovingUnitActor* unit, const SQuadNetPointIndex& quad, bool checkBlocking,
                                        bool useMultiplier, bool checkFleeSide, CActor** blocker)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    const S2QuadNetPoint* record = net != nullptr ? net->GetQuad(quad) : nullptr;
    return record != nullptr && CanStepOnQuad(unit, record, checkBlocking, useMultiplier, checkFleeSide, blocker);
}

bool CGLBattleCore::CanStepOnPoint(CMovingUnitActor* unit, const D3DXVECTOR2& point)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    const S2QuadNetPoint* quad = net != nullptr ? net->FindQuadAt(C2QuadNet::kAnySubNet, point) : nullptr;
    return quad != nullptr && CanStepOnQuad(unit, quad, true, true, true, nullptr);
}

// Returns the point itself if the unit may stand there, otherwise a free point found by a
// breadth-first flood, or an empty index. Near is meant in steps over the net, not in straight
// distance. Actors are not considered, only the net's obstacle flags.
SQuadNetPointIndex CGLBattleCore::FindNearestFreePoint(CMovingUnitActor* unit, const SQuadNetPointIndex& point)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr || net->GetQuad(point) == nullptr)
        return SQuadNetPointIndex();
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    if (!net->QuadIndexBlocks(point, mask))
        return point;
    // The directions toward the unit first, fixed once for the whole flood.
    const D3DXVECTOR2 position = Position2D(unit);
    std::pair<float, int32_t> order[8];
    for (int32_t d = 1; d <= 8; ++d)
    {
        const SQuadNetPointIndex neighbour = net->GetNeighbourPointIndex(point, d);
        order[d - 1] = {neighbour.IsEmpty() ? kUnset : DistanceSq2D(position, PointCentre(*net, neighbour)), d};
    }
    // A stable sort keeps the order of the direction numbers for equal distances, so the same
    // situation gives the same point.
    std::stable_sort(std::begin(order), std::end(order),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int32_t limit = unit->IsHero() ? kHeroFloodPoints : kFloodPoints;
    std::vector<SQuadNetPointIndex> queue{point};
    A2Array<SQuadNetPointIndex> visited;
    visited.Add(point);
    // The queue is read through a moving index and not shortened. Free points are returned as soon
    // as they are met, so beyond the first point only blocked ones are queued, and the flood
    // spreads through the blocked area until it finds its rim.
    for (size_t head = 0; head < queue.size() && static_cast<int32_t>(head) < limit; ++head)
    {
        const SQuadNetPointIndex current = queue[head];
        for (const auto& entry : order)
        {
            const SQuadNetPointIndex neighbour = net->GetNeighbourPointIndex(current, entry.second);
            if (neighbour.IsEmpty())
                continue;
            // The list is kept sorted for the lookup. The position returned can be the end of the
            // list, so it is compared with the count before the entry is read.
            const int32_t at = visited.FindSorted(neighbour);
            if (at < visited.GetCount() && visited[at] == neighbour)
                continue;
            if (!net->QuadIndexBlocks(neighbour, mask))
                return neighbour;
            queue.push_back(neighbour);
            visited.InsertSorted(neighbour);
        }
    }
    return SQuadNetPointIndex();
}

// Works out a route without changing the unit: flags, stops, a new destination and the path are
// returned in the result, and FindUnitPath carries them out.
CGLBattleCore::SUnitPathResult CGLBattleCore::SearchUnitPath(CMovingUnitActor* unit)
{
    SUnitPathResult result;
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr)
        return result;
    const D3DXVECTOR2 position = Position2D(unit);
    const A2Array<D3DXVECTOR2>& path = unit->GetPath();
    const D3DXVECTOR3& destination = unit->GetDestination();
    // Paths are stored end first, so the last entry is the next point to walk to. A unit with a
    // path is therefore searched only as far as that point, and one without a path as far as its
    // destination.
    const D3DXVECTOR2 t = path.IsEmpty() ? D3DXVECTOR2(destination.x, destination.y) : path[path.GetCount() - 1];
    SQuadNetPointIndex target = net->GetPointIndexAt(t);
    const SQuadNetPointIndex start = net->GetPointIndexAt(position);
    const uint32_t unitId = unit->id;

    // Every node is stored in creation order, indexed by its point, and queued by rank.
    SPointIndex& pointIndex = t_PointIndex;
    pointIndex.Begin();
    auto& openNodes = t_PathNodes.open;
    auto& nodes = t_PathNodes.stored;
    auto findNode = [&pointIndex](const SQuadNetPointIndex& point) { return pointIndex.Find(point); };
    auto storeNode = [&nodes, &pointIndex](const SNode& node)
    {
        // A full array gives -1 and the point is not indexed, so the index does not name a node
        // that was not stored.
        if (!nodes.Add(node))
            return -1;
        const int32_t position = nodes.GetCount() - 1;
        pointIndex.Store(node.Point, position);
        return position;
    };
    auto addNode = [&openNodes, &storeNode](const SNode& node)
    {
        // The list is kept sorted so that the node to expand next is at its end, where PopLast
        // takes it.
        openNodes.InsertSorted(node);
        return storeNode(node);
    };

    openNodes.Clear();
    nodes.Clear();
    const float h0 = net->QuadDistance(start, target);
    // The start becomes node 0. Further down, a best index of 0 thus means that no stored node
    // lies nearer to the target than the start.
    addNode(SNode{SQuadNetPointIndex(), start, 0.0f, h0, h0, 0, unitId});

    const SQuadNetPointIndex free = FindNearestFreePoint(unit, start);
    if (free.IsEmpty())
        return result;
    target = FindNearestFreePoint(unit, target);
    if (target.IsEmpty())
        return result;
    // The unit is already nearer to t than the free point is.
    if (DistanceSq2D(t, PointCentre(*net, target)) > DistanceSq2D(t, position))
        target = start;
    if (net->ArePointsLinked(start, target))
    {
        result.Outcome = UNIT_PATH_DIRECT;
        result.Route.Add(t);
        return result;
    }
    if (!net->ArePointsLinked(free, start))
    {
        if (net->ArePointsLinked(free, target))
        {
            result.Outcome = UNIT_PATH_DIRECT;
            result.Route.Add(t);
            return result;
        }
        // The search leaves the blocked start from the free point, with the start as its parent.
        openNodes.RemoveAt(openNodes.GetCount() - 1);
        const float g = net->QuadDistance(start, free);
        const float h = net->QuadDistance(free, target);
        addNode(SNode{start, free, g, h, g + h, 1, unitId});
    }
    int32_t depthLimit = 0;
    int32_t nodeLimit = 0;
    if (!GetSearchLimits(unit, depthLimit, nodeLimit))
        return result;

    const float multiplier = C2ConstArray::GetFloat(ConstId::SOLDIER_PATHFINDING_COLLISION_RADIUS_MULTIPLIER);
    const bool movingRule = C2ConstArray::GetInt(ConstId::PATHFINDER_REMEGES_OFF) != 0;
    const bool hasEntities = CMainCore::GetInstance(true)->GetEntityManager() != nullptr;
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    const D3DXVECTOR2 flee = unit->GetFleePoint();
    const D3DXVECTOR2 targetCentre = PointCentre(*net, target);
    CSoldier* soldier = AsSoldier(unit);
    // The target's column and row, for the estimate of the points of its sub-net.
    int32_t targetColumn = 0;
    int32_t targetRow = 0;
    const S2QuadNetPoint* targetQuad = net->GetQuad(target);
    const bool targetOnGrid =
        targetQuad != nullptr && net->GetSubNet(target.m_nSubNet)->GetQuadCoords(targetQuad, targetColumn, targetRow) >= 0;

    int32_t best = 0;
    int32_t routeNode = -1;
    bool reached = false;
    bool halted = false;
    CActor* occupant = nullptr;
    // The units about the last cell read: the neighbours of a point mostly share a cell.
    A2Array<SIDHolder> occupants;
    int32_t occupantsCell = -2;
    while (openNodes.GetCount() > 0 && !reached && occupant == nullptr)
    {
        const SNode n = openNodes.PopLast();
        // Either limit ends the whole search, not just this node. The flag tells that case apart
        // from a search that ran out of open nodes, and the choice of outcome below depends on it.
        if (n.Depth >= depthLimit || nodes.GetCount() > nodeLimit)
        {
            halted = true;
            break;
        }
        // The point's column and row, read once for its eight steps; a step
        // off its grid goes through the net's links, as GetNeighbourPointIndex does.
        const C2SubQuadNet* grid = n.Point.m_nSubNet == SQuadNetPointIndex::kAnySubNet
                                       ? nullptr
                                       : net->GetSubNet(n.Point.m_nSubNet);
        int32_t column = 0;
        int32_t row = 0;
        if (grid != nullptr && grid->GetQuad(n.Point.m_nPoint) != nullptr)
            grid->GetIndexCoords(n.Point.m_nPoint, column, row);
        else
            grid = nullptr;
        for (int32_t d = 1; d <= 8; ++d)
        {
            const int32_t stepped = grid != nullptr ? grid->StepIndex(column, row, d) : -1;
            const SQuadNetPointIndex nb =
                stepped >= 0 ? SQuadNetPointIndex(n.Point.m_nSubNet, stepped) : net->GetNeighbourPointIndex(n.Point, d);
            if (nb.IsEmpty())
                continue;
            // Costs are counted in quads: two straight steps and one diagonal add up to about
            // 3.41.
            const float g = n.CostFromStart + (IsDiagonal(d) ? kDiagonalStep : 1.0f);
            const C2SubQuadNet* nbNet = stepped >= 0                                      ? grid
                                        : nb.m_nSubNet == SQuadNetPointIndex::kAnySubNet ? nullptr
                                                                                         : net->GetSubNet(nb.m_nSubNet);
            // Points of a sub-net without links are linked to themselves alone.
            if (nb == target || (nbNet != nullptr && !nbNet->m_Links.IsEmpty() && net->ArePointsLinked(nb, target)))
            {
                // This test comes before the obstacle and unit checks, so the last step onto the
                // target is not refused by them. The node carries the target's index even when a
                // linked neighbour was met, and it is stored but not queued because the search
                // ends here.
                storeNode(SNode{n.Point, target, g, 0.0f, g, n.Depth + 1, unitId});
                routeNode = nodes.GetCount() - 1;
                reached = true;
                break;
            }
            const S2QuadNetPoint* quad = nbNet != nullptr ? nbNet->GetQuad(nb.m_nPoint) : nullptr;
            if (quad == nullptr || !hasEntities)
                continue;
            if (C2QuadNet::QuadBlocks(quad, mask))
                continue;
            D3DXVECTOR2 c(0.0f, 0.0f);
            nbNet->GetQuadPosition(*quad, c);
            if (unit->FindBlockedCircle(c, nullptr, nullptr, true))
                continue;
            // The side is measured from where the unit stands, not from the node being expanded.
            // It applies to steps out of nodes at depth 0 to 4; deeper ones may lead around the
            // flee point.
            if (n.Depth < kFleeDepth && flee.x != kUnset)
            {
                if ((c.x - position.x) * (flee.x - position.x) + (c.y - position.y) * (flee.y - position.y) > 0.0f)
                    continue;
            }
            CActor* blocker = nullptr;
            if (m_PlacementChecker != nullptr)
            {
                const int32_t cell = m_PlacementChecker->GetQuadCell(quad);
                if (cell != occupantsCell)
                {
                    occupants.Clear();
                    m_PlacementChecker->GetUnitsInCell(cell, occupants, 0);
                    occupantsCell = cell;
                }
                for (const SIDHolder& holder : occupants)
                {
                    CActor* actor = CActor::FindActor(holder);
                    if (actor == nullptr || actor == unit || !actor->IsBlocking())
                        continue;
                    if (BlocksStep(actor, unit, c, multiplier, movingRule))
                    {
                        blocker = actor;
                        break;
                    }
                }
            }
            if (blocker != nullptr)
            {
                const float r = CollisionRadii(blocker, unit) * multiplier;
                // A blocker whose reach covers the centre of the target occupies it, so looking
                // for a way around is pointless and the search ends. A blocker elsewhere costs
                // just this step.
                if (DistanceSq2D(targetCentre, Position2D(blocker)) < r * r)
                {
                    occupant = blocker;
                    break;
                }
                continue;
            }
            const int32_t known = findNode(nb);
            if (known >= 0)
            {
                SNode& m = nodes[known];
                // A cheaper way to a known point changes its cost and parent. The open copy has to
                // be taken out before and put back after, since the list is sorted by the old
                // values. A node already expanded is updated but not queued again.
                if (g < m.CostFromStart)
                {
                    int32_t open = -1;
                    for (int32_t i = openNodes.GetCount() - 1; i >= 0 && open < 0; --i)
                        open = openNodes[i] == m ? i : -1;
                    if (open >= 0)
                        openNodes.RemoveAt(open);
                    m.CostFromStart = g;
                    m.TotalCost = g + m.CostToTarget;
                    m.Parent = n.Point;
                    if (open >= 0)
                        openNodes.InsertSorted(m);
                }
                continue;
            }
            // A step on the target's grid knows its column and row without a division.
            const float h = stepped >= 0 && targetOnGrid && nb.m_nSubNet == target.m_nSubNet
                                ? QuadNetMath::OctileDistance(
                                      static_cast<float>(std::abs(column + QuadNetMath::kDirectionColumn[d] - targetColumn)),
                                      static_cast<float>(std::abs(row + QuadNetMath::kDirectionRow[d] - targetRow)))
                                : net->QuadDistance(nb, target);
            const int32_t stored = addNode(SNode{n.Point, nb, g, h, g + h, n.Depth + 1, unitId});
            // Keeps the node with the smallest estimate to the target, the earlier one on a tie.
            // It is where the unit walks if the target is not reached.
            if (stored >= 0 && h < nodes[best].CostToTarget)
                best = stored;
        }
    }

    if (occupant != nullptr)
    {
        const SIDHolder aimedAt = soldier != nullptr ? soldier->GetCommand().Target : SIDHolder();
        // A moving unit on the target may make room, so unless the soldier's command aims at it
        // the case is handled as a halted search. Other occupants let the unit walk up to them, or
        // stop it if it is already as near as it can get.
        if (occupant->IsMovingUnit() && !(aimedAt == *occupant))
        {
            halted = true;
        }
        else if (best == 0)
        {
            result.Outcome = UNIT_PATH_STOP;
            return result;
        }
        else
        {
            // Walk up to the occupied target: the best point becomes the destination.
            target = nodes[best].Point;
            result.MovesDestination = true;
            result.Destination = PointCentre(*net, target);
            routeNode = best;
            reached = true;
        }
    }

    if (!reached)
    {
        const SNode& b = nodes[best];
        routeNode = best;
        CSoldierAIBase* ai = soldier != nullptr ? soldier->GetAIController() : nullptr;
        const bool proUser = unit->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER);
        // With this outcome the unit walks to the best point but keeps its destination. Heroes
        // come here whenever the target is not reached, so the branches below concern other units.
        if ((soldier != nullptr && halted && ai != nullptr && ai->HasForcedMoveTarget() && proUser) ||
            unit->IsHero() || (halted && b.Depth >= depthLimit))
        {
            result.Outcome = UNIT_PATH_HALTED;
        }
        else if (soldier != nullptr && !proUser &&
                 m_PathSearchCount < C2ConstArray::GetInt(ConstId::SOLDIER_MAXPATHFINDIGPROSOLDIERCOUNT_AT_ONCE))
        {
            result.Outcome = UNIT_PATH_FLAG_UNIT;
        }
        else if (movingRule && ai != nullptr && b.Depth < static_cast<int32_t>(static_cast<float>(depthLimit) * 0.5f))
        {
            result.Outcome = UNIT_PATH_AI_STOP;
            return result;
        }
        else if (CritterKeepsDestination(unit))
        {
            result.Outcome = UNIT_PATH_HALTED;
        }
        else
        {
            // The destination is moved to the centre of the best point, so the unit ends its walk
            // there and does not keep aiming at a place it could not reach.
            result.Outcome = UNIT_PATH_MOVE_DESTINATION;
            result.MovesDestination = true;
            result.Destination = PointCentre(*net, b.Point);
        }
        openNodes.Clear();
    }
    else
    {
        result.Outcome = UNIT_PATH_REACHED;
        // The path must be empty, since otherwise the search reached just an intermediate point
        // and the flag is still needed for the rest of the way.
        result.EndsProFlag = soldier != nullptr && path.IsEmpty() && HasTimedProFlag(soldier);
        // The exact target goes in first because the route is stored end first; the point centres
        // follow from back to front.
        result.Route.Add(t);
    }

    // From the route's last node back along the parents, the start itself left out.
    for (int32_t k = routeNode, steps = 0; k >= 0 && steps < nodes.GetCount(); ++steps)
    {
        const SNode& node = nodes[k];
        if (node.Point.IsEmpty() || node.Point == start)
            break;
        result.Route.Add(PointCentre(*net, node.Point));
        k = node.Parent.IsEmpty() ? -1 : findNode(node.Parent);
    }
    return result;
}

// Prepares the path for heroes and flagged units, runs the search and applies its result. The
// preparation must come first, because the search aims at the last entry of the unit's current
// path if there is one.
void CGLBattleCore::FindUnitPath(CMovingUnitActor* unit)
{
    if (unit == nullptr)
        return;
    const D3DXVECTOR3& destination = unit->GetDestination();
    // A unit without clipping walks straight: its path is the destination alone, and neither the
    // net nor the search is used.
    if (unit->HasSoldierFlag(SOLDIERFLAG_NOCLIP))
    {
        A2Array<D3DXVECTOR2> direct;
        direct.Add(D3DXVECTOR2(destination.x, destination.y));
        unit->SetPath(direct);
        return;
    }
    if (CMainCore::FindQuadNet() == nullptr)
        return;
    const D3DXVECTOR2 unset(kUnset, kUnset);
    if (unit->IsHero() || unit->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER))
    {
        D3DXVECTOR2 next = unset;
        const D3DXVECTOR2 goal(destination.x, destination.y);
        // When this succeeds, a next point that is not unset becomes the whole path; with an unset
        // one the path is emptied, and the search below goes for the destination itself.
        if (FindLairRoute(Position2D(unit), goal, next, unit->IsHero()))
        {
            A2Array<D3DXVECTOR2> lair;
            if (next.x != kUnset || next.y != kUnset)
                lair.Add(next);
            unit->SetPath(lair);
        }
        else
        {
            bool moved = false;
            D3DXVECTOR2 waypoint = unset;
            // With the constant at 0 the old path is replaced by the detour's waypoint, or emptied
            // if there is none. Otherwise the path stays, and the detour is asked for toward its
            // next point.
            if (C2ConstArray::GetInt(ConstId::SOLDIER_PATHFINDING_PRO3001_ON) == 0)
            {
                unit->FindDetour(waypoint, goal, moved, 0, unset);
                A2Array<D3DXVECTOR2> detour;
                if (waypoint.x != kUnset)
                    detour.Add(waypoint);
                unit->SetPath(detour);
            }
            else
            {
                const A2Array<D3DXVECTOR2>& path = unit->GetPath();
                unit->FindDetour(waypoint, path.IsEmpty() ? goal : path[path.GetCount() - 1], moved, 0, unset);
            }
            // The detour may report that the goal itself was moved; the waypoint then becomes the
            // destination before the search reads it.
            if (moved)
                unit->SetDestination(D3DXVECTOR3(waypoint.x, waypoint.y, 0.0f));
        }
    }

    SUnitPathResult result = SearchUnitPath(unit);
    switch (result.Outcome)
    {
    case UNIT_PATH_UNCHANGED:
        return;
    // A direct route is the single point t. It is set without the RefreshPath call that follows a
    // searched route.
    case UNIT_PATH_DIRECT:
        unit->SetPath(result.Route);
        return;
    case UNIT_PATH_STOP:
        unit->Stop();
        return;
    case UNIT_PATH_AI_STOP:
        if (CSoldier* soldier = AsSoldier(unit); soldier != nullptr && soldier->GetAIController() != nullptr)
            soldier->GetAIController()->SendStopCommand();
        return;
    case UNIT_PATH_FLAG_UNIT:
        // The flag runs for 15 seconds. The case then falls out of the switch, so the route to the
        // best point is still set and the unit keeps walking meanwhile.
        unit->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, kProFlagSeconds, false);
        break;
    default:
        break;
    }
    if (result.MovesDestination)
        unit->SetDestination(D3DXVECTOR3(result.Destination.x, result.Destination.y, 0.0f));
    if (result.EndsProFlag)
        unit->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, false, -1.0f, false);
    unit->SetPath(result.Route);
    unit->RefreshPath();
}

// Whether a unit can walk to a point over the navigation net: a flood from
// the unit's quad over the quads its obstacle type may step on.
bool CGLBattleCore::CanFlankTarget(CMovingUnitActor* unit, const D3DXVECTOR2& point)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (unit == nullptr || net == nullptr)
        return false;
    const D3DXVECTOR3& at = unit->GetPosition();
    const SQuadNetPointIndex start = net->GetPointIndexAt(at.x, at.y);
    const SQuadNetPointIndex goal = net->GetPointIndexAt(point);
    if (start.IsEmpty() || goal.IsEmpty())
        return false;
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    // A blocked goal is refused at once, since the flood skips blocked quads and would search its
    // whole area without arriving.
    if (net->QuadIndexBlocks(goal, mask))
        return false;
    if (start == goal)
        return true;
    // The same bound as the unit path search: a net too large to flood within
    // it counts as no path rather than a stall of the frame.
    std::set<SQuadNetPointIndex> seen{start};
    std::deque<SQuadNetPointIndex> open{start};
    // The bound is tested once per expanded point, so the set can exceed it by up to eight
    // entries, the neighbours added in one round.
    while (!open.empty() && static_cast<int32_t>(seen.size()) <= kNodeCount)
    {
        const SQuadNetPointIndex current = open.front();
        open.pop_front();
        for (int32_t direction = 1; direction <= 8; ++direction)
        {
            const SQuadNetPointIndex next = net->GetNeighbourPointIndex(current, direction);
            if (next.IsEmpty() || seen.count(next) != 0 || net->QuadIndexBlocks(next, mask))
                continue;
            if (next == goal)
                return true;
            // Points are marked when they are queued, not when they are expanded, so a point next
            // to several others enters the queue once.
            seen.insert(next);
            open.push_back(next);
        }
    }
    return false;
}
