/*
 * Keeps a closed ring of points and answers containment, crossing and neighbour questions about
 * it. An outline enters through SetPolygon, which checks, closes and orients it, or through
 * Serialize, which takes it as stored; both hand it to AdoptRing, so the bounds used for quick
 * rejection match the points. Containment and the winding test share RayCrossesEdge and look at
 * whether the number of crossings is odd or even. Clear and the pointer form of SetPolygon are
 * virtual, so assigning or inserting points also runs a derived class's versions.
 */
#include "navigation/regions/C2RegionPro3000.h"

#include <algorithm>
#include <cstring>

#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "navigation/regions/PointBounds.h"
#include "navigation/regions/RegionVersions.h"

C2RegionPro3000::C2RegionPro3000(const A2Array<D3DXVECTOR2>& points)
{
    // During this constructor the virtual call reaches the version of this class, even when a
    // derived object is being built.
    SetPolygon(points, true);
}

C2RegionPro3000::C2RegionPro3000(const C2RegionPro3000& other)
{
    Assign(other);
}

void C2RegionPro3000::Assign(const C2RegionPro3000& other)
{
    if (this == &other)
        return;
    // The virtual Clear lets a derived class drop data that belonged to the old ring. It would
    // also wipe the source in a self-assignment, hence the check above.
    Clear();
    m_bInverted = other.m_bInverted;
    m_Points = other.m_Points; // a buffer of its own
    m_vRingMin = other.m_vRingMin;
    m_vRingMax = other.m_vRingMax;
}

void C2RegionPro3000::Clear()
{
    m_Points.clear();
    m_Points.shrink_to_fit();
    m_bInverted = false;
    m_vRingMin = D3DXVECTOR2(0.0f, 0.0f);
    m_vRingMax = D3DXVECTOR2(0.0f, 0.0f);
}

void C2RegionPro3000::AdoptRing(std::vector<D3DXVECTOR2>&& points)
{
    m_Points = std::move(points);
    UpdateRingBounds();
}

void C2RegionPro3000::UpdateRingBounds()
{
    // Reversing the order leaves the bounds valid, so ReversePoints does not need this.
    GetPointBounds(m_Points, m_vRingMin, m_vRingMax);
}

bool C2RegionPro3000::SetPolygon(const A2Array<D3DXVECTOR2>& points, bool enclosedOnly, D3DXVECTOR2 outside)
{
    std::vector<D3DXVECTOR2> copy(points.begin(), points.end());
    return SetPolygon(copy.data(), static_cast<int32_t>(copy.size()), enclosedOnly, outside);
}

bool C2RegionPro3000::SetPolygon(const D3DXVECTOR2* points, int32_t n, bool enclosedOnly, D3DXVECTOR2 outside)
{
    // The old ring is released before the input is read, so points must not refer to this region's
    // own buffer; InsertPoints builds a separate one for that reason. A rejected outline therefore
    // leaves the region empty, not as it was.
    Clear();
    if (points == nullptr || n < 3)
        return false;

    std::vector<D3DXVECTOR2> ring(points, points + n);
    // Open and closed input both work: four corners become five points, while five points ending
    // in the first stay five.
    if (!(ring[static_cast<size_t>(n) - 1] == ring[0]))
        ring.push_back(ring[0]);
    const int32_t count = static_cast<int32_t>(ring.size());

    // No repeated vertex, no crossing of non-adjacent edges.
    for (int32_t j = 2; j <= count - 1; ++j)
    {
        // Vertex 0 is left out of the comparison because it equals the last one. Edge j runs from
        // vertex j - 1 to j; it is not tested against edge j - 1, nor the last edge against edge
        // 1, because those pairs share a vertex and would always meet.
        for (int32_t l = 1; l <= j - 1; ++l)
        {
            if (ring[l] == ring[j])
                return false;
            if (l < j - 1 && !(j == count - 1 && l == 1) &&
                SegmentsIntersect2D(&ring[j - 1], &ring[j], &ring[l - 1], &ring[l]))
                return false;
        }
    }
    AdoptRing(std::move(ring));

    // Winding: count the edges that the outward ray of the right normal of edge 1 crosses.
    D3DXVECTOR2 d = m_Points[1] - m_Points[0];
    D3DXVECTOR2 normal(d.y, -d.x);
    D3DXVec2Normalize(&normal, &normal);
    const D3DXVECTOR2 middle = (m_Points[0] + m_Points[1]) * 0.5f;
    const D3DXVECTOR2 through = middle + normal;
    // The count starts at 1 for edge 1 itself, where the ray begins. For the square (0, 0), (10,
    // 0), (10, 10), (0, 10) the ray goes down from (5, 0) and meets nothing, so 1 is odd and the
    // interior lies left. In the opposite order, starting (0, 0), (0, 10), it meets the far side,
    // and 2 means the interior lies right.
    int32_t crossings = 1;
    for (int32_t k = 2; k < count;)
    {
        int32_t skip = 0;
        if (RayCrossesEdge(k, middle, through, skip))
            ++crossings;
        k += skip + 1;
    }
    const bool interiorRight = (crossings % 2) == 0;

    if (outside.x != kNoPoint || outside.y != 0.0f)
    {
        // The given point must end up outside the region, so if the ring encloses it, the region
        // is everything beyond the ring. With (5, 5) and the square above, one crossing makes the
        // region inverted, and the ring is turned so that the region is on its left.
        const D3DXVECTOR2 beyond = outside + D3DXVECTOR2(1.0f, 0.0f);
        int32_t outsideCrossings = 0;
        for (int32_t k = 1; k < count;)
        {
            int32_t skip = 0;
            if (RayCrossesEdge(k, outside, beyond, skip))
                ++outsideCrossings;
            k += skip + 1;
        }
        const bool outsideInRing = (outsideCrossings % 2) == 1;
        m_bInverted = outsideInRing;
        if (interiorRight != outsideInRing)
            ReversePoints();
    }
    else
    {
        if (!enclosedOnly)
            m_bInverted = interiorRight;
        if (interiorRight)
            ReversePoints();
    }
    return true;
}

// Tells whether the ray from s through t crosses edge k, which runs from point k - 1 to point k.
// On return skip holds how many following edges were settled along with it; callers must step over
// them, or one passage through a vertex could be counted twice.
bool C2RegionPro3000::RayCrossesEdge(int32_t k, const D3DXVECTOR2& s, const D3DXVECTOR2& t, int32_t& skip) const
{
    skip = 0;
    const int32_t count = GetPointCount();
    if (k < 1 || k >= count)
        return false;
    const D3DXVECTOR2& a = m_Points[static_cast<size_t>(k) - 1];
    const D3DXVECTOR2& b = m_Points[static_cast<size_t>(k)];
    double rayT = 0.0;
    double edgeU = 0.0;
    if (IntersectSegmentAndRay2D(&a, &b, &s, &t, &rayT, &edgeU))
        return true;
    // A hit at the start of the edge is not counted, because it is the end of the edge before and
    // is judged there.
    if (rayT <= 0.0 || edgeU < 0.0 || edgeU > 1.0 || edgeU == 0.0)
        return false;
    if (edgeU < 1.0)
        return true;

    // The ray runs exactly through vertex b: it crosses the ring there when s
    // lies on the same side of the edge before and of the edge after.
    const float d1 = (s.y - a.y) * (b.x - a.x) - (b.y - a.y) * (s.x - a.x);
    const int32_t n = GetNextVertex(k);
    const D3DXVECTOR2& c = m_Points[static_cast<size_t>(n)];
    float d2 = (s.y - b.y) * (c.x - b.x) - (c.y - b.y) * (s.x - b.x);
    // The next edge lies on the ray's line and has no side, so the edge after it decides, and skip
    // ends at 2 instead of 1.
    if (d2 == 0.0f)
    {
        ++skip;
        const int32_t m = GetNextVertex(n);
        const D3DXVECTOR2& e = m_Points[static_cast<size_t>(m)];
        d2 = (s.y - c.y) * (e.x - c.x) - (e.y - c.y) * (s.x - c.x);
    }
    ++skip;
    return (d1 > 0.0f && d2 > 0.0f) || (d1 < 0.0f && d2 < 0.0f);
}

bool C2RegionPro3000::PointOnEdge(int32_t k, const D3DXVECTOR2& p) const
{
    const D3DXVECTOR2& a = m_Points[static_cast<size_t>(k) - 1];
    const D3DXVECTOR2& b = m_Points[static_cast<size_t>(k)];
    // Without this range check, any point on the endless line through the edge would pass: for the
    // edge (0, 0) to (4, 2), both (2, 1) and (6, 3) give a cross product of 0.
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y))
        return false;
    // In double: for coordinates of comparable scale the differences and their
    // products are exact, so a point on an edge tests as on it.
    const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
    return cross == 0.0;
}

bool C2RegionPro3000::ContainsPoint(const D3DXVECTOR2& p) const
{
    const int32_t count = GetPointCount();
    // An empty region contains nothing, or everything when it is inverted.
    if (count == 0)
        return m_bInverted;
    if (p.x < m_vRingMin.x || p.x > m_vRingMax.x || p.y < m_vRingMin.y || p.y > m_vRingMax.y)
        return m_bInverted;

    // The ray runs towards +x. Edges wholly left of the point cannot cross it.
    // (Rejecting by P.x + 1, as the ray's second point suggests, would drop
    // edges up to one unit right of the point and misclassify points near a
    // right-hand or left-hand edge.) A point on the outline belongs to the
    // region, whatever its orientation.
    const D3DXVECTOR2 through(p.x + 1.0f, p.y);
    int32_t crossings = 0;
    for (int32_t k = 1; k < count; ++k)
    {
        const D3DXVECTOR2& a = m_Points[static_cast<size_t>(k) - 1];
        const D3DXVECTOR2& b = m_Points[static_cast<size_t>(k)];
        // Edges wholly above or below the point are dropped. The comparisons are strict so that
        // edges touching the point's height stay in and vertices on the ray are seen.
        if ((a.y > p.y && b.y > p.y) || (a.y < p.y && b.y < p.y))
            continue;
        // This has to come before the test for edges left of the point and before counting, since
        // a point on the outline is inside whatever the count says.
        if (PointOnEdge(k, p))
            return true;
        if (a.x < p.x && b.x < p.x)
            continue;
        int32_t skip = 0;
        if (RayCrossesEdge(k, p, through, skip))
            ++crossings;
        // The edges the rule stepped over lie on the ray's line; the point may lie on them.
        for (int32_t s = 1; s <= skip && k + s < count; ++s)
        {
            if (PointOnEdge(k + s, p))
                return true;
        }
        // The loop adds one more, so the next edge tested is the first one not yet settled.
        k += skip;
    }
    // For (5, 5) in the square from (0, 0) to (10, 10), only the right side is crossed, and 1
    // means inside the ring.
    const bool odd = (crossings % 2) == 1;
    return m_bInverted ? !odd : odd;
}

void C2RegionPro3000::ReversePoints()
{
    const int32_t count = GetPointCount();
    // Swapping from both ends keeps the ring closed, as first and last are the same point: A B C D
    // A becomes A D C B A.
    for (int32_t j = 0; j < count / 2; ++j)
        std::swap(m_Points[static_cast<size_t>(j)], m_Points[static_cast<size_t>(count - 1 - j)]);
}

void C2RegionPro3000::Reverse()
{
    // Flag and order change together: the region becomes its complement, and a region that lay
    // left of its edges still does.
    m_bInverted = !m_bInverted;
    ReversePoints();
}

// Looks at the edges only, not at the inverted flag or the enclosed area, so a segment that stays
// inside the ring gives false.
bool C2RegionPro3000::IntersectsSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b) const
{
    const int32_t count = GetPointCount();
    if (count == 0)
        return false;
    const float loX = std::min(a.x, b.x), hiX = std::max(a.x, b.x);
    const float loY = std::min(a.y, b.y), hiY = std::max(a.y, b.y);
    if (loX > m_vRingMax.x || hiX < m_vRingMin.x || loY > m_vRingMax.y || hiY < m_vRingMin.y)
        return false;
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const D3DXVECTOR2& e0 = m_Points[static_cast<size_t>(i)];
        const D3DXVECTOR2& e1 = m_Points[static_cast<size_t>(i) + 1];
        if (loX > std::max(e0.x, e1.x) || hiX < std::min(e0.x, e1.x) || loY > std::max(e0.y, e1.y) ||
            hiY < std::min(e0.y, e1.y))
            continue;
        if (SegmentsIntersect2D(&a, &b, &e0, &e1))
            return true;
    }
    return false;
}

void C2RegionPro3000::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        if (archive.GetVersion() >= RegionVersion::kInvertedFlag)
            archive.WriteBool(m_bInverted);
        archive.WriteInt32(GetPointCount());
        for (const D3DXVECTOR2& p : m_Points)
            archive.WriteVector2(p);
        return;
    }
    Clear();
    // The flag is held back until the ring is accepted, so refused input leaves the region not
    // inverted.
    bool inverted = false;
    if (archive.GetVersion() >= RegionVersion::kInvertedFlag)
        archive.ReadBool(inverted);
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return;
    if (count == 0)
    {
        // An empty region keeps its flag, because it decides between containing nothing and
        // containing everything.
        m_bInverted = inverted;
        return;
    }
    // Loaded points are taken as stored, neither validated nor reoriented, but
    // only as a ring the walks can use: at least three points, the last one
    // repeating the first. A shorter ring makes the walks read outside it, an
    // open one makes containment and the edge walks wrong.
    if (count < 3 || !archive.CanRead(count, 8))
    {
        archive.SetOverrun();
        return;
    }
    // The points are stored as they lie in memory: x then y, little-endian floats.
    static_assert(sizeof(D3DXVECTOR2) == 8);
    std::vector<D3DXVECTOR2> ring(static_cast<size_t>(count));
    archive.Read(ring.data(), static_cast<uint32_t>(count) * 8u);
    if (archive.HasOverrun())
        return;
    if (!(ring.front().x == ring.back().x && ring.front().y == ring.back().y))
    {
        archive.SetOverrun();
        return;
    }
    m_bInverted = inverted;
    AdoptRing(std::move(ring));
}

int32_t C2RegionPro3000::GetNextVertex(int32_t i) const
{
    const int32_t count = GetPointCount();
    if (i < 0 || i >= count)
        return -1;
    // Vertex 0 and the closing point are one place, so the step after the last index goes to 1. In
    // a ring of five points, 4 is followed by 1, and GetPrevVertex gives 3 for index 0; a step to
    // the twin would be an edge of no length.
    return i == count - 1 ? 1 : i + 1;
}

int32_t C2RegionPro3000::GetPrevVertex(int32_t i) const
{
    const int32_t count = GetPointCount();
    if (i < 0 || i >= count)
        return -1;
    return i == 0 ? count - 2 : i - 1;
}

bool C2RegionPro3000::IsNextVertex(int32_t a, int32_t b) const
{
    const int32_t count = GetPointCount();
    if (a < 0 || a >= count || b < 0 || b >= count)
        return false;
    // The extra cases cover both indices of the shared point: in a ring of five, 3 is followed by
    // 4 and also by 0, and 4 by 1.
    return b - a == 1 || (b == 1 && a == count - 1) || (b == 0 && a == count - 2);
}

bool C2RegionPro3000::AreAdjacentVertices(int32_t a, int32_t b) const
{
    return IsNextVertex(a, b) || IsNextVertex(b, a);
}

// Inserts after vertex i: P after index 1 turns A B C D A into A B P C D A. The result goes
// through SetPolygon again, so an insertion that makes the outline cross itself leaves the region
// empty, and an accepted one is not inverted. In an empty region the points become the polygon and
// the index is ignored.
void C2RegionPro3000::InsertPoints(int32_t i, const A2Array<D3DXVECTOR2>& points)
{
    if (points.IsEmpty())
        return;
    if (IsEmpty())
    {
        SetPolygon(points, true);
        return;
    }
    if (i < 0 || i >= GetPointCount())
        return;
    std::vector<D3DXVECTOR2> buffer;
    buffer.reserve(m_Points.size() + static_cast<size_t>(points.GetCount()));
    buffer.insert(buffer.end(), m_Points.begin(), m_Points.begin() + i + 1);
    buffer.insert(buffer.end(), points.begin(), points.end());
    buffer.insert(buffer.end(), m_Points.begin() + i + 1, m_Points.end());
    SetPolygon(buffer.data(), static_cast<int32_t>(buffer.size()), true);
}

void C2RegionPro3000::InsertPoints(const D3DXVECTOR2& vertex, const A2Array<D3DXVECTOR2>& points)
{
    if (points.IsEmpty())
        return;
    if (IsEmpty())
    {
        SetPolygon(points, true);
        return;
    }
    // The search finds the first match, so the start point gives index 0, not the closing index. A
    // vertex that is not in the ring changes nothing.
    const auto found = std::find(m_Points.begin(), m_Points.end(), vertex);
    if (found != m_Points.end())
        InsertPoints(static_cast<int32_t>(found - m_Points.begin()), points);
}

void C2RegionPro3000::InsertPoint(int32_t vertex, const D3DXVECTOR2& point)
{
    A2Array<D3DXVECTOR2> points;
    points.Add(point);
    InsertPoints(vertex, points);
}

void C2RegionPro3000::InsertPoint(const D3DXVECTOR2& vertex, const D3DXVECTOR2& point)
{
    A2Array<D3DXVECTOR2> points;
    points.Add(point);
    InsertPoints(vertex, points);
}

// The mean of the stored points, the closing one included, which is not the centroid of the area.
D3DXVECTOR3 C2RegionPro3000::GetCentre() const
{
    const int32_t count = GetPointCount();
    if (count == 0)
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    float x = 0.0f, y = 0.0f;
    for (const D3DXVECTOR2& p : m_Points)
    {
        x += p.x;
        y += p.y;
    }
    const float inverse = 1.0f / static_cast<float>(count);
    return D3DXVECTOR3(x * inverse, y * inverse, 0.0f);
}

bool C2RegionPro3000::IsEqual(const C2RegionPro3000& other) const
{
    if (m_Points.size() != other.m_Points.size() || m_bInverted != other.m_bInverted)
        return false;
    // Compares bytes in stored order, so the same outline starting at another vertex is not equal,
    // and neither are 0.0 and -0.0.
    return m_Points.empty() ||
           std::memcmp(m_Points.data(), other.m_Points.data(), m_Points.size() * sizeof(D3DXVECTOR2)) == 0;
}
