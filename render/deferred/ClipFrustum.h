#pragma once
// The clip frustum of the frame and the clip volumes tested against it. The
// plane table (six planes a, b, c, d, inside where a·x + b·y + c·z + d > 0,
// and their normals) is a set of graphics-thread globals that every
// SetFrustumFromMatrix overwrites. Culling uses boxes; the sphere and the free
// sphere test serve the same planes.
#include "platform/D3DXMath.h"

#include <cstdint>

struct S2FrustumPlane
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

// Plane order of the table.
enum EFrustumPlane : int32_t
{
    FRUSTUM_NEAR = 0,
    FRUSTUM_BOTTOM = 1,
    FRUSTUM_LEFT = 2,
    FRUSTUM_RIGHT = 3,
    FRUSTUM_TOP = 4,
    FRUSTUM_FAR = 5,
};

// From a row-vector view-projection, with Cj its column j: near C4 + C3,
// bottom C4 + C2, left C4 + C1, right C4 - C1, top C4 - C2, far C4 - C3,
// each divided by the length of its normal.
void SetFrustumFromMatrix(const D3DXMATRIX& viewProjection);
// The same planes (and, when asked, their normals) into the caller's own table: a pass on
// another thread culls against a copy of its view, never against the graphics thread's table.
void ComputeFrustumPlanes(const D3DXMATRIX& viewProjection, S2FrustumPlane (&planes)[6],
                          D3DXVECTOR3* normals = nullptr);
const S2FrustumPlane* GetFrustumPlanes();
// The planes' (a, b, c), normalised once more.
const D3DXVECTOR3* GetFrustumNormals();
// For each plane in order, the point + radius x normal must lie strictly inside.
bool IsSphereInFrustum(const D3DXVECTOR3& point, float radius);

// A clip volume: its axis-aligned bounds kept beside the shape.
class C2ClipObjectBase
{
public:
    static constexpr int32_t kKindBox = 0;
    static constexpr int32_t kKindSphere = 1;

    C2ClipObjectBase() = default;
    virtual ~C2ClipObjectBase() = default;

    // Slot order of the volumes' operations.
    // Centre and size placed by the matrix (null: none); the radius is the sphere's.
    virtual void SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float radius,
                        const D3DXMATRIX* matrix) = 0;
    virtual void SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) = 0;
    // In (or crossing) the frustum of the plane table.
    virtual bool IsVisible() const = 0;
    // Inside the axis-aligned box, bounds included.
    virtual bool IsInsideBox(const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax) const = 0;
    // Grows the volume over its own shadow for the light (x, y, z, w as D3DXMatrixShadow takes it).
    virtual void ExtendByShadow(const D3DXVECTOR4& light) = 0;
    virtual void UpdateBounds() = 0;
    // Run after new corners are set.
    virtual void OnCornersSet() = 0;

    void SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float radius, const D3DXMATRIX& matrix)
    {
        SetBox(center, size, radius, &matrix);
    }

    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    float GetRadiusSquared() const { return m_fRadiusSquared; }
    float GetHalfDiagonalSquared() const { return m_fHalfDiagonalSquared; }
    const D3DXVECTOR3* GetShapeData() const { return &m_vCenter; }
    const D3DXVECTOR3* GetExtent() const { return &m_vExtent; }
    const D3DXVECTOR3* GetCenterCopy() const { return &m_vCenterCopy; }
    const D3DXVECTOR3* GetExtentCopy() const { return &m_vExtentCopy; }

protected:
    int32_t m_nKind = kKindBox;
    // The radius² to the centre's copy are eleven adjacent floats in this
    // order: the bulk box placement writes them as three vectors.
    float m_fRadiusSquared = 0.0f;
    D3DXVECTOR3 m_vCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vExtent{0.0f, 0.0f, 0.0f};
    float m_fHalfDiagonalSquared = 0.0f;
    D3DXVECTOR3 m_vCenterCopy{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vExtentCopy{0.0f, 0.0f, 0.0f};
};

// Eight world-space corners.
class C2ClipBox final : public C2ClipObjectBase
{
public:
    C2ClipBox() { m_nKind = kKindBox; }
    C2ClipBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, const D3DXMATRIX* matrix);

    using C2ClipObjectBase::SetBox;
    // Corners c ± size / 2 in the order (-,-,-), (+,-,-), (-,+,-), (+,+,-),
    // (-,-,+), (+,-,+), (-,+,+), (+,+,+), each placed by the matrix with the
    // division by w. The radius is not used.
    void SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float radius, const D3DXMATRIX* matrix) override;
    void SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) override;
    // Out only when no corner lies strictly inside one of the six planes.
    bool IsVisible() const override;
    bool IsInsideBox(const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax) const override;
    void ExtendByShadow(const D3DXVECTOR4& light) override;
    void UpdateBounds() override;
    void OnCornersSet() override {}

    D3DXVECTOR3* GetCorner(int32_t index) { return &m_avCorners[index]; }
    const D3DXVECTOR3* GetCorners() const { return m_avCorners; }
    // The corners as given, then the bounds (the corner hook is not run).
    void SetCorners(const D3DXVECTOR3* corners);
    // What SetCorners with the other box's corners gives, taken from it
    // (its bounds stand as its corners made them).
    void SetCornersOf(const C2ClipBox& other);
    // What SetBox(center, size, 0, &matrices[i]) gives boxes[i], for each i < count.
    static void PlaceBoxes(C2ClipBox* boxes, const D3DXMATRIX* matrices, int32_t count, const D3DXVECTOR3& center,
                           const D3DXVECTOR3& size);
    // Corner 1.x - corner 0.x, corner 2.y - corner 0.y, corner 4.z - corner 0.z.
    D3DXVECTOR3 GetSize() const;
    float GetMinZ() const;

private:
    friend struct C2ClipBoxPlacer;

    // SetBox's corners placed by a matrix, then the bounds UpdateBounds would give them.
    void PlaceCorners(const float (&xs)[2], const float (&ys)[2], const float (&zs)[2], const D3DXMATRIX& m);

    D3DXVECTOR3 m_avCorners[8];
};

class C2ClipSphere final : public C2ClipObjectBase
{
public:
    C2ClipSphere() { m_nKind = kKindSphere; }
    C2ClipSphere(const D3DXVECTOR3& center, float radius, const D3DXMATRIX* matrix);

    using C2ClipObjectBase::SetBox;
    // The centre (placed by the matrix when one is given); a radius of 0 or
    // more becomes the radius; the radius given is kept as the ground offset.
    void SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, float radius, const D3DXMATRIX* matrix) override;
    // The box's middle and the estimated half diagonal; a negative half size changes nothing.
    void SetBounds(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) override;
    bool IsVisible() const override;
    bool IsInsideBox(const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax) const override;
    void ExtendByShadow(const D3DXVECTOR4& light) override;
    void UpdateBounds() override;
    void OnCornersSet() override;

    const D3DXVECTOR3& GetCenter() const { return m_vSphereCenter; }
    float GetRadius() const { return m_fRadius; }
    float GetGroundOffset() const { return m_fGroundOffset; }

private:
    D3DXVECTOR3 m_vSphereCenter{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    float m_fGroundOffset = 0.0f;
};

// The square root the sphere's bounds take: one over the bit-trick estimate
// of 1 / sqrt(x) (0x5F3759DF minus half the bit pattern), without refinement.
float ApproximateSqrt(float x);
