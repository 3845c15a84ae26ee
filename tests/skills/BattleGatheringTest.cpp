// Gathering soldiers around a point: the side filter relative to a source,
// unit radii, the nearest-first order, the cone and rectangle filters and the
// aim slope over a navigation net.
#include "skills/BattleGathering.h"

#include "app/main/CMainCore.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "gamedata/registries/SCondition.h"
#include "skills/C2Modifier.h"
#include "skills/CSkillArea.h"
#include "skills/EffectPlayback.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Places small groups of soldiers by hand, calls the gathering functions on them and compares
// whole result lists, so order counts as well as membership. SetUp takes the navigation net away
// and creates three players, of whom only own and foe are made enemies; a test that needs ground
// lays its own net first and then adds its soldiers. Further tests use the same players for free
// positions, corpses, units on a segment and enemy counts, and read the core's primitive queue to
// check debug outlines.
class BattleGatheringTest : public ::testing::Test
{
protected:
    // No relation is set for ally, so it counts on the source's side simply by not being hostile
    // to it.
    void SetUp() override
    {
        battle.RemoveNet();
        own = battle.AddPlayer();
        ally = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
    }
    // The default radius of 1 enters the distance checks: a soldier 20 away is already reached at
    // 19.
    CSoldier* Soldier(CPlayer* player, float x, float y, float radius = 1.0f)
    {
        CBattleFixture::SSoldierOptions options;
        options.radius = radius;
        return battle.AddSoldier(player, D3DXVECTOR3(x, y, 0.0f), options);
    }
    // Copies the array into a vector, which gtest can compare and print.
    static std::vector<CSoldier*> List(const A2Array<CSoldier*>& array)
    {
        return std::vector<CSoldier*>(array.begin(), array.end());
    }

    // The players and soldiers are created through battle; the pointers below only refer to them
    // and are not deleted here.
    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* ally = nullptr;
    CPlayer* foe = nullptr;
};

// Side 1 keeps those not hostile to the source, side 2 keeps its enemies, and side 0 keeps
// everyone.
TEST_F(BattleGatheringTest, TheSideFilterFollowsTheSourceSoldiersHostility)
{
    CSoldier* source = Soldier(own, 0.0f, 0.0f);
    CSoldier* friendOfSource = Soldier(ally, 2.0f, 0.0f);
    CSoldier* enemy = Soldier(foe, 3.0f, 0.0f);
    CSoldier* hidden = Soldier(foe, 4.0f, 0.0f);
    hidden->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 0.0f, true);
    // Stands about 1.4 from the centre, nearer than the other foes, yet is expected last: the
    // plain collection does not order by distance.
    CSoldier* second = Soldier(foe, 1.0f, 1.0f);
    struct Case
    {
        SIDHolder source;
        int32_t side;
        std::vector<CSoldier*> expected;
    };
    const SIDHolder bySoldier(EID_SOLDIER, source->id);
    // The invisible foe drops out when a soldier asks for enemies, but stays in when a player does
    // or when no side is asked for. The trap id names nothing in this battle, so its side filter
    // has no hostility to go by and lets all five through.
    const Case cases[] = {
        {bySoldier, 1, {source, friendOfSource}},
        {bySoldier, 2, {enemy, second}},
        {bySoldier, 0, {source, friendOfSource, enemy, hidden, second}},
        {SIDHolder(EID_PLAYER, own->id), 2, {enemy, hidden, second}},
        {SIDHolder(EID_PLAYER, own->id), 1, {source, friendOfSource}},
        {SIDHolder(EID_TRAP, 1), 2, {source, friendOfSource, enemy, hidden, second}},
    };
    for (const Case& c : cases)
    {
        A2Array<CSoldier*> out;
        CollectSoldiersInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, c.source, c.side, false);
        EXPECT_EQ(List(out), c.expected) << "kind " << c.source.kind << " side " << c.side;
    }
    // The second probe, at x 30 with radius 5, reaches no further in than 25, while the soldiers
    // stand at 4 or less.
    EXPECT_TRUE(IsAnySoldierInRadius(D3DXVECTOR2(3.0f, 0.0f), 0.5f, bySoldier, 2));
    EXPECT_FALSE(IsAnySoldierInRadius(D3DXVECTOR2(30.0f, 0.0f), 5.0f, bySoldier, 0));
}

// The soldier stands at 11 with radius 2, so its edge is at 9 and inside the circle of 10. With
// radii ignored its centre at 11 is outside.
TEST_F(BattleGatheringTest, UnitRadiiCountUnlessIgnored)
{
    CSoldier* edge = Soldier(foe, 11.0f, 0.0f, 2.0f);
    A2Array<CSoldier*> out;
    CollectSoldiersInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, SIDHolder(), 0, false);
    EXPECT_EQ(List(out), std::vector<CSoldier*>{edge});
    out.Clear();
    CollectSoldiersInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, SIDHolder(), 0, true);
    EXPECT_TRUE(out.IsEmpty());
}

// Both a and c are 5 from the origin, so they must keep the order in which they were collected,
// while b at distance 1 moves to the front.
TEST_F(BattleGatheringTest, SortedCollectionPutsTheNearestFirstAndKeepsTies)
{
    CSoldier* a = Soldier(own, 5.0f, 0.0f);
    CSoldier* b = Soldier(own, 1.0f, 0.0f);
    CSoldier* c = Soldier(own, 0.0f, 5.0f);
    A2Array<CSoldier*> out;
    CollectSoldiersInRadiusSorted(out, D3DXVECTOR2(0.0f, 0.0f), 10.0f, SIDHolder(), 3, false);
    EXPECT_EQ(List(out), (std::vector<CSoldier*>{b, a, c}));
    // Seen from (0, 6), c is 1 away, b about 6.1 and a about 7.8, so the last entry has to come
    // first.
    SortByDistance(out, D3DXVECTOR2(0.0f, 6.0f));
    EXPECT_EQ(out[0], c);
}

// An angle of 90 means 45 to each side of the direction: the soldier at 44 degrees stays, the one
// at 46 on the other side goes.
TEST_F(BattleGatheringTest, TheConeKeepsHalfItsAngleEachSide)
{
    const float radians = 3.14159265f / 180.0f;
    CSoldier* inside = Soldier(own, 10.0f * std::cos(44.0f * radians), 10.0f * std::sin(44.0f * radians));
    CSoldier* outside = Soldier(own, 10.0f * std::cos(46.0f * radians), -10.0f * std::sin(46.0f * radians));
    A2Array<CSoldier*> objects;
    objects.Add(outside);
    objects.Add(inside);
    // The direction has length 2, so the filter must not rely on a unit vector. The soldier to be
    // dropped is first in the list, so removal must not skip the one behind it.
    FilterByCone(objects, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(2.0f, 0.0f), 90.0f);
    EXPECT_EQ(List(objects), std::vector<CSoldier*>{inside});
}

// The rectangle reaches 10 along x and 5 to the side. The unit at x 10.5 with radius 1 touches it
// from 9.5, so it counts only when radii do; the one at y 7 reaches down to 6 and misses either
// way.
TEST_F(BattleGatheringTest, TheRectangleGrowsByTheUnitsRadius)
{
    D3DXVECTOR3 corners[4];
    GetRectangleCorners(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), 5.0f, 10.0f, corners);
    CSoldier* within = Soldier(own, 9.0f, 4.0f);
    CSoldier* overlapping = Soldier(own, 10.5f, 0.0f, 1.0f);
    CSoldier* away = Soldier(own, 0.0f, 7.0f, 1.0f);
    for (bool ignore : {false, true})
    {
        A2Array<CSoldier*> objects;
        objects.Add(within);
        objects.Add(overlapping);
        objects.Add(away);
        FilterByRectangle(objects, corners, ignore);
        const std::vector<CSoldier*> expected =
            ignore ? std::vector<CSoldier*>{within} : std::vector<CSoldier*>{within, overlapping};
        EXPECT_EQ(List(objects), expected) << ignore;
    }
}

TEST_F(BattleGatheringTest, TheAimSlopeIsZeroNearbyAndForATargetInsideTheShooter)
{
    EXPECT_EQ(GetAimSlope(nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 0), D3DXVECTOR3(100, 0, 0), false), 0.0f)
        << "no navigation net";
    // release() gives up the test's ownership, which leaves the net with the core. It is set
    // before the shooter is created.
    CMainCore::GetInstance(true)->SetQuadNet(MakeOpenNet(40, 40, 10.0f).release());
    CSoldier* shooter = Soldier(own, 50.0f, 50.0f, 20.0f);
    struct Case
    {
        D3DXVECTOR3 target;
        bool toTarget;
    };
    // The target at x 60 is 10 away, inside the shooter's radius of 20, so nothing is left to
    // divide by. The targets at x 200 are far enough for a slope, but the ground is level.
    for (const Case& c : {Case{{80.0f, 50.0f, 0.0f}, false}, Case{{60.0f, 50.0f, 0.0f}, true},
                          Case{{200.0f, 50.0f, 0.0f}, false}, Case{{200.0f, 50.0f, 0.0f}, true}})
        EXPECT_EQ(GetAimSlope(shooter, D3DXVECTOR3(50, 50, 0), D3DXVECTOR2(1, 0), c.target, c.toTarget), 0.0f)
            << c.target.x << " " << c.toTarget << ": flat ground, or no distance to divide by";
}

// The out value is filled with -1 before the calls that may fail, so that an untouched result can
// be told from a position at the origin.
TEST_F(BattleGatheringTest, AFreePositionIsThePointOrTheFirstFreeCandidateOfTheRings)
{
    const D3DXVECTOR2 point(500.0f, 500.0f);
    D3DXVECTOR3 out(-1.0f, -1.0f, -1.0f);
    FindFreePosition(point, D3DXVECTOR2(0.0f, 1.0f), 10.0f, out);
    EXPECT_EQ(out, D3DXVECTOR3(-1.0f, -1.0f, -1.0f)) << "no net was laid by SetUp: untouched";

    battle.UseOpenNet(20, 20, 50.0f);
    out = D3DXVECTOR3(-1.0f, -1.0f, -1.0f);
    FindFreePosition(point, D3DXVECTOR2(0.0f, 1.0f), 10.0f, out);
    EXPECT_EQ(out, D3DXVECTOR3(500.0f, 500.0f, 0.0f)) << "a free point is its own spot";

    // Facing +y with radius 10 the step is 20: across (20, 0), along (0, 20).
    // The point and the four candidates tried before (-1, 0) are taken.
    for (const D3DXVECTOR2 taken : {D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 20), D3DXVECTOR2(20, 20), D3DXVECTOR2(-20, 20),
                                    D3DXVECTOR2(20, 0)})
        Soldier(own, point.x + taken.x, point.y + taken.y, 1.0f);
    // The candidates run in the order (0, 20), (20, 20), (-20, 20), (20, 0), (-20, 0) around the
    // point. The first four are occupied, so the fifth gives x = 500 - 20 = 480.
    FindFreePosition(point, D3DXVECTOR2(0.0f, 1.0f), 10.0f, out);
    EXPECT_EQ(out, D3DXVECTOR3(480.0f, 500.0f, 0.0f));
    D3DXVECTOR2 near(0.0f, 0.0f);
    // The two-dimensional variant must settle on the same spot.
    FindFreePositionNear(point, D3DXVECTOR2(0.0f, 1.0f), 10.0f, near);
    EXPECT_EQ(near, D3DXVECTOR2(480.0f, 500.0f));

    battle.RemoveNet();
    // The new net is a single row of blocked cells, so neither the point nor any ring candidate
    // can be accepted.
    battle.UseNet({std::string(20, '#')}, 50.0f);
    out = D3DXVECTOR3(-1.0f, -1.0f, -1.0f);
    FindFreePosition(D3DXVECTOR2(100.0f, 0.0f), D3DXVECTOR2(0.0f, 1.0f), 10.0f, out);
    EXPECT_EQ(out, D3DXVECTOR3(-1.0f, -1.0f, -1.0f)) << "nothing free: untouched";
}

// Each soldier besides the first breaks one condition: one is invisible, one is of another type,
// one is alive.
TEST_F(BattleGatheringTest, CorpsesAreTheDeadVisibleSoldiersOfTheType)
{
    CBattleFixture::SSoldierOptions dead;
    dead.alive = false;
    CSoldier* corpse = battle.AddSoldier(foe, D3DXVECTOR3(5.0f, 0.0f, 0.0f), dead);
    CSoldier* hidden = battle.AddSoldier(foe, D3DXVECTOR3(6.0f, 0.0f, 0.0f), dead);
    hidden->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 0.0f, true);
    // The options are reused, so the type changes only for the soldier added after this line.
    dead.typeName = u"Wolf";
    battle.AddSoldier(foe, D3DXVECTOR3(7.0f, 0.0f, 0.0f), dead);
    Soldier(foe, 4.0f, 0.0f);
    A2Array<CSoldier*> out;
    CollectCorpsesInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 20.0f, battle.UnitType(u"TestSoldier").namehash, false);
    EXPECT_EQ(List(out), std::vector<CSoldier*>{corpse});
    out.Clear();
    // The corpse's centre is 5 away, beyond the radius of 4, and its own size may not make up the
    // difference.
    CollectCorpsesInRadius(out, D3DXVECTOR2(0.0f, 0.0f), 4.0f, battle.UnitType(u"TestSoldier").namehash, true);
    EXPECT_TRUE(out.IsEmpty()) << "centre outside without the radius";
}

// The third argument is the unit to leave out, here the shooter standing at the start of the
// segment. The fourth decides hostility: without it any unit counts, with it only that unit's
// enemies.
TEST_F(BattleGatheringTest, TheNearestUnitOnASegmentSkipsTheUnwanted)
{
    battle.UseOpenNet(20, 20, 50.0f);
    CSoldier* shooter = Soldier(own, 100.0f, 100.0f, 10.0f);
    CSoldier* friendly = Soldier(own, 150.0f, 100.0f, 10.0f);
    // The farther foe is created first, so picking the first one found would give the wrong
    // answer.
    CSoldier* far = Soldier(foe, 400.0f, 100.0f, 10.0f);
    CSoldier* near = Soldier(foe, 300.0f, 100.0f, 10.0f);
    const D3DXVECTOR2 from(100.0f, 100.0f);
    const D3DXVECTOR2 to(500.0f, 100.0f);
    EXPECT_EQ(FindNearestUnitOnSegment(from, to, shooter, nullptr), friendly);
    EXPECT_EQ(FindNearestUnitOnSegment(from, to, shooter, shooter), near) << "enemies of the shooter only";
    // A ghost is passed over, and the search goes on to the next enemy at x 400.
    near->SetSoldierFlag(SOLDIERFLAG_GHOST, true, 0.0f, true);
    EXPECT_EQ(FindNearestUnitOnSegment(from, to, shooter, shooter), far);
    // Nobody stands near y 800, and the call has to cope with neither a unit to skip nor a source.
    EXPECT_EQ(FindNearestUnitOnSegment(D3DXVECTOR2(0, 800), D3DXVECTOR2(900, 800), nullptr, nullptr), nullptr);
}

// The checks read the first queued primitive, so the queue must be emptied before the first
// drawing and after each one, or an older outline would be examined instead.
TEST_F(BattleGatheringTest, DebugOutlinesQueueOnePrimitiveEach)
{
    CMainCore* core = battle.Core();
    core->DestroyQueuedPrimitives();
    struct Case
    {
        int32_t segments;
        int32_t lines; // 0: nothing queued
    };
    // An arc has one line per segment and two radii, so 1 gives 3 lines and 4 gives 6. Zero or
    // negative counts must queue nothing.
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, 3}, Case{4, 6}})
    {
        DebugDrawArc(D3DXVECTOR3(10.0f, 10.0f, 99.0f), D3DXVECTOR2(1.0f, 0.0f), 50.0f, 90.0f, 0xFFFF0000u,
                     c.segments);
        const C2PrimitiveRenderData* arc = core->GetFirstQueuedPrimitive();
        if (c.lines == 0)
        {
            EXPECT_EQ(arc, nullptr) << c.segments << " segments draw nothing";
            continue;
        }
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->m_nType, 5);
        EXPECT_EQ(arc->m_nCount, c.lines) << "the arc pieces and the two radii";
        const auto* points = static_cast<const D3DXVECTOR3*>(arc->m_pData);
        // Every arc piece stores both its end points, so 4 segments fill indices 0 to 7 and the
        // centre follows at 8. The height of 99 passed in is not used.
        EXPECT_EQ(points[2 * c.segments], D3DXVECTOR3(10.0f, 10.0f, 2.0f)) << "the centre sits 2 above the ground";
        // The 90 degrees are split around the +x direction, so the arc starts at -45 degrees,
        // which is -0.785 radians.
        EXPECT_NEAR(points[0].x, 10.0f + 50.0f * std::cos(-0.7853982f), 1e-3f);
        EXPECT_NEAR(points[0].y, 10.0f + 50.0f * std::sin(-0.7853982f), 1e-3f);
        core->DestroyQueuedPrimitives();
    }

    D3DXVECTOR3 corners[4];
    GetRectangleCorners(D3DXVECTOR3(0.0f, 0.0f, 7.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), 10.0f, 20.0f, corners);
    DebugDrawQuad(corners, 0xFF00FF00u, false, 3.0f);
    const C2PrimitiveRenderData* quad = core->GetFirstQueuedPrimitive();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->m_nCount, 4);
    const auto* points = static_cast<const D3DXVECTOR3*>(quad->m_pData);
    // Four lines take eight points, and the last of them returns to corner 0. Its height is the
    // corner's 7 plus the lift of 3.
    EXPECT_EQ(points[7], D3DXVECTOR3(corners[0].x, corners[0].y, 10.0f)) << "the outline closes at corner 0, lifted";
    core->DestroyQueuedPrimitives();

    DebugDrawCircle(D3DXVECTOR2(3.0f, 4.0f), 10.0f, 0xFFFFFFFFu, 24, 1);
    const C2PrimitiveRenderData* circle = core->GetFirstQueuedPrimitive();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_nType, C2PrimitiveRenderData::kTypeGroundCircle);
    // A ground circle carries its own structure as data, not a list of points, so the type has to
    // be checked before this cast.
    const auto* ring = static_cast<const S2PrimitiveGroundCircle*>(circle->m_pData);
    EXPECT_EQ(ring->vCentre, D3DXVECTOR3(3.0f, 4.0f, 1.0f));
    EXPECT_EQ(ring->nSegments, 24);
    core->DestroyQueuedPrimitives();
}

// Each missing piece gives -1: no unit, skill id 0, or a skill the unit has not learned.
TEST_F(BattleGatheringTest, AShotEffectNeedsAUnitASkillAndItsSpell)
{
    CSoldier* shooter = Soldier(own, 0.0f, 0.0f);
    EXPECT_EQ(GetSkillShotEffect(nullptr, 5), -1);
    EXPECT_EQ(GetSkillShotEffect(shooter, 0), -1);
    EXPECT_EQ(GetSkillShotEffect(shooter, 5), -1) << "no learned spell of the skill";
}

// The value means a number of enemies in the first condition and a radius in the second. The two
// visible foes at 20 and 25 count; the ally and the foe at 200 do not.
TEST_F(BattleGatheringTest, EnemyCountConditionsGatherTargetableEnemiesAroundTheUnit)
{
    CSoldier* unit = Soldier(own, 0.0f, 0.0f);
    Soldier(foe, 20.0f, 0.0f);
    Soldier(foe, 0.0f, 25.0f);
    CSoldier* hidden = Soldier(foe, -10.0f, 0.0f);
    hidden->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 0.0f, true);
    Soldier(ally, 5.0f, 5.0f);
    Soldier(foe, 200.0f, 0.0f);
    struct Case
    {
        EConditionType type;
        int32_t value;
        bool holds;
    };
    // The invisible foe is only 10 away, so the radius of 15 would fail if it counted. At 19 the
    // nearest visible foe, 20 - 1 = 19 away, just touches the circle, and touching is enough.
    const Case cases[] = {
        {CONDITION_TYPE_AT_LEAST_X_ENEMIES_WITHIN_Y_RADIUS, 2, true},
        {CONDITION_TYPE_AT_LEAST_X_ENEMIES_WITHIN_Y_RADIUS, 3, false}, // the invisible one does not count
        {CONDITION_TYPE_NO_ENEMIES_WITHIN_X_RADIUS, 15, true},
        {CONDITION_TYPE_NO_ENEMIES_WITHIN_X_RADIUS, 19, false}, // 20 away, radius 1
    };
    for (const Case& c : cases)
    {
        SCondition condition;
        condition.type = c.type;
        condition.value = c.value;
        EXPECT_EQ(EvaluateCondition(condition, unit), c.holds) << c.type << " " << c.value;
    }
}
} // namespace
