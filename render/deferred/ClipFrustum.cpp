#include "render/deferred/ClipFrustum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
S2FrustumPlane g_planes[6];
D3DXVECTOR3 g_normals[6];

// The bounds start from this, not from the largest float.
constexpr float kBoundsStart = 1.7014117e38f;

float PlaneValue(const S2FrustumPlane& plane, const D3DXVECTOR3& p)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}
} // namespace

void ComputeFrustumPlanes(const D3DXMATRIX& m, S2FrustumPlane (&planes)[6], D3DXVECTOR3* normals)
{
    auto column = [&](int k) { return D3DXPLANE(m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]); };
    const D3DXPLANE c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    auto combine = [](const D3DXPLANE& p, const D3DXPLANE& q, float s) {
        return D3DXPLANE(p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d);
    };
    const D3DXPLANE raw[6] = {combine(c4, c3, 1.0f),  combine(c4, c2, 1.0f),  combine(c4, c1, 1.0f),
                              combine(c4, c1, -1.0f), combine(c4, c2, -1.0f), combine(c4, c3, -1.0f)};
    for (int i = 0; i < 6; ++i)
    {
        D3DXPLANE plane;
        D3DXPlaneNormalize(&plane, &raw[i]);
        planes[i] = S2FrustumPlane{plane.a, plane.b, plane.c, plane.d};
        if (normals)
        {
            const D3DXVECTOR3 normal(plane.a, plane.b, plane.c);
            D3DXVec3Normalize(&normals[i], &normal);
        }
    }
}

void SetFrustumFromMatrix(const D3DXMATRIX& m)
{
    ComputeFrustumPlanes(m, g_planes, g_normals);
}

const S2FrustumPlane* GetFrustumPlanes()
{
    return g_planes;
}

const D3DXVECTOR3* GetFrustumNormals()
{
    return g_normals;
}

bool IsSphereInFrustum(const D3DXVECTOR3& point, float radius)
{
    for (int i = 0; i < 6; ++i)
        if (!(PlaneValue(g_planes[i], point + g_normals[i] * radius) > 0.0f))
            return false;
    return true;
}

float ApproximateSqrt(float x)
{
    const uint32_t estimate = 0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1);
    return 1.0f / std::bit_cast<float>(estimate);
}

// ---- C2ClipBox ----

C2ClipBox::C2ClipBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, const D3DXMATRIX* matrix)
{
    m_nKind = kKindBox;
    SetBox(center, size, 0.0f, matrix);
}

void C2ClipBox::SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float, const D3DXMATRIX* matrix)
{
    const D3DXVECTOR3 h = size * 0.5f;
    const float xs[2] = {center.x - h.x, center.x + h.x};
    const float ys[2] = {center.y - h.y, center.y + h.y};
    const float zs[2] = {center.z - h.z, center.z + h.z};
    if (!matrix)
    {
        for (int corner = 0; corner < 8; ++corner)
            m_avCorners[corner] = D3DXVECTOR3(xs[corner & 1], ys[(corner >> 1) & 1], zs[(corner >> 2) & 1]);
    }
    else
    {
        // Each corner placed as D3DXVec3TransformCoord places it, term by term
        // in its order; the corners share the products of their two values per
        // axis (boxes are placed for every model instance of a frame).
        const D3DXMATRIX& m = *matrix;
        float px[2][4], py[2][4], pz[2][4];
        for (int side = 0; side < 2; ++side)
        {
            px[side][0] = xs[side] * m._11, px[side][1] = xs[side] * m._12;
            px[side][2] = xs[side] * m._13, px[side][3] = xs[side] * m._14;
            py[side][0] = ys[side] * m._21, py[side][1] = ys[side] * m._22;
            py[side][2] = ys[side] * m._23, py[side][3] = ys[side] * m._24;
            pz[side][0] = zs[side] * m._31, pz[side][1] = zs[side] * m._32;
            pz[side][2] = zs[side] * m._33, pz[side][3] = zs[side] * m._34;
        }
        for (int corner = 0; corner < 8; ++corner)
        {
            const float* x = px[corner & 1];
            const float* y = py[(corner >> 1) & 1];
            const float* z = pz[(corner >> 2) & 1];
            const float w = x[3] + y[3] + z[3] + m._44;
            m_avCorners[corner] = D3DXVECTOR3((x[0] + y[0] + z[0] + m._41) / w, (x[1] + y[1] + z[1] + m._42) / w,
                                              (x[2] + y[2] + z[2] + m._43) / w);
        }
    }
    OnCornersSet();
    UpdateBounds();
}

void C2ClipBox::SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
{
    m_avCorners[0] = D3DXVECTOR3(minX, minY, minZ);
    m_avCorners[1] = D3DXVECTOR3(minX, maxY, minZ);
    m_avCorners[2] = D3DXVECTOR3(minX, maxY, maxZ);
    m_avCorners[3] = D3DXVECTOR3(minX, minY, maxZ);
    m_avCorners[4] = D3DXVECTOR3(maxX, minY, maxZ);
    m_avCorners[5] = D3DXVECTOR3(maxX, maxY, maxZ);
    m_avCorners[6] = D3DXVECTOR3(maxX, maxY, minZ);
    m_avCorners[7] = D3DXVECTOR3(maxX, minY, minZ);
    UpdateBounds();
}

bool C2ClipBox::IsVisible() const
{
    for (const S2FrustumPlane& plane : g_planes)
    {
        bool anyInside = false;
        for (const D3DXVECTOR3& corner : m_avCorners)
        {
            if (PlaneValue(plane, corner) > 0.0f)
            {
                anyInside = true;
                break;
            }
        }
        if (!anyInside)
            return false;
    }
    return true;
}

bool C2ClipBox::IsInsideBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) const
{
    for (const D3DXVECTOR3& c : m_avCorners)
        if (!(c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z))
            return false;
    return true;
}

void C2ClipBox::ExtendByShadow(const D3DXVECTOR4& light)
{
    const D3DXVECTOR3 groundPoint(m_avCorners[0].x, m_avCorners[0].y, m_avCorners[0].z - 100.0f);
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXPLANE ground;
    D3DXPlaneFromPointNormal(&ground, &groundPoint, &up);
    D3DXMATRIX shadow;
    D3DXMatrixShadow(&shadow, &light, &ground);
    constexpr float kMax = std::numeric_limits<float>::max();
    D3DXVECTOR3 lo(kMax, kMax, kMax), hi(-kMax, -kMax, -kMax);
    auto take = [&](const D3DXVECTOR3& p) {
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    };
    for (const D3DXVECTOR3& c : m_avCorners)
        take(c);
    for (int i = 4; i < 8; ++i)
    {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &m_avCorners[i], &shadow);
        take(p);
    }
    SetBounds(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
}

void C2ClipBox::UpdateBounds()
{
    D3DXVECTOR3 lo(kBoundsStart, kBoundsStart, kBoundsStart), hi(-kBoundsStart, -kBoundsStart, -kBoundsStart);
    for (const D3DXVECTOR3& c : m_avCorners)
    {
        lo = D3DXVECTOR3(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
        hi = D3DXVECTOR3(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
    }
    m_vExtent = hi - lo;
    const D3DXVECTOR3 half = m_vExtent * 0.5f;
    m_fHalfDiagonalSquared = half.x * half.x + half.y * half.y + half.z * half.z;
    m_fRadiusSquared = m_fHalfDiagonalSquared;
    m_vCenter = lo + half;
    m_vCenterCopy = m_vCenter;
}

void C2ClipBox::SetCorners(const D3DXVECTOR3* corners)
{
    std::copy_n(corners, 8, m_avCorners);
    UpdateBounds();
}

void C2ClipBox::SetCornersOf(const C2ClipBox& other)
{
    std::copy_n(other.m_avCorners, 8, m_avCorners);
    m_vExtent = other.m_vExtent;
    m_fHalfDiagonalSquared = other.m_fHalfDiagonalSquared;
    m_fRadiusSquared = other.m_fRadiusSquared;
    m_vCenter = other.m_vCenter;
    m_vCenterCopy = other.m_vCenterCopy;
}

D3DXVECTOR3 C2ClipBox::GetSize() const
{
    return D3DXVECTOR3(m_avCorners[1].x - m_avCorners[0].x, m_avCorners[2].y - m_avCorners[0].y,
                       m_avCorners[4].z - m_avCorners[0].z);
}

float C2ClipBox::GetMinZ() const
{
    float z = m_avCorners[0].z;
    for (const D3DXVECTOR3& c : m_avCorners)
        z = std::min(z, c.z);
    return z;
}

// ---- C2ClipSphere ----

C2ClipSphere::C2ClipSphere(const D3DXVECTOR3& center, float radius, const D3DXMATRIX* matrix)
{
    m_nKind = kKindSphere;
    SetBox(center, D3DXVECTOR3(0.0f, 0.0f, 0.0f), radius, matrix);
}

void C2ClipSphere::SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3&, float radius, const D3DXMATRIX* matrix)
{
    m_vSphereCenter = center;
    if (radius >= 0.0f)
        m_fRadius = radius;
    if (matrix)
        D3DXVec3TransformCoord(&m_vSphereCenter, &m_vSphereCenter, matrix);
    m_fGroundOffset = radius;
    OnCornersSet();
    UpdateBounds();
}

void C2ClipSphere::SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
{
    const float hx = (maxX - minX) * 0.5f;
    const float hy = (maxY - minY) * 0.5f;
    const float hz = (maxZ - minZ) * 0.5f;
    if (hx < 0.0f || hy < 0.0f || hz < 0.0f)
        return;
    m_vSphereCenter = D3DXVECTOR3(minX + hx, minY + hy, minZ + hz);
    m_fRadius = ApproximateSqrt(hx * hx + hy * hy + hz * hz);
    UpdateBounds();
}

bool C2ClipSphere::IsVisible() const
{
    return IsSphereInFrustum(m_vSphereCenter, m_fRadius);
}

bool C2ClipSphere::IsInsideBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) const
{
    const D3DXVECTOR3& c = m_vSphereCenter;
    const float r = m_fRadius;
    return lo.x <= c.x - r && c.x + r <= hi.x && lo.y <= c.y - r && c.y + r <= hi.y && lo.z <= c.z - r &&
           c.z + r <= hi.z;
}

void C2ClipSphere::ExtendByShadow(const D3DXVECTOR4& light)
{
    // Perpendicular to the light, pointing up.
    D3DXVECTOR3 u(light.x * light.z, light.y * light.z, -(light.x * light.x + light.y * light.y));
    D3DXVec3Normalize(&u, &u);
    if (u.z < 0.0f)
        u = -u;
    const D3DXVECTOR3 top = m_vSphereCenter + u * m_fRadius;
    const D3DXVECTOR3 groundPoint(m_vSphereCenter.x, m_vSphereCenter.y, m_vSphereCenter.z - m_fGroundOffset);
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXPLANE ground;
    D3DXPlaneFromPointNormal(&ground, &groundPoint, &up);
    D3DXMATRIX shadow;
    D3DXMatrixShadow(&shadow, &light, &ground);
    D3DXVECTOR3 tip;
    D3DXVec3TransformCoord(&tip, &top, &shadow);
    const D3DXVECTOR3 d = m_vSphereCenter - tip;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A tip already inside the sphere needs no growth; the formula would
    // shrink the sphere below its own volume there (and divide by zero at the
    // centre). Not a number stays out as well.
    if (length > m_fRadius)
    {
        const float grown = (length + m_fRadius) * 0.5f;
        m_vSphereCenter = tip + d * (grown / length);
        m_fRadius = grown;
    }
    UpdateBounds();
}

void C2ClipSphere::UpdateBounds()
{
    m_vCenter = m_vSphereCenter;
    const float diameter = 2.0f * m_fRadius;
    // The squared diameter, as the volume's users expect of a sphere.
    m_fRadiusSquared = diameter * diameter;
    m_vExtent = D3DXVECTOR3(diameter, diameter, diameter);
}

void C2ClipSphere::OnCornersSet()
{
    m_fHalfDiagonalSquared = m_fRadius * m_fRadius;
    m_vCenterCopy = m_vSphereCenter;
    const float diameter = 2.0f * m_fRadius;
    m_vExtentCopy = D3DXVECTOR3(diameter, diameter, diameter);
}
