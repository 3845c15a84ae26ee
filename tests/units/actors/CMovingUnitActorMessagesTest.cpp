// The moving unit's announcements (read at the realm's send sink): facing,
// the key-driven move and stopping; the vertical move's bounds and the store
// form's movement fields.
#include "units/actors/CMovingUnitActor.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Holds a battle whose Sent list collects the announcements. Tests clear the list before a step
// when they want to count only what that step sends.
class MovingUnitMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        battle.BecomeRealmMaster({1, 2});
        // The next unit of the soldier kind gets id 5, which the tests then look for in the sent
        // bytes.
        CIDHolder::IdCounters()[EID_SOLDIER] = 5;
    }
    CBattleFixture battle;
};

TEST_F(MovingUnitMessagesTest, FacingIsAnnouncedOnlyWhenItMovesFarEnough)
{
    CMovingUnitActor unit(EID_SOLDIER);
    // Checked first, since the byte comparison below is only right for this id.
    ASSERT_EQ(unit.id, 5u);
    // The step from no facing to 0.03 has a squared length of 0.0009, above the limit of 0.0004,
    // so it is sent.
    unit.SetFacePoint(D3DXVECTOR3(0.03f, 0.0f, 0.0f), false);
    ASSERT_EQ(battle.Sent().size(), 1u);
    EXPECT_EQ(battle.Sent()[0].bytes,
              (std::vector<uint8_t>{0x51, 0x02, 0x05, 0x00, 0x8F, 0xC2, 0xF5, 0x3C, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(battle.Sent()[0].reliable) << "the first facing after none";
    EXPECT_TRUE(unit.IsTurnRequested());

    struct Case
    {
        D3DXVECTOR3 from;
        D3DXVECTOR3 to;
        bool noSend;
        size_t sent;
    };
    // The second case moves by 0.03 across the old facing: 0.0009 squared, so one message. The
    // third turns much farther but is told not to send.
    const Case cases[] = {
        {{0.03f, 0.0f, 0.0f}, {0.04f, 0.0f, 0.0f}, false, 0}, // 0.0001 is not above 0.0004
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.03f, 0.0f}, false, 1},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, true, 0},
    };
    for (const Case& c : cases)
    {
        // The starting facing is set silently and the list cleared, so the count covers the step
        // to c.to alone.
        unit.SetFacePoint(c.from, true);
        battle.Sent().clear();
        unit.SetFacePoint(c.to, c.noSend);
        ASSERT_EQ(battle.Sent().size(), c.sent) << c.to.x << ", " << c.to.y;
        if (c.sent == 1)
        {
            EXPECT_FALSE(battle.Sent()[0].reliable) << "the old facing was not (0, 0)";
        }
        // The new facing is stored in every case, also when it was too small a change or told not
        // to be sent.
        EXPECT_EQ(unit.GetFaceVector(), c.to);
    }

    CMovingUnitActor actor(EID_UNIT_ACTOR);
    actor.SetFacePoint(D3DXVECTOR3(1.0f, 0.0f, 0.0f), false);
    unit.SetFaceSoldier(9, true);
    battle.Sent().clear();
    // While soldier 9 is being faced, a face point is refused as a whole: the facing keeps its old
    // value as well.
    unit.SetFacePoint(D3DXVECTOR3(5.0f, 5.0f, 0.0f), false);
    EXPECT_TRUE(battle.Sent().empty()) << "kind 4, or a soldier to face, sends nothing";
    EXPECT_NE(unit.GetFaceVector().x, 5.0f);
}

TEST_F(MovingUnitMessagesTest, TheKeyDrivenMoveIsAnnouncedOncePerChange)
{
    CMovingUnitActor unit(EID_SOLDIER);
    struct Case
    {
        D3DXVECTOR2 direction;
        size_t total;
    };
    // Totals add up over the loop. The last direction is only 0.02 from the third, less than the
    // 0.05 that sent nothing, yet it is announced: the change is measured from the direction last
    // sent, 1.0, not from the last one given.
    for (const Case& c : {Case{{1.0f, 0.0f}, 1}, Case{{1.0f, 0.0f}, 1}, Case{{1.05f, 0.0f}, 1}, Case{{1.07f, 0.0f}, 2}})
    {
        unit.DirectMove(c.direction);
        EXPECT_EQ(battle.Sent().size(), c.total) << c.direction.x;
    }
    ASSERT_EQ(battle.Sent()[0].bytes.size(), 20u);
    EXPECT_EQ(battle.Sent()[0].bytes[0], 0x4F); // 591
    EXPECT_EQ(battle.Sent()[0].bytes[2], 0x05);
    EXPECT_EQ(battle.Sent()[0].bytes[4], 0x03) << "holder kind";
    EXPECT_EQ(battle.Sent()[0].bytes[5], 0x00) << "padding zeroed";

    battle.Sent().clear();
    // The move must end where the unit stands, so it is put at a place it could not have as a
    // default.
    unit.SetPosition(D3DXVECTOR3(2.0f, 3.0f, 0.0f));
    unit.StopAndSync();
    ASSERT_EQ(battle.Sent().size(), 1u);
    ASSERT_EQ(battle.Sent()[0].bytes.size(), 20u);
    EXPECT_EQ(battle.Sent()[0].bytes[0], 0x59); // 601
    EXPECT_EQ(battle.Sent()[0].bytes[8], 0x05);
    EXPECT_EQ(battle.Sent()[0].bytes[10], 0x03);
    // Stopping clears the key-driven direction and draws the destination to the current position,
    // leaving nothing to walk to.
    EXPECT_EQ(unit.GetDirectMoveDirection(), D3DXVECTOR2(0.0f, 0.0f));
    EXPECT_FALSE(unit.IsMoving());
    EXPECT_EQ(unit.GetDestination(), D3DXVECTOR3(2.0f, 3.0f, 0.0f));
}

TEST_F(MovingUnitMessagesTest, AVerticalMoveNeverPassesItsTargetHeight)
{
    struct Case
    {
        float startZ;
        float targetZ;
        float speed;
        float acceleration;
    };
    // One fall and one rise, each with speed and acceleration pointing toward the target.
    for (const Case& c : {Case{100.0f, 10.0f, -50.0f, -400.0f}, Case{0.0f, 30.0f, 80.0f, 100.0f}})
    {
        CMovingUnitActor unit(EID_SOLDIER);
        unit.SetPosition(D3DXVECTOR3(0.0f, 0.0f, c.startZ));
        unit.SetVerticalMove(D3DXVECTOR3(10.0f, 0.0f, c.targetZ), 100.0f, c.speed, c.acceleration);
        // Forty frames of 0.05 s make 2 s. Even without gaining speed the fall needs 90 / 50 = 1.8
        // s and the rise 30 / 80 = 0.375 s, so both have arrived before the loop ends.
        for (int32_t frame = 0; frame < 40; ++frame)
        {
            unit.UpdateVerticalMove(0.05f);
            const float z = unit.GetPosition().z;
            // The bound is checked in every frame, as an overshoot that is corrected later would
            // not show in the end position.
            if (c.targetZ < c.startZ)
            {
                EXPECT_GE(z, c.targetZ) << frame;
            }
            else
            {
                EXPECT_LE(z, c.targetZ) << frame;
            }
        }
        // Compared exactly, which holds only if the last step sets the target itself and does not
        // add up to it.
        EXPECT_EQ(unit.GetPosition(), D3DXVECTOR3(10.0f, 0.0f, c.targetZ)) << "arrived and snapped";
    }
}

TEST_F(MovingUnitMessagesTest, BlockedCirclesAreAddedAndRemovedByValue)
{
    CMovingUnitActor unit(EID_SOLDIER);
    unit.AddBlockedCircle(D3DXVECTOR2(10.0f, 0.0f), 25.0f);
    unit.AddBlockedCircle(D3DXVECTOR2(10.0f, 0.0f), 25.0f);
    // The radius is part of the value: 24 matches neither circle, so nothing is removed.
    unit.RemoveBlockedCircle(D3DXVECTOR2(10.0f, 0.0f), 24.0f);
    // The second argument is the squared radius. The point is 2 from the centre, and 4 is below
    // 25.
    EXPECT_TRUE(unit.FindBlockedCircleAt(D3DXVECTOR2(12.0f, 0.0f)));
    unit.RemoveBlockedCircle(D3DXVECTOR2(10.0f, 0.0f), 25.0f);
    EXPECT_TRUE(unit.FindBlockedCircleAt(D3DXVECTOR2(12.0f, 0.0f))) << "one of the two stays";
    unit.RemoveBlockedCircle(D3DXVECTOR2(10.0f, 0.0f), 25.0f);
    EXPECT_FALSE(unit.FindBlockedCircleAt(D3DXVECTOR2(12.0f, 0.0f)));
    unit.SetDestination(D3DXVECTOR3(40.0f, 0.0f, 0.0f));
    D3DXVECTOR2 destination;
    // The height is dropped from the destination.
    unit.GetDestination2D(destination);
    EXPECT_EQ(destination, D3DXVECTOR2(40.0f, 0.0f));
}
} // namespace

namespace
{
// A unit with a turn speed of pi radians per second and no turn animation.
class CTurningUnit : public CMovingUnitActor
{
public:
    CTurningUnit() : CMovingUnitActor(EID_UNIT_ACTOR) {}
    // Fixes the speed, so the expected angles follow from the time step alone.
    float GetTurnSpeed() override { return 3.14159265f; }
};

TEST(MovingUnitTurning, SmallTurnsGoAtATenthOfTheSpeedAndLargeOnesAtFullSpeed)
{
    struct Case
    {
        float angle;
        float turned;
        bool reached;
    };
    // In 0.1 s the full speed gives 0.314 and a tenth of it 0.0314. An angle of 0.05 takes the
    // slow step and is not reached, while 0.001 fits into it and is. The angle 3.0 expects 0.3,
    // slightly below the full step.
    for (const Case& c : {Case{0.05f, 0.0314159f, false}, Case{3.0f, 0.3f, false}, Case{0.001f, 0.001f, true}})
    {
        CTurningUnit unit;
        unit.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        const D3DXVECTOR2 wanted(std::cos(c.angle), std::sin(c.angle));
        EXPECT_EQ(unit.TurnTowards(wanted, 0.1f), c.reached) << c.angle;
        const float expected = c.reached ? c.angle : c.turned;
        // The unit started along the x axis, so the angle of its direction is the angle it has
        // turned.
        EXPECT_NEAR(std::atan2(unit.GetDirection().y, unit.GetDirection().x), expected, 2e-4f) << c.angle;
        EXPECT_NEAR(unit.GetTurnAccumulated(), expected, 2e-4f);
        // The rate is the turned angle over the time: 0.0314 in 0.1 s gives 0.314 radians per
        // second.
        EXPECT_NEAR(unit.GetTurnRate(), expected / 0.1f, 2e-3f);
    }
    CTurningUnit unit;
    unit.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    unit.TurnTowards(D3DXVECTOR2(0.0f, 1.0f), 0.1f);
    const float rate = unit.GetTurnRate();
    const D3DXVECTOR3 facing = unit.GetDirection();
    // With no time there is no rate to compute, so direction and rate of the turn before must stay
    // as they are.
    EXPECT_FALSE(unit.TurnTowards(D3DXVECTOR2(0.0f, 1.0f), 0.0f));
    EXPECT_EQ(unit.GetDirection(), facing) << "no time, no turn";
    EXPECT_EQ(unit.GetTurnRate(), rate);
    // A zero vector has no direction to turn to and does not count as reached.
    EXPECT_FALSE(unit.TurnTowards(D3DXVECTOR2(0.0f, 0.0f), 0.1f));
}
} // namespace

namespace
{
TEST(MovingUnitPlacement, MoveBy3DMovesInAllThreeAxesAndMarksTheUnitMoving)
{
    // Declared outside the block, so the unit is destroyed while the battle still exists.
    CBattleFixture battle;
    {
        CMovingUnitActor unit(EID_UNIT_ACTOR);
        unit.SetPosition(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
        unit.Init();
        unit.MoveBy3D(D3DXVECTOR3(0.5f, -1.0f, 4.0f));
        EXPECT_EQ(unit.GetPosition(), D3DXVECTOR3(1.5f, 1.0f, 7.0f));
        EXPECT_TRUE(unit.IsMoving());
        // Init makes the unit forget the position set before it. The first position after that,
        // here the one MoveBy3D sets, becomes the last position, so the way from (1, 2, 3) is not
        // counted.
        EXPECT_EQ(unit.GetLastPosition(), D3DXVECTOR3(1.5f, 1.0f, 7.0f)) << "the first position after Init";
    }
}
} // namespace
