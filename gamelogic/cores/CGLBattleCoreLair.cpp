// The lair's hand-made route graph: boxes of open floor and the waypoints
// inside them, linked when one box holds both, and the search for the next
// waypoint on the way from a unit to its destination.
#include "app/main/CMainCore.h"
#include "foundation/CLogger.h"
#include "foundation/Geometry.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"

#include <cmath>

namespace
{
// Works in two phases that share the box and waypoint lists. The build turns map cells into
// world-space boxes and waypoints, records which waypoint lies in which box, and stores the
// distance between waypoints that share a box. The search seeds an open list from the boxes around
// the unit and spreads along those links until it meets a waypoint in a box around the
// destination. It hands back a single position to walk to, not the whole path. Its two working
// lists are members, so searches on one object must not overlap.
constexpr int32_t kLogChannelGame = 0;
constexpr int32_t kLogLevelError = 0;

D3DXVECTOR2 CellToWorld(const C2MapData& map, const SMapCell& cell)
{
    // With a top left x of 100 and a segment width of 50, cell x 3 lands at 100 + 3 * 50 = 250.
    return D3DXVECTOR2(map.trapnetTopLeft.x + static_cast<float>(cell.x) * map.trapnetSegmentWidth,
                       map.trapnetTopLeft.y + static_cast<float>(cell.y) * map.trapnetSegmentWidth);
}

bool InBox(const CGLBattleCore::SLairPathFindingAABB& box, const D3DXVECTOR2& p)
{
    // Edges count as inside, so a waypoint on the border shared by two boxes belongs to both and
    // joins them.
    return box.Min.x <= p.x && p.x <= box.Max.x && box.Min.y <= p.y && p.y <= box.Max.y;
}

float Distance(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void CGLBattleCore::BuildLairPathfinding(const C2MapData& map)
{
    // Cleared before the early returns, so a map without boxes or waypoints leaves no graph of the
    // previous map behind and route searches fail at once.
    m_LairBoxes.Clear();
    m_LairPoints.Clear();
    if (map.AABB.IsEmpty() || map.PathfindingPoint.IsEmpty())
        return;
    // A modder's map with thousands of entries would stall the load: the build is quadratic in them.
    if (map.AABB.GetCount() > kMaxLairEntries || map.PathfindingPoint.GetCount() > kMaxLairEntries)
    {
        if (CMainCore::HasInstance() && CMainCore::GetInstance(true)->GetLogger() != nullptr)
            CMainCore::GetInstance(true)->GetLogger()->Log(
                kLogChannelGame, kLogLevelError, u"Map %s: %d path-finding boxes and %d points, at most %d each",
                map.name, map.AABB.GetCount(), map.PathfindingPoint.GetCount(), kMaxLairEntries);
        return;
    }
    for (const SPathfindingBox& record : map.AABB)
    {
        const D3DXVECTOR2 c0 = CellToWorld(map, record.TopLeft);
        const D3DXVECTOR2 c1 = CellToWorld(map, record.BottomRight);
        SLairPathFindingAABB box;
        // The two corners may come in any order; InBox needs Min to be the lower one on both axes.
        box.Min = D3DXVECTOR2(std::min(c0.x, c1.x), std::min(c0.y, c1.y));
        box.Max = D3DXVECTOR2(std::max(c0.x, c1.x), std::max(c0.y, c1.y));
        m_LairBoxes.Add(box);
    }
    for (int32_t i = 0; i < map.PathfindingPoint.GetCount(); ++i)
    {
        SLairPathfindingPoint point;
        point.Position = CellToWorld(map, map.PathfindingPoint[i]);
        for (int32_t j = 0; j < m_LairBoxes.GetCount(); ++j)
        {
            if (!InBox(m_LairBoxes[j], point.Position))
                continue;
            m_LairBoxes[j].Points.Add(i);
            point.Boxes.Add(j);
        }
        // Added even when no box holds it, because the indices stored in the boxes must match
        // positions in this list.
        m_LairPoints.Add(point);
    }
    for (int32_t i = 0; i < m_LairPoints.GetCount(); ++i)
    {
        for (int32_t j : m_LairPoints[i].Boxes)
        {
            for (int32_t k : m_LairBoxes[j].Points)
            {
                // Two waypoints can share several boxes, and the link is written in both
                // directions below, so a known pair is skipped.
                if (k == i || m_LairPoints[i].Neighbours.Contains(k))
                    continue;
                const float d = Distance(m_LairPoints[k].Position, m_LairPoints[i].Position);
                m_LairPoints[i].Neighbours.Set(k, d);
                m_LairPoints[k].Neighbours.Set(i, d);
            }
        }
    }
}

bool CGLBattleCore::FindLairRoute(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& next, bool exhaustive)
{
    A2Array<int32_t> startBoxes;
    A2Array<int32_t> goalBoxes;
    for (int32_t i = 0; i < m_LairBoxes.GetCount(); ++i)
    {
        const bool holdsStart = InBox(m_LairBoxes[i], from);
        if (holdsStart)
            startBoxes.Add(i);
        if (InBox(m_LairBoxes[i], to))
        {
            if (holdsStart)
            {
                // Both ends lie in one open box: walk straight to the destination without any
                // waypoint.
                next = to;
                return true;
            }
            goalBoxes.Add(i);
        }
    }
    if (startBoxes.IsEmpty() || goalBoxes.IsEmpty())
        return false;
    m_LairNodes.Clear();
    m_LairPath.Clear();
    A2Array<int32_t> goals;
    for (int32_t box : goalBoxes)
        goals.Append(m_LairBoxes[box].Points);
    // The binary searches below need sorted goals, and a waypoint lying in two goal boxes would be
    // listed twice.
    goals.SortUnique();
    auto isClosed = [this](int32_t point) {
        const int32_t at = m_LairPath.FindSorted(point);
        // FindSorted gives a position that may be the end of the list or hold another waypoint, so
        // both are checked.
        return at < m_LairPath.GetCount() && m_LairPath[at] == point;
    };
    // The closed list is only tested for membership: a waypoint it holds is not added again, so
    // repeats cannot use up its room.
    auto close = [this, &isClosed](int32_t point) {
        if (!isClosed(point))
            m_LairPath.InsertSorted(point);
    };

    int32_t nearestGoal = -1;
    float nearestGoalSq = 0.0f;
    for (int32_t box : startBoxes)
    {
        for (int32_t k : m_LairBoxes[box].Points)
        {
            if (goals.BinarySearch(k) >= 0)
            {
                // Squared distances are enough for a comparison. The goal nearest to the
                // destination wins, not the one nearest to the unit.
                const float sq = DistanceSq2D(to, m_LairPoints[k].Position);
                if (nearestGoal < 0 || sq < nearestGoalSq)
                {
                    nearestGoal = k;
                    nearestGoalSq = sq;
                }
            }
            // A seed is its own first waypoint; nodes grown from it carry that index on, so the
            // answer is known without walking back.
            m_LairNodes.InsertSorted(SLairNode{k, k, Distance(from, m_LairPoints[k].Position)});
            close(k);
        }
    }
    if (nearestGoal >= 0)
    {
        next = m_LairPoints[nearestGoal].Position;
        return true;
    }

    int32_t bestFirst = -1;
    float bestCost = 0.0f;
    while (m_LairNodes.GetCount() > 0)
    {
        // Both lists are bounded; a search that fills either one ends without a route and leaves
        // next untouched.
        if (m_LairNodes.GetCount() >= kLairNodeCount || m_LairPath.GetCount() >= kLairNodeCount)
            return false;
        const SLairNode node = m_LairNodes.PopLast();
        close(node.Point);
        // Link lengths are not negative, so going on from this node cannot beat the best total
        // found.
        if (bestFirst >= 0 && node.Cost > bestCost)
        {
            next = m_LairPoints[bestFirst].Position;
            return true;
        }
        for (const auto& [k, w] : m_LairPoints[node.Point].Neighbours)
        {
            if (isClosed(k))
                continue;
            if (goals.BinarySearch(k) >= 0)
            {
                if (!exhaustive)
                {
                    next = m_LairPoints[node.FirstPoint].Position;
                    return true;
                }
                // Costs of 300 so far, 120 for the link and 80 from the goal to the destination
                // give 500, which replaces a best of 540. On a tie the earlier route stays.
                const float total = node.Cost + w + Distance(to, m_LairPoints[k].Position);
                if (bestFirst < 0 || total < bestCost)
                {
                    bestFirst = node.FirstPoint;
                    bestCost = total;
                }
                break;
            }
            m_LairNodes.InsertSorted(SLairNode{node.FirstPoint, k, node.Cost + w});
        }
    }
    if (bestFirst < 0)
        return false;
    next = m_LairPoints[bestFirst].Position;
    return true;
}
