/*
 * Checks box, sphere, capsule and convex hull volumes through their public calls: fitting, mesh
 * building, drawing, colour, scaling and storage. Points feeds the fits, FrameSink collects what
 * Draw queues, and BlockWriter builds the byte records that a store must equal or a load must
 * accept or refuse. An archive's version is set before Serialize runs, since it decides the
 * layout. The tests share no volumes, so they can run in any order.
 */
#include "physics/C2BoundingObject.h"

#include "foundation/C2Archive.h"
#include "tests/physics/FrameSink.h"
#include "tests/physics/PhysicsBlockWriter.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace physics_test;

namespace
{
A2Array<D3DXVECTOR3> Points(std::initializer_list<D3DXVECTOR3> points)
{
    A2Array<D3DXVECTOR3> array;
    for (const D3DXVECTOR3& p : points)
        array.Add(p);
    return array;
}
} // namespace

TEST(C2BoundingObject, FitsToPoints)
{
    C2BoundingBox box;
    // Each half extent is half the range on its axis: x runs from -3 to 1, so 4 / 2 = 2; y gives 2
    // / 2 = 1 and z gives 4 / 2 = 2.
    box.FitPoints(Points({{1, 2, 3}, {-3, 0, 7}}));
    EXPECT_EQ(box.GetHalfExtents(), D3DXVECTOR3(2, 1, 2));

    C2BoundingSphere sphere;
    // The expected 1.5 is the distance from (1, 0, 0), midway between the first two points, to the
    // third. Half the widest gap alone would give 1 and leave the third point outside.
    sphere.FitPoints(Points({{0, 0, 0}, {2, 0, 0}, {1, 1.5f, 0}}));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 1.5f);

    C2BoundingCapsule capsule;
    // The segment runs along y from 0 to 5 at the middle x of 1. The radius is half the distance
    // between the first two points: sqrt(4 + 25) / 2 = 2.6926.
    capsule.FitPoints(Points({{0, 0, 0}, {2, 5, 0}, {1, 1, 0}}));
    EXPECT_EQ(capsule.GetFirstPoint(), D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(capsule.GetSecondPoint(), D3DXVECTOR3(1, 5, 0));
    EXPECT_NEAR(capsule.GetRadius(), 2.6926f, 1e-4f);
}

TEST(C2BoundingObject, FitsOfFewerThanTwoPointsAreEmpty)
{
    C2BoundingBox box;
    box.FitPoints(Points({}));
    EXPECT_EQ(box.GetHalfExtents(), D3DXVECTOR3(0, 0, 0));
    C2BoundingSphere sphere;
    // A radius set beforehand shows that a fit to one point writes zero and does not just leave
    // the old value.
    sphere.SetRadius(4.0f);
    sphere.FitPoints(Points({{1, 2, 3}}));
    EXPECT_EQ(sphere.GetRadius(), 0.0f);
    C2BoundingCapsule capsule;
    capsule.FitPoints(Points({{1, 2, 3}}));
    EXPECT_EQ(capsule.GetFirstPoint(), D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(capsule.GetSecondPoint(), D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(capsule.GetRadius(), 0.0f);
}

TEST(C2BoundingObject, MeshesHaveTheirTriangleCounts)
{
    C2BoundingBox box;
    box.SetHalfExtents(D3DXVECTOR3(1, 2, 3));
    C2BoundingSphere sphere;
    sphere.SetRadius(2.0f);
    C2BoundingCapsule capsule;
    capsule.SetSegment(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, -1, 0), 0.5f);
    EXPECT_EQ(box.GetTriangleCount(), 2 * 2 * 12);
    // 16 * 31 * 2 = 992 triangles; 30 / 2 is an integer division done first.
    EXPECT_EQ(sphere.GetTriangleCount(), (30 / 2 + 1) * (30 + 1) * 2);
    EXPECT_EQ(capsule.GetTriangleCount(), (30 * 30 + 31 * (30 / 2 + 2)) * 2);
    // Every box corner lies on the box.
    for (const D3DXVECTOR3& p : box.GetMesh())
        EXPECT_TRUE(std::fabs(p.x) == 1 || std::fabs(p.y) == 2 || std::fabs(p.z) == 3) << p;
    for (const D3DXVECTOR3& p : sphere.GetMesh())
        EXPECT_NEAR(D3DXVec3Length(&p), 2.0f, 1e-5f);
}

TEST(C2BoundingObject, DrawQueuesThreeEdgesPerTriangleTransformed)
{
    C2BoundingBox box;
    box.SetHalfExtents(D3DXVECTOR3(1, 1, 1));
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10, 0, 0);
    box.SetTransform(move);
    FrameSink frame;
    box.Draw(&frame);
    ASSERT_EQ(frame.primitives.size(), 1u);
    // The box has 48 triangles, so 48 * 3 = 144 edges. Each edge has two end points of three
    // floats, hence the 288 points below, with x at index i * 3.
    EXPECT_EQ(frame.primitives[0]->m_nCount, 144);
    EXPECT_EQ(frame.primitives[0]->m_nColor, C2BoundingObject::kDefaultColor);
    const auto* points = static_cast<const float*>(frame.primitives[0]->m_pData);
    for (int i = 0; i < 288; ++i)
        EXPECT_NEAR(std::fabs(points[i * 3] - 10.0f), 1.0f, 1.0f + 1e-5f);

    // A hidden mesh queues nothing, so the sink still holds the one primitive from the first call.
    box.SetShowMesh(false);
    box.Draw(&frame);
    EXPECT_EQ(frame.primitives.size(), 1u);
    C2BoundingConvexHull hull; // no indices: no triangles, nothing queued
    hull.Draw(&frame);
    EXPECT_EQ(frame.primitives.size(), 1u);
}

TEST(C2BoundingObject, ColourSettersAndReset)
{
    C2BoundingSphere sphere;
    EXPECT_EQ(sphere.SetColor(255, 0, 0), 0u);
    EXPECT_EQ(sphere.GetColor(), 0xFFFF0000u);
    // A component above 255 is refused: the call returns a value other than 0 and the colour stays
    // the red set before.
    EXPECT_EQ(sphere.SetColor(256, 0, 0), 256u);
    EXPECT_EQ(sphere.GetColor(), 0xFFFF0000u);
    sphere.ResetColor();
    EXPECT_EQ(sphere.GetColor(), C2BoundingObject::kDefaultColor);
}

TEST(C2BoundingObject, LeadingVectorsEndAtTheirVersions)
{
    struct Case
    {
        uint32_t version;
        size_t sphere;
        size_t box;
        size_t hull; // empty hull
    };
    // Going from 530 to 531, the box drops 12 + 36 bytes and the hull 12, while the sphere already
    // lacks its 12 at 530. The 64 bytes are absent at 492 and present from the 499 row on.
    const Case cases[] = {
        {492, 12 + 4, 12 + 12 + 36, 12 + 8},
        {499, 12 + 4 + 64, 12 + 12 + 36 + 64, 12 + 8 + 64},
        {530, 4 + 64, 12 + 12 + 36 + 64, 12 + 8 + 64},
        {531, 4 + 64, 12 + 64, 8 + 64},
    };
    for (const Case& c : cases)
    {
        C2Archive a;
        a.SetVersion(c.version);
        C2BoundingSphere().Serialize(a);
        EXPECT_EQ(a.GetSize(), c.sphere) << c.version;
        C2Archive b;
        b.SetVersion(c.version);
        C2BoundingBox().Serialize(b);
        EXPECT_EQ(b.GetSize(), c.box) << c.version;
        EXPECT_EQ(StoredBytes(b), BlockWriter(c.version).BoundingBox({0, 0, 0}).Bytes()) << c.version;
        C2Archive h;
        h.SetVersion(c.version);
        C2BoundingConvexHull().Serialize(h);
        EXPECT_EQ(h.GetSize(), c.hull) << c.version;
    }
}

TEST(C2BoundingObject, HullLoadChecksCountsAndIndices)
{
    const std::vector<float> points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    {
        C2Archive in;
        OpenBytes(in, BlockWriter(721).BoundingHull(points, {0, 1, 2}).Bytes(), 721);
        C2BoundingConvexHull hull;
        EXPECT_TRUE(hull.Serialize(in));
        EXPECT_EQ(hull.GetTriangleCount(), 1);
    }
    {
        C2Archive in;
        // Index 3 is out of range for three vertices. The load fails only after the whole record
        // is read, so the archive has no overrun and nothing left.
        OpenBytes(in, BlockWriter(721).BoundingHull(points, {0, 1, 3}).Bytes(), 721);
        C2BoundingConvexHull hull;
        EXPECT_FALSE(hull.Serialize(in));
        EXPECT_FALSE(in.HasOverrun());
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    {
        BlockWriter w(721);
        // A count of a million vertices is followed by only 36 bytes of points. The load must fail
        // with an overrun and keep no vertices.
        w.I32(1000000).Floats(points);
        C2Archive in;
        OpenBytes(in, w.Bytes(), 721);
        C2BoundingConvexHull hull;
        EXPECT_FALSE(hull.Serialize(in));
        EXPECT_TRUE(in.HasOverrun());
        EXPECT_EQ(hull.GetVertexCount(), 0);
    }
}

TEST(C2BoundingObject, HullScalesAboutItsCentroidOrTheOrigin)
{
    C2BoundingConvexHull hull;
    hull.SetHull({{1, 0, 0}, {3, 0, 0}}, {});
    // The centroid is x = 2, so 1 becomes 2 - 1 * 2 = 0 and 3 becomes 2 + 1 * 2 = 4.
    hull.Scale(D3DXVECTOR3(2, 1, 1), true);
    EXPECT_EQ(hull.GetVertices()[0], D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(hull.GetVertices()[1], D3DXVECTOR3(4, 0, 0));
    // A zero factor refuses the whole scale: x stays 4, where a factor of 2 would have made it 8.
    hull.Scale(D3DXVECTOR3(2, 1, 0), false);
    EXPECT_EQ(hull.GetVertices()[1], D3DXVECTOR3(4, 0, 0));
    hull.Scale(D3DXVECTOR3(0.5f, 1, 1), false);
    EXPECT_EQ(hull.GetVertices()[1], D3DXVECTOR3(2, 0, 0));
}
