// Damage actions and the skill value helpers.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/units/CSoldierProperties.h"
#include "skills/SkillValueHelpers.h"
#include "skills/actions/DamageActions.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// These tests check how damage actions turn their settings into typed damage entries, and what
// applying them does to health. GetDamages fills a list that Sum and ValueOf read, while Apply
// works on a list of targets. Both take an SActionContext that carries state from one call to the
// next, so a test about bonuses or repeated hits has to pass the same context throughout. The last
// test covers the value helpers without any soldiers.
float Sum(const A2Array<SDamage>& list)
{
    float total = 0.0f;
    for (const SDamage& entry : list)
        total += entry.value;
    return total;
}

// Returns the first entry of the type and does not add up duplicates. A missing type gives 0,
// which looks the same as an entry of value 0.
float ValueOf(const A2Array<SDamage>& list, int32_t type)
{
    for (const SDamage& entry : list)
        if (entry.type == type)
            return entry.value;
    return 0.0f;
}

// Caster and victim belong to opposing players. The victim has a type name of its own, through
// which a test can change its type's properties.
struct SFight
{
    SFight()
    {
        CPlayer* a = battle.AddPlayer();
        CPlayer* b = battle.AddPlayer();
        CBattleFixture::MakeEnemies(a, b);
        caster = battle.AddSoldier(a, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"Victim";
        victim = battle.AddSoldier(b, D3DXVECTOR3(100.0f, 0.0f, 0.0f), options);
    }
    CBattleFixture battle;
    CSoldier* caster = nullptr;
    CSoldier* victim = nullptr;
};
} // namespace

TEST(DamageAction, MinimumRollsAndAnInvertedMinimumIsIgnored)
{
    SFight fight;
    CDamageAction action;
    action.damage = 10.0f;
    action.damageType = EDamageType(1);
    SActionContext context;
    // With a minimum below the damage the value is rolled, so the test checks the range 4 to 10
    // over 50 rolls instead of one number.
    action.damageMin = 4.0f;
    for (int32_t i = 0; i < 50; ++i)
    {
        A2Array<SDamage> list;
        action.GetDamages(list, context, 0);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_GE(list[0].value, 4.0f);
        EXPECT_LE(list[0].value, 10.0f);
    }
    // A minimum of 12 above the damage of 10 is ignored: the result is exactly 10, with no roll
    // between the two.
    action.damageMin = 12.0f;
    A2Array<SDamage> list;
    action.GetDamages(list, context, 0);
    EXPECT_FLOAT_EQ(Sum(list), 10.0f);
}

TEST(DamageAction, ElementalShareOfTheCaster)
{
    SFight fight;
    AddTestModifier(fight.caster, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_FIRE_DAMAGE, 6.0f, 1);
    CDamageAction action;
    action.damage = 20.0f;
    action.damageType = EDamageType(4);
    // Half of the caster's elemental damage is added to the action. The fire modifier of 6 gives
    // 20 + 6 * 0.5 = 23, and as the action is of type 4 itself, it stays a single entry.
    action.artifactEnchPercent = 0.5f;
    SActionContext context;
    context.casterObject = fight.caster;
    A2Array<SDamage> list;
    action.GetDamages(list, context, 0);
    EXPECT_FLOAT_EQ(ValueOf(list, 4), 23.0f);
    EXPECT_EQ(list.GetCount(), 1);
    // Ice differs from the action's own type, so its share, 4 * 0.5 = 2, gets an entry under type
    // 8 and leaves the fire value at 23.
    AddTestModifier(fight.caster, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_ICE_DAMAGE, 4.0f, 2);
    action.GetDamages(list, context, 0);
    EXPECT_FLOAT_EQ(ValueOf(list, 4), 23.0f);
    EXPECT_FLOAT_EQ(ValueOf(list, 8), 2.0f);
}

TEST(DamageAction, BonusesOfTheSameUpdateAdd)
{
    SFight fight;
    CDamageBonusAction fire;
    fire.bonus = 0.2f;
    fire.damageType = EDamageType(4);
    // Its damage type is left at the default, and the bonus still counts for damage of type 4.
    CDamageBonusAction all;
    all.bonus = 0.1f;
    CDamageAction damage;
    damage.damage = 100.0f;
    damage.damageType = EDamageType(4);
    SActionContext context;
    // Bonuses take no targets here; they reach the damage through the shared context, so they must
    // be applied before GetDamages. They add up: 100 * (1 + 0.2 + 0.1) = 130, where multiplying
    // them would give 132.
    fire.Apply(0.0f, A2Array<SIDHolder>(), context);
    all.Apply(0.0f, A2Array<SIDHolder>(), context);
    A2Array<SDamage> list;
    damage.GetDamages(list, context, 0);
    EXPECT_FLOAT_EQ(ValueOf(list, 4), 130.0f);
    EXPECT_FLOAT_EQ(context.attackDamage, 130.0f);
}

TEST(DamageAction, ApplyHurtsTheTargetOnce)
{
    SFight fight;
    fight.victim = fight.battle.AddMelee(fight.victim->GetPlayer(), D3DXVECTOR3(60.0f, 60.0f, 0.0f));
    fight.victim->SetBaseMaxHealth(20);
    fight.victim->SetHealth(20.0f);
    const float before = fight.victim->GetHealth();
    CDamageAction damage;
    damage.damage = 3.0f;
    damage.damageType = EDamageType(4);
    damage.oncePerTarget = true;
    // The soldiers hit are also collected in the context's custom target list 1. After two runs it
    // still holds the victim once.
    damage.toCustomTargets = 1;
    SActionContext context;
    context.casterObject = fight.caster;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(fight.victim));
    damage.Apply(0.0f, targets, context);
    EXPECT_FLOAT_EQ(before - fight.victim->GetHealth(), 3.0f) << "first";
    damage.Apply(0.0f, targets, context);
    EXPECT_FLOAT_EQ(before - fight.victim->GetHealth(), 3.0f) << "once, though applied twice";
    EXPECT_EQ(context.customTargets[1].GetCount(), 1);
}

TEST(KillAction, BossesAreSparedBelowCertainty)
{
    // An ordinary soldier would survive ten tries at 50 percent about once in a thousand runs, so
    // survival here comes from the quality set on its type. At 100 percent that quality no longer
    // protects it.
    for (const int32_t chance : {50, 100})
    {
        SFight fight;
        fight.battle.SoldierType(u"Victim").quality = ESoldierQuality(5);
        CKillAction kill;
        kill.killChance = chance;
        SActionContext context;
        A2Array<SIDHolder> targets;
        targets.Add(SIDHolder(fight.victim));
        for (int32_t i = 0; i < 10; ++i)
            kill.Apply(0.0f, targets, context);
        EXPECT_EQ(fight.victim->IsAlive(), chance < 100) << chance;
    }
}

TEST(MultipleDamage, TheTargetAndItsNearestNeighbours)
{
    SFight fight;
    CPlayer* side = fight.victim->GetPlayer();
    // The soldier made by SFight stays at x 100. It is 100 away from this new target, farther than
    // the other three, and so takes none of their places.
    fight.victim = fight.battle.AddMelee(side, D3DXVECTOR3(200.0f, 0.0f, 0.0f));
    CSoldier* near1 = fight.battle.AddMelee(side, D3DXVECTOR3(230.0f, 0.0f, 0.0f));
    CSoldier* near2 = fight.battle.AddMelee(side, D3DXVECTOR3(200.0f, 40.0f, 0.0f));
    CSoldier* far = fight.battle.AddMelee(side, D3DXVECTOR3(200.0f, 90.0f, 0.0f));
    CMultipleDamageAction action;
    action.damage = 2.0f;
    action.damageType = EDamageType(1);
    // The count includes the target itself. That leaves two places for the neighbours at distances
    // 30 and 40; the one at 90 is within the radius but comes too late.
    action.count = 3;
    action.radius = 200;
    SActionContext context;
    context.casterObject = fight.caster;
    A2Array<SIDHolder> targets;
    targets.Add(SIDHolder(fight.victim));
    for (CSoldier* soldier : {fight.victim, near1, near2, far})
    {
        soldier->SetBaseMaxHealth(20);
        soldier->SetHealth(20.0f);
    }
    const float full = far->GetHealth();
    action.Apply(0.0f, targets, context);
    EXPECT_LT(fight.victim->GetHealth(), full);
    EXPECT_LT(near1->GetHealth(), full);
    EXPECT_LT(near2->GetHealth(), full);
    EXPECT_FLOAT_EQ(far->GetHealth(), full);
}

TEST(SkillValueHelpers, RandomIntBetweenAndActionAmounts)
{
    CBattleFixture battle;
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    // A second argument of 0 means a fixed value, which must not advance the random stream; the
    // position is compared to prove it.
    const auto before = random->GetPosition(0);
    EXPECT_EQ(RandomIntBetween(7, 0), 7);
    EXPECT_EQ(random->GetPosition(0), before) << "no draw";
    for (int32_t i = 0; i < 100; ++i)
    {
        // The order of the arguments matters: (10, 12) stays within 9 to 11, while (12, 10) stays
        // within 10 to 12.
        const int32_t low = RandomIntBetween(10, 12);
        EXPECT_GE(low, 9);
        EXPECT_LE(low, 11);
        const int32_t high = RandomIntBetween(12, 10);
        EXPECT_GE(high, 10);
        EXPECT_LE(high, 12);
    }
    struct Case
    {
        float value;
        float bound;
        float expected;
    };
    // The value is a fraction of 200 here, giving 20 or -20. A bound farther from zero replaces
    // it, so 20 becomes 50 and -20 becomes -50; a bound of 0 leaves the 20 alone.
    for (const Case& c : {Case{0.1f, 50.0f, 50.0f}, Case{-0.1f, -50.0f, -50.0f}, Case{0.1f, 0.0f, 20.0f}})
        EXPECT_FLOAT_EQ(ComputeActionAmount(200.0f, true, c.value, c.bound), c.expected);
    EXPECT_EQ(GetAttackDamageBonusProperty(EDamageType(2)), EProperty(0));
    EXPECT_EQ(GetAttackDamageBonusProperty(EDamageType(4)), PROPERTY_FIREDAMAGEBONUSOFATTACKDAMAGE);
}
