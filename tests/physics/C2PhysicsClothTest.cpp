/*
 * Exercises cloth objects from construction through cooking, archive round trip and copying. Strip
 * builds the geometry, a mesh cooked from it is written out and compared with the bytes that
 * BlockWriter lays down, and the same bytes are then loaded into a second cloth. Loading cooks
 * anew with its own settings, so the stored mesh and the loaded one differ on purpose. The last
 * test feeds hand-made blocks whose strides, indices or counts don't fit their data.
 */
#include "physics/C2PhysicsCloth.h"

#include "foundation/C2Archive.h"
#include "platform/PhysXCooking.h"
#include "tests/physics/PhysicsBlockWriter.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace
{
// A strip of n vertices along x in pairs, with its triangles.
void Strip(int32_t pairs, std::vector<float>& points, std::vector<uint32_t>& triangles)
{
    points.clear();
    triangles.clear();
    for (int32_t i = 0; i < pairs; ++i)
    {
        points.insert(points.end(), {static_cast<float>(i), 0.0f, 0.0f, static_cast<float>(i), 1.0f, 0.0f});
        if (i + 1 < pairs)
        {
            // Pair i owns vertices 2i and 2i + 1, and the last pair starts no quad. Three pairs
            // therefore give 6 vertices and 4 triangles, with 5 as the highest index.
            const uint32_t a = static_cast<uint32_t>(i * 2);
            triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
}
} // namespace

TEST(C2PhysicsCloth, NewClothDefaults)
{
    // Ids come from a shared counter, so it is set first to make the id expected below independent
    // of tests that ran earlier.
    C2PhysicsCloth::SetIdCounter(2);
    C2PhysicsCloth cloth;
    EXPECT_EQ(cloth.GetId(), 2);
    EXPECT_EQ(cloth.GetAttachedShapeId(), -1);
    EXPECT_EQ(cloth.GetGlobalPose(), NxMat34());
    EXPECT_EQ(cloth.GetThickness(), 0.1f);
    EXPECT_EQ(cloth.GetDensity(), 1000.0f);
    EXPECT_EQ(cloth.GetTearFactor(), 1.5f);
    const bool switches[7] = {true, false, true, false, false, false, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cloth.GetSwitch(i), switches[i]);
    EXPECT_EQ(cloth.GetLink().nKind, 4);
    EXPECT_EQ(cloth.GetLink().nObjectId, -1);
}

TEST(C2PhysicsCloth, StoresItsMeshAsCookedAndCooksLoadsWithWelding)
{
    std::vector<float> points;
    std::vector<uint32_t> triangles;
    Strip(50, points, triangles);
    NxClothMeshDesc desc;
    // Must agree with Strip: 50 pairs make 100 vertices.
    desc.numVertices = 100;
    desc.numTriangles = static_cast<uint32_t>(triangles.size() / 3);
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points.data();
    desc.triangles = triangles.data();
    desc.flags = 0;
    // Differs from the 0.2 expected after loading, so the test can tell a mesh cooked during the
    // load from one that kept these settings.
    desc.weldingDistance = 0.35f;
    C2PhysicsCloth cloth;
    cloth.SetId(6);
    cloth.SetCookedMesh(NxCookClothMesh(desc));
    ASSERT_NE(cloth.GetCookedMesh(), nullptr);
    C2Archive out;
    cloth.Serialize(out);
    EXPECT_EQ(StoredBytes(out), BlockWriter(721).Cloth(6, -1, points, triangles, 0, 0).Bytes());

    C2Archive in;
    OpenBytes(in, StoredBytes(out), 721);
    C2PhysicsCloth loaded;
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(in.GetRemaining(), 0u);
    NxClothMeshDesc cooked;
    ASSERT_NE(loaded.GetCookedMesh(), nullptr);
    loaded.GetCookedMesh()->saveToDesc(cooked);
    EXPECT_EQ(cooked.flags, 512u);
    EXPECT_EQ(cooked.weldingDistance, 0.2f);
    EXPECT_EQ(cooked.numVertices, 100u);

    const NxMeshData* buffers = loaded.GetReceiveBuffers();
    ASSERT_NE(buffers, nullptr);
    // 100 vertices of three 4-byte floats take 1200 bytes, and one 4-byte parent index per vertex
    // takes 400. The products are compared, so the test doesn't depend on how count and stride are
    // divided.
    EXPECT_EQ(buffers->maxVertices * buffers->verticesPosByteStride, 1200u);
    EXPECT_EQ(buffers->maxVertices * buffers->verticesNormalByteStride, 1200u);
    EXPECT_EQ(buffers->maxParentIndices * buffers->parentIndicesByteStride, 400u);
    EXPECT_EQ(buffers->maxIndices, 0u);
    EXPECT_EQ(buffers->indicesBegin, nullptr);

    // A copy cooks its own mesh and copies the buffers' contents.
    static_cast<float*>(buffers->verticesPosBegin)[5] = 7.0f;
    *buffers->numVerticesPtr = 2;
    C2PhysicsCloth copy(loaded);
    EXPECT_EQ(copy.GetId(), loaded.GetId());
    EXPECT_NE(copy.GetCookedMesh(), loaded.GetCookedMesh());
    EXPECT_EQ(static_cast<float*>(copy.GetReceiveBuffers()->verticesPosBegin)[5], 7.0f);
    EXPECT_EQ(*copy.GetReceiveBuffers()->numVerticesPtr, 2u);
}

TEST(C2PhysicsCloth, MeshesThatCookingWouldOverreadFailTheLoad)
{
    std::vector<float> points;
    std::vector<uint32_t> triangles;
    Strip(3, points, triangles);
    struct Case
    {
        const char* what;
        std::vector<uint32_t> triangles;
        int32_t pointStride;
        int32_t triangleStride;
        bool loads;
    };
    // The points are 6 vertices, which makes index 6 the first invalid one. A point needs 12 bytes
    // and a triangle of 32-bit indices needs 12, so strides of 8 and 4 are too short while 16 and
    // 20 merely leave gaps.
    const Case cases[] = {
        {"sound", triangles, 12, 12, true},
        {"wider strides", triangles, 16, 20, true},
        {"point stride 8", triangles, 8, 12, false},
        {"triangle stride 4", triangles, 12, 4, false},
        {"index at the count", {0, 1, 6}, 12, 12, false},
    };
    for (const Case& c : cases)
    {
        C2Archive in;
        OpenBytes(in, BlockWriter(721).Cloth(1, -1, points, c.triangles, 512, 0, c.pointStride, c.triangleStride).Bytes(),
                  721);
        C2PhysicsCloth cloth;
        EXPECT_EQ(cloth.Serialize(in), c.loads) << c.what;
        // A refused mesh is still read to its end, so the refusal comes from its values and the
        // archive stays aligned for whatever follows.
        EXPECT_FALSE(in.HasOverrun()) << c.what;
        EXPECT_EQ(in.GetRemaining(), 0u) << c.what;
    }
    // Counts past the bytes that remain.
    BlockWriter w(721);
    // With a stride of 12, a count of 1 << 30 asks for 3 * 2^32 bytes, a product that wraps to 0
    // in 32-bit arithmetic. Here the archive does report an overrun, unlike in the cases above.
    w.I32(1).Str(u"").I32(-1).Floats(kIdentityPose).Zeros(32 + 7).I32(512).I32(0).I32(1 << 30).I32(0).I32(12).I32(12);
    C2Archive in;
    OpenBytes(in, w.Bytes(), 721);
    C2PhysicsCloth cloth;
    EXPECT_FALSE(cloth.Serialize(in));
    EXPECT_TRUE(in.HasOverrun());
}
