/*
 * Makes the vertices of a sphere or a box in memory and moves them into a GPU vertex buffer. Each
 * build call releases the old buffer, fills an array with the matching static Make function and
 * hands it to Upload, which sets buffer and count together. The Make functions need no device. If
 * the array is empty, there is no device or the buffer cannot be created, the mesh keeps a null
 * buffer and a count of 0.
 */
#include "render/device/resources/S2PrimitiveMesh.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Heading h around z, polar angle p from +z.
SVITX_P3 Direction(float h, float p)
{
    SVITX_P3 v;
    v.position[0] = std::cos(h) * std::sin(p);
    v.position[1] = std::sin(h) * std::sin(p);
    v.position[2] = std::cos(p);
    return v;
}
} // namespace

// Clearing the pointer after the delete lets the builds and the destructor call this one after
// another without deleting a buffer twice.
void S2PrimitiveMesh::Release()
{
    m_nVertexCount = 0;
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
}

A2Array<SVITX_P3> S2PrimitiveMesh::MakeSphereVertices(int32_t segments, int32_t rings)
{
    A2Array<SVITX_P3> vertices;
    if (segments <= 0 || rings < 2)
        return vertices;
    // Counted in 64 bits: a product of two ints overflows long before memory runs out.
    if (6 * static_cast<uint64_t>(segments) * static_cast<uint64_t>(rings - 1) > kMaxVertices)
        return vertices;
    const float n = static_cast<float>(segments);
    const float r = static_cast<float>(rings);
    auto heading = [n](int32_t k) { return static_cast<float>(k) / n * 2.0f * kPi; };
    auto polar = [r](int32_t j) { return static_cast<float>(j) / r * kPi; };
    // Top cap, one triangle per segment from the pole to ring 1. In right-handed axes all three
    // loops wind counterclockwise seen from outside.
    for (int32_t k = 0; k < segments; ++k)
    {
        vertices.Add(Direction(heading(k), 0.0f));
        vertices.Add(Direction(heading(k), polar(1)));
        vertices.Add(Direction(heading(k + 1), polar(1)));
    }
    // Two triangles per segment between neighbouring rings. With rings = 2 this loop is empty and
    // the caps meet: 8 segments give 24 + 24 = 6 x 8 x 1 vertices.
    for (int32_t j = 1; j <= rings - 2; ++j)
        for (int32_t k = 0; k < segments; ++k)
        {
            vertices.Add(Direction(heading(k), polar(j)));
            vertices.Add(Direction(heading(k), polar(j + 1)));
            vertices.Add(Direction(heading(k + 1), polar(j)));
            vertices.Add(Direction(heading(k + 1), polar(j)));
            vertices.Add(Direction(heading(k), polar(j + 1)));
            vertices.Add(Direction(heading(k + 1), polar(j + 1)));
        }
    for (int32_t k = 0; k < segments; ++k)
    {
        vertices.Add(Direction(heading(k), kPi));
        vertices.Add(Direction(heading(k + 1), polar(rings - 1)));
        vertices.Add(Direction(heading(k), polar(rings - 1)));
    }
    return vertices;
}

// Overwrites the buffer pointer without deleting it, so Release has to run first.
void S2PrimitiveMesh::Upload(const A2Array<SVITX_P3>& vertices)
{
    CDevice* device = GetDevice();
    if (!device || vertices.GetCount() == 0)
        return;
    const int32_t count = vertices.GetCount();
    SGFXBufferDesc desc;
    // The largest sphere, 2^24 vertices of 12 bytes, takes 201326592 bytes, which fits 32 bits.
    desc.ByteWidth = static_cast<uint32_t>(count) * sizeof(SVITX_P3);
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, &vertices[0], platform::D3DFMT_VERTEXDATA, sizeof(SVITX_P3), &buffer) !=
        platform::D3D_OK)
    {
        delete buffer;
        return;
    }
    m_pVertexBuffer = static_cast<CGFXVertexBuffer*>(buffer);
    m_nVertexCount = count;
}

void S2PrimitiveMesh::BuildSphere(int32_t segments, int32_t rings)
{
    Release();
    Upload(MakeSphereVertices(segments, rings));
}

A2Array<SVITX_P3> S2PrimitiveMesh::MakeBoxVertices()
{
    // The corners of the face x = -10 in edge order; the face x = +10 repeats them.
    static constexpr float kFace[4][2] = {{10.0f, 10.0f}, {10.0f, -10.0f}, {-10.0f, -10.0f}, {-10.0f, 10.0f}};
    // The mask turns corner 4 into corner 0, so the fourth edge closes the face.
    auto corner = [](float x, int32_t i) {
        SVITX_P3 v;
        v.position[0] = x;
        v.position[1] = kFace[i & 3][0];
        v.position[2] = kFace[i & 3][1];
        return v;
    };
    A2Array<SVITX_P3> vertices;
    for (const float x : {-10.0f, 10.0f})
        for (int32_t i = 0; i < 4; ++i)
        {
            vertices.Add(corner(x, i));
            vertices.Add(corner(x, i + 1));
        }
    for (int32_t i = 0; i < 4; ++i)
    {
        vertices.Add(corner(-10.0f, i));
        vertices.Add(corner(10.0f, i));
    }
    return vertices;
}

void S2PrimitiveMesh::BuildBox()
{
    Release();
    Upload(MakeBoxVertices());
}
