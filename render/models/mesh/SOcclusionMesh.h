#pragma once
// A simplified, position-only copy of a mesh that the occlusion pass draws:
// into the depth buffer when it is an occluder, inside occlusion queries when
// it is an occludee.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CGFXVertexBuffer;
class CGFXIndexBuffer;
class C2ModelLODBuffer;

class SOcclusionMesh
{
public:
    static constexpr uint32_t kVersionFlags = 546;

    SOcclusionMesh() = default;
    ~SOcclusionMesh() { Release(); }
    SOcclusionMesh(const SOcclusionMesh&) = delete;
    SOcclusionMesh& operator=(const SOcclusionMesh&) = delete;

    void Release();
    // Loading fails for a cut record or an index past the vertices; the mesh is then released.
    bool Serialize(C2Archive& archive);
    bool HasBuffers() const { return m_pVertexBuffer && m_pIndexBuffer; }

    // Transforms every position by the matrix, once, for a mesh placed exactly once.
    void TransformToWorld(const D3DXMATRIX& matrix);
    // The states and the pass every occlusion draw shares; false when the pass cannot be applied.
    static bool BeginDraw();
    void BindBuffers();
    void Draw(const D3DXMATRIX& world);
    static void EndDraw() {}
    // A debugging draw of the buffer's instances from record first, in wireframe.
    void DrawWireframe(C2ModelLODBuffer* buffer, int32_t unused, int32_t first, bool force);

    CGFXVertexBuffer* m_pVertexBuffer = nullptr; // float3 positions
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;   // 16-bit triangle list
    uint32_t m_nTriangleCount = 0;
    uint32_t m_nVertexCount = 0;
    bool m_bOccluder = false;
    bool m_bOccludee = false;
    bool m_bPreTransformed = false;

private:
    bool Load(C2Archive& archive);
};
