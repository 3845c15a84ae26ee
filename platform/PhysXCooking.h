#pragma once
// Cooking of the physics SDK layer: the convex hull of a point cloud and the
// welded triangle mesh of a cloth, as mesh objects the physics objects hold
// and release. Cooking needs no scene, so it works before any simulation does.
#include "platform/PhysXTypes.h"

#include <cstdint>
#include <vector>

// Convex mesh flag: compute the hull of the points (the only form cooked here).
inline constexpr uint32_t NX_CF_COMPUTE_CONVEX = 4;
// Cloth mesh flag: merge vertices closer than the welding distance.
inline constexpr uint32_t NX_CLOTH_MESH_WELD_VERTICES = 512;

struct NxConvexMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// A cooked convex hull: its vertices and its triangles (three 32-bit indices
// each, wound counter-clockwise seen from outside).
class NxConvexMesh
{
public:
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    const NxVec3* getVertices() const { return m_vertices.data(); }
    uint32_t getTriangleCount() const { return static_cast<uint32_t>(m_triangles.size() / 3); }
    const uint32_t* getTriangles() const { return m_triangles.data(); }

private:
    friend NxConvexMesh* NxCookConvexMesh(const NxConvexMeshDesc& desc);
    std::vector<NxVec3> m_vertices;
    std::vector<uint32_t> m_triangles;
};

// The hull of the desc's points: its vertices are input points, in the order
// of their first appearance in the input. Null when the flag NX_CF_COMPUTE_CONVEX
// is missing, the points are missing, fewer than 12 bytes apart, not finite or
// beyond +-1e15, or span no volume.
NxConvexMesh* NxCookConvexMesh(const NxConvexMeshDesc& desc);
void NxReleaseConvexMesh(NxConvexMesh* mesh);

struct NxClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;    // three floats at the start of each stride
    const void* triangles = nullptr; // three uint32 at the start of each stride
    uint32_t flags = 0;
    float weldingDistance = 0.0f;
    uint32_t vertexMassStrideBytes = 0;
    uint32_t vertexFlagStrideBytes = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
};

// A cooked cloth mesh. saveToDesc describes it as cooked: its (welded)
// vertices and triangles with strides 12, and the flags and welding distance
// it was cooked with. The desc points into the mesh, valid while it lives.
class NxClothMesh
{
public:
    bool saveToDesc(NxClothMeshDesc& desc) const;
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    uint32_t getTriangleCount() const { return static_cast<uint32_t>(m_triangles.size() / 3); }

private:
    friend NxClothMesh* NxCookClothMesh(const NxClothMeshDesc& desc);
    std::vector<NxVec3> m_vertices;
    std::vector<uint32_t> m_triangles;
    uint32_t m_flags = 0;
    float m_weldingDistance = 0.0f;
};

// With NX_CLOTH_MESH_WELD_VERTICES, each vertex closer than the welding
// distance to an earlier kept vertex merges into the earliest such one, and the
// triangles follow. Null when there are no vertices or triangles, a stride is
// below 12 bytes, a point is not finite or an index is not below the vertex count.
NxClothMesh* NxCookClothMesh(const NxClothMeshDesc& desc);
void NxReleaseClothMesh(NxClothMesh* mesh);
