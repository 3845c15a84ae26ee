/*
 * Keeps four ground corners and two heights as the source from which the faces, edge lines and
 * overlap projections are derived. Methods that change the corners set the dirty flag, and the
 * overlap test rebuilds the axis cache of both prisms before it projects anything. Ray tests build
 * their triangles afresh from the corners on each call and do not touch that cache. Code that
 * writes the corners directly must set the flag too, or later overlap tests work with old axes.
 */
#include "foundation/SQuadPrism.h"

#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>

void SQuadPrism::Clear()
{
    for (D3DXVECTOR2& c : m_Corners)
        c = D3DXVECTOR2(0.0f, 0.0f);
    m_fLowerHeight = 0.0f;
    m_fUpperHeight = 0.0f;
    m_Axis1 = D3DXVECTOR2(0.0f, 0.0f);
    m_Axis2 = D3DXVECTOR2(0.0f, 0.0f);
    m_fOrigin1 = 0.0f;
    m_fOrigin2 = 0.0f;
    m_Centre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_bDirty = true;
}

void SQuadPrism::Copy(const SQuadPrism& source)
{
    for (int32_t i = 0; i < 4; ++i)
        m_Corners[i] = source.m_Corners[i];
    m_fLowerHeight = source.m_fLowerHeight;
    m_fUpperHeight = source.m_fUpperHeight;
    m_Axis1 = source.m_Axis1;
    m_Axis2 = source.m_Axis2;
    m_fOrigin1 = source.m_fOrigin1;
    m_fOrigin2 = source.m_fOrigin2;
    // The centre is worked out again here instead of being taken from the source, so it matches
    // the copied corners even if the source's centre did not.
    const D3DXVECTOR2 sum = m_Corners[0] + m_Corners[1] + m_Corners[2] + m_Corners[3];
    m_Centre = D3DXVECTOR3(sum.x / 4.0f, sum.y / 4.0f, (m_fLowerHeight + m_fUpperHeight) / 2.0f);
    m_bDirty = true;
}

// Corner order matters to other methods: c0 to c1 and c3 to c2 run along the heading, while the
// edge from c1 to c2 lies across it on the forward side, the face IntersectRaySide tests. For
// centre (0,0,0), size (2,4,6), heading (1,0) and full extents, hx is 1 and hy is 2, giving
// corners (-2,-1), (2,-1), (2,1), (-2,1) and heights -3 to 3.
float SQuadPrism::SetFromCentre(const D3DXVECTOR3& centre, const D3DXVECTOR3& size, const D3DXVECTOR2& heading,
                                bool halfExtents)
{
    m_bDirty = true;
    m_Centre = centre;
    // Going through the angle makes the heading's length irrelevant; a zero heading gives angle 0,
    // which points along +x.
    const float theta = std::atan2(heading.y, heading.x);
    const D3DXVECTOR2 f(std::cos(theta), std::sin(theta));
    // The forward direction turned a quarter turn counterclockwise.
    const D3DXVECTOR2 l(-std::sin(theta), std::cos(theta));
    const float hx = halfExtents ? size.x : size.x / 2.0f;
    const float hy = halfExtents ? size.y : size.y / 2.0f;
    const D3DXVECTOR2 p(centre.x, centre.y);
    m_Corners[0] = p - hy * f - hx * l;
    m_Corners[1] = p + hy * f - hx * l;
    m_Corners[2] = p + hy * f + hx * l;
    m_Corners[3] = p - hy * f + hx * l;
    m_fLowerHeight = centre.z - size.z / 2.0f;
    m_fUpperHeight = centre.z + size.z / 2.0f;
    return m_fLowerHeight;
}

void SQuadPrism::MoveTo(const D3DXVECTOR2& point)
{
    const D3DXVECTOR2 sum = m_Corners[0] + m_Corners[1] + m_Corners[2] + m_Corners[3];
    // The shift is measured from the corners' average, not from m_Centre, so the result does not
    // depend on the stored centre being current. Heights and the centre's z stay as they are.
    const D3DXVECTOR2 shift = point - D3DXVECTOR2(sum.x / 4.0f, sum.y / 4.0f);
    for (D3DXVECTOR2& c : m_Corners)
        c += shift;
    m_Centre.x = point.x;
    m_Centre.y = point.y;
    // A translation leaves the axes unchanged but moves the origins along them, so the cache still
    // has to be rebuilt.
    m_bDirty = true;
}

bool SQuadPrism::ContainsPoint2D(const D3DXVECTOR2& point) const
{
    bool belowX = true, aboveX = true, belowY = true, aboveY = true;
    for (const D3DXVECTOR2& c : m_Corners)
    {
        belowX = belowX && point.x < c.x;
        aboveX = aboveX && point.x > c.x;
        belowY = belowY && point.y < c.y;
        aboveY = aboveY && point.y > c.y;
    }
    // A cheap rejection for points beyond the corners' bounds in both x and y; a point outside in
    // just one of them goes on to the triangle tests.
    if ((belowX || aboveX) && (belowY || aboveY))
        return false;
    // The diagonal from c0 to c2 splits the quadrilateral in two, which covers it exactly because
    // it is convex.
    return PointInTriangle2D(&point, &m_Corners[0], &m_Corners[1], &m_Corners[2]) ||
           PointInTriangle2D(&point, &m_Corners[0], &m_Corners[2], &m_Corners[3]);
}

namespace
{
// The ten triangles of the sides and the top, in the order they are tested.
int32_t PrismFaceTriangles(const SQuadPrism& prism, D3DXVECTOR3 (&out)[10][3])
{
    auto at = [&](int32_t i, float h) { return D3DXVECTOR3(prism.m_Corners[i].x, prism.m_Corners[i].y, h); };
    const float lo = prism.m_fLowerHeight;
    const float hi = prism.m_fUpperHeight;
    int32_t n = 0;
    // Side i takes triangles 2i and 2i + 1, split along the diagonal from its lower corner i to
    // the upper corner j. IntersectRaySide relies on this numbering.
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t j = (i + 1) % 4;
        out[n][0] = at(i, lo);
        out[n][1] = at(j, lo);
        out[n][2] = at(j, hi);
        ++n;
        out[n][0] = at(i, lo);
        out[n][1] = at(i, hi);
        out[n][2] = at(j, hi);
        ++n;
    }
    out[n][0] = at(0, hi);
    out[n][1] = at(1, hi);
    out[n][2] = at(2, hi);
    ++n;
    out[n][0] = at(0, hi);
    out[n][1] = at(2, hi);
    out[n][2] = at(3, hi);
    // Here n is the index of the last triangle, 9, so the count returned is 10.
    return n + 1;
}

bool PrismRayHitsTriangle(const D3DXVECTOR3* t, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction)
{
    // The hit position and distance are required by the call but dropped; callers learn only
    // whether the ray hits.
    float u = 0.0f, v = 0.0f, dist = 0.0f;
    return D3DXIntersectTri(&t[0], &t[1], &t[2], &origin, &direction, &u, &v, &dist);
}
} // namespace

bool SQuadPrism::IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const
{
    D3DXVECTOR3 triangles[10][3];
    const int32_t n = PrismFaceTriangles(*this, triangles);
    for (int32_t i = 0; i < n; ++i)
    {
        // The first hit ends the search, so it need not be the one nearest the origin.
        if (PrismRayHitsTriangle(triangles[i], origin, direction))
            return true;
    }
    return false;
}

bool SQuadPrism::IntersectRayTransformed(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                         const D3DXMATRIX& transform) const
{
    D3DXVECTOR3 triangles[10][3];
    const int32_t n = PrismFaceTriangles(*this, triangles);
    for (int32_t i = 0; i < n; ++i)
    {
        // The prism is moved into the ray's space, so origin and direction must be given in the
        // space the matrix leads to. Triangles are transformed one at a time, and an early hit
        // saves the rest.
        for (D3DXVECTOR3& v : triangles[i])
            D3DXVec3TransformCoord(&v, &v, &transform);
        if (PrismRayHitsTriangle(triangles[i], origin, direction))
            return true;
    }
    return false;
}

bool SQuadPrism::IntersectRaySide(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const
{
    D3DXVECTOR3 triangles[10][3];
    PrismFaceTriangles(*this, triangles);
    // Edge 1 (c1 to c2) is the second pair of side triangles.
    return PrismRayHitsTriangle(triangles[2], origin, direction) ||
           PrismRayHitsTriangle(triangles[3], origin, direction);
}

void SQuadPrism::UpdateAxes()
{
    const D3DXVECTOR2 e1 = m_Corners[1] - m_Corners[0];
    const D3DXVECTOR2 e2 = m_Corners[3] - m_Corners[0];
    // Dividing the edge by its squared length makes a projection count in edge lengths: c0 lands
    // on the origin value and c1 on origin + 1. With c0 (2,0) and c1 (6,0) the axis is (0.25,0),
    // the origin 0.5, and c1 projects to 1.5.
    m_Axis1 = D3DXVECTOR2(e1.x / D3DXVec2Dot(&e1, &e1), e1.y / D3DXVec2Dot(&e1, &e1));
    m_Axis2 = D3DXVECTOR2(e2.x / D3DXVec2Dot(&e2, &e2), e2.y / D3DXVec2Dot(&e2, &e2));
    m_fOrigin1 = D3DXVec2Dot(&m_Axis1, &m_Corners[0]);
    m_fOrigin2 = D3DXVec2Dot(&m_Axis2, &m_Corners[0]);
}

bool SQuadPrism::OverlapsOneWay(SQuadPrism& other)
{
    // UpdateAxes leaves the flag alone, so it is cleared here after the rebuild. This cache upkeep
    // is why neither prism can be const.
    if (m_bDirty)
    {
        UpdateAxes();
        m_bDirty = false;
    }
    if (other.m_bDirty)
    {
        other.UpdateAxes();
        other.m_bDirty = false;
    }
    const D3DXVECTOR2* axes[2] = {&m_Axis1, &m_Axis2};
    const float origins[2] = {m_fOrigin1, m_fOrigin2};
    for (int32_t k = 0; k < 2; ++k)
    {
        float tmin = D3DXVec2Dot(axes[k], &other.m_Corners[0]);
        float tmax = tmin;
        for (int32_t i = 1; i < 4; ++i)
        {
            const float t = D3DXVec2Dot(axes[k], &other.m_Corners[i]);
            tmin = std::min(tmin, t);
            tmax = std::max(tmax, t);
        }
        // This prism's edge spans origin to origin + 1 on the axis; one axis with the other's
        // corners wholly beyond that span is enough to prove separation.
        if (tmin > origins[k] + 1.0f || tmax < origins[k])
            return false;
    }
    return true;
}

bool SQuadPrism::Overlaps(SQuadPrism& other)
{
    // The cheap height comparison comes first, and touching heights count as overlap. Both
    // directions are needed, since a gap may show only along the other prism's axes.
    return other.m_fUpperHeight >= m_fLowerHeight && m_fUpperHeight >= other.m_fLowerHeight &&
           OverlapsOneWay(other) && other.OverlapsOneWay(*this);
}

std::unique_ptr<D3DXVECTOR3[]> SQuadPrism::BuildEdgeLines(int32_t& count) const
{
    std::unique_ptr<D3DXVECTOR3[]> points(new D3DXVECTOR3[kEdgeLinePoints]);
    auto at = [&](int32_t i, float h) { return D3DXVECTOR3(m_Corners[i].x, m_Corners[i].y, h); };
    int32_t n = 0;
    // Two loops of 4 edges give 16 points and the verticals below add 8, filling kEdgeLinePoints
    // exactly.
    for (float h : {m_fLowerHeight, m_fUpperHeight})
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            points[n++] = at(i, h);
            points[n++] = at((i + 1) % 4, h);
        }
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        points[n++] = at(i, m_fLowerHeight);
        points[n++] = at(i, m_fUpperHeight);
    }
    // Counts points, not segments: 24 for the 12 lines.
    count = n;
    return points;
}

bool SQuadPrism::Serialize(C2Archive& archive)
{
    // Eight corner values, two heights, four axis values, two origins and three centre values make
    // 19 floats, or 76 bytes. The storing and loading branches must walk them in the same order,
    // and a change here must also reach kArchiveSize.
    float values[19];
    if (archive.IsStoring())
    {
        int32_t n = 0;
        for (const D3DXVECTOR2& c : m_Corners)
        {
            values[n++] = c.x;
            values[n++] = c.y;
        }
        values[n++] = m_fLowerHeight;
        values[n++] = m_fUpperHeight;
        values[n++] = m_Axis1.x;
        values[n++] = m_Axis1.y;
        values[n++] = m_Axis2.x;
        values[n++] = m_Axis2.y;
        values[n++] = m_fOrigin1;
        values[n++] = m_fOrigin2;
        values[n++] = m_Centre.x;
        values[n++] = m_Centre.y;
        values[n++] = m_Centre.z;
        for (float v : values)
            archive.WriteFloat(v);
        return true;
    }
    // Checked before the first read, so a short archive leaves the prism as it was.
    if (!archive.CanRead(1, kArchiveSize))
    {
        archive.SetOverrun();
        return false;
    }
    for (float& v : values)
        archive.ReadFloat(v);
    int32_t n = 0;
    for (D3DXVECTOR2& c : m_Corners)
    {
        c.x = values[n++];
        c.y = values[n++];
    }
    m_fLowerHeight = values[n++];
    m_fUpperHeight = values[n++];
    m_Axis1.x = values[n++];
    m_Axis1.y = values[n++];
    m_Axis2.x = values[n++];
    m_Axis2.y = values[n++];
    m_fOrigin1 = values[n++];
    m_fOrigin2 = values[n++];
    m_Centre.x = values[n++];
    m_Centre.y = values[n++];
    m_Centre.z = values[n++];
    m_bDirty = true;
    return true;
}
