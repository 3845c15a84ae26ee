// Walks across the navigation net: line blocking, circle test, nearest point
// and the searches built on them.
#include <cfloat>
#include <cmath>

#include "navigation/quadnet/C2QuadNet.h"

namespace
{
// A circle test samples at most this many points; a larger circle (a radius of
// thousands of quads) is answered as not free instead of running for minutes.
constexpr int64_t kMaxCircleSamples = int64_t{1} << 24;
} // namespace

// A quad of a line walk together with the sub-net that holds it and its
// column and row there, so that a step inside a sub-net needs neither the
// division of an index into column and row nor a sub-net search.
struct C2QuadNet::SWalkQuad
{
    S2QuadNetPoint* record = nullptr;
    const C2SubQuadNet* subNet = nullptr;
    int32_t subNetIndex = 0;
    int32_t column = 0;
    int32_t row = 0;

    // A record names its own sub-net and point; the neighbour steps and the
    // positions go by those stored values. When they are the record's own
    // place (as the level's tools write them), they equal the tracked ones.
    bool IsOwnPlace() const
    {
        return record->m_nSubNet == subNetIndex && record->m_nPoint == column + row * subNet->m_nWidth;
    }
};

// FindQuadAt (255, ...) for a point near the walk's current quad: when the
// current quad's sub-net holds the point and no sub-net before it overlaps
// it, that sub-net is the first by rectangle and the search is skipped.
inline bool C2QuadNet::FindWalkQuad(float x, float y, SWalkQuad& out) const
{
    const SSubNetRect* entry = &m_SubNetRects[static_cast<size_t>(out.subNetIndex)];
    if (!(entry->alone && entry->Contains(x, y)))
    {
        entry = FindSubNetEntry(x, y);
        if (entry == nullptr)
            return false;
    }
    if (!entry->subNet->FindQuadCoords(x, y, out.column, out.row))
        return false;
    out.subNet = entry->subNet;
    out.subNetIndex = static_cast<int32_t>(entry - m_SubNetRects.data());
    out.record = &out.subNet->m_pQuads[out.column + out.row * out.subNet->m_nWidth];
    return true;
}

inline bool C2QuadNet::StepWalkQuad(SWalkQuad& quad, int32_t direction) const
{
    // Inside the grid a record at its own place steps exactly as
    // GetNeighbourQuad would step it: same column, row and width.
    const int32_t column = quad.column + QuadNetMath::kDirectionColumn[direction];
    const int32_t row = quad.row + QuadNetMath::kDirectionRow[direction];
    const C2SubQuadNet* subNet = quad.subNet;
    if (column >= 0 && column < subNet->m_nWidth && row >= 0 && row < subNet->m_nHeight && quad.IsOwnPlace())
    {
        quad.column = column;
        quad.row = row;
        quad.record = &subNet->m_pQuads[column + row * subNet->m_nWidth];
        return true;
    }
    // Returned by value, so that the walk's quad stays in registers.
    const SWalkQuad across = StepWalkQuadAcross(quad.record, direction);
    if (across.record == nullptr)
        return false;
    quad = across;
    return true;
}

// Across a border (through the links) or from a record placed elsewhere;
// a null record when there is no neighbour.
C2QuadNet::SWalkQuad C2QuadNet::StepWalkQuadAcross(const S2QuadNetPoint* record, int32_t direction) const
{
    SWalkQuad quad;
    const SQuadNetPointIndex next = GetNeighbourPointIndex(record, direction);
    quad.record = GetQuad(next);
    if (quad.record == nullptr)
        return quad;
    quad.subNet = m_SubNets[next.m_nSubNet];
    quad.subNetIndex = next.m_nSubNet;
    quad.subNet->GetIndexCoords(next.m_nPoint, quad.column, quad.row);
    return quad;
}

bool C2QuadNet::IsLineBlocked(const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint32_t mask,
                              A2Array<S2QuadNetPoint*>* list, const void* keepA, const void* keepB,
                              uint8_t* mark) const
{
    if (mark != nullptr)
        *mark = 0;
    SWalkQuad startQuad, endQuad;
    if (m_SubNets.GetCount() == 0 || !FindWalkQuad(from.x, from.y, startQuad) ||
        !FindWalkQuad(to.x, to.y, endQuad))
        return false;
    S2QuadNetPoint* start = startQuad.record;
    S2QuadNetPoint* end = endQuad.record;
    const bool endBlocked = QuadBlocks(end, mask);
    if (start == end)
        return QuadBlocks(start, mask);
    D3DXVECTOR2 startPosition, endPosition;
    if (!GetRecordPosition(start, startPosition) || !GetRecordPosition(end, endPosition))
        return false;

    const bool earlyEnd = keepA == nullptr && keepB == nullptr && list == nullptr && mark == nullptr;
    bool result = false;
    // Returns true when the walk may stop at once with a blocked answer.
    auto visit = [&](S2QuadNetPoint* quad)
    {
        const bool blocked = quad == start ? false : (quad == end ? endBlocked : QuadBlocks(quad, mask));
        if (blocked)
            result = true;
        if (list != nullptr && !list->Contains(quad))
            list->Add(quad);
        if (mark != nullptr && (quad->m_nObstacleFlags & kObstacleFlagMarked) != 0)
            *mark = 1;
        return earlyEnd && result;
    };
    auto addEndAgain = [&]()
    {
        if (list != nullptr)
            list->Add(end);
        if (mark != nullptr && (end->m_nObstacleFlags & kObstacleFlagMarked) != 0)
            *mark = 1;
    };
    // Links read from the level file may form cycles; a walk never needs to
    // visit more quads than the net holds.
    const int32_t budget = TotalQuadCount() + 2;

    if (startPosition.x == endPosition.x || startPosition.y == endPosition.y)
    {
        int32_t direction;
        if (startPosition.x == endPosition.x)
            direction = startPosition.y < endPosition.y ? 7 : 2;
        else
            direction = startPosition.x < endPosition.x ? 5 : 4;
        SWalkQuad current = startQuad;
        for (int32_t step = 0; step < budget; ++step)
        {
            if (visit(current.record))
                return true;
            if (current.record == end)
            {
                addEndAgain();
                return result;
            }
            if (!StepWalkQuad(current, direction))
                return result;
        }
        return result;
    }

    // Diagonal: the end quad first, then the quads that the line crosses at
    // the centre of every column and of every row between start and end.
    addEndAgain();
    const float m = (to.y - from.y) / (to.x - from.x);
    const float c = from.y - m * from.x;

    // Each step takes the neighbour of the current quad, the neighbour's
    // position, and the quad on the line at that position (FindQuadAt (255,
    // ...)). The shortcut below applies when the neighbour stands at its own
    // place in a sub-net that no earlier sub-net overlaps and that holds the
    // point on the line: that sub-net is then the first by rectangle, and where
    // its positions round back exactly (checked for every column and row at
    // load) the quad keeps the neighbour's column (pass along x) or row (pass
    // along y), so only the other coordinate needs rounding. It also keeps the
    // next step independent of the last division, so steps overlap.
    auto shortcut = [&](const SWalkQuad& next, bool exact, float x, float y)
    {
        const SSubNetRect& rect = m_SubNetRects[static_cast<size_t>(next.subNetIndex)];
        return exact && rect.alone && next.IsOwnPlace() && rect.Contains(x, y);
    };

    const int32_t directionX = startPosition.x < endPosition.x ? 5 : 4;
    SWalkQuad current = startQuad;
    float currentX = startPosition.x;
    for (int32_t step = 0; step < budget && currentX != endPosition.x; ++step)
    {
        SWalkQuad next = current;
        if (!StepWalkQuad(next, directionX))
            return result;
        const C2SubQuadNet* subNet = next.subNet;
        const bool exact = m_SubNetRects[static_cast<size_t>(next.subNetIndex)].exactColumns;
        D3DXVECTOR2 nextPosition;
        if (exact && next.IsOwnPlace())
            nextPosition.x = subNet->GetQuadPositionX(next.column); // what GetRecordPosition reads
        else if (!GetRecordPosition(next.record, nextPosition))
            return false; // a record naming an absent sub-net
        const float xn = nextPosition.x;
        const float y = m * xn + c;
        if (shortcut(next, exact, xn, y))
        {
            const int32_t row = QuadNetMath::TruncToInt((y - subNet->m_vMin.y) / subNet->m_fCellHeight + 0.5f);
            if (row < 0 || row >= subNet->m_nHeight)
                return result;
            current = next;
            current.row = row;
            current.record = &subNet->m_pQuads[next.column + row * subNet->m_nWidth];
        }
        else if (!FindWalkQuad(xn, y, current))
            return result;
        if (visit(current.record))
            return true;
        currentX = xn;
    }

    const int32_t directionY = startPosition.y < endPosition.y ? 7 : 2;
    const float inverseM = 1.0f / m;
    current = startQuad;
    float currentY = startPosition.y;
    for (int32_t step = 0; step < budget && currentY != endPosition.y; ++step)
    {
        SWalkQuad next = current;
        if (!StepWalkQuad(next, directionY))
            return result;
        const C2SubQuadNet* subNet = next.subNet;
        const bool exact = m_SubNetRects[static_cast<size_t>(next.subNetIndex)].exactRows;
        D3DXVECTOR2 nextPosition;
        if (exact && next.IsOwnPlace())
            nextPosition.y = subNet->GetQuadPositionY(next.row * subNet->m_nWidth); // any index of the row
        else if (!GetRecordPosition(next.record, nextPosition))
            return false; // a record naming an absent sub-net
        const float yn = nextPosition.y;
        const float x = yn * inverseM - c * inverseM;
        if (shortcut(next, exact, x, yn))
        {
            const int32_t column = QuadNetMath::TruncToInt((x - subNet->m_vMin.x) / subNet->m_fCellWidth + 0.5f);
            if (column < 0 || column >= subNet->m_nWidth)
                return result;
            current = next;
            current.column = column;
            current.record = &subNet->m_pQuads[column + next.row * subNet->m_nWidth];
        }
        else if (!FindWalkQuad(x, yn, current))
            return result;
        if (visit(current.record))
            return true;
        currentY = yn;
    }
    return result;
}

bool C2QuadNet::IsCircleFree(const D3DXVECTOR2& centre, float radius, uint32_t mask) const
{
    auto inBounds = [&](float x, float y)
    { return m_vBoundsMin.x <= x && x <= m_vBoundsMax.x && m_vBoundsMin.y <= y && y <= m_vBoundsMax.y; };
    if (!inBounds(centre.x, centre.y) || FindQuadAt(kAnySubNet, centre) == nullptr)
        return false;
    if (std::isnan(radius))
        return false;
    const float qw = m_fQuadWidth;
    const float qh = m_fQuadHeight;
    if (!(qw > 0.0f) || !(qh > 0.0f))
        return false;
    const double perAxisX = 2.0 * static_cast<double>(radius) / qw + 2.0;
    const double perAxisY = 2.0 * static_cast<double>(radius) / qh + 2.0;
    if (perAxisX * perAxisY > static_cast<double>(kMaxCircleSamples))
        return false;

    const float r2 = radius * radius;
    float previousX = centre.x - radius;
    for (int32_t i = 1; previousX < centre.x + radius; ++i)
    {
        const float x = centre.x - radius + static_cast<float>(i) * qw;
        float previousY = centre.y - radius;
        for (int32_t j = 1; previousY < centre.y + radius; ++j)
        {
            const float y = centre.y - radius + static_cast<float>(j) * qh;
            previousY = y;
            const float dx = x - centre.x;
            const float dy = y - centre.y;
            if (dx * dx + dy * dy > r2)
                continue;
            if (!inBounds(x, y))
                return false;
            const S2QuadNetPoint* quad = FindQuadAt(kAnySubNet, x, y);
            if (quad == nullptr || quad->m_nGroundType == kGroundTypeNoStand || QuadBlocks(quad, mask))
                return false;
        }
        previousX = x;
    }
    return true;
}

bool C2QuadNet::FindPointNear(SQuadNetPointIndex& index, const D3DXVECTOR2& point) const
{
    if (LocateSubNet(index, point.x, point.y))
        return true;
    int32_t bestSubNet = -1;
    int32_t bestPoint = -1;
    float bestDistance = 0.0f;
    const int32_t count = m_SubNets.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t quad = -1;
        float distance = 0.0f;
        if (!m_SubNets[i]->GetNearestEdgeQuad(point, quad, distance))
            continue;
        if (bestSubNet < 0 || distance < bestDistance)
        {
            bestSubNet = i;
            bestPoint = quad;
            bestDistance = distance;
        }
    }
    if (bestSubNet < 0)
        return false;
    index = SQuadNetPointIndex(static_cast<uint8_t>(bestSubNet), bestPoint);
    return true;
}

D3DXVECTOR2 C2QuadNet::GetQuadEdgePoint(const SQuadNetPointIndex& index, const D3DXVECTOR2& toward,
                                        bool beyond) const
{
    D3DXVECTOR2 position;
    if (!GetQuadPositionOf(index, position))
        return D3DXVECTOR2(0.0f, 0.0f);
    D3DXVECTOR2 direction(toward.x - position.x, toward.y - position.y);
    D3DXVec2Normalize(&direction, &direction);
    const float distance = m_fQuadWidth * 0.5f + (beyond ? 0.1f : -0.1f);
    return D3DXVECTOR2(position.x + direction.x * distance, position.y + direction.y * distance);
}

bool C2QuadNet::IsNearBlockedEdge(const D3DXVECTOR2& point, uint32_t mask) const
{
    const C2SubQuadNet* subNet = FindSubNetAt(point.x, point.y);
    if (subNet == nullptr)
        return false;
    const S2QuadNetPoint* quad = subNet->FindQuadAt(point.x, point.y);
    if (quad == nullptr)
        return true;
    if (!QuadBlocks(quad, mask))
        return false;
    D3DXVECTOR2 position;
    if (!GetRecordPosition(quad, position))
        return true;
    const int32_t sideX = point.x > position.x ? 5 : 4;
    const int32_t sideY = point.y > position.y ? 7 : 2;
    if (QuadBlocks(GetNeighbourQuad(quad, sideX), mask) || QuadBlocks(GetNeighbourQuad(quad, sideY), mask))
        return true;
    const float dx = point.x - position.x;
    const float dy = point.y - position.y;
    const float half = m_fQuadWidth * 0.5f;
    return dx * dx + dy * dy <= half * half;
}

bool C2QuadNet::ClampToNet(D3DXVECTOR2& point, uint32_t mask) const
{
    if (FindSubNetAt(point.x, point.y) == nullptr)
    {
        SQuadNetPointIndex index;
        if (!FindPointNear(index, point))
            return false;
        D3DXVECTOR2 position;
        if (!GetQuadPositionOf(index, position))
            return false;
        point = position;
    }
    return !QuadBlocks(FindQuadAt(kAnySubNet, point), mask);
}

bool C2QuadNet::FindFreePointNear(const D3DXVECTOR2& point, float radius, uint32_t mask, D3DXVECTOR2& out) const
{
    if (IsCircleFree(point, radius, mask))
    {
        out = point;
        return true;
    }
    static const float kDirections[8][2] = {{0.0f, 1.0f},   {0.7071f, 0.7071f},   {1.0f, 0.0f},  {0.7071f, -0.7071f},
                                            {0.0f, -1.0f},  {-0.7071f, -0.7071f}, {-1.0f, 0.0f}, {-0.7071f, 0.7071f}};
    D3DXVECTOR2 base = point;
    for (int32_t turn = 0; turn < 5000; ++turn)
    {
        const float* direction = kDirections[turn % 8];
        D3DXVECTOR2 tried = base;
        for (int32_t j = 1; j <= turn / 4; ++j)
        {
            tried = D3DXVECTOR2(base.x + direction[0] * static_cast<float>(j) * 0.5f,
                                base.y + direction[1] * static_cast<float>(j) * 0.5f);
            if (IsCircleFree(tried, radius, 1))
            {
                out = tried;
                return true;
            }
        }
        base = tried;
    }
    return false;
}
