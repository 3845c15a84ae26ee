#pragma once
// One level of detail of a mesh: its vertex and index buffers with CPU copies
// of their bytes, its subset ranges, its morph targets and, for meshes that
// cast stencil shadows, its shadow volume.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>

class C2Archive;
class C2Mesh;
class C2ModelEntity;
class C2ModelLODBuffer;
class CGFXVertexBuffer;
class CGFXIndexBuffer;

// A subset of a LOD as Direct3D's attribute range: drawn as an indexed triangle
// list of FaceCount x 3 indices from index FaceStart x 3 over the vertices
// [VertexStart, VertexStart + VertexCount). Stored raw, 20 bytes.
struct S2SubsetRange
{
    uint32_t AttribId;
    uint32_t FaceStart;
    uint32_t FaceCount;
    uint32_t VertexStart;
    uint32_t VertexCount;
};
static_assert(sizeof(S2SubsetRange) == 20);
static_assert(offsetof(S2SubsetRange, FaceStart) == 4 && offsetof(S2SubsetRange, FaceCount) == 8);
static_assert(offsetof(S2SubsetRange, VertexStart) == 12 && offsetof(S2SubsetRange, VertexCount) == 16);

// Whether every range lies inside triangleCount triangles and vertexCount vertices.
bool SubsetRangesFit(const S2SubsetRange* ranges, uint32_t count, uint32_t triangleCount, uint32_t vertexCount);
// Whether each of count indices of indexSize (2 or 4) bytes is below limit.
bool MeshIndicesBelow(const uint8_t* data, uint64_t count, uint32_t indexSize, uint32_t limit);
// Copies count indices to out and answers whether each lies below limit, as MeshIndicesBelow.
bool MeshCopyIndicesBelow(uint8_t* out, const uint8_t* data, uint64_t count, uint32_t indexSize, uint32_t limit);

// Rest positions (the base target) or position offsets of a vertex range.
class C2LODDeformTarget
{
public:
    C2LODDeformTarget() = default;
    virtual ~C2LODDeformTarget();
    C2LODDeformTarget(const C2LODDeformTarget&) = delete;
    C2LODDeformTarget& operator=(const C2LODDeformTarget&) = delete;

    void Clear();
    void Allocate(int32_t count);
    void SetPosition(int32_t index, const D3DXVECTOR3& position) { m_pPositions[index] = position; }
    void SetNormal(int32_t index, const D3DXVECTOR3& normal) { m_pNormals[index] = normal; }
    // False for a cut record or a negative count (the target is then empty).
    bool Serialize(C2Archive& archive);
    // Whether the range lies inside vertexCount vertices.
    bool FitsIn(uint32_t vertexCount) const;

    D3DXVECTOR3* m_pPositions = nullptr;
    D3DXVECTOR3* m_pNormals = nullptr; // stored and loaded, not applied
    int32_t m_nFirstVertex = 0;
    int32_t m_nVertexCount = 0;
};

// The extruded shadow geometry of a LOD; drawn by the stencil-shadow pass.
class SStencilShadowVolume
{
public:
    static constexpr uint32_t kVersionSubsets = 497;

    SStencilShadowVolume() = default;
    ~SStencilShadowVolume() { Release(); }
    SStencilShadowVolume(const SStencilShadowVolume&) = delete;
    SStencilShadowVolume& operator=(const SStencilShadowVolume&) = delete;

    void Release();
    // Loading fails for sizes that are no whole number of vertices or index
    // triples, index sizes other than 2 and 4, indices past the vertices and
    // subsets outside the volume; the volume is then released.
    bool Serialize(C2Archive& archive);
    // The stencil-shadow stage's draws of the volume (count -1: all records).
    void DrawInstances(C2Mesh* mesh, C2ModelLODBuffer* buffer, int32_t first, int32_t count);
    void DrawEntities(C2Mesh* mesh, const A2Array<C2ModelEntity*>& entities, int32_t meshIndex);

    int32_t m_nVertexType = 23;
    CGFXVertexBuffer* m_pVertexBuffer = nullptr;
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;
    uint32_t m_nVertexCount = 0;
    uint32_t m_nTriangleCount = 0;
    uint32_t m_nSubsetCount = 0;
    S2SubsetRange* m_pSubsets = nullptr;

private:
    bool Load(C2Archive& archive);
};

class C2MeshLOD
{
public:
    C2MeshLOD() = default;
    ~C2MeshLOD() { Release(); }
    // Copies only the counts and the subset ranges: no buffers, data or targets.
    C2MeshLOD(const C2MeshLOD& other);
    C2MeshLOD& operator=(const C2MeshLOD& other);

    void Release();
    // 2 up to 65536 vertices, else 4.
    uint32_t GetIndexSize() const { return m_nVertexCount <= 65536 ? 2u : 4u; }
    // Puts every vertex back at its rest position, then adds weight x offset of
    // each target the map names (ascending index; negative or unknown indices and
    // weights below 0.01 skipped) into the vertex buffer; stride is the mesh
    // type's whole vertex.
    void ApplyDeformTargets(const A2Map<int, float>& weights, int32_t stride);

    CGFXVertexBuffer* m_pVertexBuffer = nullptr;
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;
    uint32_t m_nVertexCount = 0;
    uint32_t m_nTriangleCount = 0;
    uint32_t m_nSubsetCount = 0;
    S2SubsetRange* m_pSubsets = nullptr;
    uint8_t* m_pVertexData = nullptr;
    uint8_t* m_pIndexData = nullptr;
    C2LODDeformTarget* m_pBaseTarget = nullptr;
    A2Array<C2LODDeformTarget*> m_aDeformTargets;
    SStencilShadowVolume* m_pStencilShadowVolume = nullptr;
    // The stride of the bytes in m_pVertexData (0 without data): the current
    // layout's, or the older one of records kept as read.
    uint32_t m_nVertexDataStride = 0;
};
