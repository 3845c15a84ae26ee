#pragma once
// A generated, position-only vertex buffer (12-byte "VITX_P3" vertices): a unit
// sphere of rings and segments as a triangle list. The owner binds the buffer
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
    // Replaces the contents with a sphere of 6 x segments x (rings - 1) vertices. Fewer than 2 rings or
    // no segments make no triangles: the mesh is left empty.
    void BuildSphere(int32_t segments, int32_t rings);
    // The sphere's triangle list of unit directions, as `BuildSphere` uploads it.
    static A2Array<SVITX_P3> MakeSphereVertices(int32_t segments, int32_t rings);

    CGFXVertexBuffer* m_pVertexBuffer = nullptr;
    int32_t m_nVertexCount = 0;
};
