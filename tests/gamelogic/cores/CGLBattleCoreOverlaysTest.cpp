// The battle's developer overlays: the fight-info texts' joining, stacking,
// fading and expiry, the info flags, the named circles and the wire box.
#include "app/core/C2PrimitiveRenderData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/main/CMainCore.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace battle_overlays_test
{
// Popping takes the primitives out of the frame and hands them to the caller, so a frame can be
// read once. The order is kept, since the tests pick primitives by index, and a null pointer marks
// the end.
std::vector<std::unique_ptr<C2PrimitiveRenderData>> OverlayPrimitives(CGameToGraphicsInterchangeData& frame)
{
    std::vector<std::unique_ptr<C2PrimitiveRenderData>> out;
    C2PrimitiveRenderData* primitive = nullptr;
    for (frame.PopPrimitive(&primitive); primitive != nullptr; frame.PopPrimitive(&primitive))
        out.emplace_back(primitive);
    return out;
}

// Each test gets a new fixture object, so texts, flags and circles from one test do not reach the
// next.
class BattleOverlays : public ::testing::Test
{
protected:
    CGLBattleCore& Battle() { return *battle.Battle(); }
    CBattleFixture battle;
};

TEST_F(BattleOverlays, TextsAtOneSpotJoinOrStackByColour)
{
    const uint32_t red = 0xFFE01C10u;
    const uint32_t white = 0xFFFFFFFAu;
    // Fractions are dropped when texts are matched to a spot: (1.5, 2.9) and (1.2, 2.1) both
    // become (1, 2). With the same colour and a fresh first text, the second is appended after a
    // space.
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.5f, 2.9f, 10.0f), C2String(u"12"), red);
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.2f, 2.1f, 10.0f), C2String(u"--Critical--"), red);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 1) << "(1.5, 2.9) and (1.2, 2.1) share one spot";
    EXPECT_EQ(Battle().GetDebugTexts()[0].Text, C2String(u"12 --Critical--"));
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.0f, 2.0f, 10.0f), C2String(u"--Miss--"), white);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 2);
    // The text was added at height 10 and is stored at 5, so that it does not cover the one
    // already at this spot.
    EXPECT_EQ(Battle().GetDebugTexts()[1].Position.z, 5.0f) << "another colour lands 5 lower";

    // Past 100 ms a text of the same colour starts a new one.
    Battle().DrawFightInfo(nullptr, 150.0f);
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.0f, 2.0f, 10.0f), C2String(u"3"), white);
    EXPECT_EQ(Battle().GetDebugTexts().GetCount(), 3);
}

TEST_F(BattleOverlays, AnExpiredTextLeavesTheOthersFindable)
{
    const uint32_t colour = 0xFFFFFFFAu;
    Battle().AddFloatingTextAt(D3DXVECTOR3(10.0f, 10.0f, 0.0f), C2String(u"a"), colour);
    // The first text is brought to 950 ms before the other two are added. The next 60 ms take it
    // to 1010, past its life, while the other two are at 60 and can still be joined.
    Battle().DrawFightInfo(nullptr, 950.0f);
    Battle().AddFloatingTextAt(D3DXVECTOR3(20.0f, 20.0f, 0.0f), C2String(u"b"), colour);
    Battle().AddFloatingTextAt(D3DXVECTOR3(30.0f, 30.0f, 0.0f), C2String(u"c"), colour);
    Battle().DrawFightInfo(nullptr, 60.0f); // the first reaches 1000 ms
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 2);
    // Removing the first text moves the third from index 2 to index 1. If the spot still led to
    // the old index, this text would join the wrong one or start a new one.
    Battle().AddFloatingTextAt(D3DXVECTOR3(30.0f, 30.0f, 0.0f), C2String(u"d"), colour);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 2) << "it joins the third text";
    EXPECT_EQ(Battle().GetDebugTexts()[1].Text, C2String(u"c d"));
    EXPECT_EQ(Battle().GetDebugTexts()[0].Text, C2String(u"b"));
}

// Several texts expire in one pass, among them the older of two at one spot:
// every later text keeps its spot, and the spot of an expired text is forgotten.
TEST_F(BattleOverlays, TextsThatExpireTogetherLeaveTheRestFindable)
{
    const uint32_t white = 0xFFFFFFFAu;
    const uint32_t red = 0xFFE01C10u;
    const float spots[] = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f};
    // Old texts at spots 0, 2 and 4; then, 950 ms later, new ones at 1, 3 and a red one at 4.
    for (int32_t s : {0, 2, 4})
        Battle().AddFloatingTextAt(D3DXVECTOR3(spots[s], spots[s], 0.0f), C2String(u"old"), white);
    Battle().DrawFightInfo(nullptr, 950.0f);
    for (int32_t s : {1, 3})
        Battle().AddFloatingTextAt(D3DXVECTOR3(spots[s], spots[s], 0.0f), C2String(u"new"), white);
    Battle().AddFloatingTextAt(D3DXVECTOR3(spots[4], spots[4], 0.0f), C2String(u"red"), red);
    Battle().DrawFightInfo(nullptr, 60.0f);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 3);

    // The cases build on each other and must run in this order: the first two join existing texts
    // and leave the count at 3, the last two each add a text and raise it to 4 and then 5.
    const struct
    {
        int32_t spot;
        uint32_t colour;
        int32_t count;  // texts afterwards
        int32_t index;  // where the text ends up
        const char16_t* text;
    } cases[] = {
        {3, white, 3, 1, u"new more"},  // joins the text that moved from index 4 to 1
        {1, white, 3, 0, u"new more"},  // joins the text that moved from index 3 to 0
        {4, red, 4, 3, u"more"},        // the spot went with the old text: a text of its own
        {0, white, 5, 4, u"more"},      // an expired spot starts afresh
    };
    for (const auto& c : cases)
    {
        Battle().AddFloatingTextAt(D3DXVECTOR3(spots[c.spot], spots[c.spot], 0.0f), C2String(u"more"), c.colour);
        ASSERT_EQ(Battle().GetDebugTexts().GetCount(), c.count) << c.spot;
        EXPECT_EQ(Battle().GetDebugTexts()[c.index].Text, C2String(c.text)) << c.spot;
    }
    // The red text is still there unchanged, which shows that the second red text at its spot was
    // stored beside it and not appended to it.
    EXPECT_EQ(Battle().GetDebugTexts()[2].Text, C2String(u"red"));
}

TEST_F(BattleOverlays, FarOrBrokenPositions)
{
    const uint32_t colour = 0xFF00FF00u;
    // Beyond |x| = 214,748 the key no longer fits 32 bits: two far spots stay apart.
    Battle().AddFloatingTextAt(D3DXVECTOR3(300000.0f, 0.0f, 0.0f), C2String(u"far"), colour);
    // Colour, y and z equal those of the first far text, so only x can keep the two apart. If keys
    // out of range fell together on one value, the count would be 1.
    Battle().AddFloatingTextAt(D3DXVECTOR3(-300000.0f, 0.0f, 0.0f), C2String(u"other"), colour);
    EXPECT_EQ(Battle().GetDebugTexts().GetCount(), 2);
    // Turning NaN or infinity into an integer is undefined in C++, so such a position has to be
    // turned away before a spot is worked out from it.
    Battle().AddFloatingTextAt(D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), C2String(u"x"),
                               colour);
    Battle().AddFloatingTextAt(D3DXVECTOR3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), C2String(u"x"),
                               colour);
    EXPECT_EQ(Battle().GetDebugTexts().GetCount(), 2) << "a position that is no number adds nothing";
}

TEST_F(BattleOverlays, ATextFadesAndRises)
{
    Battle().AddFloatingTextAt(D3DXVECTOR3(0.0f, 0.0f, 100.0f), C2String(u"7"), 0xFF112233u);
    CGameToGraphicsInterchangeData frame;
    // At 500 ms the text is halfway through its 1000 ms. Its alpha is 0.75 x 255 = 191.25, cut to
    // 191, and it replaces the top byte of the colour while the lower three bytes stay as given.
    Battle().DrawFightInfo(&frame, 500.0f);
    const auto primitives = OverlayPrimitives(frame);
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0]->m_nColor, (191u << 24) | 0x112233u) << "(1 - 0.25) x 255";
    // The cast relies on the single primitive being a text, as only one text was added and nothing
    // else was drawn.
    const auto* text = static_cast<const S2PrimitiveText*>(primitives[0]->m_pData);
    EXPECT_FLOAT_EQ(text->vPosition.z, 100.0f + 15.0f + 20.0f);
}

TEST_F(BattleOverlays, FlagZeroSwitchesOneAndFourOnToo)
{
    Battle().SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(0), true);
    // The loop goes through flags 0 to 12, so it also shows that flag 0 brings on none beyond 1
    // and 4.
    for (int32_t flag = 0; flag < 13; ++flag)
        EXPECT_EQ(Battle().IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(flag)),
                  flag == 0 || flag == 1 || flag == 4)
            << flag;
    Battle().SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(0), false);
    EXPECT_TRUE(Battle().IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(1))) << "switching off is one flag";
}

TEST_F(BattleOverlays, NamedCirclesChangeAndGoByName)
{
    Battle().AddDebugCircle(C2String(u"aggro"), 10.0f, 0xFFFFFFFFu, SIDHolder(), D3DXVECTOR2(0.0f, 0.0f));
    Battle().AddDebugCircle(C2String(u"reach"), 20.0f, 0xFFFFFFFFu, SIDHolder(), D3DXVECTOR2(0.0f, 0.0f));
    Battle().SetDebugCircleRadius(C2String(u"reach"), 35.0f);
    // An unknown name is ignored by both calls: no circle is created and none of the others is
    // changed or removed.
    Battle().SetDebugCircleRadius(C2String(u"none"), 99.0f);
    Battle().RemoveDebugCircle(C2String(u"aggro"));
    Battle().RemoveDebugCircle(C2String(u"none"));
    // With the first circle removed, the second one moves to index 0, still with the radius set by
    // name.
    ASSERT_EQ(Battle().GetDebugCircles().GetCount(), 1);
    EXPECT_EQ(Battle().GetDebugCircles()[0].Text, C2String(u"reach"));
    EXPECT_EQ(Battle().GetDebugCircles()[0].Radius, 35.0f);
}

TEST_F(BattleOverlays, ABoxHasTwelveWhiteEdgesAroundItsCentre)
{
    CGameToGraphicsInterchangeData frame;
    // Only x of the second vector carries this mark. The box must then be placed around the first
    // point alone, with finite corners.
    const float unset = 3.4028235e38f;
    Battle().DrawBox(D3DXVECTOR3(100.0f, 50.0f, 0.0f), D3DXVECTOR3(unset, 0.0f, 0.0f), D3DXVECTOR3(2.0f, 3.0f, 4.0f),
                     D3DXVECTOR3(0.0f, -1.0f, 0.0f), &frame);
    const auto primitives = OverlayPrimitives(frame);
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0]->m_nType, 5);
    // The count is of lines, not points: twelve edges with two points each give the 24 points read
    // below.
    EXPECT_EQ(primitives[0]->m_nCount, 12);
    EXPECT_EQ(primitives[0]->m_nColor, 0xFFFFFFFFu);
    const auto* points = static_cast<const D3DXVECTOR3*>(primitives[0]->m_pData);
    for (int32_t i = 0; i < 24; ++i)
    {
        // The size vector holds half sizes, so the box measures 4 x 6 x 8. Comparing absolute
        // distances puts each point on a corner without fixing the order of the edges.
        EXPECT_NEAR(std::fabs(points[i].x - 100.0f), 2.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(points[i].y - 50.0f), 3.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(points[i].z), 4.0f, 1e-4f) << i;
    }
}

// The obstacle overlay over a 9 x 9 net: an obstacle's edges and markers, every
// net point marked red or (flag bit 0) white, a point graph's nodes, pairs and
// net links, and the number of the edge nearest the selector's ground point.
TEST(BattleObstacleOverlay, DrawsObstaclesNetPointsGraphsAndTheNearestEdge)
{
    CBattleFixture battle(9, 9, 50.0f); // two obstacle-index cells of 200 a side
    C2Selector::DestroyInstance(); // a fresh selector: its ground point is the origin
    C2Selector* selector = C2Selector::GetInstance();
    CGameToGraphicsInterchangeData empty;
    // Nothing has been selected in the fresh selector yet, so this call checks that the overlay
    // stays empty, before the obstacles are added.
    battle.Battle()->DrawObstacleOverlay(&empty);
    EXPECT_TRUE(OverlayPrimitives(empty).empty()) << "no controlled soldier, nothing drawn";

    CSoldier* soldier = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(150.0f, 150.0f, 0.0f));
    // From here on the selector names a controlled soldier, which is the condition for the overlay
    // to draw.
    selector->SetControlledSoldierId(soldier->id);
    // A far square, then a triangle whose edge 1, between (30, 5) and (5, 30), is the nearest to the origin.
    battle.AddObstacle({D3DXVECTOR2(250.0f, 250.0f), D3DXVECTOR2(300.0f, 250.0f), D3DXVECTOR2(300.0f, 300.0f),
                        D3DXVECTOR2(250.0f, 300.0f)});
    const C2Obstacle* obstacle =
        battle.AddObstacle({D3DXVECTOR2(60.0f, 60.0f), D3DXVECTOR2(30.0f, 5.0f), D3DXVECTOR2(5.0f, 30.0f)});
    C2QuadNet* net = CMainCore::FindInstance()->GetQuadNet();
    C2SubQuadNet* sub = net->GetSubNet(0);
    ASSERT_EQ(sub->m_nCount, 81);
    for (int32_t i = 0; i < sub->m_nCount; ++i)
        sub->GetQuad(i)->m_nObstacleFlags = (i == 5 || i == 6) ? 1 : 0;
    C2LevelPropertyContainer* level = battle.LevelProperties();
    A2Array<C2Stricture*> graphs;
    A2Array<D3DXVECTOR2> nodes;
    for (const D3DXVECTOR2& p : {D3DXVECTOR2(110.0f, 110.0f), D3DXVECTOR2(160.0f, 110.0f), D3DXVECTOR2(110.0f, 160.0f)})
        nodes.Add(p);
    graphs.Add(new C2Stricture(nodes));
    level->SetStrictures(std::move(graphs));
    // The array was moved into the container, so the graph is fetched from there again before its
    // links are changed.
    C2Stricture* graph = level->GetStricture(0);
    // Nodes 0 and 1 name each other, and so do 0 and 2, yet each pair is to be drawn once. The
    // link to 7 lies beyond the three nodes and must be skipped.
    const std::vector<std::vector<int32_t>> links = {{1, 2}, {0}, {0, 7}}; // 7 names no node
    for (int32_t k = 0; k < 3; ++k)
    {
        C2StrictureNode* node = graph->GetNode(k);
        // Links the nodes may already hold are cleared, so that only the ones listed above are
        // drawn.
        node->m_NodeLinks.Clear();
        node->m_PointLinks.Clear();
        for (int32_t link : links[static_cast<size_t>(k)])
            node->m_NodeLinks.Add(link);
    }
    // One link names a point of the net and the other lies beyond its 81 points, so a single line
    // is expected.
    graph->GetNode(0)->m_PointLinks.Add(SQuadNetPointIndex(0, 5));
    graph->GetNode(0)->m_PointLinks.Add(SQuadNetPointIndex(0, 999)); // no such point

    CGameToGraphicsInterchangeData frame;
    battle.Battle()->DrawObstacleOverlay(&frame);
    const auto primitives = OverlayPrimitives(frame);
    const struct
    {
        const char* what;
        int32_t type;
        // Lines, two for each cross. The square gives 4 + 4 x 2 = 12 and the triangle 3 + 3 x 2 =
        // 9; the net points give 79 x 2 = 158 and 2 x 2 = 4; the graph gives 3 x 2 marks plus 2
        // pairs, which is 8. For the text the count is 1.
        int32_t count;
        uint32_t colour;
    } expected[] = {
        {"square: 4 edges and 4 crosses", 5, 12, 0xFFFF0000u},
        {"triangle: 3 edges and 3 crosses", 5, 9, 0xFFFF0000u},
        {"net points without bit 0", 5, 158, 0xFFFF0000u},
        {"net points with bit 0", 5, 4, 0xFFFFFFFFu},
        {"graph: 3 marks, pairs 0-1 and 0-2", 5, 8, 0xFFFF0000u},
        {"graph: node 0 to point 5", 5, 1, 0xFF0000FFu},
        {"nearest edge's number", 8, 1, 0xFF007FFFu},
    };
    // The sizes must match before the loop, which indexes both lists together. The order of the
    // primitives is part of what is checked.
    ASSERT_EQ(primitives.size(), std::size(expected));
    for (size_t i = 0; i < primitives.size(); ++i)
    {
        EXPECT_EQ(primitives[i]->m_nType, expected[i].type) << expected[i].what;
        EXPECT_EQ(primitives[i]->m_nCount, expected[i].count) << expected[i].what;
        EXPECT_EQ(primitives[i]->m_nColor, expected[i].colour) << expected[i].what;
    }
    // Corner by corner, the points hold an edge at height 0 and then the cross over that corner's
    // marker at height 2, so the first cross begins at index 2.
    const auto* edges = static_cast<const D3DXVECTOR3*>(primitives[1]->m_pData);
    EXPECT_EQ(edges[0], D3DXVECTOR3(60.0f, 60.0f, 0.0f));
    EXPECT_EQ(edges[1], D3DXVECTOR3(5.0f, 30.0f, 0.0f)) << "the obstacle keeps its ring in its own winding";
    // An obstacle without offset points has its crosses on the corners themselves; otherwise they
    // lie on the offset points.
    const D3DXVECTOR2 marker = obstacle->m_OffsetPoints.empty() ? D3DXVECTOR2(60.0f, 60.0f) : obstacle->m_OffsetPoints[0];
    EXPECT_EQ(edges[2], D3DXVECTOR3(marker.x - 1.0f, marker.y - 1.0f, 2.0f)) << "the cross over the first marker";
    EXPECT_EQ(edges[3], D3DXVECTOR3(marker.x + 1.0f, marker.y + 1.0f, 2.0f));
    // Node 0's mark takes two lines, which is points 0 to 3, so its first pair begins at index 4.
    const auto* pairs = static_cast<const D3DXVECTOR3*>(primitives[4]->m_pData);
    EXPECT_EQ(pairs[4], D3DXVECTOR3(110.0f, 110.0f, 2.0f)) << "after node 0's mark, its pair with node 1";
    EXPECT_EQ(pairs[5], D3DXVECTOR3(160.0f, 110.0f, 2.0f));
    const auto* link = static_cast<const D3DXVECTOR3*>(primitives[5]->m_pData);
    D3DXVECTOR2 point5(0.0f, 0.0f);
    // The expected end of the link is asked from the net and not written out, so the check does
    // not depend on how the net numbers its points.
    ASSERT_TRUE(net->GetQuadPositionOf(SQuadNetPointIndex(0, 5), point5));
    EXPECT_EQ(link[0], D3DXVECTOR3(110.0f, 110.0f, 0.0f));
    EXPECT_EQ(link[1], D3DXVECTOR3(point5.x, point5.y, 0.0f));
    const auto* text = static_cast<const S2PrimitiveText*>(primitives[6]->m_pData);
    // Both numbers count from 0: the triangle was added second, and its edge 1 runs between (5,
    // 30) and (30, 5). The text stands at the middle of that edge, (17.5, 17.5), raised by 10.
    // That edge is about 25 units from the origin, while the square's nearest corner is more than
    // 350 away.
    EXPECT_EQ(C2String(text->pText), C2String(u"1, 1")) << "obstacle 1, edge 1";
    EXPECT_EQ(text->vPosition, D3DXVECTOR3(17.5f, 17.5f, 10.0f));
    // The selector is a singleton and would otherwise carry this soldier's id into the next test.
    C2Selector::DestroyInstance();
}
} // namespace battle_overlays_test
