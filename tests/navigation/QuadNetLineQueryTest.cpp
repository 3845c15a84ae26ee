// Line, circle, nearest-point and ray queries of the navigation net.
#include <gtest/gtest.h>

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "tests/navigation/QuadNetBuilder.h"

namespace
{
// A 10 x 10 sub-net over (0, 0)-(9, 9) with cells of 1.
CQuadNetBuilder MakeGrid()
{
    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {9.0f, 9.0f}, 10, 10);
    builder.boundsMin = {0.0f, 0.0f};
    builder.boundsMax = {9.0f, 9.0f};
    return builder;
}

std::vector<int32_t> Indices(const A2Array<S2QuadNetPoint*>& list)
{
    std::vector<int32_t> out;
    for (const S2QuadNetPoint* q : list)
        out.push_back(q->m_nPoint);
    return out;
}
} // namespace

TEST(QuadNetLine, StartIsIgnoredAndEndCounts)
{
    auto builder = MakeGrid();
    builder.subNets[0].Quad(2, 3).m_nObstacleFlags = 1;
    builder.subNets[0].Quad(6, 3).m_nObstacleFlags = 1;
    auto net = builder.Build();
    // From the blocked quad to the free one beside it.
    EXPECT_FALSE(net->IsLineBlocked({2.0f, 3.0f}, {3.0f, 3.0f}, 1));
    // Ending on a blocked quad.
    EXPECT_TRUE(net->IsLineBlocked({4.0f, 3.0f}, {6.0f, 3.0f}, 1));
    // Passing over one.
    EXPECT_TRUE(net->IsLineBlocked({5.0f, 3.0f}, {8.0f, 3.0f}, 1));
    EXPECT_FALSE(net->IsLineBlocked({5.0f, 3.0f}, {8.0f, 3.0f}, 2));
    // One quad: its own flags.
    EXPECT_TRUE(net->IsLineBlocked({2.1f, 3.1f}, {1.9f, 2.9f}, 1));
    // An end off the net is not blocked.
    EXPECT_FALSE(net->IsLineBlocked({5.0f, 3.0f}, {20.0f, 3.0f}, 1));
}

TEST(QuadNetLine, StraightWalkListEndsWithTheEndTwice)
{
    auto builder = MakeGrid();
    builder.subNets[0].Quad(3, 1).m_nObstacleFlags = kObstacleFlagMarked;
    auto net = builder.Build();
    A2Array<S2QuadNetPoint*> list;
    uint8_t mark = 7;
    EXPECT_FALSE(net->IsLineBlocked({1.0f, 1.0f}, {4.0f, 1.0f}, 1, &list, nullptr, nullptr, &mark));
    EXPECT_EQ(Indices(list), (std::vector<int32_t>{11, 12, 13, 14, 14}));
    EXPECT_EQ(mark, 1);
    // Going down in y.
    list.Clear();
    net->IsLineBlocked({1.0f, 3.0f}, {1.0f, 1.0f}, 1, &list);
    EXPECT_EQ(Indices(list), (std::vector<int32_t>{31, 21, 11, 11}));
}

TEST(QuadNetLine, DiagonalWalkListStartsWithTheEnd)
{
    auto builder = MakeGrid();
    auto net = builder.Build();
    A2Array<S2QuadNetPoint*> list;
    uint8_t mark = 7;
    EXPECT_FALSE(net->IsLineBlocked({0.0f, 0.0f}, {4.0f, 2.0f}, 1, &list, nullptr, nullptr, &mark));
    EXPECT_EQ(mark, 0);
    // End (4, 2) first; then the quads on the line at the column centres x = 1..4
    // (y = 0.5, 1, 1.5, 2 round to rows 1, 1, 2, 2); the row centres y = 1, 2
    // (x = 2, 4) find quads already listed; the start is not visited.
    EXPECT_EQ(Indices(list), (std::vector<int32_t>{24, 11, 12, 23}));
}

TEST(QuadNetLine, BlockedAnswerEndsTheWalkUnlessKept)
{
    auto builder = MakeGrid();
    builder.subNets[0].Quad(2, 1).m_nObstacleFlags = 1;
    auto net = builder.Build();
    A2Array<S2QuadNetPoint*> list;
    EXPECT_TRUE(net->IsLineBlocked({1.0f, 1.0f}, {5.0f, 1.0f}, 1, &list));
    // The list keeps the walk going to the end.
    EXPECT_EQ(Indices(list), (std::vector<int32_t>{11, 12, 13, 14, 15, 15}));
}

TEST(QuadNetLine, CircleTest)
{
    auto builder = MakeGrid();
    builder.subNets[0].Quad(5, 5).m_nObstacleFlags = 1;
    builder.subNets[0].Quad(2, 7).m_nGroundType = kGroundTypeNoStand;
    auto net = builder.Build();
    EXPECT_TRUE(net->IsCircleFree({2.0f, 2.0f}, 1.0f, 1));
    EXPECT_FALSE(net->IsCircleFree({5.0f, 4.0f}, 1.0f, 1));
    EXPECT_TRUE(net->IsCircleFree({5.0f, 4.0f}, 1.0f, 2));
    EXPECT_FALSE(net->IsCircleFree({2.0f, 6.5f}, 1.0f, 1));
    // Radius 0: only the centre's bounds and quad.
    EXPECT_TRUE(net->IsCircleFree({5.0f, 5.0f}, 0.0f, 1));
    EXPECT_FALSE(net->IsCircleFree({9.5f, 5.0f}, 0.0f, 1));
    // Reaching beyond the bounds.
    EXPECT_FALSE(net->IsCircleFree({8.5f, 5.0f}, 2.0f, 1));
    // Huge or broken radii end at once.
    EXPECT_FALSE(net->IsCircleFree({5.0f, 5.0f}, 1e30f, 1));
    EXPECT_FALSE(net->IsCircleFree({5.0f, 5.0f}, std::nanf(""), 1));
}

TEST(QuadNetLine, FindPointNearPicksTheLowerSubNetOnTies)
{
    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {3.0f, 3.0f}, 4, 4);
    builder.AddSubNet({0.0f, 5.0f}, {3.0f, 8.0f}, 4, 4);
    auto net = builder.Build();
    // West of both, at equal distance from their west edges' lines.
    SQuadNetPointIndex index;
    ASSERT_TRUE(net->FindPointNear(index, {-2.0f, 4.0f}));
    // Sub-net 0 rounds every projection outside its grid; the west edge line of
    // sub-net 1 gives (0, 4), which rounds into its row 0 (-1 + 0.5 truncates to 0).
    EXPECT_EQ(index.m_nSubNet, 1);
    EXPECT_EQ(index.m_nPoint, 0);

    CQuadNetBuilder twins;
    twins.AddSubNet({0.0f, 0.0f}, {3.0f, 3.0f}, 4, 4);
    twins.AddSubNet({0.0f, 0.0f}, {3.0f, 3.0f}, 4, 4);
    auto twinNet = twins.Build();
    index = SQuadNetPointIndex();
    ASSERT_TRUE(twinNet->FindPointNear(index, {-2.0f, 1.0f}));
    EXPECT_EQ(index, SQuadNetPointIndex(0, 4));
    // On the net it is the quad under the point.
    index = SQuadNetPointIndex();
    ASSERT_TRUE(twinNet->FindPointNear(index, {2.0f, 2.0f}));
    EXPECT_EQ(index, SQuadNetPointIndex(0, 10));
}

class QuadNetRay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterInt(ConstId::INTERSECT_NET_PRO_3000, 18, u"INTERSECT_NET_PRO_3000", 1);
        auto builder = MakeGrid();
        for (float& h : builder.subNets[0].heights)
            h = 2.0f;
        m_Net = builder.Build();
    }
    std::unique_ptr<C2QuadNet> m_Net;
};

TEST_F(QuadNetRay, FromOutsideTheGrid)
{
    D3DXVECTOR3 hit;
    // Enters at x = 0 over y = 4.3 and meets the ground (height 2) at x = 5.2.
    ASSERT_TRUE(m_Net->IntersectSegment({-2.0f, 4.3f, 9.2f}, {1.0f, 0.0f, -1.0f}, hit, 0.0f));
    EXPECT_NEAR(hit.x, 5.2f, 1e-4f);
    EXPECT_NEAR(hit.y, 4.3f, 1e-4f);
    EXPECT_NEAR(hit.z, 2.0f, 1e-4f);
    // Pointing away from the grid.
    EXPECT_FALSE(m_Net->IntersectSegment({-2.0f, 4.0f, 9.0f}, {-1.0f, 0.0f, -1.0f}, hit, 0.0f));
}

TEST_F(QuadNetRay, DiagonalFromInside)
{
    D3DXVECTOR3 hit;
    ASSERT_TRUE(m_Net->IntersectSegment({1.2f, 0.9f, 6.0f}, {1.0f, 1.0f, -1.0f}, hit, 0.0f));
    EXPECT_NEAR(hit.x, 5.2f, 1e-4f);
    EXPECT_NEAR(hit.y, 4.9f, 1e-4f);
    EXPECT_NEAR(hit.z, 2.0f, 1e-4f);
}

TEST_F(QuadNetRay, StraightDown)
{
    D3DXVECTOR3 hit;
    ASSERT_TRUE(m_Net->IntersectSegment({3.25f, 4.5f, 50.0f}, {0.0f, 0.0f, -1.0f}, hit, 0.0f));
    EXPECT_EQ(hit.x, 3.25f);
    EXPECT_EQ(hit.y, 4.5f);
    EXPECT_EQ(hit.z, 2.0f);
    // Beyond the grid the sample is clamped: no hit.
    EXPECT_FALSE(m_Net->IntersectSegment({12.0f, 4.5f, 50.0f}, {0.0f, 0.0f, -1.0f}, hit, 0.0f));
}

TEST_F(QuadNetRay, MarchingMethodFindsTheSameGround)
{
    C2ConstArray::RegisterInt(ConstId::INTERSECT_NET_PRO_3000, 18, u"INTERSECT_NET_PRO_3000", 0);
    D3DXVECTOR3 hit;
    ASSERT_TRUE(m_Net->IntersectSegment({-2.0f, 4.3f, 9.2f}, {1.0f, 0.0f, -1.0f}, hit, 0.0f));
    EXPECT_NEAR(hit.x, 5.2f, 1e-4f);
    EXPECT_NEAR(hit.z, 2.0f, 1e-4f);
    C2ConstArray::RegisterInt(ConstId::INTERSECT_NET_PRO_3000, 18, u"INTERSECT_NET_PRO_3000", 1);
}

TEST(QuadNetSlope, FlatGroundGivesIdentityAndASlopePitches)
{
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {9.0f, 9.0f}, 10, 10);
    for (int32_t row = 0; row < 10; ++row)
        for (int32_t column = 0; column < 10; ++column)
            s.Height(column, row) = static_cast<float>(column); // rises 1 per unit along x
    auto net = builder.Build();
    D3DXMATRIX out;
    net->GetSlopeRotation(out, {4.0f, 4.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 1.0f});
    D3DXMATRIX expected;
    D3DXMatrixRotationYawPitchRoll(&expected, -0.0f, -std::atan2(2.0f, 2.0f), 0.0f);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR((&out._11)[i], (&expected._11)[i], 1e-6f) << i;
}

TEST(QuadNetSearch, ClampFreePointAndEdgePoint)
{
    auto builder = MakeGrid();
    for (int32_t row = 3; row <= 6; ++row)
        for (int32_t column = 3; column <= 6; ++column)
            builder.subNets[0].Quad(column, row).m_nObstacleFlags = 1;
    auto net = builder.Build();

    // Off the net: moved to the nearest edge quad.
    D3DXVECTOR2 point(-3.0f, 1.2f);
    EXPECT_TRUE(net->ClampToNet(point, 1));
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 1.0f);
    point = D3DXVECTOR2(4.0f, 4.0f);
    EXPECT_FALSE(net->ClampToNet(point, 1));

    // A free point stays; a blocked one is walked out of the block.
    D3DXVECTOR2 free;
    ASSERT_TRUE(net->FindFreePointNear({1.0f, 1.0f}, 0.5f, 1, free));
    EXPECT_EQ(free.x, 1.0f);
    ASSERT_TRUE(net->FindFreePointNear({4.5f, 4.5f}, 0.5f, 1, free));
    EXPECT_TRUE(net->IsCircleFree(free, 0.5f, 1));

    // Half a quad and 0.1 from the quad's position toward a point.
    const D3DXVECTOR2 edge = net->GetQuadEdgePoint({0, 11}, {5.0f, 1.0f}, true);
    EXPECT_FLOAT_EQ(edge.x, 1.6f);
    EXPECT_FLOAT_EQ(edge.y, 1.0f);
    EXPECT_EQ(net->GetQuadEdgePoint({0, 100}, {5.0f, 1.0f}, true).x, 0.0f);

    // Inside the block every point is near a blocked edge; on free ground none.
    EXPECT_TRUE(net->IsNearBlockedEdge({4.2f, 4.2f}, 1));
    EXPECT_FALSE(net->IsNearBlockedEdge({1.2f, 1.2f}, 1));
    EXPECT_FALSE(net->IsNearBlockedEdge({20.0f, 1.2f}, 1));
}

TEST(QuadNetSearch, RayQuadAndLayerSamples)
{
    C2ConstArray::RegisterInt(ConstId::INTERSECT_NET_PRO_3000, 18, u"INTERSECT_NET_PRO_3000", 1);
    auto builder = MakeGrid();
    auto& s = builder.subNets[0];
    for (size_t i = 0; i < s.heights.size(); ++i)
    {
        s.heights[i] = 2.0f;
        s.layer[i] = 5.0f;
    }
    auto net = builder.Build(634); // the second grid travels below 635
    const SQuadNetPointIndex quad = net->FindRayQuad({-2.0f, 4.3f, 9.2f}, {1.0f, 0.0f, -1.0f});
    EXPECT_EQ(quad, SQuadNetPointIndex(0, 5 + 4 * 10));
    EXPECT_EQ(net->FindRayQuad({-2.0f, 4.3f, 9.2f}, {-1.0f, 0.0f, -1.0f}), SQuadNetPointIndex());
    EXPECT_FLOAT_EQ(net->GetLayerDepthAt(255, 3.5f, 2.5f), 3.0f);
    EXPECT_FLOAT_EQ(net->GetLayerHeightAt(255, 3.5f, 2.5f), 5.0f);
    EXPECT_FLOAT_EQ(net->GetSubNet(0)->SampleFractional(0.5f, 0.5f), 2.0f);
    EXPECT_EQ(net->GetSubNet(0)->SampleFractional(1.5f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(net->GetHeightAtNormalized(0.5f, 0.5f), 2.0f);
}
