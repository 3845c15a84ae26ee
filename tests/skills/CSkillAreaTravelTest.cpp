/*
 * Drives areas along their travel paths by calling UpdateTravel or UpdateMaintainedPath with
 * chosen frame times and comparing positions with values worked out by hand. Speeds are in units
 * per second and frame times in milliseconds. The area itself carries the elapsed time from call
 * to call, so the calls on one area build on each other and their order matters. UpdateTravel
 * returns false once the path has ended.
 */
#include "skills/CSkillArea.h"

#include "foundation/C2ConstArray.h"

#include <gtest/gtest.h>

#include <cmath>

// Without a loaded level the ground is flat at height 0.
class CSkillAreaTravelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { C2ConstArray::RegisterGameConstants(); }

    // Runs frames of dt ms until the path ends; the distance travelled at the end.
    static float TravelUntilEnd(CSkillArea& area, const D3DXVECTOR3& target, const D3DXVECTOR3& start, float speed,
                                float dt)
    {
        // The cap keeps a path that never ends from hanging the test run.
        for (int32_t frame = 0; frame < 100000; ++frame)
            if (!area.UpdateTravel(target, start, speed, dt))
                break;
        return speed * area.travelTime * 0.001f;
    }
};

TEST_F(CSkillAreaTravelTest, LineEndsWithinOneUnitOfTheTarget)
{
    // Each frame covers 1 unit, so the path stops at 89 of 90 instead of stepping onto the target.
    CCircleArea area;
    const float travelled = TravelUntilEnd(area, D3DXVECTOR3(90.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), 100.0f,
                                           10.0f);
    EXPECT_NEAR(travelled, 89.0f, 1e-3f);
    EXPECT_NEAR(area.position.x, 89.0f, 1e-3f);
    EXPECT_FLOAT_EQ(area.position.z, 4.0f); // kept at cast height above the ground
}

TEST_F(CSkillAreaTravelTest, ArcPeaksHalfWay)
{
    CCircleArea area;
    area.travelPath = TRAVEL_PATH_ARC;
    area.pathParam = 25;
    const D3DXVECTOR3 start(0.0f, 0.0f, 50.0f);
    // 2000 ms at 100 units per second is 200 of the 400 units, the middle of the arc, reached in a
    // single call.
    EXPECT_TRUE(area.UpdateTravel(D3DXVECTOR3(400.0f, 0.0f, 50.0f), start, 100.0f, 2000.0f));
    EXPECT_FLOAT_EQ(area.position.x, 200.0f);
    EXPECT_FLOAT_EQ(area.position.z - 50.0f, 107.5f);

    CCircleArea still;
    still.travelPath = TRAVEL_PATH_ARC;
    // Start and target coincide, so the path has no length to divide by; it must end at once with
    // a usable position.
    EXPECT_FALSE(still.UpdateTravel(start, start, 100.0f, 10.0f));
    EXPECT_FLOAT_EQ(still.position.x, 0.0f);
}

TEST_F(CSkillAreaTravelTest, BouncingHopsHalveAndEndAtThirtyOneThirtySeconds)
{
    CCircleArea area;
    area.travelPath = TRAVEL_PATH_BOUNCING;
    area.pathParam = 20;
    const D3DXVECTOR3 start(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 target(320.0f, 0.0f, 0.0f);
    // Hops are 160, 80, 40, 20 and 10 units long, 310 of the 320 in all. 800 ms covers 80 units,
    // the middle of the first hop, where the height is pathParam percent of the hop's length: 20%
    // of 160 = 32.
    EXPECT_TRUE(area.UpdateTravel(target, start, 100.0f, 800.0f)); // half-way through the first hop
    EXPECT_FLOAT_EQ(area.position.z, 160.0f * 0.2f);
    EXPECT_TRUE(area.UpdateTravel(target, start, 100.0f, 800.0f)); // the first hop lands at 160
    EXPECT_NEAR(area.position.z, 0.0f, 1e-3f);
    // Goes on from the 1600 ms already travelled, so the result counts from the start of the path.
    const float travelled = TravelUntilEnd(area, target, start, 100.0f, 10.0f);
    EXPECT_NEAR(travelled, 310.0f, 1e-2f);
}

TEST_F(CSkillAreaTravelTest, HomingEndsWithItsLifetime)
{
    CCircleArea area;
    area.travelPath = TRAVEL_PATH_HOMING;
    area.pathParam = 3000;
    area.position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // At 10 units per second the target is out of reach within the lifetime, so only pathParam,
    // here 3000 ms, can end the flight.
    const D3DXVECTOR3 far(100000.0f, 0.0f, 0.0f);
    int32_t frames = 0;
    while (area.UpdateTravel(far, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 10.0f, 100.0f))
        ++frames;
    // The 30th call brings the time to 3000 ms and returns false, so it is not counted.
    EXPECT_EQ(frames, 29);
    EXPECT_FLOAT_EQ(area.travelTime, 3000.0f);
    // Without a blend time the missile sits on the homing point.
    EXPECT_FLOAT_EQ(area.position.x, area.homingPoint.x);
}

TEST_F(CSkillAreaTravelTest, CircleMaintainTurnsOnceInTwoPiRadiusOverSpeed)
{
    CCircleArea area;
    area.travelPath = TRAVEL_PATH_CIRCLE_MAINTAIN;
    area.pathParam = 50;
    const D3DXVECTOR3 anchor(10.0f, 20.0f, 0.0f);
    area.UpdateMaintainedPath(anchor, 100.0f, 16.0f); // the first call starts the timer
    EXPECT_FLOAT_EQ(area.position.x, 60.0f);
    // One turn is 2 x pi x 50 units, about 3141.6 ms at this speed. A quarter of it leads from +x
    // to +y of the anchor; the 16 ms of the first call do not count, or the angle would be off.
    area.UpdateMaintainedPath(anchor, 100.0f, 3141.5927f / 4.0f);
    EXPECT_NEAR(area.position.x, 10.0f, 1e-3f);
    EXPECT_NEAR(area.position.y, 70.0f, 1e-3f);
    area.UpdateMaintainedPath(anchor, 100.0f, 3141.5927f * 0.75f);
    EXPECT_NEAR(area.position.x, 60.0f, 1e-3f);
    EXPECT_NEAR(area.position.y, 20.0f, 1e-3f);

    // With pathParam left at its default the area stays on the anchor, also once the timer runs.
    CCircleArea still;
    still.travelPath = TRAVEL_PATH_CIRCLE_MAINTAIN;
    still.UpdateMaintainedPath(anchor, 100.0f, 16.0f);
    still.UpdateMaintainedPath(anchor, 100.0f, 16.0f);
    EXPECT_FLOAT_EQ(still.position.x, 10.0f);
}
