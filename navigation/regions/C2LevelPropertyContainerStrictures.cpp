// Strictures of the level: each stricture's nodes are joined into a tree of
// unobstructed links, and the ends of the tree are tied to the navigation-net
// quads around them.
#include <cmath>
#include <cstring>
#include <vector>

#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"

namespace
{
// The link cost of a squared distance: 1 / y with y the bit-level estimate of
// the inverse square root, without a refinement step; the stored costs of the
// level data were made this way.
float EstimatedDistance(float distanceSq)
{
    // Halving the bits of the float roughly halves its exponent, which is where the root comes
    // from. The result is near the true length but not equal to it: a squared distance of 4 gives
    // y of about 0.483 and so a cost of about 2.07 instead of 2. A squared distance of 0 still
    // gives a finite y, so the division yields a tiny cost.
    uint32_t bits = 0;
    std::memcpy(&bits, &distanceSq, 4);
    bits = 1597463007u - (bits >> 1);
    float y = 0.0f;
    std::memcpy(&y, &bits, 4);
    return 1.0f / y;
}

float DistanceSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const D3DXVECTOR2 d = b - a;
    return d.x * d.x + d.y * d.y;
}
} // namespace

// Only the outlines are tested, through IntersectsSegment, so a segment lying wholly inside an
// obstacle crosses nothing. A missing list counts as a clear way.
bool C2LevelPropertyContainer::SegmentCrossesDefaultObstacles(const D3DXVECTOR2& a, const D3DXVECTOR2& b) const
{
    const AObstacleList* list = GetObstacleList(EObstacleFlag_Default);
    if (list == nullptr)
        return false;
    for (const C2Obstacle* obstacle : *list)
    {
        if (obstacle != nullptr && obstacle->IntersectsSegment(a, b))
            return true;
    }
    return false;
}

void C2LevelPropertyContainer::SetStrictures(A2Array<C2Stricture*>&& strictures)
{
    // The old strictures go before the member is overwritten. Attaching waits until the whole
    // array is in place, because AttachStricture looks its stricture up by index and stores that
    // index in m_PointMap; reordering the array later would make those entries point at the wrong
    // stricture.
    DeleteStrictures();
    m_Strictures = std::move(strictures);
    strictures.Clear();
    for (int32_t i = 0; i < m_Strictures.GetCount(); ++i)
        AttachStricture(i);
}

void C2LevelPropertyContainer::AttachStricture(int32_t strictureIndex)
{
    C2Stricture* stricture = m_Strictures[strictureIndex];
    if (stricture == nullptr)
        return;
    const int32_t nodeCount = stricture->GetNodeCount();
    if (nodeCount == 0)
        return;

    // 1. A tree of unobstructed links, nearest pair first.
    std::vector<char> reached(static_cast<size_t>(nodeCount), 0);
    // Node 0 is the root. Each round adds the shortest clear link from a reached node to an
    // unreached one, so no link can close a loop, and n connected nodes end up with n - 1 links,
    // each stored at both of its ends.
    reached[0] = 1;
    for (int32_t added = 1; added < nodeCount; ++added)
    {
        int32_t bestFrom = -1, bestTo = -1;
        float bestDistance = 0.0f;
        for (int32_t r = 0; r < nodeCount; ++r)
        {
            if (!reached[static_cast<size_t>(r)])
                continue;
            const D3DXVECTOR2& from = stricture->GetNode(r)->m_vPosition;
            for (int32_t u = 0; u < nodeCount; ++u)
            {
                if (reached[static_cast<size_t>(u)])
                    continue;
                const D3DXVECTOR2& to = stricture->GetNode(u)->m_vPosition;
                const float distance = DistanceSq(from, to);
                // The cheap distance test comes before the walk over all obstacles, so only pairs
                // that would improve the best are checked for a clear way. On equal distances the
                // pair found first stays.
                if (bestFrom >= 0 && !(distance < bestDistance))
                    continue;
                if (SegmentCrossesDefaultObstacles(from, to))
                    continue;
                bestFrom = r;
                bestTo = u;
                bestDistance = distance;
            }
        }
        // No unreached node can be seen from the tree, and further rounds would find the same. The
        // nodes left over get no link here.
        if (bestFrom < 0)
            break;
        const float cost = EstimatedDistance(bestDistance);
        stricture->GetNode(bestFrom)->AddNodeLink(bestTo, cost);
        stricture->GetNode(bestTo)->AddNodeLink(bestFrom, cost);
        reached[static_cast<size_t>(bestTo)] = 1;
    }

    // 2. The ends of the tree are tied to the free quads around them.
    if (m_pQuadNet == nullptr)
        return;
    for (int32_t n = 0; n < nodeCount; ++n)
    {
        C2StrictureNode* node = stricture->GetNode(n);
        // A node with one link is an end: in a chain 0-1-2 these are nodes 0 and 2. Inner nodes
        // and nodes without a link get no quads.
        if (node->GetNodeLinkCount() != 1)
            continue;
        const D3DXVECTOR2 position = node->m_vPosition;
        const int32_t subNetIndex = m_pQuadNet->FindSubNetIndexAt(position.x, position.y);
        const C2SubQuadNet* subNet = m_pQuadNet->GetSubNet(subNetIndex);
        if (subNet == nullptr)
            continue;
        int32_t column = 0, row = 0;
        if (!subNet->FindQuadCoords(position.x, position.y, column, row))
            continue;

        auto tryQuad = [&](int32_t c, int32_t r, bool needClearLine) {
            const S2QuadNetPoint* quad = subNet->GetQuadAt(c, r);
            // Bit 1 is EObstacleFlag_Default, the mark that C2Obstacle::ApplyMarks sets for that
            // kind.
            if (quad == nullptr || (quad->m_nObstacleFlags & 1) != 0 || quad->m_nGroundType == kGroundTypeNoStand)
                return;
            const int32_t pointIndex = c + r * subNet->m_nWidth;
            D3DXVECTOR2 quadPosition;
            subNet->GetQuadPositionByIndex(pointIndex, quadPosition);
            if (needClearLine && SegmentCrossesDefaultObstacles(position, quadPosition))
                return;
            const SQuadNetPointIndex point(static_cast<uint8_t>(subNetIndex), pointIndex);
            node->AddPointLink(point, std::sqrt(DistanceSq(position, quadPosition)));
            // The tie is kept in both directions: the node lists the quad with its exact distance,
            // and the map leads from the quad back to the stricture and node. The check keeps a
            // pair from being listed twice for one quad.
            APointLinks& links = m_PointMap[point];
            const std::pair<int32_t, int32_t> pair{strictureIndex, n};
            if (!links.Contains(pair))
                links.Add(pair);
        };
        // The node's own quad needs no clear line to its centre.
        tryQuad(column, row, false);
        for (int32_t l = 1; l <= 3; ++l)
        {
            // Ring l holds the quads whose column and row offsets add up to l, so l = 1 to 3 tries
            // 4, 8 and 12 quads. At k = -l and k = l the row offset is 0, and the second call is
            // left out because it would try the same quad again.
            for (int32_t k = -l; k <= l; ++k)
            {
                const int32_t rest = l - (k < 0 ? -k : k);
                tryQuad(column + k, row + rest, true);
                if (rest != 0)
                    tryQuad(column + k, row - rest, true);
            }
        }
    }
}
