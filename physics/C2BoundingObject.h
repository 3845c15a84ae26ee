#pragma once
// The drawable bounding volume every physics shape owns: box, capsule, convex
// hull or sphere. A volume keeps a triangle mesh of itself in its own frame,
// places it with a 4x4 world matrix and queues its edges as coloured lines into
// the frame record (the physics debug view). It can be fitted to points.
//
// The mesh is built when it is first needed (a draw or a mesh query) and again
// after every change while mesh building is enabled; a change only marks it stale.
#include "foundation/A2Array.h"
#include "physics/PhysicsMath.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2Archive;
class I2PhysicsFrameData;

class C2BoundingObject
{
public:
    static constexpr uint32_t kDefaultColor = 0xff007800u; // opaque green
    static constexpr uint32_t kColorRefused = 256;

    virtual ~C2BoundingObject() = default;
    virtual void FitPoints(const A2Array<D3DXVECTOR3>& points) = 0;
    // Builds the kind's mesh from its current fields (nothing while mesh building is disabled).
    virtual void RebuildMesh() = 0;

    void SetTransform(const D3DXMATRIX& transform) { m_mTransform = transform; }
    const D3DXMATRIX& GetTransform() const { return m_mTransform; }
    uint16_t GetTessellation() const { return m_nTessellation; }
    // Any component of 256 or more: returns 256 and changes nothing; else 0.
    uint32_t SetColor(uint16_t r, uint16_t g, uint16_t b);
    void ResetColor();
    uint32_t GetColor() const { return m_nColor; }
    void SetShowMesh(bool show);
    bool IsMeshShown() const { return m_bShowMesh; }

    // Triangle corners, three per triangle, in the volume's own frame.
    int32_t GetTriangleCount();
    const std::vector<D3DXVECTOR3>& GetMesh();

    // Queues the edges of the mesh, transformed, as one line list.
    void Draw(I2PhysicsFrameData* frame);

protected:
    explicit C2BoundingObject(uint16_t tessellation) : m_nTessellation(tessellation) {}
    C2BoundingObject(const C2BoundingObject&) = delete;
    C2BoundingObject& operator=(const C2BoundingObject&) = delete;

    // Transform, tessellation, colour and mesh; not the flags.
    void CopyBaseFrom(const C2BoundingObject& other);
    // After a change of the kind's fields: the mesh is rebuilt when next needed.
    void MarkMeshStale();
    // The mesh to fill in RebuildMesh, emptied; null while mesh building is disabled.
    std::vector<D3DXVECTOR3>* BeginMesh();
    // The transform record that follows a kind's own fields from version 499.
    void SerializeTransform(C2Archive& archive);

private:
    void BuildIfStale();

    std::vector<D3DXVECTOR3> m_mesh;
    D3DXMATRIX m_mTransform = PhysicsIdentityMatrix();
    uint16_t m_nTessellation;
    uint32_t m_nColor = kDefaultColor;
    bool m_bDefaultColor = true;
    bool m_bMeshEnabled = true;
    bool m_bShowMesh = true;
    bool m_bMeshBuilt = false;
    bool m_bMeshStale = false;
};

class C2BoundingBox : public C2BoundingObject
{
public:
    C2BoundingBox() : C2BoundingObject(2) {}
    void FitPoints(const A2Array<D3DXVECTOR3>& points) override;
    void RebuildMesh() override;
    void CopyFrom(const C2BoundingBox& other);
    // Before 531: 12 unused bytes, the half extents, a 3x3 identity; from 499 the transform.
    bool Serialize(C2Archive& archive);

    void SetHalfExtents(const D3DXVECTOR3& halfExtents);
    const D3DXVECTOR3& GetHalfExtents() const { return m_vHalfExtents; }

private:
    D3DXVECTOR3 m_vHalfExtents;
};

class C2BoundingCapsule : public C2BoundingObject
{
public:
    C2BoundingCapsule() : C2BoundingObject(30) {}
    void FitPoints(const A2Array<D3DXVECTOR3>& points) override;
    void RebuildMesh() override;
    void CopyFrom(const C2BoundingCapsule& other);
    bool Serialize(C2Archive& archive);

    void SetSegment(const D3DXVECTOR3& first, const D3DXVECTOR3& second, float radius);
    void SetFirstPoint(const D3DXVECTOR3& point);
    void SetSecondPoint(const D3DXVECTOR3& point);
    void SetRadius(float radius);
    const D3DXVECTOR3& GetFirstPoint() const { return m_vFirst; }
    const D3DXVECTOR3& GetSecondPoint() const { return m_vSecond; }
    float GetRadius() const { return m_fRadius; }

private:
    D3DXVECTOR3 m_vFirst;
    D3DXVECTOR3 m_vSecond;
    float m_fRadius = 0.0f;
};

class C2BoundingConvexHull : public C2BoundingObject
{
public:
    C2BoundingConvexHull() : C2BoundingObject(30) {}
    // The hull comes from cooking; fitting leaves it as it is.
    void FitPoints(const A2Array<D3DXVECTOR3>& points) override;
    void RebuildMesh() override;
    void CopyFrom(const C2BoundingConvexHull& other);
    // Counts beyond the bytes that remain overrun the archive; an index at or
    // above the vertex count fails the load (the record is read to its end).
    bool Serialize(C2Archive& archive);

    void SetHull(const std::vector<D3DXVECTOR3>& vertices, const std::vector<uint16_t>& indices);
    // Nothing unless every component is above 0; about the centroid with keepPosition.
    void Scale(const D3DXVECTOR3& factor, bool keepPosition);
    const std::vector<D3DXVECTOR3>& GetVertices() const { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_vertices.size()); }
    int32_t GetIndexCount() const { return static_cast<int32_t>(m_indices.size()); }

private:
    std::vector<D3DXVECTOR3> m_vertices;
    std::vector<uint16_t> m_indices;
};

class C2BoundingSphere : public C2BoundingObject
{
public:
    C2BoundingSphere() : C2BoundingObject(30) {}
    void FitPoints(const A2Array<D3DXVECTOR3>& points) override;
    void RebuildMesh() override;
    void CopyFrom(const C2BoundingSphere& other);
    bool Serialize(C2Archive& archive);

    void SetRadius(float radius);
    float GetRadius() const { return m_fRadius; }

private:
    float m_fRadius = 0.0f;
};

// 1 / the fast inverse square root (0x5F3759DF minus half the bits, no
// refinement): the rough square root the capsule fit and the ray tests use.
float RoughSquareRoot(float value);
