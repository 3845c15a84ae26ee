// The quad net's lookups on its stricture nets.
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/CStrictureNet.h"

// Answers lookups on stricture points by handing them to the CStrictureNet that GetStrictureNet
// finds for a net number. Where there is no such net, the answer is null, false or -1.
// FindStricturePointAt works the other way, from a position to a net and point pair that the other
// lookups take. GetStrictureNeighbour steps from one stricture point to the next and carries on
// over the quads of a sub net where the stricture net ends.
S2StrictureNetPoint* C2QuadNet::GetStrictureRecord(int32_t net, int32_t point) const
{
    const CStrictureNet* stricture = GetStrictureNet(net);
    return stricture != nullptr ? stricture->GetPoint(point) : nullptr;
}

bool C2QuadNet::IsStricturePointOnBorder(int32_t net, int32_t point) const
{
    const CStrictureNet* stricture = GetStrictureNet(net);
    return stricture != nullptr && stricture->IsBorderPoint(point);
}

bool C2QuadNet::GetStricturePointPosition(int32_t net, int32_t point, D3DXVECTOR2& out) const
{
    const CStrictureNet* stricture = GetStrictureNet(net);
    return stricture != nullptr && stricture->GetPointPosition(point, out);
}

// Nets are tried in index order and the first hit wins, so the lower net number is returned where
// two nets hold the position.
SQuadNetPointIndex C2QuadNet::FindStricturePointAt(const D3DXVECTOR2& point) const
{
    const int32_t count = std::min(m_StrictureNets.GetCount(), kMaxSubNets);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = m_StrictureNets[i]->FindIndex(point);
        if (index >= 0)
            return SQuadNetPointIndex(static_cast<uint8_t>(i), index);
    }
    return SQuadNetPointIndex();
}

float C2QuadNet::StricturePointDistance(const SQuadNetPointIndex& a, const SQuadNetPointIndex& b) const
{
    // Points are compared only within one net; -1 marks a pair without a distance.
    if (a.m_nSubNet != b.m_nSubNet)
        return -1.0f;
    const CStrictureNet* stricture = GetStrictureNet(a.m_nSubNet);
    return stricture != nullptr ? stricture->PointDistance(a.m_nPoint, b.m_nPoint) : -1.0f;
}

// result and isStricturePoint are written only when the method returns true.
bool C2QuadNet::GetStrictureNeighbour(const SQuadNetPointIndex& stricturePoint, int32_t direction,
                                      SQuadNetPointIndex& result, bool& isStricturePoint) const
{
    const CStrictureNet* stricture = GetStrictureNet(stricturePoint.m_nSubNet);
    if (stricture == nullptr || stricture->GetPoint(stricturePoint.m_nPoint) == nullptr)
        return false;
    const int32_t neighbour = stricture->GetNeighbourIndex(stricturePoint.m_nPoint, direction);
    if (neighbour >= 0)
    {
        result = SQuadNetPointIndex(stricturePoint.m_nSubNet, neighbour);
        isStricturePoint = true;
        return true;
    }
    // Off the stricture net's edge: continue on the quad that lies under the point.
    D3DXVECTOR2 position;
    if (!stricture->GetPointPosition(stricturePoint.m_nPoint, position))
        return false;
    const int32_t subNet = FindSubNetIndexAt(position.x, position.y);
    if (subNet < 0)
        return false;
    const int32_t quad = m_SubNets[subNet]->FindQuadIndexAt(position.x, position.y);
    const S2QuadNetPoint* record = m_SubNets[subNet]->GetQuad(quad);
    D3DXVECTOR2 quadPosition;
    if (record == nullptr || !GetRecordPosition(record, quadPosition))
        return false;
    const float dx = quadPosition.x - position.x;
    const float dy = quadPosition.y - position.y;
    // The limit applies to the squared distance, about 0.32 units: offsets of 0.3 and 0 give 0.09
    // and pass, 0.3 and 0.2 give 0.13 and fail.
    if (dx * dx + dy * dy > 0.1f)
        return false;
    // The quad under the point is only the starting place: result becomes its neighbour in the
    // same direction, a quad index rather than a stricture index.
    const SQuadNetPointIndex next =
        GetNeighbourPointIndex(SQuadNetPointIndex(static_cast<uint8_t>(subNet), quad), direction);
    if (next.IsEmpty())
        return false;
    result = next;
    isStricturePoint = false;
    return true;
}
