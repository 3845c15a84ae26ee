// The beam rectangle fitted to the ground and to what stands in its way, what
// the rectangle gathers, and the developer view of casts, traps and spell areas.
#include "skills/CSkillArea.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CMainCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/MovementActions.h"
#include "tests/support/BattleFixture.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// FLT_MAX in x marks a position or direction as not set. The tests recognise an unset point by x
// alone.
const D3DXVECTOR3 kBeamUnset(3.4028235e38f, 0.0f, 0.0f);

// Two hostile players, a caster and a template beam shared by the tests. UpdateBeam writes its
// results into the area itself, so tests that need several runs copy the template first.
class SkillAreaBeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        // Beside the beam: a beam without a cast stops at every side, its caster's included.
        caster = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 300.0f, 0.0f));
        // The template starts at (100, 500) and runs along +x. Its height of 200 is the length,
        // ending at x = 300, and its width of 40 covers y from 480 to 520. The positions of the
        // soldiers below are chosen against these edges.
        beam.centered = false;
        beam.width = 40;
        beam.height = 200;
        beam.source = SIDHolder(EID_SOLDIER, caster->id);
        beam.position = D3DXVECTOR3(100.0f, 500.0f, 0.0f);
        beam.direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    }
    CSoldier* Foe(float x, float y) { return battle.AddSoldier(foe, D3DXVECTOR3(x, y, 0.0f)); }
    // A circle of the caster's around (500, 500).
    CCircleArea CircleAtCentre(int32_t radius) const
    {
        CCircleArea circle;
        circle.source = SIDHolder(EID_SOLDIER, caster->id);
        circle.position = D3DXVECTOR3(500.0f, 500.0f, 0.0f);
        circle.radius = radius;
        return circle;
    }
    // Hands over the centre and radius explicitly and copies the result in the order found, so
    // callers must sort it themselves where the order is not part of the check.
    static std::vector<CActor*> GatherAtCentre(const CCircleArea& circle, int32_t side)
    {
        A2Array<CActor*> found;
        circle.GatherActors(found, D3DXVECTOR2(500.0f, 500.0f), static_cast<float>(circle.radius), side);
        return std::vector<CActor*>(found.begin(), found.end());
    }

    CBattleFixture battle; // a flat open net from (0, 0) to (1000, 1000)
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* caster = nullptr;
    CRectArea beam;
};

TEST_F(SkillAreaBeamTest, OnFlatGroundTheBeamRunsItsWholeLength)
{
    struct Case
    {
        const char* what;
        bool centered;
        bool align;
        float length;
        float endX; // FLT_MAX: the end point is not placed
    };
    const Case cases[] = {
        {"centred: the length only", true, true, 200.0f, 3.4028235e38f},
        {"not aligned to the ground: straight ahead", false, false, 200.0f, 300.0f},
        {"aligned on flat ground without obstacles", false, true, 200.0f, 300.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so that an end point placed by one case cannot pass for the
        // result of the next.
        CRectArea area = beam;
        area.centered = c.centered;
        area.alignEndPosToTerrain = c.align;
        area.UpdateBeam(nullptr);
        EXPECT_FLOAT_EQ(area.currentLength, c.length) << c.what;
        EXPECT_NEAR(area.endPoint.x, c.endX, 1e-3f) << c.what;
        // The y of the end point means something only when the point was placed; in the centred
        // case it stays unset.
        if (c.endX != 3.4028235e38f)
        {
            EXPECT_NEAR(area.endPoint.y, 500.0f, 1e-3f) << c.what;
        }
    }
    // Without a net only the length is set.
    battle.RemoveNet();
    CRectArea area = beam;
    area.UpdateBeam(nullptr);
    EXPECT_FLOAT_EQ(area.currentLength, 200.0f);
    EXPECT_EQ(area.endPoint.x, 3.4028235e38f);
}

TEST_F(SkillAreaBeamTest, SoldiersStopTheBeamAndAStoredPassLetsItOnToTheSecond)
{
    // Both of the first two stand within the beam's y range of 480 to 520, the nearer one 50 along
    // it and the other 120. The beam must stop at the nearer.
    CSoldier* first = Foe(150.0f, 505.0f);
    Foe(220.0f, 495.0f);
    Foe(250.0f, 560.0f); // beside the beam
    beam.collideWithSoldiers = true;

    CRectArea area = beam;
    area.UpdateBeam(nullptr);
    // The stop is the 2D distance to the soldier, laid along the beam.
    const float toFirst = std::hypot(first->GetPosition().x - 100.0f, first->GetPosition().y - 500.0f);
    EXPECT_NEAR(area.currentLength, toFirst, 1e-3f);
    // The end point lies on the beam's axis at the full 2D distance, not at the soldier's own x:
    // hypot(50, 5) is about 50.25, so x is about 150.25.
    EXPECT_NEAR(area.endPoint.x, 100.0f + toFirst, 1e-3f);
    ASSERT_TRUE(area.advanceDecisions.Contains(first->id)) << "the first of two is rolled for once";
    EXPECT_FALSE(area.advanceDecisions.Get(first->id)) << "no advance chance: never passes";

    // Overrides the stored decision by hand. The beam then passes the first soldier and stops at
    // the second, hypot(120, 5) or about 120.1 from the start.
    area.advanceDecisions.Set(first->id, true);
    // Two updates show that the stored pass is kept. A new roll without any advance chance would
    // stop the beam at the first soldier again.
    for (int frame = 0; frame < 2; ++frame)
    {
        area.UpdateBeam(nullptr);
        EXPECT_NEAR(area.currentLength, std::hypot(120.0f, 5.0f), 1e-3f) << "frame " << frame;
    }

    // Without soldiers in the way an obstacle across the beam stops it.
    CRectArea walled = beam;
    // The soldiers still stand in the beam, but with this off they are passed over and only the
    // wall counts. Its near face at x = 260 is 160 from the start.
    walled.collideWithSoldiers = false;
    battle.AddObstacle({{260.0f, 400.0f}, {280.0f, 400.0f}, {280.0f, 600.0f}, {260.0f, 600.0f}}, 2);
    walled.height = 400;
    walled.UpdateBeam(nullptr);
    EXPECT_NEAR(walled.currentLength, 160.0f, 1.0f);
}

TEST_F(SkillAreaBeamTest, AdvanceTimeLetsTheBeamThroughSoldiersEarlyInTheCast)
{
    Foe(150.0f, 500.0f);
    C2Magic cast(nullptr, SIDHolder(), kBeamUnset, kBeamUnset, nullptr);
    cast.powerups.Set(POWERUP_ADVANCE_TIME, 1);
    beam.collideWithSoldiers = true;
    beam.advanceTime = 2; // 1 level x 2 x 1000 ms
    struct Case
    {
        float elapsed;
        float length;
    };
    // The limit itself still belongs to the free time: at 2000 ms the beam runs its full 200, one
    // millisecond later it stops at the soldier 50 away.
    for (const Case& c : {Case{2000.0f, 200.0f}, Case{2001.0f, 50.0f}})
    {
        cast.elapsedMs = c.elapsed;
        // Copied anew so that no advance decision stored by one case carries over to the next.
        CRectArea area = beam;
        area.UpdateBeam(&cast);
        EXPECT_NEAR(area.currentLength, c.length, 0.1f) << "elapsed " << c.elapsed;
    }
}

// The rectangle covers x from 100 to 300 and y from 480 to 520, widened by a target's radius
// unless sizes are ignored. With a radius of 10, the soldiers 20 past the side, 20 past the end
// and 15 behind the start all stay out.
TEST_F(SkillAreaBeamTest, TheRectangleGathersWhatItHolds)
{
    CSoldier* inside = Foe(250.0f, 510.0f);
    CSoldier* byItsSize = Foe(250.0f, 529.0f); // 9 past the edge, radius 10
    Foe(250.0f, 540.0f);
    Foe(320.0f, 500.0f); // past the end
    Foe(85.0f, 500.0f);  // behind the start by more than its size
    beam.alignEndPosToTerrain = false;
    // Run before gathering, because this sets the length and end point of the beam.
    beam.UpdateBeam(nullptr);
    A2Array<SIDHolder> found;
    beam.GatherTargets(found, 2);
    std::vector<uint32_t> ids;
    for (const SIDHolder& holder : found)
        ids.push_back(holder.id);
    // Sorted so that the order of gathering does not matter. The expected list therefore relies on
    // the soldier added first having the lower id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{inside->id, byItsSize->id}));

    // Now only the centre counts, and y = 529 lies outside the edge at 520.
    beam.ignoreTargetSize = true;
    found.Clear();
    beam.GatherTargets(found, 2);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found[0].id, inside->id);

    CRectArea unplaced;
    unplaced.width = 40;
    unplaced.height = 100;
    found.Clear();
    unplaced.GatherTargets(found, 0);
    EXPECT_TRUE(found.IsEmpty()) << "an unset position holds nothing";
}

TEST_F(SkillAreaBeamTest, DeveloperViewDrawsTheCastTextAndTheAreaAtTheGivenPlace)
{
    CMainCore* core = battle.Core();
    // Empties the queue first, since the checks look only at the first queued primitive.
    core->DestroyQueuedPrimitives();
    C2Skill* skill = battle.AddSkill(u"__inkrift");
    skill->name = u"__InkRift";
    auto* circle = new CCircleArea();
    circle->radius = 30;
    skill->area = circle;
    skill->actions.Add(CSkillActionData{new CInkRiftAction(), {}});
    C2Spell* spell = battle.Learn(caster, skill);
    C2Magic* magic =
        battle.Magics()->CreateMagicAtPosition(spell, D3DXVECTOR3(300.0f, 400.0f, 0.0f), kBeamUnset, nullptr);
    ASSERT_NE(magic, nullptr);
    auto* rift = dynamic_cast<CInkRiftAction*>(magic->GetAction(0));
    ASSERT_NE(rift, nullptr);
    rift->phase = 1;
    // Set in milliseconds and drawn in seconds: 2500 appears as 2.5 in the label, after the
    // skill's name and the phase.
    rift->timeLeft = 2500.0f;
    magic->area->position = D3DXVECTOR3(300.0f, 400.0f, 0.0f);

    battle.Magics()->DrawDebug();
    const C2PrimitiveRenderData* text = core->GetFirstQueuedPrimitive();
    ASSERT_NE(text, nullptr);
    // The data pointer carries no type of its own, so the primitive's type must be checked before
    // the cast to text below. Text covers a range of type values, hence two bounds.
    ASSERT_GE(text->m_nType, C2PrimitiveRenderData::kTypeText);
    ASSERT_LE(text->m_nType, C2PrimitiveRenderData::kTypeTextLast);
    const auto* label = static_cast<const S2PrimitiveText*>(text->m_pData);
    EXPECT_EQ(std::u16string(label->pText), u"__InkRift 1 2.5");
    EXPECT_EQ(label->vPosition.x, 300.0f);
    EXPECT_EQ(text->m_nColor, static_cast<uint32_t>(-6));
    core->DestroyQueuedPrimitives();

    struct Case
    {
        const char* what;
        bool withArea;
        D3DXVECTOR3 at;
        float x;
        float radius;
    };
    const Case cases[] = {
        {"the area at the given place", true, D3DXVECTOR3(50.0f, 60.0f, 0.0f), 50.0f, 30.0f},
        {"an unset place: the area's own", true, kBeamUnset, 300.0f, 30.0f},
        {"no area: a small circle", false, D3DXVECTOR3(70.0f, 60.0f, 0.0f), 70.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        // Set again before each draw, so the case with an unset place finds the area's own x of
        // 300 even if an earlier draw moved the circle.
        circle->position = D3DXVECTOR3(300.0f, 400.0f, 0.0f);
        skill->area = c.withArea ? circle : nullptr;
        spell->DrawArea(c.at, kBeamUnset);
        const C2PrimitiveRenderData* shape = core->GetFirstQueuedPrimitive();
        ASSERT_NE(shape, nullptr) << c.what;
        ASSERT_EQ(shape->m_nType, C2PrimitiveRenderData::kTypeGroundCircle) << c.what;
        const auto* ring = static_cast<const S2PrimitiveGroundCircle*>(shape->m_pData);
        EXPECT_EQ(ring->vCentre.x, c.x) << c.what;
        EXPECT_EQ(ring->fRadius, c.radius) << c.what;
        // Without this the next case would read the shape of this one.
        core->DestroyQueuedPrimitives();
    }
    // The last case left the skill without an area; this gives it back the circle it was set up
    // with.
    skill->area = circle;
}
} // namespace

namespace
{
TEST_F(SkillAreaBeamTest, SmallCirclesGatherFromThePlacementGridWithTheUnitsSizes)
{
    // The enemy stands 45 from the centre and the friendly soldier 30. A radius of 40 therefore
    // reaches the enemy only with its size, 40 + 10 = 50, while 60 reaches it without.
    CSoldier* enemy = Foe(545.0f, 500.0f); // radius 10
    CSoldier* friendly = battle.AddSoldier(own, D3DXVECTOR3(530.0f, 500.0f, 0.0f));
    struct Case
    {
        const char* what;
        int32_t radius;
        bool ignoreSize;
        int32_t side;
        std::vector<CActor*> expected;
    };
    const Case cases[] = {
        {"45 is within 40 and the size of 10", 40, false, 2, {enemy}},
        {"without sizes it is not", 40, true, 2, {}},
        {"side 1 drops the enemy", 40, false, 1, {friendly}},
        {"side 0 drops nothing", 40, false, 0, {friendly, enemy}},
        {"past 50 by distance", 60, true, 2, {enemy}},
    };
    for (const Case& c : cases)
    {
        CCircleArea circle = CircleAtCentre(c.radius);
        circle.ignoreTargetSize = c.ignoreSize;
        std::vector<CActor*> got = GatherAtCentre(circle, c.side);
        // Both lists are sorted by address, because the order in which the grid yields units is
        // not part of this check.
        std::sort(got.begin(), got.end());
        std::vector<CActor*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.what;
    }
    // Without a placement checker nothing is gathered.
    battle.RemoveNet();
    EXPECT_TRUE(GatherAtCentre(CircleAtCentre(40), 0).empty());
}

// Obstacles and traps come as the area asks: small circles find obstacles in
// the placement grid, wider ones by distance; traps count without their size.
TEST_F(SkillAreaBeamTest, AreasGatherObstaclesAndTrapsAsTheyAsk)
{
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    CObstacleObject* stone = objects->CreateObstacle(C2String(u"Stone"), C2String(u"models\\stone.qzm"), 40,
                                                     D3DXVECTOR3(520.0f, 500.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f),
                                                     D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    ASSERT_NE(stone, nullptr);
    // Enters the stone into the placement grid, where circles of a small radius look for
    // obstacles.
    battle.Battle()->GetPlacementChecker()->UpdateUnit(stone);
    CTrap* trap = battle.Entities()->CreateTrap(HashName(u"testtrap"));
    ASSERT_NE(trap, nullptr);
    // The trap is 30 from the centre and the stone 20, so a radius of 25 misses the trap.
    trap->SetPosition(D3DXVECTOR3(500.0f, 530.0f, 0.0f));
    struct Case
    {
        const char* what;
        int32_t radius;
        bool obstacles;
        bool traps;
        std::vector<CActor*> expected;
    };
    const Case cases[] = {
        {"the grid holds the stone", 40, true, false, {stone}},
        {"an area without obstacles leaves it", 40, false, false, {}},
        {"the trap at 30 within 40", 40, true, true, {stone, trap}},
        {"the trap at 30 past 25, its size not counted", 25, false, true, {}},
        {"past 50 by distance", 60, true, true, {stone, trap}},
    };
    for (const Case& c : cases)
    {
        CCircleArea circle = CircleAtCentre(c.radius);
        circle.obstacles = c.obstacles;
        circle.traps = c.traps;
        // Compared without sorting: obstacles are expected ahead of traps, for the small circles
        // and the wide one alike.
        EXPECT_EQ(GatherAtCentre(circle, 0), c.expected) << c.what;
    }
    // The targets name each by its own kind.
    CCircleArea circle = CircleAtCentre(40);
    // Only traps are switched on here; the stone is expected as well because a circle gathers
    // obstacles by default.
    circle.traps = true;
    A2Array<SIDHolder> targets;
    circle.GatherTargets(targets, 0);
    ASSERT_EQ(targets.GetCount(), 2);
    EXPECT_EQ(targets[0], SIDHolder(EID_OBSTACLE, stone->id));
    EXPECT_EQ(targets[1], SIDHolder(EID_TRAP, trap->id));
}
} // namespace
