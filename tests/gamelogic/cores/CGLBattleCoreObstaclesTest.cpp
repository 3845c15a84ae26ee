// Obstacle and segment queries: the first edge a line crosses, blocked lines,
// and where a unit can stand when its goal lies inside an obstacle.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "units/actors/CMovingUnitActor.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class Obstacles : public ::testing::Test
{
protected:
    Obstacles()
    {
        core = CMainCore::GetInstance(true);
        std::vector<std::string> rows(11, std::string(11, '.'));
        // Rows and columns 4 to 6 of a net with points 50 apart span 200 to 300, the same area as
        // the square obstacle added below, so net and obstacle agree about where the ground is
        // blocked.
        for (int32_t r = 4; r <= 6; ++r)
            rows[static_cast<size_t>(r)].replace(4, 3, "###");
        core->SetQuadNet(MakeBattleNet(rows, 50.0f).release());
        battle.OnQuadNetChanged();
        auto* properties = new C2LevelPropertyContainer();
        A2Array<D3DXVECTOR2> ring;
        // Edge k runs from point k to point k + 1. Edge 0 lies on y 200, edge 1 on x 300, edge 2
        // on y 300 and edge 3 on x 200; the tests below name edges by these numbers.
        for (D3DXVECTOR2 p : {D3DXVECTOR2(200, 200), D3DXVECTOR2(300, 200), D3DXVECTOR2(300, 300),
                              D3DXVECTOR2(200, 300), D3DXVECTOR2(200, 200)})
            ring.Add(p);
        properties->AddObstacle(new C2Obstacle(ring), 1);
        core->SetLevelPropertyContainer(properties);
        // This comes last because the obstacles are entered into the checker that OnQuadNetChanged
        // built, and they are read from the container set in the line before.
        battle.OnLevelPropertiesLoaded();
    }
    ~Obstacles() override { CMainCore::DestroyInstance(); }

    // Asks with mask 1, the list the square was added to, and throws away the point and the index.
    // The minimum of -1 lets the hits in these tests through.
    bool Hits(D3DXVECTOR2 from, D3DXVECTOR2 to, float minimum = -1.0f)
    {
        D3DXVECTOR2 point;
        SPlacementCheckerObstacleIndex hit;
        return battle.GetNearestObstacle(from, to, point, hit, 1, 0, -1, minimum, true);
    }

    CMainCore* core = nullptr;
    CGLBattleCore battle;
};

TEST_F(Obstacles, TheLengtheningDecidesTouchesAndNearMisses)
{
    struct Case
    {
        D3DXVECTOR2 to;
        bool crosses;
    };
    // The line is lengthened by one unit at its end before it is tested. From 199 it reaches
    // exactly 200, and a mere touch does not count; from 199.5 it reaches 200.5 and crosses; from
    // 150 it stops at 151.
    const Case cases[] = {
        {D3DXVECTOR2(199.0f, 250.0f), false}, // the lengthened end touches the edge
        {D3DXVECTOR2(199.5f, 250.0f), true},  // half a unit short still crosses
        {D3DXVECTOR2(150.0f, 250.0f), false},
        {D3DXVECTOR2(380.0f, 250.0f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hits(D3DXVECTOR2(100.0f, 250.0f), c.to), c.crosses) << "to x " << c.to.x;
}

TEST_F(Obstacles, TheNearestEdgeAndTheExitAreFound)
{
    D3DXVECTOR2 point;
    D3DXVECTOR2 exit;
    SPlacementCheckerObstacleIndex hit;
    SPlacementCheckerObstacleIndex exitIndex{1, -1, -1};
    bool several = false;
    // A straight line meets a convex square in one entry and one exit, so the flag for several
    // crossings must stay false.
    ASSERT_TRUE(battle.GetNearestObstacle(D3DXVECTOR2(100, 250), D3DXVECTOR2(380, 250), point, hit, 1, 0, -1, -1.0f,
                                          true, &exit, &exitIndex, &several));
    EXPECT_EQ(hit.edge, 3) << "the west edge";
    EXPECT_NEAR(point.x, 200.0f, 1.0f);
    EXPECT_EQ(exitIndex.edge, 1) << "the east edge";
    EXPECT_NEAR(exit.x, 300.0f, 1.0f);
    EXPECT_FALSE(several);
}

// A ring of the four corners, closed.
C2Obstacle* Ring(float x0, float y0, float x1, float y1)
{
    // With x0 below x1 and y0 below y1, edge 1 is the one at x1 and edge 3 the one at x0, as in
    // the fixture's square.
    A2Array<D3DXVECTOR2> ring;
    for (D3DXVECTOR2 p : {D3DXVECTOR2(x0, y0), D3DXVECTOR2(x1, y0), D3DXVECTOR2(x1, y1), D3DXVECTOR2(x0, y1),
                          D3DXVECTOR2(x0, y0)})
        ring.Add(p);
    return new C2Obstacle(ring);
}

TEST_F(Obstacles, TheExitBelongsToTheHitPolygonWhenTwoListsShareItsNumber)
{
    // Lists 2 and 4 each hold an obstacle 0 on the line; a shot's mask (6) takes both.
    auto* properties = new C2LevelPropertyContainer();
    // Obstacles are numbered per list, so both squares get number 0 and only the kind tells them
    // apart. The line crosses x 200, 300, 330 and 380; an exit search that compared numbers alone
    // would take 380 for the exit.
    properties->AddObstacle(Ring(200, 200, 300, 300), 2);
    properties->AddObstacle(Ring(330, 200, 380, 300), 4);
    core->SetLevelPropertyContainer(properties);
    battle.OnLevelPropertiesLoaded();
    // Both settings of the constant have to give the same answer, so the whole query is repeated
    // for each.
    for (int32_t mode : {0, 1})
    {
        C2ConstArray::SetInt(ConstId::SOLDIER_PATHFINDING_PRO3001_ON, mode);
        D3DXVECTOR2 point;
        D3DXVECTOR2 exit;
        SPlacementCheckerObstacleIndex hit;
        // The exit index starts out with the kind of the list that is expected to be hit, and no
        // obstacle or edge yet.
        SPlacementCheckerObstacleIndex exitIndex{2, -1, -1};
        bool several = false;
        ASSERT_TRUE(battle.GetNearestObstacle(D3DXVECTOR2(100, 250), D3DXVECTOR2(395, 250), point, hit, 6, 0, -1,
                                              -1.0f, true, &exit, &exitIndex, &several))
            << mode;
        EXPECT_EQ(hit.kind, 2) << mode;
        EXPECT_EQ(hit.obstacle, 0) << mode;
        EXPECT_EQ(hit.edge, 3) << mode;
        EXPECT_EQ(exitIndex.kind, 2) << mode;
        EXPECT_EQ(exitIndex.edge, 1) << mode;
        EXPECT_NEAR(exit.x, 300.0f, 1.0f) << "the hit square's east edge, not the other list's at 380; mode " << mode;
        EXPECT_FALSE(several) << "the other polygon's edges are not crossings of this one; mode " << mode;
    }
    // The constant is global state, so it is left at 0 for the tests that follow.
    C2ConstArray::SetInt(ConstId::SOLDIER_PATHFINDING_PRO3001_ON, 0);
}

TEST_F(Obstacles, WithoutAQuadNetNoObstacleIsListedAtAPointOrAlongASegment)
{
    // This checker is given no net of its own. The container below does have one, so the obstacle
    // can still be indexed, and the empty answers come from the queries and not from an empty
    // index.
    CPlacementChecker checker;
    C2LevelPropertyContainer container(core->GetQuadNet(), &checker);
    container.AddObstacle(Ring(200, 200, 300, 300), 1);
    checker.BuildObstacleIndex(&container, 4); // indexed through the container's net
    CPlacementChecker::AObstacleList found;
    // The list starts with a made-up entry, so an empty result proves that the query clears its
    // output instead of returning early and leaving old entries behind.
    found.Add(SPlacementCheckerObstacleIndex{9, 9, 9});
    checker.GetObstaclesAt(D3DXVECTOR2(250, 250), found, 0);
    EXPECT_TRUE(found.IsEmpty());
    found.Add(SPlacementCheckerObstacleIndex{9, 9, 9});
    checker.GetObstaclesAlongSegment(D3DXVECTOR2(100, 250), D3DXVECTOR2(380, 250), found, 0);
    EXPECT_TRUE(found.IsEmpty()) << "the same answer as at a point";
}

TEST_F(Obstacles, AMinimumAboveTheThresholdIgnoresTheObstacle)
{
    // The same line crosses the square under the default minimum of -1, so the minimum alone makes
    // the difference here.
    EXPECT_FALSE(Hits(D3DXVECTOR2(100, 250), D3DXVECTOR2(380, 250), 200.0f));
}

TEST_F(Obstacles, BlockedLinesFollowTheMask)
{
    // The square is in list 1, so mask 1 finds it and mask 2 does not. The third line runs along y
    // 100, a full 100 away from the square's nearest edge, and is free under mask 1.
    EXPECT_TRUE(battle.IsSegmentBlocked(D3DXVECTOR2(100, 250), D3DXVECTOR2(380, 250), 1));
    EXPECT_FALSE(battle.IsSegmentBlocked(D3DXVECTOR2(100, 250), D3DXVECTOR2(380, 250), 2));
    EXPECT_FALSE(battle.IsSegmentBlocked(D3DXVECTOR2(100, 100), D3DXVECTOR2(380, 100), 1));
}

TEST_F(Obstacles, AGoalInsideAnObstacleMovesOutsideOnTheUnitsSide)
{
    CMovingUnitActor unit(EID_SOLDIER);
    unit.SetPosition(D3DXVECTOR3(100.0f, 250.0f, 0.0f));
    // The largest float serves as the mark for no point. It is passed as the fallback and comes
    // back when the goal lies off the net, as the last case shows.
    const D3DXVECTOR2 unset(3.4028235e38f, 3.4028235e38f);
    // The goal is the centre of the square and the unit stands at x 100, so the answer lies 5
    // units outside the edge at x 200, on the unit's side, with y kept. A goal outside the
    // obstacle is returned unchanged.
    const D3DXVECTOR2 reachable = battle.GetReachablePoint(&unit, D3DXVECTOR2(250, 250), unset);
    EXPECT_NEAR(reachable.x, 195.0f, 0.5f);
    EXPECT_EQ(reachable.y, 250.0f);
    EXPECT_EQ(battle.GetReachablePoint(&unit, D3DXVECTOR2(120, 250), unset), D3DXVECTOR2(120, 250));
    EXPECT_EQ(battle.GetReachablePoint(&unit, D3DXVECTOR2(-300, 250), unset).x, unset.x) << "no quad there";
}

class PushOut : public Obstacles
{
protected:
    PushOut() { record.unit = &unit; }

    // A soldier that stepped from one point to the other.
    CSoldier& Stepped(D3DXVECTOR2 from, D3DXVECTOR2 to)
    {
        // Each call replaces the soldier of the call before, so a reference from an earlier call
        // is dead afterwards. The tests finish with one soldier before they ask for the next.
        soldier = std::make_unique<CSoldier>(&record);
        // The position is set twice so that the first point becomes the soldier's previous
        // position, the place it is sent back to when a push fails.
        soldier->SetPosition(D3DXVECTOR3(from.x, from.y, 0.0f));
        soldier->SetPosition(D3DXVECTOR3(to.x, to.y, 0.0f));
        soldier->SetDestination(D3DXVECTOR3(480.0f, 480.0f, 0.0f));
        return *soldier;
    }

    // The soldier points to the record and the record to the unit, so the soldier is declared last
    // and is destroyed first. All three go before the base fixture destroys the core.
    CUnitProperties unit;
    CSoldierProperties record;
    std::unique_ptr<CSoldier> soldier;
};

TEST_F(PushOut, ASoldierJustInsideIsPushedToItsDistanceFromTheEdge)
{
    struct Case
    {
        float distance;
        float expected; // from the east edge
    };
    for (const Case& c : {Case{5.0f, 5.2f}, Case{15.0f, 15.2f}})
    {
        // The step is 3 units long and ends 1 unit inside the edge at x 300. For distance 5 the
        // soldier should land near 305.2, with 4 percent of 5.2, about 0.2, allowed either way.
        CSoldier& s = Stepped(D3DXVECTOR2(302.0f, 250.0f), D3DXVECTOR2(299.0f, 250.0f));
        ASSERT_TRUE(battle.PutOutOfObstacle(&s, c.distance, c.distance * c.distance, 16.0f)) << c.distance;
        EXPECT_NEAR(s.GetPosition().x - 300.0f, c.expected, c.expected * 0.04f) << c.distance;
        EXPECT_EQ(s.GetPosition().y, 250.0f);
    }
}

TEST_F(PushOut, StillTooCloseAfterOnePushGoesBackAndALongStepInGoesBack)
{
    CSoldier& close = Stepped(D3DXVECTOR2(302.0f, 250.0f), D3DXVECTOR2(299.0f, 250.0f));
    // The push moves the soldier about 5 units off the edge, but the squared distance asked for is
    // 100, which means 10 units. It is still too close, so it returns to x 302.
    ASSERT_TRUE(battle.PutOutOfObstacle(&close, 5.0f, 100.0f, 16.0f));
    EXPECT_EQ(close.GetPosition(), D3DXVECTOR3(302.0f, 250.0f, 0.0f));

    // This step is 60 units long and ends 10 inside, so the soldier is put back where it came from
    // and not pushed to the edge. The last soldier is 50 units clear of the square and must not be
    // moved at all.
    CSoldier& jumped = Stepped(D3DXVECTOR2(350.0f, 250.0f), D3DXVECTOR2(290.0f, 250.0f));
    ASSERT_TRUE(battle.PutOutOfObstacle(&jumped, 5.0f, 25.0f, 16.0f));
    EXPECT_EQ(jumped.GetPosition(), D3DXVECTOR3(350.0f, 250.0f, 0.0f));

    CSoldier& outside = Stepped(D3DXVECTOR2(352.0f, 250.0f), D3DXVECTOR2(350.0f, 250.0f));
    EXPECT_FALSE(battle.PutOutOfObstacle(&outside, 5.0f, 25.0f, 16.0f));
    EXPECT_EQ(outside.GetPosition(), D3DXVECTOR3(350.0f, 250.0f, 0.0f));
}

TEST_F(PushOut, AShovedUnitGoesBackAcrossTheEdgeItWasPushedThrough)
{
    CSoldier& shoved = Stepped(D3DXVECTOR2(340.0f, 250.0f), D3DXVECTOR2(280.0f, 250.0f));
    EXPECT_FALSE(battle.PushOutOfObstacle(&shoved)) << "not marked as shoved";
    shoved.SetForceMoved(true);
    // Seen from x 280 back towards x 340, the edge at 300 is 20 of 60 units away. Lengthened by
    // one unit at both ends this becomes 21 of 62, so the crossing is taken at about 300.32 and
    // the unit lands at about 301.32.
    ASSERT_TRUE(battle.PushOutOfObstacle(&shoved));
    // One unit beyond the crossing, whose fraction is taken along the lengthened line.
    EXPECT_NEAR(shoved.GetPosition().x, 280.0f + 60.0f * 21.0f / 62.0f + 1.0f, 0.01f);
    // The mark is used up by a successful push, so the same shove is not handled twice.
    EXPECT_FALSE(shoved.IsForceMoved());
}
} // namespace
