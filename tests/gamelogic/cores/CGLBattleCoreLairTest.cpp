// The lair's route graph: boxes of open floor, waypoints linked inside them,
// and the next waypoint on the way to a destination.
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Cell = std::pair<int32_t, int32_t>;

// Builds a map by hand from cell coordinates, where each pair of cells is a box's top left and
// bottom right corner. The order of the points matters, because the tests look waypoints up by
// their index. Queries are made in world units, which are cells times the cell width.
C2MapData LairMap(float cell, const std::vector<std::pair<Cell, Cell>>& boxes, const std::vector<Cell>& points)
{
    C2MapData map;
    map.trapnetSegmentWidth = cell;
    for (const auto& [a, b] : boxes)
    {
        SPathfindingBox box;
        box.TopLeft = SMapCell{a.first, a.second};
        box.BottomRight = SMapCell{b.first, b.second};
        map.AABB.Add(box);
    }
    for (const Cell& p : points)
        map.PathfindingPoint.Add(SMapCell{p.first, p.second});
    return map;
}

// The next point starts at (-1, -1), which is no waypoint in these maps, so a failed query that
// wrote to it would be noticed.
struct Route
{
    bool found = false;
    D3DXVECTOR2 next{-1.0f, -1.0f};
};

Route Ask(CGLBattleCore& battle, D3DXVECTOR2 from, D3DXVECTOR2 to, bool hero)
{
    Route route;
    route.found = battle.FindLairRoute(from, to, route.next, hero);
    return route;
}

TEST(Lair, AWaypointOnASharedEdgeLinksTwoBoxes)
{
    CGLBattleCore battle;
    // With cells 50 wide, the middle waypoint lies at (500, 250), on the edge x = 10 that both
    // boxes include, so it belongs to both. The outer two share no box and are linked through it
    // alone.
    battle.BuildLairPathfinding(LairMap(50.0f, {{{0, 0}, {10, 10}}, {{10, 0}, {20, 10}}}, {{2, 5}, {10, 5}, {18, 5}}));
    ASSERT_EQ(battle.GetLairPoints().GetCount(), 3);
    EXPECT_EQ(battle.GetLairPoints()[1].Boxes.GetCount(), 2);
    EXPECT_EQ(battle.GetLairPoints()[0].Neighbours.GetCount(), 1);
    EXPECT_EQ(battle.GetLairPoints()[1].Neighbours.GetCount(), 2);
    // Neighbours are looked up by waypoint index and give the distance in world units: (18 - 10) x
    // 50 = 400.
    EXPECT_FLOAT_EQ(battle.GetLairPoints()[1].Neighbours.Get(2), 400.0f);

    for (bool hero : {false, true})
    {
        const Route across = Ask(battle, D3DXVECTOR2(50, 250), D3DXVECTOR2(950, 250), hero);
        EXPECT_TRUE(across.found);
        EXPECT_EQ(across.next, D3DXVECTOR2(500, 250)) << "the start box's waypoint that lies in the goal box";
    }
    // Both ends lie in the first box, so the answer is the destination itself and no waypoint.
    const Route inside = Ask(battle, D3DXVECTOR2(50, 250), D3DXVECTOR2(300, 100), false);
    EXPECT_TRUE(inside.found);
    EXPECT_EQ(inside.next, D3DXVECTOR2(300, 100));
    // The boxes end at x = 20 x 50 = 1000, so 1200 lies in none of them.
    const Route outside = Ask(battle, D3DXVECTOR2(50, 250), D3DXVECTOR2(1200, 250), false);
    EXPECT_FALSE(outside.found);
    EXPECT_EQ(outside.next, D3DXVECTOR2(-1, -1)) << "next is untouched";
}

TEST(Lair, AHeroTakesTheCheaperRouteAndOtherUnitsTheFirstFound)
{
    // A is nearer to the start, but its route ends far from the destination.
    CGLBattleCore battle;
    // The long boxes have no height and serve to link one pair of waypoints each. Through A the
    // way is 1 + 999 + about 890, some 1890 in all; through B it is about 11.2 + 95 + 11.2, near
    // 117. A search that looks at the first step alone would choose A.
    battle.BuildLairPathfinding(LairMap(1.0f,
                                        {{{0, 0}, {10, 10}},      // start
                                         {{100, 0}, {1000, 10}},  // goal
                                         {{1, 0}, {1000, 0}},     // A to GA
                                         {{5, 10}, {100, 10}}},   // B to GB
                                        {{1, 0}, {5, 10}, {1000, 0}, {100, 10}}));
    const D3DXVECTOR2 from(0, 0);
    const D3DXVECTOR2 to(110, 5);
    EXPECT_EQ(Ask(battle, from, to, false).next, D3DXVECTOR2(1, 0));
    EXPECT_EQ(Ask(battle, from, to, true).next, D3DXVECTOR2(5, 10));
}

TEST(Lair, WithoutBoxesOrWaypointsEveryQueryFails)
{
    CGLBattleCore battle;
    battle.BuildLairPathfinding(LairMap(50.0f, {}, {{2, 5}}));
    EXPECT_FALSE(Ask(battle, D3DXVECTOR2(50, 250), D3DXVECTOR2(60, 250), true).found);
    // Building again on the same core replaces the earlier graph. Both ends now share a box, yet
    // the query fails, so a map without waypoints is refused before that shortcut counts.
    battle.BuildLairPathfinding(LairMap(50.0f, {{{0, 0}, {10, 10}}}, {}));
    EXPECT_FALSE(Ask(battle, D3DXVECTOR2(50, 250), D3DXVECTOR2(60, 250), true).found);
}

TEST(Lair, AnUnreachableGoalFailsOnceTheOpenListIsEmpty)
{
    CGLBattleCore battle;
    // Each box has its own waypoint, but none lies in both and the gap from x = 10 to 100 has no
    // box, so the two are not linked. The search must stop by itself when nothing is left to open.
    battle.BuildLairPathfinding(
        LairMap(1.0f, {{{0, 0}, {10, 10}}, {{100, 0}, {110, 10}}}, {{5, 5}, {105, 5}}));
    EXPECT_FALSE(Ask(battle, D3DXVECTOR2(1, 1), D3DXVECTOR2(101, 1), true).found);
}
} // namespace
