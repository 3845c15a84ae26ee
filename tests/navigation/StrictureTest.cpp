// Stricture nets, stricture graphs and the quad net's stricture lookups.
#include <gtest/gtest.h>

#include "navigation/quadnet/C2Stricture.h"
#include "tests/navigation/QuadNetBuilder.h"

TEST(StrictureNet, BuildFromCorners)
{
    CStrictureNet net;
    net.Build(1.0f, 1.0f, {10.0f, 4.0f}, {0.0f, 0.0f}, 3);
    // Corners given the other way round give a negative column count: nothing is built.
    EXPECT_EQ(net.GetCount(), 0);
    net.Build(1.0f, 1.0f, {0.0f, 0.0f}, {10.0f, 4.0f}, 3);
    // Points sit on both ends of each side, so a width of 10 with cells of 1 gives 10 / 1 + 1 = 11
    // columns, and a height of 4 gives 5 rows.
    EXPECT_EQ(net.GetWidth(), 11);
    EXPECT_EQ(net.GetHeight(), 5);
    ASSERT_EQ(net.GetCount(), 55);
    for (int32_t i = 0; i < 55; ++i)
    {
        EXPECT_EQ(net.GetPoint(i)->m_nPoint, i);
        EXPECT_EQ(net.GetPoint(i)->m_nNet, 3);
    }
    // The net index is held in each point as well, so changing it has to reach the points already
    // built.
    net.SetNetIndex(5);
    EXPECT_EQ(net.GetPoint(54)->m_nNet, 5);
    // A cell width of zero builds nothing, and the 55 points from before are gone too.
    net.Build(0.0f, 1.0f, {0.0f, 0.0f}, {10.0f, 4.0f}, 3);
    EXPECT_EQ(net.GetCount(), 0);
}

TEST(StrictureNet, LoadedGridLookups)
{
    CQuadNetBuilder builder;
    // Points are numbered row by row, so 13 = 2 + 1 * 11 is column 2, row 1, at position (2, 1).
    builder.AddStrictureNet({0.0f, 0.0f}, {10.0f, 4.0f}, 11, 5).points[13].m_nFlags = 2;
    auto quadNet = builder.Build();
    ASSERT_EQ(quadNet->GetLoadError(), nullptr);
    const CStrictureNet* net = quadNet->GetStrictureNet(0);
    ASSERT_NE(net, nullptr);
    // The cell size follows from the corners and the counts: 10 / (11 - 1) and 4 / (5 - 1) both
    // give 1.
    EXPECT_FLOAT_EQ(net->GetCellWidth(), 1.0f);
    EXPECT_FLOAT_EQ(net->GetCellHeight(), 1.0f);
    EXPECT_FLOAT_EQ(net->GetCellDiagonal(), 1.4142135f);

    for (int32_t row = 0; row < 5; ++row)
        EXPECT_TRUE(net->IsBorderPoint(10 + row * 11)) << row;
    for (int32_t column = 0; column < 11; ++column)
        EXPECT_TRUE(net->IsBorderPoint(column + 4 * 11)) << column;
    // Point 12 is column 1, row 1, the first one off the border. Index 55 is one past the end and,
    // like a null pointer, gives false.
    EXPECT_FALSE(net->IsBorderPoint(12));
    EXPECT_FALSE(net->IsBorderPoint(55));
    EXPECT_FALSE(net->IsBorderPoint(nullptr));

    // Inside the rectangle the nearest point is taken: (3.2, 1.6) goes to column 3, row 2. A
    // position even 0.01 outside gives -1 instead of being pulled to the edge.
    EXPECT_EQ(net->FindIndex({3.2f, 1.6f}), 3 + 2 * 11);
    EXPECT_EQ(net->FindIndex({-0.01f, 1.0f}), -1);
    EXPECT_EQ(net->FindIndex({10.01f, 1.0f}), -1);
    // Direction 5 steps one column up. Point 10 ends its row, so the answer is -1 and not 11,
    // which starts the next row. Direction 1 goes diagonally from (1, 1) to (0, 0), and direction
    // 0 stays put.
    EXPECT_EQ(net->GetNeighbourIndex(10, 5), -1);
    EXPECT_EQ(net->GetNeighbourIndex(12, 1), 0);
    EXPECT_EQ(net->GetNeighbourIndex(12, 0), 12);
    // Point 14 is three columns and one row away: one diagonal step and two straight ones. An
    // index past the end gives -1.
    EXPECT_FLOAT_EQ(net->PointDistance(0, 3 + 11), 2.0f + 1.4142135f);
    EXPECT_EQ(net->PointDistance(0, 55), -1.0f);

    EXPECT_TRUE(quadNet->IsStricturePointOnBorder(0, 0));
    EXPECT_EQ(quadNet->GetStrictureRecord(0, 13)->m_nFlags, 2);
    EXPECT_EQ(quadNet->GetStrictureRecord(1, 13), nullptr);
    EXPECT_EQ(quadNet->FindStricturePointAt({2.0f, 1.0f}), SQuadNetPointIndex(0, 13));
    // A default-constructed index stands for no point found.
    EXPECT_EQ(quadNet->FindStricturePointAt({20.0f, 1.0f}), SQuadNetPointIndex());
    EXPECT_FLOAT_EQ(quadNet->StricturePointDistance({0, 0}, {0, 12}), 1.4142135f);
    EXPECT_EQ(quadNet->StricturePointDistance({0, 0}, {1, 13}), -1.0f);
    D3DXVECTOR2 position;
    ASSERT_TRUE(quadNet->GetStricturePointPosition(0, 13, position));
    EXPECT_EQ(position.x, 2.0f);
    EXPECT_EQ(position.y, 1.0f);
}

TEST(StrictureNet, LineWalkIsClippedToTheRectangle)
{
    CQuadNetBuilder builder;
    // Point 12 is the middle of the 5 by 5 net, at (2, 2), and the only one flagged here.
    builder.AddStrictureNet({0.0f, 0.0f}, {4.0f, 4.0f}, 5, 5).points[2 + 2 * 5].m_nFlags = 1;
    auto quadNet = builder.Build();
    const CStrictureNet* net = quadNet->GetStrictureNet(0);
    // Both ends outside: clipped to (0, 2)-(4, 2), which passes the blocked point.
    EXPECT_TRUE(net->IsLineBlocked({-2.0f, 2.0f}, {6.0f, 2.0f}, 1));
    // The line along y = 3 passes one row above the flagged point. The next line stays left of x =
    // 0, so clipping leaves nothing to walk.
    EXPECT_FALSE(net->IsLineBlocked({-2.0f, 3.0f}, {6.0f, 3.0f}, 1));
    EXPECT_FALSE(net->IsLineBlocked({-2.0f, -2.0f}, {-1.0f, 5.0f}, 1));
    // Starting on the blocked point does not count.
    EXPECT_FALSE(net->IsLineBlocked({2.0f, 2.0f}, {3.0f, 2.0f}, 1));
    // The list receives points of the walk and not just the blocking one: 24 = 4 + 4 * 5 is the
    // corner (4, 4), whereas the flagged point is 12.
    A2Array<S2StrictureNetPoint*> list;
    EXPECT_TRUE(net->IsLineBlocked({0.0f, 0.0f}, {4.0f, 4.0f}, 1, &list));
    ASSERT_GT(list.GetCount(), 0);
    EXPECT_EQ(list[0]->m_nPoint, 24); // the end first on a diagonal walk
}

TEST(StrictureNet, SerializeReportsWhyALoadIsRefused)
{
    CStrictureNet net;
    net.Build(1.0f, 1.0f, {0.0f, 0.0f}, {4.0f, 2.0f}, 0);
    SQuadNetLoadError error;
    C2Archive archive;
    ASSERT_TRUE(net.Serialize(archive, error));
    // The same Serialize call stores or loads depending on the archive's state, so the rewind has
    // to come between the two.
    archive.RewindForLoad();
    CStrictureNet loaded;
    ASSERT_TRUE(loaded.Serialize(archive, error, 3));
    EXPECT_FALSE(error.IsSet());
    EXPECT_EQ(loaded.GetCount(), 15);

    // Cut inside the header: refused, with the net's index, the record and the offset.
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    // The 20 bytes end within the header. The object still holds 15 points from the good load, so
    // the final count of 0 shows that a refused load drops them.
    C2Archive cut;
    cut.Write(bytes, 20);
    cut.RewindForLoad();
    EXPECT_FALSE(loaded.Serialize(cut, error, 3));
    ASSERT_TRUE(error.IsSet());
    EXPECT_STREQ(error.m_szText, "navigation net: stricture net 3: truncated header (archive offset 0)");
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(StrictureNet, NeighbourFallsBackToTheQuadNet)
{
    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {9.0f, 9.0f}, 10, 10);
    builder.AddStrictureNet({2.0f, 2.0f}, {4.0f, 4.0f}, 3, 3);
    auto net = builder.Build();
    SQuadNetPointIndex result;
    bool isStricture = false;
    // Point 4 is the middle of the small net, at (3, 3), and its neighbour at (4, 3) is still part
    // of it. The flag matters because the same index type is used for points of either net.
    ASSERT_TRUE(net->GetStrictureNeighbour({0, 4}, 5, result, isStricture));
    EXPECT_TRUE(isStricture);
    EXPECT_EQ(result, SQuadNetPointIndex(0, 5));
    // The last column of the stricture net continues on quad (4, 3) -> (5, 3).
    ASSERT_TRUE(net->GetStrictureNeighbour({0, 5}, 5, result, isStricture));
    EXPECT_FALSE(isStricture);
    EXPECT_EQ(result, SQuadNetPointIndex(0, 5 + 3 * 10));
    // There is no stricture net 1, so the lookup fails.
    EXPECT_FALSE(net->GetStrictureNeighbour({1, 5}, 5, result, isStricture));
}

TEST(Stricture, AddNodeLinksSkipsLinksAlreadyHeld)
{
    C2StrictureNode node;
    node.AddNodeLink(5, 9.0f);
    A2Array<int32_t> indices;
    A2Array<float> costs;
    for (int32_t i : {3, 5, 3})
        indices.Add(i);
    for (float c : {1.0f, 2.0f, 3.0f})
        costs.Add(c);
    // The link to 5 is already held, so its cost of 2 is skipped. Both entries for 3 are added,
    // since the check covers the links held before the call and not those arriving with it. The
    // costs end up as 9, 1 and 3.
    node.AddNodeLinks(indices, costs);
    ASSERT_EQ(node.GetNodeLinkCount(), 3);
    EXPECT_EQ(node.m_NodeLinks[1], 3);
    EXPECT_EQ(node.m_NodeLinks[2], 3);
    EXPECT_EQ(node.m_NodeLinkCosts[1], 1.0f);
    EXPECT_EQ(node.m_NodeLinkCosts[2], 3.0f);
    // Lists of unequal length are ignored.
    costs.Add(4.0f);
    node.AddNodeLinks(indices, costs);
    EXPECT_EQ(node.GetNodeLinkCount(), 3);
    // Point links added one at a time are checked at each call, so the second link to the same
    // point is skipped despite its different cost.
    node.AddPointLink({1, 7}, 2.0f);
    node.AddPointLink({1, 7}, 3.0f);
    EXPECT_EQ(node.GetPointLinkCount(), 1);
    EXPECT_TRUE(node.HasPointLink({1, 7}));
    EXPECT_FALSE(node.HasPointLink({1, 8}));
}

TEST(Stricture, ArchiveRoundTripAndBounds)
{
    C2Archive empty;
    C2Stricture none;
    EXPECT_TRUE(none.Serialize(empty));
    // With no nodes, the node count is all that is stored.
    EXPECT_EQ(empty.GetSize(), 4u);

    A2Array<D3DXVECTOR2> positions;
    positions.Add({1.0f, 2.0f});
    positions.Add({5.0f, -3.0f});
    C2Stricture stricture(positions);
    // The bounds reach 10 units beyond the outermost nodes: 1 - 10 = -9, -3 - 10 = -13 and 5 + 10
    // = 15.
    EXPECT_EQ(stricture.m_vBoundsMin.x, -9.0f);
    EXPECT_EQ(stricture.m_vBoundsMin.y, -13.0f);
    EXPECT_EQ(stricture.m_vBoundsMax.x, 15.0f);
    stricture.GetNode(0)->AddNodeLink(1, 4.0f);
    stricture.GetNode(1)->AddPointLink({2, 9}, 1.5f);

    C2Archive archive;
    ASSERT_TRUE(stricture.Serialize(archive));
    // Each node takes 16 bytes for its position and two link counts. The node link adds 8 and the
    // point link 9, so the whole is 4 + 24 + 25 = 53 bytes.
    EXPECT_EQ(archive.GetSize(), 4u + (4 + 8 + 4 + 8) + (4 + 4 + 9 + 8));
    archive.RewindForLoad();
    C2Stricture loaded;
    ASSERT_TRUE(loaded.Serialize(archive));
    ASSERT_EQ(loaded.GetNodeCount(), 2);
    // The owner must be set to the object being loaded, as a pointer from the time of storing
    // would mean nothing here.
    EXPECT_EQ(loaded.GetNode(0)->m_pOwner, &loaded);
    EXPECT_EQ(loaded.GetNode(0)->m_NodeLinks[0], 1);
    EXPECT_EQ(loaded.GetNode(1)->m_PointLinks[0], SQuadNetPointIndex(2, 9));
    EXPECT_EQ(loaded.GetNode(1)->m_PointLinkCosts[0], 1.5f);
    EXPECT_EQ(loaded.GetNode(1)->m_vPosition.y, -3.0f);

    C2Stricture copy(loaded);
    // A copied node has to point to its new owner; otherwise it would still refer to loaded, whose
    // nodes are dropped further down.
    EXPECT_EQ(copy.GetNode(1)->m_pOwner, &copy);
    EXPECT_EQ(copy.GetNode(1)->m_PointLinks[0], SQuadNetPointIndex(2, 9));

    C2Stricture nothing;
    // Without nodes the bounds fall back to the same 10-unit margin around the origin.
    nothing.UpdateBounds();
    EXPECT_EQ(nothing.m_vBoundsMin.x, -10.0f);
    EXPECT_EQ(nothing.m_vBoundsMax.y, 10.0f);

    // A node count the bytes cannot hold is refused.
    C2Archive forged;
    // No bytes follow this count. The refusal also empties loaded, which held two nodes until now.
    const int32_t count = 1000000;
    forged.Write(&count, 4);
    forged.RewindForLoad();
    EXPECT_FALSE(loaded.Serialize(forged));
    EXPECT_EQ(loaded.GetNodeCount(), 0);
}
