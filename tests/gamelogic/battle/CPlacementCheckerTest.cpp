// The occupancy grid: which units stand near a place or along a line, and
// the obstacle edges by cell, kept in step with the level's obstacle lists.
#include "gamelogic/battle/CPlacementChecker.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "world/actors/CGameObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace
{
// The tests run the placement checker on a small open net that the Grid fixture makes anew for
// each test. Units enter through UpdateUnit, obstacles through a level property container that
// knows the checker, so later removals reach the obstacle index without another build. Look-ups by
// point and by segment are compared with cells worked out by hand. Square gives a closed ring of
// 10 x 10 units with the first corner repeated at the end, which the index lists as four edges, 0
// to 3.
C2Obstacle* Square(float x, float y = 0)
{
    A2Array<D3DXVECTOR2> ring;
    ring.Add(D3DXVECTOR2(x, y));
    ring.Add(D3DXVECTOR2(x + 10, y));
    ring.Add(D3DXVECTOR2(x + 10, y + 10));
    ring.Add(D3DXVECTOR2(x, y + 10));
    ring.Add(D3DXVECTOR2(x, y));
    return new C2Obstacle(ring);
}

class Grid : public ::testing::Test
{
protected:
    // 11 by 11 at a spacing of 50 gives 10 by 10 cells over 0 to 500. The pool starts with 4
    // cells, so a test can make it grow.
    Grid() : net(MakeOpenNet(11, 11, 50.0f)) { checker.BuildGrid(net.get(), 1, 4); }

    CGameObject& Unit(float x, float y, float size = 1.0f)
    {
        units.emplace_back(EID_SOLDIER);
        CGameObject& unit = units.back();
        unit.SetPosition(D3DXVECTOR3(x, y, 0.0f));
        unit.SetSize(D3DXVECTOR3(size, size, 1.0f));
        // Position and size must be set before this call, since the cell and the choice of the
        // large-unit list depend on them.
        checker.UpdateUnit(&unit);
        return unit;
    }
    A2Array<SIDHolder> At(float x, float y)
    {
        // GetUnitsAt adds to the array it is given, so each look-up starts with an empty one. The
        // 0 turns the filter by kind off.
        A2Array<SIDHolder> out;
        checker.GetUnitsAt(D3DXVECTOR2(x, y), out, 0);
        return out;
    }
    // The cells of a segment as (column, row) pairs.
    std::vector<std::pair<int32_t, int32_t>> Cells(D3DXVECTOR2 a, D3DXVECTOR2 b)
    {
        A2Array<int32_t> cells;
        checker.CollectCellsOnSegment(a, b, cells, false);
        std::vector<std::pair<int32_t, int32_t>> out;
        // The checker returns indices into m_CoverageCells. The entries there are keys of column
        // times 10 plus row in this net, so key 25 is column 2, row 5.
        for (int32_t cell : cells)
            out.emplace_back(net->m_CoverageCells[cell] / 10, net->m_CoverageCells[cell] % 10);
        return out;
    }

    // Declared before the checker, so the net is destroyed after the checker that was built on it.
    std::unique_ptr<C2QuadNet> net;
    CPlacementChecker checker;
    // A deque keeps its elements in place while it grows at the end. Tests hold references from
    // Unit and pass addresses of elements to the checker, which a vector would break when it moves
    // them.
    std::deque<CGameObject> units;
};

TEST_F(Grid, NeighbouringCellsAreListedAndFarOnesAreNot)
{
    const SIDHolder near = Unit(60.0f, 60.0f);
    Unit(260.0f, 260.0f);
    // The point lies in cell (2, 2). The unit at 60 is in (1, 1), a neighbour, and the one at 260
    // is in (5, 5), too far away.
    const A2Array<SIDHolder> found = At(110.0f, 110.0f);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found[0], near);
    A2Array<SIDHolder> kept;
    kept.Add(SIDHolder());
    checker.GetUnitsAt(D3DXVECTOR2(60.0f, 60.0f), kept, EID_UNIT_ACTOR);
    EXPECT_EQ(kept.GetCount(), 1) << "the look-up adds to the array and filters by kind";
}

TEST_F(Grid, ALargeUnitIsListedEverywhereButNotAlongSegments)
{
    const SIDHolder large = Unit(20.0f, 20.0f, 61.0f);
    const A2Array<SIDHolder> far = At(480.0f, 480.0f);
    ASSERT_EQ(far.GetCount(), 1);
    EXPECT_EQ(far[0], large);
    A2Array<SIDHolder> along;
    // Along a segment a large unit counts only where it stands. This line runs through row 6 from
    // column 6 to 9, while the unit is in cell (0, 0), where the second line lies.
    checker.GetUnitsAlongSegment(D3DXVECTOR2(300.0f, 300.0f), D3DXVECTOR2(480.0f, 300.0f), along, 0);
    EXPECT_TRUE(along.IsEmpty());
    checker.GetUnitsAlongSegment(D3DXVECTOR2(10.0f, 10.0f), D3DXVECTOR2(30.0f, 10.0f), along, 0);
    EXPECT_EQ(along.GetCount(), 1) << "found in its own cell";
}

TEST_F(Grid, EveryUnitOfAFullCellIsListedAndThePoolGrows)
{
    std::vector<SIDHolder> all;
    // The x values run from 10 to 15, so all 51 units share cell (0, 0).
    for (int32_t i = 0; i < 51; ++i)
        all.push_back(Unit(10.0f + 0.1f * static_cast<float>(i), 10.0f));
    for (int32_t i = 0; i < 8; ++i)
        Unit(60.0f + 50.0f * static_cast<float>(i), 260.0f); // eight more cells: the pool of 4 grows
    const A2Array<SIDHolder> found = At(10.0f, 10.0f);
    EXPECT_EQ(found.GetCount(), 51);
    EXPECT_TRUE(found.Contains(all[50])) << "the 51st unit of a cell";
    // The row of eight ends at x 410, in column 8. The look-up finds that unit and its neighbour
    // at 360.
    EXPECT_EQ(At(410.0f, 260.0f).GetCount(), 2);
    // The crowded cell was filled first, so its units are elements 0 to 50. Removing fifty must
    // not lose the last one.
    for (int32_t i = 0; i < 50; ++i)
        checker.RemoveUnit(&units[static_cast<size_t>(i)]);
    const A2Array<SIDHolder> left = At(10.0f, 10.0f);
    ASSERT_EQ(left.GetCount(), 1);
    EXPECT_EQ(left[0], all[50]);
}

TEST_F(Grid, MovesWithinACellChangeNothingAndOffTheNetRemove)
{
    CGameObject& unit = Unit(10.0f, 10.0f);
    const D3DXVECTOR2 same(40.0f, 40.0f);
    // From 10 to 40 the unit stays in cell (0, 0), so it must be listed once, not twice.
    checker.MoveUnit(&unit, &same);
    EXPECT_EQ(At(10.0f, 10.0f).GetCount(), 1);
    const D3DXVECTOR2 off(-100.0f, 10.0f);
    checker.MoveUnit(&unit, &off);
    EXPECT_FALSE(checker.IsRegistered(unit));
    EXPECT_TRUE(At(10.0f, 10.0f).IsEmpty());
}

TEST_F(Grid, SegmentsListTheirCellsInWalkingOrder)
{
    using Cells_ = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Cells(D3DXVECTOR2(110.0f, 110.0f), D3DXVECTOR2(140.0f, 120.0f)), (Cells_{{2, 2}}));
    // A vertical line keeps its direction: from y 260 to 60 the keys fall from 25 to 21.
    EXPECT_EQ(Cells(D3DXVECTOR2(110.0f, 260.0f), D3DXVECTOR2(110.0f, 60.0f)),
              (Cells_{{2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}}));
    // The line passes exactly through the cell corners at 50, 100 and 150, and the cells beside
    // them are not listed.
    EXPECT_EQ(Cells(D3DXVECTOR2(10.0f, 10.0f), D3DXVECTOR2(160.0f, 160.0f)),
              (Cells_{{0, 0}, {1, 1}, {2, 2}, {3, 3}})) << "sorted by key";
}

TEST_F(Grid, APointBelowTheMinimumHasNoCell)
{
    // -0.5 / 50 cut to an integer is 0, so without a test against the minimum the point would land
    // in the first cell.
    EXPECT_EQ(checker.GetCellNumber(D3DXVECTOR2(10.0f, -0.5f)), -1);
    EXPECT_EQ(checker.GetCellNumber(D3DXVECTOR2(-0.5f, 10.0f)), -1);
    EXPECT_EQ(checker.GetCellNumber(D3DXVECTOR2(0.0f, 0.0f)), 0);
    EXPECT_EQ(checker.GetCellNumber(D3DXVECTOR2(500.0f, 10.0f)), -1) << "beyond the last column";
}

TEST_F(Grid, ObstacleEdgesAreIndexedByCellAndMask)
{
    C2LevelPropertyContainer container(net.get(), &checker);
    container.AddObstacle(Square(100.0f, 100.0f), 1);
    container.AddObstacle(Square(300.0f, 300.0f), 2);
    checker.BuildObstacleIndex(&container, 4); // 2 x 2 cells of 200 units
    CPlacementChecker::AObstacleList found;
    checker.GetObstaclesAt(D3DXVECTOR2(105.0f, 105.0f), found, 0);
    EXPECT_EQ(found.GetCount(), 8) << "both squares' edges: the cells list their neighbours' edges too";
    // Unlike GetUnitsAt, this look-up replaces the contents of the array: it held 8 entries and
    // now holds the 4 edges that match mask 2.
    checker.GetObstaclesAt(D3DXVECTOR2(105.0f, 105.0f), found, 2);
    ASSERT_EQ(found.GetCount(), 4);
    EXPECT_EQ(found[0].kind, 2);
    EXPECT_EQ(found[3].edge, 3);
    checker.GetObstaclesAlongSegment(D3DXVECTOR2(10.0f, 10.0f), D3DXVECTOR2(390.0f, 390.0f), found, 0);
    EXPECT_EQ(found.GetCount(), 8);
    // The net reaches 500, but 10 cells in groups of 4 give only 2 whole groups, so the index ends
    // at 400. 390 is inside, 490 is not.
    checker.GetObstaclesAlongSegment(D3DXVECTOR2(10.0f, 10.0f), D3DXVECTOR2(490.0f, 490.0f), found, 0);
    EXPECT_TRUE(found.IsEmpty()) << "an end beyond the grid gives no cells";
    checker.GetObstaclesAt(D3DXVECTOR2(10.0f, -0.5f), found, 0);
    EXPECT_TRUE(found.IsEmpty());
}

TEST_F(Grid, RemovedObstaclesLeaveNoShiftedIndex)
{
    C2LevelPropertyContainer container(net.get(), &checker);
    for (int32_t i = 0; i < 4; ++i)
        container.AddObstacle(Square(20.0f * static_cast<float>(i)), 1);
    // Indices count separately for each kind, so this square is obstacle 0 of kind 2 although it
    // is added fifth.
    container.AddObstacle(Square(60.0f), 2);
    checker.BuildObstacleIndex(&container, 4);
    // Keeps edge 0 only, so each obstacle appears once instead of four times.
    auto named = [&] {
        CPlacementChecker::AObstacleList found;
        checker.GetObstaclesAt(D3DXVECTOR2(5.0f, 5.0f), found, 0);
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const SPlacementCheckerObstacleIndex& e : found)
            if (e.edge == 0)
                out.emplace_back(e.kind, e.obstacle);
        return out;
    };
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    container.RemoveObstacle(3, 1, true);
    EXPECT_EQ(named(), (Pairs{{1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    // After the obstacle in slot 1 goes, the one from slot 2 must be listed as 1. An index left at
    // 2 would point past the end of its list.
    container.RemoveObstacle(1, 1, false);
    EXPECT_EQ(named(), (Pairs{{1, 0}, {1, 1}, {2, 0}})) << "later obstacles follow their slots";
}
} // namespace

// A checker given back its state after BuildGrid is one a net change may keep
// instead of building the same grid again; anything else makes it another.
TEST_F(Grid, OnlyAnEmptyGridOfTheNetIsFresh)
{
    const std::unique_ptr<C2QuadNet> other = MakeOpenNet(11, 11, 50.0f);
    EXPECT_TRUE(checker.IsFreshGridOf(net.get(), 1));
    EXPECT_FALSE(checker.IsFreshGridOf(net.get(), 2)) << "another flag";
    EXPECT_FALSE(checker.IsFreshGridOf(other.get(), 1)) << "another net of the same size";
    EXPECT_FALSE(checker.IsFreshGridOf(nullptr, 1));

    Unit(10.0f, 10.0f);
    // A large unit is kept in a list of its own, so ForgetUnits has to clear that as well as the
    // cells.
    Unit(200.0f, 200.0f, 100.0f); // a large unit
    EXPECT_FALSE(checker.IsFreshGridOf(net.get(), 1)) << "units";
    checker.ForgetUnits();
    EXPECT_TRUE(checker.IsFreshGridOf(net.get(), 1));
    EXPECT_TRUE(At(10.0f, 10.0f).IsEmpty());
    EXPECT_TRUE(checker.GetLargeUnits().IsEmpty());
    CGameObject& again = Unit(10.0f, 10.0f);
    EXPECT_EQ(At(10.0f, 10.0f).GetCount(), 1) << "the grid still places units";
    EXPECT_TRUE(checker.IsRegistered(again));
    // Forgets the unit again, so the next check can fail only because of the net.
    checker.ForgetUnits();

    // The net keeps its address and changes inside, so comparing the pointer alone would still
    // call the grid fresh.
    net->m_CoverageCells.RemoveAt(0);
    EXPECT_FALSE(checker.IsFreshGridOf(net.get(), 1)) << "the net's cells changed";
    checker.BuildGrid(net.get(), 1, -1);
    EXPECT_TRUE(checker.IsFreshGridOf(net.get(), 1));

    C2LevelPropertyContainer container(net.get(), &checker);
    container.AddObstacle(Square(100.0f, 100.0f), 1);
    checker.BuildObstacleIndex(&container, 4);
    EXPECT_FALSE(checker.IsFreshGridOf(net.get(), 1)) << "an obstacle index";
}
