#pragma once
// A vertical prism for picking and overlap tests: a convex quadrilateral in the
// ground plane (x, y) between a lower and an upper height along z. The overlap
// test projects on the quadrilateral's two edge axes from c0, kept in a cache
// that the dirty flag marks for rebuilding.
#include "platform/D3DXMath.h"

#include <cstdint>
#include <memory>

class C2Archive;

struct SQuadPrism
{
    // Corners, heights, the cache and the centre: the dirty flag is not stored.
    static constexpr uint32_t kArchiveSize = 76;
    static constexpr int32_t kEdgeLinePoints = 24;

    // Everything 0, the dirty flag set.
    void Clear();
    // Corners, heights and cache of the source; the centre from the corners and heights; dirty.
    void Copy(const SQuadPrism& source);
    // Heading D turns the size: S.y lies along it, S.x across; S.x and S.y are half
    // extents when the flag is set, the height S.z is always halved. Returns the lower height.
    float SetFromCentre(const D3DXVECTOR3& centre, const D3DXVECTOR3& size, const D3DXVECTOR2& heading,
                        bool halfExtents);
    // Translates the corners so that their average lies at the point.
    void MoveTo(const D3DXVECTOR2& point);
    // A point on an edge counts as outside.
    bool ContainsPoint2D(const D3DXVECTOR2& point) const;
    // The four sides and the top; the bottom face is not tested.
    bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
    bool IntersectRayTransformed(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                 const D3DXMATRIX& transform) const;
    // The side face of the edge from c1 to c2 only.
    bool IntersectRaySide(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
    void UpdateAxes();
    // Whether neither axis of this prism separates the other's corners (strict tests: touching overlaps).
    bool OverlapsOneWay(SQuadPrism& other);
    bool Overlaps(SQuadPrism& other);
    // 12 segments as point pairs: the bottom loop, the top loop, the four verticals.
    std::unique_ptr<D3DXVECTOR3[]> BuildEdgeLines(int32_t& count) const;
    // Both directions. A load takes 76 bytes or nothing (false) and sets the
    // dirty flag, so that the cache is rebuilt from the loaded corners rather
    // than trusted from the file.
    bool Serialize(C2Archive& archive);

    D3DXVECTOR2 m_Corners[4];
    float m_fLowerHeight = 0.0f;
    float m_fUpperHeight = 0.0f;
    D3DXVECTOR2 m_Axis1;
    D3DXVECTOR2 m_Axis2;
    float m_fOrigin1 = 0.0f;
    float m_fOrigin2 = 0.0f;
    D3DXVECTOR3 m_Centre;
    bool m_bDirty = true;
};
