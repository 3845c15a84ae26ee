// Obstacles in skills: a barrier raises its wall as obstacles of the battle's
// object manager, each rising in 400-900 ms, and lowers them when the action
// stops; attacks and the hero's strike damage a standing obstacle.
#include "skills/actions/MagicActions.h"

#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/actions/AttackActions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "skills/SActionContext.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"

#include <gtest/gtest.h>

#include <cfloat>

// Applies skill actions straight to targets in a fixture battle, with no spell cast around them,
// and reads the outcome from the obstacles. The barrier keeps the ids of what it raised, and those
// ids must resolve in the battle's object manager until OnStop empties the list. The second test
// wears down one obstacle by two routes, the attack action and the hero's own strike. Its steps
// build on each other, because each check compares with the hit points the step before left
// behind.
TEST(BarrierObstacles, TheWallRisesAsObstaclesAndFallsAtStop)
{
    CBattleFixture battle;
    CSoldier* soldier = battle.AddSoldier(nullptr, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    CBarrierAction barrier;
    barrier.length = 60;
    barrier.radius = 40;
    barrier.obstacleHp = 25;
    // Paths and ids are filled in step, so an index means the same model in both lists.
    for (int32_t i = 0; i < 3; ++i)
    {
        barrier.modelPaths.Add(C2String(u"models\\gameobjects\\skills\\stone.qzm"));
        barrier.modelIds.Add(i + 1);
    }
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(soldier->kind, soldier->id));
    SActionContext context;
    barrier.Apply(0.0f, targets, context);

    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(barrier.obstacleIds.GetCount(), 3);
    for (int32_t obstacleId : barrier.obstacleIds)
    {
        CObstacleObject* obstacle = objects->FindObstacle(static_cast<uint32_t>(obstacleId));
        ASSERT_NE(obstacle, nullptr);
        EXPECT_EQ(obstacle->GetHitPoints(), 25.0f);
        // The range is half open: 400 ms is allowed, 900 ms is not.
        EXPECT_GE(obstacle->GetTransitionTime(), 400.0f);
        EXPECT_LT(obstacle->GetTransitionTime(), 900.0f);
    }

    barrier.OnStop(context);
    EXPECT_TRUE(barrier.obstacleIds.IsEmpty());
    // The action has forgotten its ids by now, so the obstacles are reached through the manager's
    // own map.
    for (const auto& entry : objects->GetObstacles())
    {
        EXPECT_EQ(entry.second->GetHitPoints(), 0.0f);
        EXPECT_EQ(entry.second->GetTransitionState(), CObstacleObject::TRANSITION_SINKING);
    }
}

// The damage varies between a minimum and a maximum, so the checks ask only that hit points fall
// and never for an exact number.
TEST(ObstacleHits, AttacksAndHeroStrikesDamageAStandingObstacle)
{
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CSoldierProperties& type = battle.SoldierType(u"TestHero", true);
    // Hits of about 10 to 20 are small against the obstacle's 1000 hit points, which leaves it
    // standing for the second strike.
    type.meleedmg = type.rangeddmg = 10;
    type.meleedmgmax = type.rangeddmgmax = 20;
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CObstacleObject* obstacle = battle.Battle()->GetGameObjectManager()->CreateObstacle(
        C2String(u"Stone"), C2String(u"models\\stone.qzm"), 1000, D3DXVECTOR3(120.0f, 100.0f, 0.0f),
        D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f));
    ASSERT_NE(obstacle, nullptr);

    CAttackAction attack;
    attack.damageType = DAMAGE_TYPE_PHYSICAL;
    SActionContext context;
    // The action learns who attacks from the context; its target list names only the obstacle.
    context.casterObject = hero;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(obstacle->kind, obstacle->id));
    attack.Apply(0.0f, targets, context);
    // Kept because the hero's strike must lower this value further, not merely leave the obstacle
    // below 1000.
    const float afterAttack = obstacle->GetHitPoints();
    EXPECT_LT(afterAttack, 1000.0f);

    hero->AttackObstacle(obstacle);
    EXPECT_LT(obstacle->GetHitPoints(), afterAttack) << "the weapon's list without a pending skill";

    // The target list still names the obstacle after its fall. Applying the attack again must skip
    // it and leave the hit points at 0, not push them below.
    obstacle->Destroy(nullptr);
    attack.Apply(0.0f, targets, context);
    EXPECT_EQ(obstacle->GetHitPoints(), 0.0f) << "a fallen obstacle is passed over";
}
