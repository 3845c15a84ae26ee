#pragma once
// A generated, position-only vertex buffer (12-byte "VITX_P3" vertices): a unit
// sphere of rings and segments as a triangle list, or the twelve edges of the
// cube with corners at +-10 as a line list. The owner binds the buffer
// with stride 12 and draws the vertex count. The buffer lives in the managed
// pool, so it survives a device reset.
#include "foundation/A2Array.h"
#include "render/device/resources/VertexRecords.h"

#include <cstdint>

class CGFXVertexBuffer;

struct S2PrimitiveMesh
{
    S2PrimitiveMesh() = default;
    ~S2PrimitiveMesh() { Release(); }
    S2PrimitiveMesh(const S2PrimitiveMesh&) = delete;
    S2PrimitiveMesh& operator=(const S2PrimitiveMesh&) = delete;

    // Count 0; deletes the buffer, if any.
    void Release();
    // The most vertices a sphere may have (its count is checked in 64 bits before anything is built).
    static constexpr uint64_t kMaxVertices = uint64_t{1} << 24;

    // Replaces the contents with a sphere of 6 x segments x (rings - 1) vertices. Fewer than 2 rings, no
    // segments or more than kMaxVertices vertices make no triangles: the mesh is left empty.
    void BuildSphere(int32_t segments, int32_t rings);
    // The sphere's triangle list of unit directions, as `BuildSphere` uploads it.
    static A2Array<SVITX_P3> MakeSphereVertices(int32_t segments, int32_t rings);
    // Replaces the contents with the box's 24 line-list vertices: the four edges of the face x = -10,
    // the same of x = +10, then the four edges along x.
    void BuildBox();
    static A2Array<SVITX_P3> MakeBoxVertices();

    CGFXVertexBuffer* m_pVertexBuffer = nullptr;
    int32_t m_nVertexCount = 0;

private:
    // Both builds release first, then create a managed-pool buffer with the vertices.
    void Upload(const A2Array<SVITX_P3>& vertices);
};
