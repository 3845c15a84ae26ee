/*
 * Keeps a polygon as a vertex list with a bounding box and tells whether a point lies inside it.
 * The paths that fill the vertices also refresh or copy the box, because the containment test
 * refuses points by the box before it counts edge crossings. Loading checks the stored count
 * before allocating and reports a bad one through the archive's overrun flag.
 */
#include "navigation/regions/C2HidingArea.h"

#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "navigation/regions/PointBounds.h"

void C2HidingArea::SetPoints(const D3DXVECTOR2* points, int32_t count)
{
    m_Points.clear();
    if (points == nullptr || count < 3)
        return;
    m_Points.assign(points, points + count);
    UpdateBoundingBox();
}

void C2HidingArea::SetPoints(const std::vector<D3DXVECTOR2>& points)
{
    m_Points = points;
    // A box left from the old outline would refuse points of the new one.
    UpdateBoundingBox();
}

void C2HidingArea::Assign(const C2HidingArea& other)
{
    if (this == &other)
        return;
    m_Points = other.m_Points;
    m_vBoxMin = other.m_vBoxMin;
    m_vBoxMax = other.m_vBoxMax;
}

void C2HidingArea::UpdateBoundingBox()
{
    GetPointBounds(m_Points, m_vBoxMin, m_vBoxMax);
}

bool C2HidingArea::ContainsPoint(const D3DXVECTOR2& p) const
{
    // Written as a negated conjunction so that a NaN coordinate is refused too.
    if (!(m_vBoxMin.x <= p.x && p.x <= m_vBoxMax.x && m_vBoxMin.y <= p.y && p.y <= m_vBoxMax.y))
        return false;
    const D3DXVECTOR2 through(p.x + 100.0f, p.y);
    const size_t count = m_Points.size();
    int32_t crossings = 0;
    // Even-odd rule: inside a square the line to the right meets one edge, in the gap of a U it
    // meets two. The modulo closes the outline: with 4 vertices, edge 3 runs back to vertex 0.
    for (size_t j = 0; j < count; ++j)
    {
        if (RayCrossesSegment2D(&m_Points[j], &m_Points[(j + 1) % count], &p, &through))
            ++crossings;
    }
    return (crossings % 2) == 1;
}

D3DXVECTOR3 C2HidingArea::GetCentre() const
{
    if (m_Points.empty())
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    float x = 0.0f, y = 0.0f;
    for (const D3DXVECTOR2& p : m_Points)
    {
        x += p.x;
        y += p.y;
    }
    // The mean of the vertices, not the centroid of the surface: closely spaced vertices pull it
    // to their side.
    const float inverse = 1.0f / static_cast<float>(m_Points.size());
    return D3DXVECTOR3(x * inverse, y * inverse, 0.0f);
}

void C2HidingArea::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(GetCount());
        for (const D3DXVECTOR2& p : m_Points)
            archive.WriteVector2(p);
        archive.WriteVector2(m_vBoxMin);
        archive.WriteVector2(m_vBoxMax);
        return;
    }
    m_Points.clear();
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return;
    // A vertex takes 8 bytes and the box 16, so 3 vertices need 40. Without the sign test a count
    // of -1 would wrap to a need of 8 bytes and pass.
    if (count < 0 || static_cast<uint64_t>(count) * 8 + 16 > archive.GetRemaining())
    {
        archive.SetOverrun();
        return;
    }
    m_Points.resize(static_cast<size_t>(count));
    for (D3DXVECTOR2& p : m_Points)
        archive.ReadVector2(p);
    // The stored box is read to move the archive past it; the box used is recomputed from the
    // points.
    archive.ReadVector2(m_vBoxMin);
    archive.ReadVector2(m_vBoxMax);
    UpdateBoundingBox();
}
