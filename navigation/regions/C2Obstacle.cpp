/*
 * Adds to the polygon region the data that movement and scripts need: a box for quick rejection,
 * offset points and edge lengths for steering, and marks on the navigation net. The steering data
 * is derived from the ring, so the operations here that change the ring end in UpdateDerivedData,
 * except copying, which takes the data over from the source. The kind in m_nFlags decides whether
 * steering data exists, which sub-region list is searched and which bits are marked, so it has to
 * be set before the data is derived or the net is marked.
 */
#include "navigation/regions/C2Obstacle.h"

#include <algorithm>

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/RegionVersions.h"

// The base starts out empty, since CopyFrom assigns the region part as well.
C2Obstacle::C2Obstacle(const C2Obstacle& other) : C2RegionPro3000(), I2Copyable<C2Obstacle>()
{
    CopyFrom(other);
}

C2Obstacle::C2Obstacle(const A2Array<D3DXVECTOR2>& points)
{
    // The array form passes the points on to the virtual SetPolygon, which in this constructor
    // body is already the override of this class.
    C2RegionPro3000::SetPolygon(points, true);
    UpdateDerivedData();
}

// Drops the ring and what is indexed by its vertices. Kind, name, box, sub-regions and covered
// points stay, so Serialize resets its lists itself.
void C2Obstacle::Clear()
{
    C2RegionPro3000::Clear();
    m_OffsetPoints.clear();
    m_EdgeLengths.clear();
}

bool C2Obstacle::SetPolygon(const D3DXVECTOR2* points, int32_t count, bool enclosedOnly, D3DXVECTOR2 outside)
{
    Clear();
    if (!C2RegionPro3000::SetPolygon(points, count, enclosedOnly, outside))
        return false;
    UpdateDerivedData();
    return true;
}

void C2Obstacle::Reverse()
{
    // Offset points and lengths are stored by vertex index and depend on the direction of the
    // ring, so both are wrong once the order is turned round.
    C2RegionPro3000::Reverse();
    UpdateDerivedData();
}

// Copies the shape, kind, box, name and switchable flag. Sub-regions, covered points, active
// state, threshold, exempt players and container are not copied: a new copy has their defaults, an
// assigned one keeps its own.
void C2Obstacle::CopyFrom(const C2Obstacle& other)
{
    // Clearing first would destroy the source in a self-assignment.
    if (this == &other)
        return;
    Clear();
    C2RegionPro3000::Assign(other);
    m_nFlags = other.m_nFlags;
    m_vBoxMin = other.m_vBoxMin;
    m_vBoxMax = other.m_vBoxMax;
    // Fresh buffers of their own, as long as the source has them (one offset
    // point and no lengths for kinds without steering data).
    m_OffsetPoints = other.m_OffsetPoints;
    m_EdgeLengths = other.m_EdgeLengths;
    m_Name = other.m_Name;
    m_nNameHash = other.m_nNameHash;
    m_fOutlineLength = other.m_fOutlineLength;
    m_bSwitchable = other.m_bSwitchable;
}

void C2Obstacle::UpdateDerivedData()
{
    m_OffsetPoints.clear();
    m_EdgeLengths.clear();
    if (!HasSteeringData())
    {
        // The box stays as it was: a loaded obstacle keeps the box read with it.
        m_OffsetPoints.assign(1, D3DXVECTOR2(kNoPoint, kNoPoint));
        return;
    }
    m_fOutlineLength = 0.0f;
    const int32_t count = GetPointCount();
    m_OffsetPoints.resize(static_cast<size_t>(count));
    m_EdgeLengths.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // Here a points back to the previous vertex and b on to the next, so entry i of the
        // lengths is the edge leaving vertex i. The closing index has the same neighbours as
        // vertex 0 and gets the same values.
        const D3DXVECTOR2& v = m_Points[static_cast<size_t>(i)];
        D3DXVECTOR2 a = m_Points[static_cast<size_t>(GetPrevVertex(i))] - v;
        D3DXVECTOR2 b = m_Points[static_cast<size_t>(GetNextVertex(i))] - v;
        m_EdgeLengths[static_cast<size_t>(i)] = D3DXVec2Length(&b);
        m_fOutlineLength += m_EdgeLengths[static_cast<size_t>(i)];
        D3DXVec2Normalize(&a, &a);
        D3DXVec2Normalize(&b, &b);
        D3DXVECTOR2 s = a + b;
        D3DXVec2Normalize(&s, &s);
        s *= kOffsetDistance;
        // Outside a region that lies left of its edges: right of the leaving edge.
        m_OffsetPoints[static_cast<size_t>(i)] = (s.y * b.x - s.x * b.y > 0.0f) ? v - s : v + s;
    }
    UpdateBoundingBox();
}

// UpdateDerivedData calls this for kinds with steering data only; for other kinds the box follows
// a new polygon only when this is called separately.
void C2Obstacle::UpdateBoundingBox()
{
    m_vBoxMin = GetRingMin();
    m_vBoxMax = GetRingMax();
}

bool C2Obstacle::ContainsPoint(const D3DXVECTOR2& p, bool withSubRegions) const
{
    const bool useSubRegions = withSubRegions && m_pContainer != nullptr;
    auto inEverySubRegion = [&]() {
        // A point must lie in each sub-region that the container finds among obstacles of this
        // kind; indices without an obstacle are passed over. The sub-regions are asked without
        // their own sub-regions, so the lookup goes one level deep and cannot run in circles.
        for (int32_t index : m_SubRegions)
        {
            const C2Obstacle* sub = m_pContainer->GetObstacle(index, m_nFlags);
            if (sub != nullptr && !sub->ContainsPoint(p, false))
                return false;
        }
        return true;
    };
    // Outside the box means outside the ring, so the inverted flag alone answers for the region
    // itself.
    if (p.x > m_vBoxMax.x || p.x < m_vBoxMin.x || p.y > m_vBoxMax.y || p.y < m_vBoxMin.y)
    {
        if (!useSubRegions)
            return m_bInverted;
        return m_bInverted && inEverySubRegion();
    }
    if (!C2RegionPro3000::ContainsPoint(p))
        return false;
    return !useSubRegions || inEverySubRegion();
}

// Walks forward in ring order only, so the arguments are not interchangeable: on a square with
// sides of 10, from 0 to 1 is 10 and from 1 to 0 is 30. Kinds without steering data give 0, a bad
// index gives -1.
float C2Obstacle::GetOutlineDistance(int32_t from, int32_t to) const
{
    if (!HasSteeringData())
        return 0.0f;
    const int32_t count = GetPointCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return -1.0f;
    if (static_cast<int32_t>(m_EdgeLengths.size()) != count)
        return 0.0f; // the ring changed without its derived data

    float distance = 0.0f;
    // At most one lap: the closing point and vertex 0 are one place.
    for (int32_t steps = 0; steps < count; ++steps)
    {
        if (from == to || (from == 0 && to == count - 1) || (to == 0 && from == count - 1))
            break;
        distance += m_EdgeLengths[static_cast<size_t>(from)];
        from = GetNextVertex(from);
    }
    return distance;
}

// Name and hash have to change together; an empty name is stored with hash -1.
void C2Obstacle::SetName(const C2String& name)
{
    m_Name = name;
    m_nNameHash = name.GetLength() == 0 ? -1 : static_cast<int32_t>(HashName(name.GetBuffer()));
}

void C2Obstacle::SetActive(bool on, C2QuadNet* net)
{
    if (!m_bSwitchable || m_bActive == on)
        return;
    // The state changes even when net is null, and a second call with the same state returns
    // early, so the marks then have to be set through MarkQuadNet or UnmarkQuadNet.
    m_bActive = on;
    if (on)
        MarkQuadNet(net);
    else
        UnmarkQuadNet(net);
}

void C2Obstacle::MarkQuadNet(C2QuadNet* net) const
{
    ApplyMarks(net, true);
}

void C2Obstacle::UnmarkQuadNet(C2QuadNet* net) const
{
    ApplyMarks(net, false);
}

void C2Obstacle::ApplyMarks(C2QuadNet* net, bool set) const
{
    if (net == nullptr || !m_bSwitchable)
        return;
    const uint8_t bits = static_cast<uint8_t>(m_nFlags);
    for (const SQuadNetPointIndex& index : m_CoveredPoints)
    {
        S2QuadNetPoint* record = net->GetQuad(index);
        if (record == nullptr)
            continue;
        // Only the bits of this kind change: kind 8 turns a flag byte of 1 into 9, and unmarking
        // turns it back into 1.
        record->m_nObstacleFlags =
            static_cast<uint8_t>(set ? (record->m_nObstacleFlags | bits) : (record->m_nObstacleFlags & ~bits));
    }
}

void C2Obstacle::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        C2RegionPro3000::Serialize(archive);
        archive.WriteInt32(m_nFlags);
        archive.WriteVector2(m_vBoxMin);
        archive.WriteVector2(m_vBoxMax);
        if (version >= RegionVersion::kObstacleName)
            archive.WriteString(m_Name);
        if (version >= RegionVersion::kSwitchable)
            archive.WriteBool(m_bSwitchable);
        if (version >= RegionVersion::kSubRegions)
        {
            archive.WriteInt32(m_SubRegions.GetCount());
            for (int32_t index : m_SubRegions)
                archive.WriteInt32(index);
        }
        if (version >= RegionVersion::kCoveredPoints)
        {
            archive.WriteInt32(m_CoveredPoints.GetCount());
            for (const SQuadNetPointIndex& point : m_CoveredPoints)
            {
                archive.WriteInt8(point.m_nSubNet);
                archive.WriteInt32(point.m_nPoint);
            }
        }
        return;
    }

    // Loading: the region part clears through the virtual Clear.
    m_SubRegions.Clear();
    m_CoveredPoints.Clear();
    m_Name = C2String();
    m_nNameHash = -1;
    // A loaded obstacle starts as active, but loading touches no net; the covered points still
    // have to be marked.
    m_bActive = true;
    auto refuse = [&]() {
        archive.SetOverrun();
        Clear();
        m_SubRegions.Clear();
        m_CoveredPoints.Clear();
    };
    C2RegionPro3000::Serialize(archive);
    archive.ReadInt32(m_nFlags);
    archive.ReadVector2(m_vBoxMin);
    archive.ReadVector2(m_vBoxMax);
    if (archive.HasOverrun())
        return refuse();
    C2String name;
    if (version >= RegionVersion::kObstacleName)
        archive.SerializeString(name);
    SetName(name);
    if (version >= RegionVersion::kSwitchable)
        archive.ReadBool(m_bSwitchable);
    else
        m_bSwitchable = name.GetLength() != 0;
    if (version >= RegionVersion::kSubRegions)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        // The count is checked against the remaining data before the loop, so a wrong one cannot
        // fill the array. The 5 bytes of a covered point further down are one for the sub-net and
        // four for the point.
        if (!archive.CanRead(count, 4))
            return refuse();
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t index = 0;
            archive.ReadInt32(index);
            m_SubRegions.Add(index);
        }
    }
    if (version >= RegionVersion::kCoveredPoints)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        if (!archive.CanRead(count, 5))
            return refuse();
        for (int32_t i = 0; i < count; ++i)
        {
            SQuadNetPointIndex point(SQuadNetPointIndex::kAnySubNet, -1);
            archive.ReadInt8(point.m_nSubNet);
            archive.ReadInt32(point.m_nPoint);
            m_CoveredPoints.Add(point);
        }
    }
    if (archive.HasOverrun())
        return refuse();
    // This comes last because it needs both the kind and the points. For kinds with steering data
    // it also replaces the box just read by the bounds of the ring.
    UpdateDerivedData();
}
