// Path following of the moving unit: re-planning, arrival, shortcuts,
// sidesteps, straight runs, the battle core's step check, detours round a
// level obstacle, and a unit that walks its planned path round an obstacle.
#include "units/actors/CMovingUnitActor.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2Obstacle.h"
#include "render/models/E2AnimationType.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/BattleFixture.h"
#include "ai/CSoldierAIBase.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Used as the turn limit of the unit type, and for the expected angle of the turn animation.
constexpr float kWalkPi = std::numbers::pi_v<float>;
// The largest float on both axes stands for no point. FindDetour returns it when there is no
// detour, and takes it as its last argument.
const D3DXVECTOR2 kWalkUnset(3.4028235e38f, 3.4028235e38f);

// A moving unit of the soldiers' holder kind that is no soldier; heroes by choice.
class CPathWalker : public CMovingUnitActor
{
public:
    // The holder kind says soldier, but a cast to CSoldier fails, so code that needs a real
    // soldier must not rely on the kind.
    explicit CPathWalker(CUnitProperties* unit, bool hero = false) : CMovingUnitActor(unit, EID_SOLDIER), hero(hero) {}
    bool IsHero() override { return hero; }
    // Plays a clip of the type from frame 0: a strike animation, a trot.
    void ShowClip(E2AnimationType type, int32_t lengthMs, float frame)
    {
        // Sets the playing state directly, without a model. The frame is taken as given, so a test
        // can stand at any moment of the clip.
        m_CurrentType = type;
        m_CurrentClip.nLength = lengthMs;
        m_Frame = frame;
    }
    bool hero;
};

// The path of the points ahead, the next first, stored as the unit keeps it (the next last).
A2Array<D3DXVECTOR2> AheadPath(const std::vector<D3DXVECTOR2>& ahead)
{
    A2Array<D3DXVECTOR2> path;
    // The points A, B, C ahead are stored as C, B, A: the next point is path[count - 1] and the
    // far end is path[0]. The index checks in these tests rely on it.
    for (auto it = ahead.rbegin(); it != ahead.rend(); ++it)
        path.Add(*it);
    return path;
}

class PathFollowing : public ::testing::Test
{
protected:
    // Without a turn animation the walkers turn at most pi radians per second, 0.314 in a step of
    // 0.1 s.
    PathFollowing() { unitType.maxrotatepipersec = kWalkPi; }

    CBattleFixture battle;
    CUnitProperties unitType;
};

TEST_F(PathFollowing, NonHeroesReplanEveryHalfToOneSecondByTheirId)
{
    struct Case
    {
        uint32_t id;
        float seconds;
    };
    // The interval comes from the id, which spreads the searches of many units over time. Id 46
    // gives the shortest wait, 22 one close to a second.
    for (const Case& c : {Case{46, 0.5f}, Case{22, 0.97828f}})
    {
        CPathWalker unit(&unitType);
        // Overwrites the id drawn from the counter, as the expected time depends on it.
        unit.id = c.id;
        unit.SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        unit.SetDestination(D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        bool changed = false;
        EXPECT_TRUE(unit.PlanPath(changed)) << c.id;
        EXPECT_NEAR(unit.GetReplanTimer(), c.seconds, 1e-5f) << c.id;
        // No path was found, yet PlanPath answers true. The count of failed plans doubles as a
        // count of searches.
        EXPECT_EQ(unit.GetFailedPlans(), 1);
        // Within the interval the path is kept without a search.
        const A2Array<D3DXVECTOR2> before = unit.GetPath();
        // The second call comes while the timer is still running. A count still at 1 shows that no
        // new search was made.
        EXPECT_TRUE(unit.PlanPath(changed));
        EXPECT_EQ(unit.GetFailedPlans(), 1);
        EXPECT_TRUE(unit.GetPath().Equals(before));
    }
    CPathWalker hero(&unitType, true);
    hero.SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    hero.SetDestination(D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    bool changed = false;
    EXPECT_TRUE(hero.PlanPath(changed));
    EXPECT_EQ(hero.GetReplanTimer(), 0.0f) << "a hero checks its path every frame";
}

TEST_F(PathFollowing, ArrivalIsWithinOneUnit)
{
    struct Case
    {
        float distance;
        bool arrived;
    };
    // The limit itself counts as arrived. 201 is exact as a float, so the middle case really lies
    // on it.
    for (const Case& c : {Case{0.9f, true}, Case{1.0f, true}, Case{1.1f, false}})
    {
        CPathWalker unit(&unitType);
        unit.SetPosition(D3DXVECTOR3(200.0f, 200.0f, 0.0f));
        unit.SetDestination(D3DXVECTOR3(200.0f + c.distance, 200.0f, 0.0f));
        EXPECT_EQ(unit.CheckArrival(0.1f), c.arrived) << c.distance;
        EXPECT_EQ(unit.IsMoving(), !c.arrived) << "an arrived unit is stopped";
    }
}

TEST_F(PathFollowing, ADirectMoveNeverArrivesAndKeepsResettingTheDestination)
{
    CPathWalker unit(&unitType);
    unit.SetMoveSpeed(100.0f);
    unit.SetPosition(D3DXVECTOR3(200.0f, 200.0f, 0.0f));
    // The destination is the unit's own position, distance 0, which would count as arrival at
    // once. Only the direct move prevents that.
    unit.SetDestination(unit.GetPosition());
    unit.DirectMove(D3DXVECTOR2(1.0f, 0.0f));
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        // Each update first puts the destination where the unit stands and then moves it by 100 *
        // 0.1 = 10, so the destination trails one step behind.
        const D3DXVECTOR3 before = unit.GetPosition();
        EXPECT_FALSE(unit.CheckArrival(0.1f)) << frame;
        unit.Update(0.1f);
        EXPECT_EQ(unit.GetDestination(), before) << "the destination is where the frame began";
        EXPECT_NEAR(unit.GetPosition().x, before.x + 10.0f, 1e-3f) << frame;
        EXPECT_TRUE(unit.IsMoving());
    }
}

TEST_F(PathFollowing, AShortcutLooksFiftyPointsAheadForHeroesAndTenForOthers)
{
    std::vector<D3DXVECTOR2> ahead;
    // Sixty points 10 apart, from x 110 to 700, on the height of the unit: more than either limit,
    // so the limit decides and not the end of the path.
    for (int32_t j = 1; j <= 60; ++j)
        ahead.push_back(D3DXVECTOR2(100.0f + 10.0f * static_cast<float>(j), 300.0f));
    struct Case
    {
        bool hero;
        int32_t nextAhead;
    };
    for (const Case& c : {Case{true, 50}, Case{false, 10}})
    {
        CPathWalker unit(&unitType, c.hero);
        unit.SetPosition(D3DXVECTOR3(100.0f, 300.0f, 0.0f));
        unit.SetPath(AheadPath(ahead));
        unit.RefreshPath();
        const A2Array<D3DXVECTOR2>& path = unit.GetPath();
        // The points before the new next one are dropped. A hero goes straight to the 50th and
        // keeps 50 to 60, which is 11 points; the others keep 10 to 60, which is 51.
        ASSERT_EQ(path.GetCount(), 61 - c.nextAhead) << c.hero;
        EXPECT_EQ(path[path.GetCount() - 1], ahead[static_cast<size_t>(c.nextAhead - 1)]);
        EXPECT_EQ(path[0], ahead.back()) << "the far end stays";
    }
    // A blocked quad between the unit and the far points keeps the near ones.
    std::vector<std::string> rows(20, std::string(20, '.'));
    // Column 5 and row 6 with quads of 50 lie round (250, 300), on the line of the path. The quad
    // begins at x 225, so 220 is the last point before it.
    rows[6][5] = '#';
    battle.UseNet(rows, 50.0f);
    CPathWalker unit(&unitType, true);
    unit.SetPosition(D3DXVECTOR3(100.0f, 300.0f, 0.0f));
    unit.SetPath(AheadPath(ahead));
    unit.RefreshPath();
    EXPECT_EQ(unit.GetPath()[unit.GetPath().GetCount() - 1], D3DXVECTOR2(220.0f, 300.0f))
        << "the farthest point before the blocked quad at x 250";
}

TEST_F(PathFollowing, SidestepsGoThirtyUnitsAsideAndTheThirdGivesUp)
{
    CPathWalker unit(&unitType);
    unit.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    unit.SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    unit.SetDestination(D3DXVECTOR3(0.0f, 200.0f, 0.0f));
    // The path ends short of the destination, so its one point is easy to tell from the sidestep
    // put before it.
    unit.SetPath(AheadPath({D3DXVECTOR2(0.0f, 100.0f)}));
    ASSERT_TRUE(unit.IsMoving());

    CPathWalker behind(&unitType);
    // Relative to the facing (0, 1) this is 10 behind, so no sidestep is made although the unit is
    // close.
    behind.SetPosition(D3DXVECTOR3(10.0f, -10.0f, 0.0f));
    unit.AvoidUnitAhead(&behind);
    EXPECT_FALSE(unit.IsDetourActive()) << "a unit behind is not in the way";

    CPathWalker other(&unitType);
    other.SetPosition(D3DXVECTOR3(-5.0f, 10.0f, 0.0f));
    // Avoidance only acts once this timer has run out, so it is set to zero before each call that
    // should have an effect.
    unit.SetAheadTimer(0.0f);
    unit.AvoidUnitAhead(&other);
    ASSERT_TRUE(unit.IsDetourActive());
    ASSERT_EQ(unit.GetPath().GetCount(), 2);
    // The point is 30 units away, 0.3 radians off the facing: 30 * sin 0.3 = 8.866 and 30 * cos
    // 0.3 = 28.660. The other unit is on the left, so the step goes to the right.
    EXPECT_NEAR(unit.GetPath()[1].x, 8.866f, 1e-3f);
    EXPECT_NEAR(unit.GetPath()[1].y, 28.660f, 1e-3f);
    EXPECT_FLOAT_EQ(unit.GetAheadTimer(), 0.1f);
    unit.AvoidUnitAhead(&other);
    EXPECT_EQ(unit.GetPath().GetCount(), 2) << "not again within 0.1 seconds";

    // Given a value, so that the reset to 0 at the third attempt can be seen.
    unit.SetReplanTimer(0.7f);
    unit.SetAheadTimer(0.0f);
    // The old sidestep point is taken out before the new one goes in; otherwise the path would
    // have three points.
    unit.AvoidUnitAhead(&other);
    EXPECT_EQ(unit.GetPath().GetCount(), 2) << "the second sidestep replaces the first";
    EXPECT_TRUE(unit.IsDetourActive());
    EXPECT_EQ(unit.GetDetourCount(), 1);
    unit.SetAheadTimer(0.0f);
    unit.AvoidUnitAhead(&other);
    EXPECT_FALSE(unit.IsDetourActive()) << "the third gives up";
    EXPECT_EQ(unit.GetDetourCount(), 0);
    // Giving up also ends the wait for the next plan, and the path is back to its original single
    // point.
    EXPECT_EQ(unit.GetReplanTimer(), 0.0f);
    ASSERT_EQ(unit.GetPath().GetCount(), 1);
    EXPECT_EQ(unit.GetPath()[0], D3DXVECTOR2(0.0f, 100.0f));
}

TEST_F(PathFollowing, AStraightRunEndsAtTheFirstSlowTurn)
{
    struct Case
    {
        D3DXVECTOR3 facing;
        float length;
    };
    // Facing along x, the legs of 10 and 10 add up to 20 and the right angle at (20, 0) ends the
    // run. Facing along y, the first leg is already such a turn, so nothing is counted.
    for (const Case& c : {Case{{1.0f, 0.0f, 0.0f}, 20.0f}, Case{{0.0f, 1.0f, 0.0f}, 0.0f}})
    {
        CPathWalker unit(&unitType);
        unit.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        unit.SetDirection(c.facing);
        unit.SetPath(AheadPath({D3DXVECTOR2(10.0f, 0.0f), D3DXVECTOR2(20.0f, 0.0f), D3DXVECTOR2(20.0f, 10.0f)}));
        EXPECT_FLOAT_EQ(unit.GetStraightRunLength(), c.length) << c.facing.y;
    }
    // Without a path: the way to the destination, unless the turn toward it is slow.
    CPathWalker unit(&unitType);
    unit.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    unit.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // The turn is only about 0.13 radians, so the whole way counts: the root of 30 * 30 + 4 * 4 =
    // 916.
    unit.SetDestination(D3DXVECTOR3(30.0f, 4.0f, 0.0f));
    EXPECT_NEAR(unit.GetStraightRunLength(), std::sqrt(916.0f), 1e-3f);
    // The goal is straight behind, the largest turn there is, so no straight run begins.
    unit.SetDestination(D3DXVECTOR3(-30.0f, 0.0f, 0.0f));
    EXPECT_EQ(unit.GetStraightRunLength(), 0.0f);
}

TEST_F(PathFollowing, PushValuesFollowTheSpeedOrTheStrike)
{
    CPathWalker unit(&unitType);
    // Not of length 1 on purpose: it lies across the movement below, so a push along the facing
    // can be told from one along the speed.
    unit.SetDirection(D3DXVECTOR3(0.0f, 2.0f, 0.0f));
    struct Case
    {
        float speed;
        float power;
    };
    // Without a strike the power is half the speed.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{20.0f, 10.0f}, Case{80.0f, 40.0f}})
    {
        unit.UpdatePush(D3DXVECTOR2(c.speed, 0.0f));
        EXPECT_FLOAT_EQ(unit.GetPushPower(), c.power) << c.speed;
        // The push grows with the cube of the speed up to 40 and evenly above it. Speed 20 gives d
        // = 0.5 and 20 * 0.001 * 0.25 = 0.005; speed 80 gives d = 1 and 0.08.
        const float d = std::min(c.speed / 40.0f, 1.0f);
        EXPECT_FLOAT_EQ(unit.GetPushDirection().x, c.speed * 0.001f * d * d);
    }
    // A strike of 20 frames (4 ms): frames 5 and 15 both give half the impulse.
    for (float frame : {5.0f, 15.0f})
    {
        unit.ShowClip(ANIM_ATTACK_LEFT, 4, frame);
        // The speed runs along x, but x of the push must be 0: during a strike the facing decides
        // the direction. The power is 30, where the speed alone would give 25.
        unit.UpdatePush(D3DXVECTOR2(50.0f, 0.0f));
        EXPECT_FLOAT_EQ(unit.GetPushDirection().x, 0.0f) << frame;
        EXPECT_FLOAT_EQ(unit.GetPushDirection().y, 0.1f * 0.5f) << frame;
        EXPECT_FLOAT_EQ(unit.GetPushPower(), 30.0f) << "the strike's power is capped";
    }
}

TEST_F(PathFollowing, ATurnAnimationSetsTheTurnSpeed)
{
    CPathWalker::AnimationSet animations;
    S2AnimationDescriptor turn;
    turn.nAnimationType = ANIM_TURN_LEFT;
    // In milliseconds: a clip of half a second that turns the unit by pi / 6 means pi / 3 per
    // second.
    turn.nLength = 500;
    A2Array<S2AnimationDescriptor> clips;
    clips.Add(turn);
    animations.Set(ANIM_TURN_LEFT, clips);
    CPathWalker unit(&unitType);
    unit.SetModel(0, &animations);
    unit.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(unit.TurnTowards(D3DXVECTOR2(0.0f, 1.0f), 0.1f));
    // A step of 0.1 s gives pi / 30, about 0.105. The limit of the unit type would allow 0.314, so
    // the clip has replaced it.
    EXPECT_NEAR(std::atan2(unit.GetDirection().y, unit.GetDirection().x), kWalkPi / 3.0f * 0.1f, 1e-4f)
        << "pi/6 per 0.5 s, and no slowing for a small angle";
    // The animation set is a local of this test and the unit was given its address, so it is taken
    // off again before the end.
    unit.SetModel(0, nullptr);
}

TEST_F(PathFollowing, AUnitStoredWhileTurningKeepsItsTurn)
{
    // Bytes and expected values are declared outside the block, because they are needed after the
    // stored unit is gone.
    std::vector<uint8_t> bytes;
    float accumulated = 0.0f;
    float rate = 0.0f;
    {
        // The stored unit is gone when its form is read: a form naming a live actor is refused.
        CPathWalker unit(&unitType);
        unit.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        // A quarter turn can't be finished in 0.1 s, so the unit is stored in the middle of it.
        unit.TurnTowards(D3DXVECTOR2(0.0f, 1.0f), 0.1f);
        accumulated = unit.GetTurnAccumulated();
        rate = unit.GetTurnRate();
        C2Archive archive;
        unit.Serialize(archive);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        archive.GetBuffer(&data, &size);
        // Copied out, since the archive ends with the block and its buffer is not used past that.
        bytes.assign(data, data + size);
    }
    CPathWalker copy(&unitType);
    C2Archive load;
    load.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Turns the archive to reading from the start. The same Serialize then loads instead of
    // storing.
    load.RewindForLoad();
    copy.Serialize(load);
    // Reading past the end would mean that storing and loading do not go through the same fields.
    ASSERT_FALSE(load.HasOverrun());
    EXPECT_EQ(copy.GetTurnAccumulated(), accumulated);
    EXPECT_EQ(copy.GetTurnRate(), rate);
    // Guards the comparisons above: two zeros would be equal even if nothing had been stored.
    EXPECT_NE(rate, 0.0f);
}

// The step check of two soldiers of radius 10 with the multiplier 0.45 (D = 9),
// on a net of half-unit quads so that quad centres fall where the cases need them
// (60 units a side: the occupancy grid has cells of 50).
TEST_F(PathFollowing, TheStepCheckBlocksStepsTowardAStandingSoldier)
{
    battle.UseOpenNet(120, 120, 0.5f);
    CSoldier* standing = battle.AddSoldier(nullptr, D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    standing->SetDestination(standing->GetPosition());
    ASSERT_FALSE(standing->IsMoving());
    // Brings the checker's record of the standing soldier up to its position before steps are
    // tested against it.
    battle.Battle()->GetPlacementChecker()->UpdateUnit(standing);
    CSoldier* walker = battle.AddSoldier(nullptr, D3DXVECTOR3(3.0f, 0.0f, 0.0f));
    struct Case
    {
        D3DXVECTOR2 quad;
        bool free;
    };
    // The walker already stands within D, at distance 7. A step to distance 8 is free and one to 6
    // is blocked. The third ends at 8.02, farther out but still within 9 and on another side; the
    // fourth ends at 11.8.
    const Case cases[] = {
        {{2.0f, 0.0f}, true},   // leads away
        {{4.0f, 0.0f}, false},  // nearer the standing soldier
        {{10.5f, 8.0f}, false}, // farther, but turns 1.63 radians round it
        {{3.0f, 9.5f}, true},   // outside D
    };
    for (const Case& c : cases)
    {
        // Starts as null in each pass, so a free step that names a blocker would show.
        CActor* blocker = nullptr;
        const SQuadNetPointIndex index = CMainCore::FindQuadNet()->GetPointIndexAt(c.quad);
        EXPECT_EQ(battle.Battle()->CanMoveBetweenQuads(walker, index, false, true, true, &blocker), c.free)
            << c.quad.x << ", " << c.quad.y;
        EXPECT_EQ(blocker, c.free ? nullptr : standing);
    }
    EXPECT_FALSE(battle.Battle()->CanStepOnPoint(walker, D3DXVECTOR2(4.0f, 0.0f)));
    EXPECT_FALSE(battle.Battle()->CanStepOnPoint(walker, D3DXVECTOR2(500.0f, 0.0f))) << "off the net";
    walker->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, true);
    EXPECT_TRUE(battle.Battle()->CanStepOnPoint(walker, D3DXVECTOR2(4.0f, 0.0f))) << "noclip walks through";
    // Taken back before the next check, which would otherwise pass for any step.
    walker->SetSoldierFlag(SOLDIERFLAG_NOCLIP, false, -1.0f, true);
    // The step to (3, 1) raises the distance to the standing soldier from 7 to 7.07, so that
    // soldier does not block it. It goes from 5 to 4 from the flee point, and that is why it is
    // refused.
    walker->SetFleePoint(D3DXVECTOR2(3.0f, 5.0f));
    EXPECT_FALSE(battle.Battle()->CanStepOnPoint(walker, D3DXVECTOR2(3.0f, 1.0f))) << "toward the threat";
}

// The square (20, -10) .. (40, 10) as a level obstacle and as blocked quads of a net round the origin.
class ObstacleDetours : public PathFollowing
{
protected:
    // Sets up the same square twice, since the path search reads the net and FindDetour the
    // obstacle. At -100 + 10 * index, columns 12 to 14 are x 20, 30, 40 and rows 9 to 11 are y
    // -10, 0, 10.
    ObstacleDetours()
    {
        std::vector<std::string> rows(25, std::string(25, '.'));
        for (int32_t r = 9; r <= 11; ++r)
            rows[static_cast<size_t>(r)].replace(12, 3, "###");
        // The core takes over the net through release, and the battle is told afterwards, when the
        // new net is in place.
        battle.Core()->SetQuadNet(MakeBattleNet(rows, 10.0f, D3DXVECTOR2(-100.0f, -100.0f)).release());
        battle.Battle()->OnQuadNetChanged();
        square = battle.AddObstacle(
            {D3DXVECTOR2(20, -10), D3DXVECTOR2(40, -10), D3DXVECTOR2(40, 10), D3DXVECTOR2(20, 10)}, 1);
        // High enough for the square to count as an obstacle to go round; the detour test ends by
        // lowering it to 0.
        square->m_fThreshold = 200.0f;
    }

    // Places the unit and asks for one detour. Found tells whether the goal lies inside an
    // obstacle, and the unset point means there is no detour.
    D3DXVECTOR2 Detour(D3DXVECTOR2 at, D3DXVECTOR2 goal, bool& found, int32_t depth = 0)
    {
        unit.SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
        D3DXVECTOR2 out;
        return unit.FindDetour(out, goal, found, depth, kWalkUnset);
    }

    C2Obstacle* square = nullptr;
    CPathWalker unit{&unitType};
};

TEST_F(ObstacleDetours, DetoursGoBesideTheEdgeOrToTheCorner)
{
    // Starts as true to show that the call below, at depth 4, returns without writing it.
    bool found = true;
    EXPECT_EQ(Detour(D3DXVECTOR2(3.0f, 4.0f), D3DXVECTOR2(30.0f, 0.0f), found, 4), kWalkUnset);
    EXPECT_TRUE(found) << "too deep: nothing is looked at";

    // The goal inside: beside the edge met, also near the map's origin.
    unit.SetDestination(D3DXVECTOR3(30.0f, 0.0f, 0.0f));
    const D3DXVECTOR2 beside = Detour(D3DXVECTOR2(3.0f, 4.0f), D3DXVECTOR2(30.0f, 0.0f), found);
    EXPECT_TRUE(found);
    // Ten units out from the edge x = 20, on the side the unit comes from.
    EXPECT_NEAR(beside.x, 10.0f, 1e-4f);
    EXPECT_NEAR(beside.y, 0.0f, 1e-4f);
    EXPECT_TRUE(unit.IsMoving()) << "the unit is not stopped";

    struct Case
    {
        D3DXVECTOR2 at;
        D3DXVECTOR2 goal;
        D3DXVECTOR2 detour;
    };
    // The first line enters at (30, -10) and leaves at (40, 0), so both edges share the corner
    // (40, -10). The second cuts from (39, -10) to (40, -9). The third has no shared corner and
    // goes to (20, 10) moved outward by 5 along the diagonal: 20 - 3.5355 and 10 + 3.5355.
    const Case cases[] = {
        {{15.0f, -25.0f}, {50.0f, 10.0f}, {40.0f, -10.0f}}, // the corner between entry and exit edge
        {{29.0f, -20.0f}, {49.0f, 0.0f}, kWalkUnset},       // exit within sqrt 2: from (41, -8) nothing is in the way
        {{-30.0f, 0.0f}, {90.0f, 0.0f}, {16.4645f, 13.5355f}}, // through opposite edges: round the corner, outside it
        {{-30.0f, 30.0f}, {-20.0f, 30.0f}, kWalkUnset},     // nothing in the way
    };
    for (const Case& c : cases)
    {
        const D3DXVECTOR2 detour = Detour(c.at, c.goal, found);
        EXPECT_FALSE(found);
        EXPECT_NEAR(detour.x, c.detour.x, 1e-3f) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(detour.y, c.detour.y, 1e-3f) << c.at.x << ", " << c.at.y;
    }

    square->m_fThreshold = 0.0f;
    EXPECT_EQ(Detour(D3DXVECTOR2(15.0f, -25.0f), D3DXVECTOR2(50.0f, 10.0f), found), kWalkUnset)
        << "obstacles below the threshold are not detoured";
}

// A unit walks its planned path round a square block of quads to its destination and stops there.
TEST_F(PathFollowing, AUnitWalksItsPlannedPathRoundAnObstacleAndStops)
{
    const std::vector<std::string> rows = {
        "............",
        "............",
        "............",
        "....###.....",
        "....###.....",
        "....###.....",
        "............",
        "............",
        "............",
    };
    // The block lies round (250, 200), right on the straight way, so the unit can't arrive without
    // a planned path.
    battle.UseNet(rows, 50.0f);
    CPathWalker unit(&unitType);
    unit.SetMoveSpeed(150.0f);
    unit.SetPosition(D3DXVECTOR3(100.0f, 200.0f, 0.0f));
    unit.SetDestination(D3DXVECTOR3(420.0f, 210.0f, 0.0f));
    const C2QuadNet* net = CMainCore::FindQuadNet();
    int32_t frames = 0;
    bool walked = false;
    // The limit keeps a unit that never arrives from hanging the test. It allows 200 * 0.05 * 150
    // = 1500 units of way for a straight distance of about 320.
    for (; frames < 200 && (unit.IsMoving() || frames == 0); ++frames)
    {
        unit.Update(0.05f);
        const D3DXVECTOR3& p = unit.GetPosition();
        // Remembered over the frames, because the path is empty again at the end.
        walked = walked || !unit.GetPath().IsEmpty();
        // Checked at every frame, since the end position would not show a corner cut through the
        // block.
        ASSERT_FALSE(net->IsBlockedAt(D3DXVECTOR2(p.x, p.y), 1)) << "frame " << frames << " at " << p.x << ", " << p.y;
    }
    EXPECT_TRUE(walked) << "a path was planned";
    EXPECT_FALSE(unit.IsMoving()) << "stopped after " << frames << " frames";
    EXPECT_NEAR(unit.GetPosition().x, 420.0f, 1.0f);
    EXPECT_NEAR(unit.GetPosition().y, 210.0f, 1.0f);
    EXPECT_TRUE(unit.GetPath().IsEmpty());
    EXPECT_LT(frames, 200);
}

TEST_F(ObstacleDetours, AHeroWhoseGoalLiesInTheObstacleIsSentBesideIt)
{
    CPathWalker hero(&unitType, true);
    hero.SetPosition(D3DXVECTOR3(-50.0f, 4.0f, 0.0f));
    hero.SetDestination(D3DXVECTOR3(30.0f, 0.0f, 0.0f));
    // Plans through the battle instead of Update, so the change of destination is seen before the
    // hero has moved.
    battle.Battle()->FindUnitPath(&hero);
    EXPECT_NEAR(hero.GetDestination().x, 10.0f, 1e-3f) << "the detour became the destination";
    EXPECT_NEAR(hero.GetDestination().y, 0.0f, 1e-3f);
    ASSERT_FALSE(hero.GetPath().IsEmpty());
    // Index 0 is the far end of the path, so the path ends at the new destination.
    EXPECT_NEAR(hero.GetPath()[0].x, 10.0f, 1e-3f);
}

// An AI controller that takes over the turning and the height, and counts what it is asked.
class CHookingAI : public CSoldierAIBase
{
public:
    // The return value says that the controller has handled the step. Done is the answer that
    // TurnTowards then passes on.
    bool OnTurnStep(const D3DXVECTOR2&, float, bool& done) override
    {
        ++turns;
        done = true;
        return true;
    }
    bool OnHeightStep(float) override
    {
        ++heights;
        return true;
    }
    int32_t turns = 0;
    int32_t heights = 0;
};

TEST_F(PathFollowing, OnlyASoldierIsAskedByItsAI)
{
    CSoldier* soldier = battle.AddSoldier(nullptr, D3DXVECTOR3(100.0f, 100.0f, 7.0f));
    auto* ai = new CHookingAI();
    soldier->SetAIController(ai);
    soldier->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // Half a turn would take far longer than 0.1 s, so true can only come from the controller.
    EXPECT_TRUE(soldier->TurnTowards(D3DXVECTOR2(-1.0f, 0.0f), 0.1f)) << "the AI's answer";
    EXPECT_EQ(soldier->GetDirection(), D3DXVECTOR3(1.0f, 0.0f, 0.0f)) << "the AI turned, not the unit";
    soldier->UpdateVerticalMove(0.1f);
    EXPECT_EQ(soldier->GetPosition().z, 7.0f) << "the AI holds the height";
    EXPECT_EQ(ai->turns, 1);
    EXPECT_EQ(ai->heights, 1);

    // A unit of the soldiers' holder kind that is no soldier has no AI to ask.
    CPathWalker unit(&unitType);
    unit.SetPosition(D3DXVECTOR3(100.0f, 100.0f, 7.0f));
    unit.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(unit.TurnTowards(D3DXVECTOR2(-1.0f, 0.0f), 0.1f));
    // The same call that left the soldier at 7 puts this unit on the ground, as nobody takes the
    // step over.
    unit.UpdateVerticalMove(0.1f);
    EXPECT_EQ(unit.GetPosition().z, 0.0f) << "the net's height";
}

// A unit with a pending action stops at its next update; a faced soldier that is gone is forgotten.
class CPendingWalker : public CPathWalker
{
public:
    using CPathWalker::CPathWalker;
    // Opens the protected mark to the test, so no real action has to be started.
    void SetPendingMark(uint8_t mark) { m_PendingMark = mark; }
};

TEST_F(PathFollowing, APendingActionStopsTheUnitAndAGoneFacedSoldierIsForgotten)
{
    CPendingWalker unit(&unitType);
    unit.SetMoveSpeed(100.0f);
    unit.SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    unit.SetDestination(D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    // One normal step of 100 * 0.1 first, to show that the unit would walk without the mark.
    unit.Update(0.1f);
    EXPECT_NEAR(unit.GetPosition().x, 110.0f, 1e-3f);
    unit.SetPendingMark(1);
    // The stop comes before the movement of this update: the position stays at 110 and the
    // destination is drawn to it.
    unit.Update(0.1f);
    EXPECT_FALSE(unit.IsMoving());
    EXPECT_NEAR(unit.GetPosition().x, 110.0f, 1e-3f);
    EXPECT_EQ(unit.GetDestination(), unit.GetPosition());

    // Cleared, so that the next update is not cut short by the pending action.
    unit.SetPendingMark(0);
    // No soldier with this id exists. The update drops the id and with it the turn request, or the
    // unit would go on waiting for a target.
    unit.SetFaceSoldier(4242, true);
    ASSERT_EQ(unit.GetFaceSoldierId(), 4242);
    unit.Update(0.1f);
    EXPECT_EQ(unit.GetFaceSoldierId(), 0);
    EXPECT_FALSE(unit.IsTurnRequested());
}

TEST_F(PathFollowing, TheWalkedDistanceIsMeasuredFromTheLastPosition)
{
    // Run for both, so that the last position is shown to move on for heroes and others alike.
    for (bool hero : {true, false})
    {
        CPathWalker unit(&unitType, hero);
        unit.SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        ASSERT_EQ(unit.GetLastPosition(), D3DXVECTOR3(100.0f, 100.0f, 0.0f)) << "the first position";
        // A step of 3 and 4, so 5 units, after the last position was set by the first placement.
        unit.SetPosition(D3DXVECTOR3(103.0f, 104.0f, 0.0f));
        // Measuring also moves the last position up to the current one, so the same way is not
        // counted twice.
        unit.TrackDistanceWalked();
        EXPECT_EQ(unit.GetLastPosition(), D3DXVECTOR3(103.0f, 104.0f, 0.0f)) << hero;
    }
}
} // namespace
