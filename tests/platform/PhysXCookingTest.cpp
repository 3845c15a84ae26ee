/*
 * Cooks small hand-written point sets and checks what comes back: vertex order, outward-facing
 * triangles, welded indices, or null for input that can't be cooked. Hull fills a descriptor and
 * hands the result to a unique_ptr whose deleter calls the SDK's release function; the cloth test
 * does the same by hand because it changes one descriptor between cooks. The last test cooks
 * nothing and checks the physics back-end in force by default.
 */
#include "platform/PhysXCooking.h"
#include "platform/PhysXSdk.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
struct ConvexDeleter
{
    void operator()(NxConvexMesh* mesh) const { NxReleaseConvexMesh(mesh); }
};
struct ClothDeleter
{
    void operator()(NxClothMesh* mesh) const { NxReleaseClothMesh(mesh); }
};

// The descriptor borrows the vector's storage, so the points must outlive the cook call. A refused
// cook gives an empty pointer, for which unique_ptr runs no deleter.
std::unique_ptr<NxConvexMesh, ConvexDeleter> Hull(const std::vector<NxVec3>& points, uint32_t flags = NX_CF_COMPUTE_CONVEX)
{
    NxConvexMeshDesc desc;
    desc.numVertices = static_cast<uint32_t>(points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = points.data();
    desc.flags = flags;
    return std::unique_ptr<NxConvexMesh, ConvexDeleter>(NxCookConvexMesh(desc));
}

float Dot(const NxVec3& a, const NxVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

TEST(PhysXCooking, HullOfACubeAndItsCentreKeepsTheCornersInInputOrder)
{
    // Index 2 is the centre and index 9 repeats index 0, so ten inputs leave eight corners.
    std::vector<NxVec3> points = {{1, 1, 1},   {-1, 1, 1},  {0, 0, 0},  {1, -1, 1},  {-1, -1, 1},
                                  {1, 1, -1},  {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {1, 1, 1}};
    auto mesh = Hull(points);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getVertexCount(), 8u);
    const std::vector<NxVec3> corners = {points[0], points[1], points[3], points[4],
                                         points[5], points[6], points[7], points[8]};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(mesh->getVertices()[i], corners[i]) << i;
    // Six square faces, two triangles each.
    ASSERT_EQ(mesh->getTriangleCount(), 12u);
    // Every triangle faces outward.
    for (uint32_t t = 0; t < 12; ++t)
    {
        const uint32_t* tri = mesh->getTriangles() + t * 3;
        const NxVec3& a = mesh->getVertices()[tri[0]];
        const NxVec3 u = mesh->getVertices()[tri[1]] - a;
        const NxVec3 v = mesh->getVertices()[tri[2]] - a;
        const NxVec3 normal(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        // The origin lies inside the cube, so an outward normal has a positive dot product with
        // any corner of its face. Reversed winding would turn the sign.
        EXPECT_GT(Dot(normal, a), 0.0f) << t;
    }
}

TEST(PhysXCooking, DegenerateCloudsCookNothing)
{
    EXPECT_EQ(Hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr);
    EXPECT_EQ(Hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), nullptr); // flat
    EXPECT_EQ(Hull({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), nullptr);
    // A single NaN coordinate rejects the whole cloud.
    EXPECT_EQ(Hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}}), nullptr);
    // The same tetrahedron cooks on the next line, so the missing flag alone causes this refusal.
    EXPECT_EQ(Hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0), nullptr);
    EXPECT_NE(Hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), nullptr);
}

TEST(PhysXCooking, ClothWeldingMergesIntoTheEarliestCloseVertex)
{
    // With distance 0.2, vertex 2 (x = 0.1) merges into 0 and vertex 4 (x = 1.05) into 1. Vertex 3
    // then moves down to index 2, so both triangles become 0, 1, 2, and the repeat is kept.
    const std::vector<float> points = {0, 0, 0, 1, 0, 0, 0.1f, 0, 0, 0, 1, 0, 1.05f, 0, 0};
    const std::vector<uint32_t> triangles = {0, 1, 3, 2, 4, 3};
    NxClothMeshDesc desc;
    desc.numVertices = 5;
    desc.numTriangles = 2;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points.data();
    desc.triangles = triangles.data();
    desc.flags = NX_CLOTH_MESH_WELD_VERTICES;
    desc.weldingDistance = 0.2f;
    std::unique_ptr<NxClothMesh, ClothDeleter> welded(NxCookClothMesh(desc));
    ASSERT_NE(welded, nullptr);
    NxClothMeshDesc saved;
    ASSERT_TRUE(welded->saveToDesc(saved));
    EXPECT_EQ(saved.numVertices, 3u);
    EXPECT_EQ(saved.flags, NX_CLOTH_MESH_WELD_VERTICES);
    EXPECT_EQ(saved.weldingDistance, 0.2f);
    const auto* indices = static_cast<const uint32_t*>(saved.triangles);
    const uint32_t expected[6] = {0, 1, 2, 0, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], expected[i]) << i;

    // The distance is still 0.2; without the flag it has no effect.
    desc.flags = 0;
    std::unique_ptr<NxClothMesh, ClothDeleter> plain(NxCookClothMesh(desc));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getVertexCount(), 5u);

    // Index 5 is one past the last of five vertices.
    const std::vector<uint32_t> outside = {0, 1, 5};
    desc.triangles = outside.data();
    desc.numTriangles = 1;
    EXPECT_EQ(NxCookClothMesh(desc), nullptr);
    // Valid triangles go back in, leaving the 8-byte stride, too short for three floats, as the
    // only cause.
    desc.triangles = triangles.data();
    desc.pointStrideBytes = 8;
    EXPECT_EQ(NxCookClothMesh(desc), nullptr);
}

// No test of this program chooses a physics back-end: the game's is the one a program starts with.
TEST(PhysXBackendChoice, TheGameSimulatesOnBulletUnlessCodeChoosesOtherwise)
{
    EXPECT_EQ(platform::GetChosenPhysicsBackend(), platform::PhysicsBackendKind::Bullet);
}
