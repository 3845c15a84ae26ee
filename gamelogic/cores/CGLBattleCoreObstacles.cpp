// The geometric questions about the level's obstacles: which obstacle edge a
// line meets first and where it leaves the obstacle again, whether a line is
// blocked, which units it passes, and where a unit can stand near a goal.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/critter/CCritter.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kUnset = 3.4028235e38f;
constexpr double kMinimumDeterminant = 5e-5;
constexpr double kLowParameter = 1e-7;
constexpr double kHighParameter = 0.9999999;

CMainCore* MainCore()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true) : nullptr;
}

C2LevelPropertyContainer* LevelProperties()
{
    CMainCore* core = MainCore();
    return core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
}

const C2QuadNet* QuadNet()
{
    CMainCore* core = MainCore();
    return core != nullptr ? core->GetQuadNet() : nullptr;
}

struct SSegment
{
    double ax, ay, bx, by;
};

// The segment moved one unit outwards at each end, along itself.
SSegment Lengthened(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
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
    const double rx = p.bx - p.ax;
    const double ry = p.by - p.ay;
    const double sx = e.bx - e.ax;
    const double sy = e.by - e.ay;
    const double det = rx * sy - ry * sx;
    if (!(std::fabs(det) > kMinimumDeterminant))
        return false;
    const double qx = e.ax - p.ax;
    const double qy = e.ay - p.ay;
    t = (qx * sy - qy * sx) / det;
    const double s = (qx * ry - qy * rx) / det;
    return t >= low && t <= high && s >= low && s <= high;
}

bool EdgeCrossing(const SSegment& query, const C2Obstacle& obstacle, int32_t edge, double low, double high, double& t)
{
    if (edge < 0 || edge + 1 >= obstacle.GetPointCount())
        return false;
    return Cross(query, Lengthened(obstacle.GetPoint(edge), obstacle.GetPoint(edge + 1)), low, high, t);
}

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
    D3DXVECTOR2 Point{kUnset, kUnset};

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

bool CGLBattleCore::GetNearestObstacle(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& hitPoint,
                                       SPlacementCheckerObstacleIndex& hit, uint8_t mask, uint32_t exemptPlayer,
                                       int32_t onlyObstacle, float minimum, bool includeSwitchable,
                                       D3DXVECTOR2* exitPoint, SPlacementCheckerObstacleIndex* exitIndex,
                                       bool* severalCrossings)
{
    C2LevelPropertyContainer* properties = LevelProperties();
    if (m_PlacementChecker == nullptr || properties == nullptr || QuadNet() == nullptr)
        return false;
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
        if (minimum != -1.0f && !(obstacle->m_fThreshold >= minimum))
            continue;
        double t = 0.0;
        if (!EdgeCrossing(query, *obstacle, record.edge, kLowParameter, kHighParameter, t))
            continue;
        if (!found || t < best)
        {
            best = t;
            hit = record;
            found = true;
        }
    }
    if (!found)
        return false;
    hitPoint = D3DXVECTOR2(static_cast<float>(from.x + best * (static_cast<double>(to.x) - from.x)),
                           static_cast<float>(from.y + best * (static_cast<double>(to.y) - from.y)));
    if (exitPoint == nullptr || exitIndex == nullptr)
        return true;

    auto crossingPoint = [&](double t) {
        return D3DXVECTOR2(static_cast<float>(from.x + t * (static_cast<double>(to.x) - from.x)),
                           static_cast<float>(from.y + t * (static_cast<double>(to.y) - from.y)));
    };
    // Where the query crosses another edge of the obstacle it hit first.
    auto crossesAnotherEdge = [&](const SPlacementCheckerObstacleIndex& record, double& t) {
        if ((record.kind & mask) == 0 || record.obstacle != hit.obstacle || record.edge == hit.edge)
            return false;
        const C2Obstacle* obstacle = properties->GetObstacleFor(record);
        return obstacle != nullptr && EdgeCrossing(query, *obstacle, record.edge, 0.0, 1.0, t);
    };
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
    const int32_t h = edges.BinarySearch(hit.edge);
    const int32_t n = crossings.GetCount();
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

bool CGLBattleCore::IsSegmentBlocked(const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint8_t mask)
{
    C2LevelPropertyContainer* properties = LevelProperties();
    if (m_PlacementChecker == nullptr || properties == nullptr || QuadNet() == nullptr)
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

bool CGLBattleCore::GetUnitsOnSegment(const D3DXVECTOR2& from, const D3DXVECTOR2& to, A2Array<CActor*>& list)
{
    if (m_PlacementChecker != nullptr && QuadNet() != nullptr && LevelProperties() != nullptr)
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
            double t = lengthSq > 0.0 ? ((p.x - from.x) * dx + (p.y - from.y) * dy) / lengthSq : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double cx = from.x + t * dx - p.x;
            const double cy = from.y + t * dy - p.y;
            const float radius = actor->GetSize().x;
            if (static_cast<double>(radius * radius) > cx * cx + cy * cy)
                list.Add(actor);
        }
    }
    return !list.IsEmpty();
}

D3DXVECTOR2 CGLBattleCore::GetReachablePoint(CMovingUnitActor* unit, const D3DXVECTOR2& target,
                                             const D3DXVECTOR2& start)
{
    const D3DXVECTOR2 unset(kUnset, kUnset);
    const C2QuadNet* net = QuadNet();
    if (unit == nullptr || net == nullptr)
        return unset;
    const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, target);
    if (quad == nullptr)
        return unset;
    const uint32_t mask = static_cast<uint32_t>(unit->GetObstacleType());
    if (!C2QuadNet::QuadBlocks(quad, mask))
        return target;
    const D3DXVECTOR2 position(unit->GetPosition().x, unit->GetPosition().y);
    const D3DXVECTOR2 from = start.x == kUnset ? position : start;
    D3DXVECTOR2 hitPoint;
    SPlacementCheckerObstacleIndex hit;
    if (!GetNearestObstacle(target, from, hitPoint, hit, static_cast<uint8_t>(mask), 0, -1, -1.0f, true))
        return target;
    const C2LevelPropertyContainer* properties = LevelProperties();
    const C2Obstacle* obstacle = properties != nullptr ? properties->GetObstacleFor(hit) : nullptr;
    if (obstacle == nullptr || !obstacle->ContainsPoint(target))
        return target;
    D3DXVECTOR2 u = position - target;
    D3DXVec2Normalize(&u, &u);
    const D3DXVECTOR2 outside = hitPoint + u * 5.0f;
    return obstacle->ContainsPoint(outside) ? hitPoint - u * 5.0f : outside;
}

bool CGLBattleCore::GetApproachPoint(CMovingUnitActor* unit, const D3DXVECTOR2& target, D3DXVECTOR2& out)
{
    const C2QuadNet* net = QuadNet();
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
    if (!onNet)
        return false;
    out = target;
    return true;
}

void CGLBattleCore::NotifyOccupancyChanged(CMovingUnitActor* unit)
{
    if (m_PlacementChecker == nullptr || unit == nullptr)
        return;
    if (unit->kind == EID_SOLDIER)
    {
        auto* soldier = static_cast<CSoldier*>(unit);
        if (!soldier->IsAlive())
            return;
        if (soldier->HasSoldierFlag(SOLDIERFLAG_NOCLIP) && !soldier->IsTargetable())
            return;
    }
    if (unit->kind == EID_CRITTER && !static_cast<CCritter*>(unit)->IsAlive())
        return;
    m_PlacementChecker->MoveUnit(unit);
}
