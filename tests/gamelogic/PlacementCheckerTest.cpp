/*
 * Checks that the placement grid keeps naming the right obstacles while the obstacle lists change.
 * Grid entries name an obstacle by flag and list index, so removing or merging obstacles in the
 * C2LevelPropertyContainer must drop or renumber them in the CPlacementChecker it was given. The
 * tests enter obstacles and entries in step, change the container only, and read the entries back.
 */
#include <gtest/gtest.h>

#include "gamelogic/CPlacementChecker.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"

namespace
{
// Makes a 10 by 10 square with its lowest corner at (x, y), as a new obstacle for the container to
// take.
C2Obstacle* Square(float x, float y = 0)
{
    A2Array<D3DXVECTOR2> ring;
    ring.Add(D3DXVECTOR2(x, y));
    ring.Add(D3DXVECTOR2(x + 10, y));
    ring.Add(D3DXVECTOR2(x + 10, y + 10));
    ring.Add(D3DXVECTOR2(x, y + 10));
    return new C2Obstacle(ring);
}

// The obstacles named by the entries of quad (0, 0), as (flag, index) pairs.
std::vector<std::pair<int32_t, int32_t>> Named(const CPlacementChecker& checker)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    if (const auto* entries = checker.GetEntries(SQuadNetPointIndex(0, 0)))
    {
        for (const SPlacementCheckerEntry& e : *entries)
            out.emplace_back(e.m_nFlag, e.m_nObstacle);
    }
    return out;
}
} // namespace

TEST(PlacementChecker, RemovedObstaclesLeaveNoShiftedIndex)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    CPlacementChecker checker;
    // Declared after the checker it points at, so it is destroyed first.
    C2LevelPropertyContainer container(nullptr, &checker);
    for (int32_t i = 0; i < 4; ++i)
    {
        container.AddObstacle(Square(20.0f * i), 1);
        checker.AddEntry(SQuadNetPointIndex(0, 0), {1, i, 0});
    }
    // Index 0 again, but under flag 2: removals under flag 1 must leave this entry alone.
    container.AddObstacle(Square(200), 2);
    checker.AddEntry(SQuadNetPointIndex(0, 0), {2, 0, 1});

    // Keeping the slot: only the removed obstacle's entries go.
    container.RemoveObstacle(3, 1, true);
    EXPECT_EQ(Named(checker), (Pairs{{1, 0}, {1, 1}, {1, 2}, {2, 0}}));

    // Removing the slot: later entries of that list follow their obstacles.
    const C2Obstacle* third = container.GetObstacle(2, 1);
    // Taken before the removal, to show that the obstacle from slot 2 is the one now found in slot
    // 1.
    container.RemoveObstacle(1, 1, false);
    EXPECT_EQ(Named(checker), (Pairs{{1, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(container.GetObstacle(1, 1), third);

    container.RemoveObstacle(0, 2, false);
    container.RemoveObstacle(0, 1, false);
    // Index 0 once more, because the previous removal moved the next obstacle down. With the last
    // entry gone, the quad gives null and not an empty list.
    container.RemoveObstacle(0, 1, false);
    EXPECT_EQ(checker.GetEntries(SQuadNetPointIndex(0, 0)), nullptr);
}

TEST(PlacementChecker, MergedObstaclesAreForgotten)
{
    CPlacementChecker checker;
    C2LevelPropertyContainer container(nullptr, &checker);
    container.AddObstacle(Square(0), 1);
    container.AddObstacle(Square(100), 1);
    // Overlaps the first square between (5, 5) and (10, 10), while the one at 100 touches neither.
    container.AddObstacle(Square(5, 5), 1);
    for (int32_t i = 0; i < 3; ++i)
        checker.AddEntry(SQuadNetPointIndex(0, 0), {1, i, 2});
    container.MergeObstacleGroup(1);
    ASSERT_EQ(container.GetObstacleCount(1), 2);
    // The merged outline replaced obstacle 0 and took in obstacle 2; obstacle 1 kept its index.
    EXPECT_EQ(Named(checker), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}
