#include "render/deferred/ClipFrustum.h"


namespace
{
S2FrustumPlane g_planes[6];
} // namespace

void SetFrustumFromMatrix(const D3DXMATRIX& m)
{
    // Row vectors: a point p is inside where p·column4 ± p·column_k ≥ 0 (and p·column3 ≥ 0 for the near plane).
    auto column = [&](int k) { return S2FrustumPlane{m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]}; };
    const S2FrustumPlane w = column(3);
    const S2FrustumPlane x = column(0);
    const S2FrustumPlane y = column(1);
    const S2FrustumPlane z = column(2);
    auto add = [](const S2FrustumPlane& p, const S2FrustumPlane& q, float s) {
        return S2FrustumPlane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    g_planes[0] = add(w, x, 1.0f);  // left
    g_planes[1] = add(w, x, -1.0f); // right
    g_planes[2] = add(w, y, 1.0f);  // bottom
    g_planes[3] = add(w, y, -1.0f); // top
    g_planes[4] = z;                // near
    g_planes[5] = add(w, z, -1.0f); // far
}

const S2FrustumPlane* GetFrustumPlanes()
{
    return g_planes;
}

void C2ClipBox::SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, bool, const D3DXMATRIX& matrix)
{
    for (int corner = 0; corner < 8; ++corner)
    {
        const D3DXVECTOR3 local(center.x + ((corner & 1) ? 0.5f : -0.5f) * size.x,
                                center.y + ((corner & 2) ? 0.5f : -0.5f) * size.y,
                                center.z + ((corner & 4) ? 0.5f : -0.5f) * size.z);
        D3DXVec3TransformCoord(&m_avCorners[corner], &local, &matrix);
    }
}

bool C2ClipBox::IsVisible() const
{
    for (const S2FrustumPlane& plane : g_planes)
    {
        bool anyInside = false;
        for (const D3DXVECTOR3& corner : m_avCorners)
        {
            if (plane.a * corner.x + plane.b * corner.y + plane.c * corner.z + plane.d > 0.0f)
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
