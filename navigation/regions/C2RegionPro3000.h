#pragma once
// A polygon region on the ground plane: one closed ring of points (the first
// repeated at the end) and an inverted flag that makes the region everything
// outside the ring instead of the area it encloses. After SetPolygon the
// region always lies to the left of every edge.
#include <cstdint>
#include <vector>

#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

class C2Archive;

class C2RegionPro3000
{
public:
    // The outside point that means "none given".
    static constexpr float kNoPoint = 3.4028235e38f;
    static D3DXVECTOR2 NoOutsidePoint() { return D3DXVECTOR2(kNoPoint, 0.0f); }

    C2RegionPro3000() = default;
    explicit C2RegionPro3000(const A2Array<D3DXVECTOR2>& points);
    C2RegionPro3000(const C2RegionPro3000& other);
    C2RegionPro3000& operator=(const C2RegionPro3000& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~C2RegionPro3000() = default;

    virtual void Clear();
    // Copies the points (the caller keeps its buffer), validates and orients
    // them; false, with the region left empty, for a rejected outline.
    virtual bool SetPolygon(const D3DXVECTOR2* points, int32_t count, bool enclosedOnly,
                            D3DXVECTOR2 outside = NoOutsidePoint());
    virtual bool ContainsPoint(const D3DXVECTOR2& point) const;
    // Stores, or loads after clearing; loaded points are taken as stored,
    // without validation or reorientation. A negative count, a count beyond the
    // data or a single point is refused: the region stays empty and the
    // archive's overrun flag rises.
    virtual void Serialize(C2Archive& archive);
    virtual void Reverse();
    virtual bool IntersectsSegment(const D3DXVECTOR2& a, const D3DXVECTOR2& b) const;

    bool SetPolygon(const A2Array<D3DXVECTOR2>& points, bool enclosedOnly, D3DXVECTOR2 outside = NoOutsidePoint());
    void Assign(const C2RegionPro3000& other);

    // Ring index operations; -1 for an index outside [0, count).
    int32_t GetNextVertex(int32_t index) const;
    int32_t GetPrevVertex(int32_t index) const;
    bool IsNextVertex(int32_t a, int32_t b) const;
    bool AreAdjacentVertices(int32_t a, int32_t b) const;

    void InsertPoints(int32_t vertex, const A2Array<D3DXVECTOR2>& points);
    void InsertPoints(const D3DXVECTOR2& vertex, const A2Array<D3DXVECTOR2>& points);
    void InsertPoint(int32_t vertex, const D3DXVECTOR2& point);
    void InsertPoint(const D3DXVECTOR2& vertex, const D3DXVECTOR2& point);

    D3DXVECTOR3 GetCentre() const;
    bool IsEqual(const C2RegionPro3000& other) const;
    bool operator==(const C2RegionPro3000& other) const { return IsEqual(other); }
    bool operator!=(const C2RegionPro3000& other) const { return !IsEqual(other); }

    // The outer outline of A and B; empty when they do not touch or when the
    // outline walk does not close within its bound.
    void Merge(const C2RegionPro3000& a, const C2RegionPro3000& b);
    // Cuts region along a -> b; appends the pieces (new, owned by the caller).
    static void Split(A2Array<C2RegionPro3000*>& out, const C2RegionPro3000& region, const D3DXVECTOR2& a,
                      const D3DXVECTOR2& b);

    // The ray-through-edge rule of the containment and winding tests.
    bool RayCrossesEdge(int32_t edge, const D3DXVECTOR2& start, const D3DXVECTOR2& through, int32_t& skip) const;

    bool IsEmpty() const { return m_Points.empty(); }
    bool IsInverted() const { return m_bInverted; }
    void SetInverted(bool inverted) { m_bInverted = inverted; }
    int32_t GetPointCount() const { return static_cast<int32_t>(m_Points.size()); }
    const D3DXVECTOR2* GetPoints() const { return m_Points.data(); }
    // A bad index throws std::out_of_range instead of reading outside the ring.
    const D3DXVECTOR2& GetPoint(int32_t index) const { return m_Points.at(static_cast<size_t>(index)); }
    // Smallest and largest x and y of the stored points ((0, 0) for an empty ring).
    const D3DXVECTOR2& GetRingMin() const { return m_vRingMin; }
    const D3DXVECTOR2& GetRingMax() const { return m_vRingMax; }

protected:
    // Takes a ring already closed and checked; keeps the ring bounds current.
    void AdoptRing(std::vector<D3DXVECTOR2>&& points);
    void ReversePoints();
    // Whether the point lies on edge k (points[k - 1] to points[k]).
    bool PointOnEdge(int32_t edge, const D3DXVECTOR2& point) const;

    bool m_bInverted = false;
    std::vector<D3DXVECTOR2> m_Points;

private:
    void UpdateRingBounds();

    D3DXVECTOR2 m_vRingMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vRingMax{0.0f, 0.0f};
};
