// Whether a unit can walk to a point over the navigation net: a flood from
// the unit's quad over the quads its obstacle type may step on.
#include "gamelogic/cores/CGLBattleCore.h"

#include "app/main/CMainCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/actors/CMovingUnitActor.h"

#include <deque>
#include <set>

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
    if (net->QuadIndexBlocks(goal, mask))
        return false;
    if (start == goal)
        return true;
    // The same bound as the unit path search: a net too large to flood within
    // it counts as no path rather than a stall of the frame.
    std::set<SQuadNetPointIndex> seen{start};
    std::deque<SQuadNetPointIndex> open{start};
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
            seen.insert(next);
            open.push_back(next);
        }
    }
    return false;
}
