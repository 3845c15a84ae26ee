/*
 * Builds spheres and boxes and examines both the vertices computed in memory and the bytes that
 * reach the vertex buffer. The mesh owns one buffer at a time, so the last test follows the
 * reference count across successive builds.
 */
#include "render/device/resources/S2PrimitiveMesh.h"

#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <cmath>
#include <cstring>

using namespace platform;

namespace
{
class S2PrimitiveMeshBuildTest : public DeviceTest
{
};

TEST_F(S2PrimitiveMeshBuildTest, SpheresHaveSixVerticesPerSegmentAndBand)
{
    struct Case
    {
        int32_t segments, rings, vertices;
    };
    // The count is 6 * segments * (rings - 1): 16 * 7 * 6 = 672 and 35 * 19 * 6 = 3990. One ring
    // or no segments gives zero.
    const Case cases[] = {{16, 8, 672}, {35, 20, 3990}, {1, 8, 42}, {16, 1, 0}, {0, 8, 0}};
    for (const Case& c : cases)
    {
        const A2Array<SVITX_P3> v = S2PrimitiveMesh::MakeSphereVertices(c.segments, c.rings);
        ASSERT_EQ(v.GetCount(), c.vertices) << c.segments << " x " << c.rings;
        for (int32_t i = 0; i < v.GetCount(); ++i)
        {
            // Every vertex lies on the unit sphere, and the first is exactly the pole on +Z.
            const float* p = v[i].position;
            ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-6f) << i;
        }
        if (c.vertices > 0)
        {
            EXPECT_EQ(v[0].position[0], 0.0f);
            EXPECT_EQ(v[0].position[1], 0.0f);
            EXPECT_EQ(v[0].position[2], 1.0f);
        }
    }
    // More than 2^24 vertices (the count taken in 64 bits) build nothing.
    EXPECT_EQ(S2PrimitiveMesh::MakeSphereVertices(0x7FFFFFFF, 0x7FFFFFFF).GetCount(), 0);
    // 2796203 * 6 is just two above 2^24 = 16,777,216, so this probes the limit itself.
    EXPECT_EQ(S2PrimitiveMesh::MakeSphereVertices(2796203, 2).GetCount(), 0); // 16,777,218
}

TEST_F(S2PrimitiveMeshBuildTest, TheBoxIsTwelveEdgesInOrder)
{
    // Read in pairs, as the ends of lines: four edges around the face at x = -10, four around x =
    // 10, then four joining the two.
    const float expected[24][3] = {
        {-10, 10, 10},  {-10, 10, -10},  {-10, 10, -10},  {-10, -10, -10}, {-10, -10, -10}, {-10, -10, 10},
        {-10, -10, 10}, {-10, 10, 10},   {10, 10, 10},    {10, 10, -10},   {10, 10, -10},   {10, -10, -10},
        {10, -10, -10}, {10, -10, 10},   {10, -10, 10},   {10, 10, 10},    {-10, 10, 10},   {10, 10, 10},
        {-10, 10, -10}, {10, 10, -10},   {-10, -10, -10}, {10, -10, -10},  {-10, -10, 10},  {10, -10, 10},
    };
    S2PrimitiveMesh mesh;
    mesh.BuildBox();
    ASSERT_EQ(mesh.m_nVertexCount, 24);
    ASSERT_NE(mesh.m_pVertexBuffer, nullptr);
    const D3D9Subresource* sub = mesh.m_pVertexBuffer->GetBuffer()->GetSubresource(0);
    ASSERT_NE(sub, nullptr);
    // 24 vertices of three floats, 288 bytes, so nothing but positions is stored.
    ASSERT_EQ(sub->bytes.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(sub->bytes.data(), expected, sizeof(expected)), 0);
}

TEST_F(S2PrimitiveMeshBuildTest, ASecondBuildReleasesTheFirstBufferBeforeMakingTheNext)
{
    S2PrimitiveMesh mesh;
    // Releasing a mesh that was never built is allowed and leaves it empty.
    mesh.Release();
    EXPECT_EQ(mesh.m_nVertexCount, 0);
    mesh.BuildSphere(16, 8);
    ASSERT_NE(mesh.m_pVertexBuffer, nullptr);
    D3D9VertexBuffer* first = mesh.m_pVertexBuffer->GetBuffer();
    // Keeps the sphere's buffer alive past the rebuild. Otherwise the new buffer could take the
    // same address and the comparison below would mean nothing.
    first->AddRef();
    mesh.BuildBox();
    // The box has its own buffer, and the reference taken here is the last one on the sphere's.
    EXPECT_EQ(mesh.m_nVertexCount, 24);
    EXPECT_NE(mesh.m_pVertexBuffer->GetBuffer(), first);
    EXPECT_EQ(first->Release(), 0u);
    // A build that makes nothing still released what was there.
    mesh.BuildSphere(16, 1);
    EXPECT_EQ(mesh.m_nVertexCount, 0);
    EXPECT_EQ(mesh.m_pVertexBuffer, nullptr);
}
} // namespace
