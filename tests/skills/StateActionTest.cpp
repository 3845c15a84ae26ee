// The actions that change a unit's state: modifiers, flags, resistance, mana,
// hit points; the draining beam, the heal of the caster and the split lightning.
#include "gamedata/keywords/SkillEnums.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "skills/actions/CSplitLightningAction.h"
#include "skills/actions/DrainActions.h"
#include "skills/actions/ModifierActions.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// The x is the largest finite float, which no place on a test map reaches. It fills the point
// argument of a cast that is aimed at a unit.
const D3DXVECTOR3 kNoPoint(3.4028235e38f, 0.0f, 0.0f);

// A hero whose maximum mana the test sets.
class CManaHero : public CTestHero
{
public:
    explicit CManaHero(CBattleFixture& battle) : CTestHero(battle) {}
    // Replaces the hero's own computation, so the percentages in the mana tests have a known base.
    int32_t GetMaxMana() override { return maxMana; }
    int32_t maxMana = 100;
};

// The stage for these tests: a caster on one side and two enemies, a and b, 40 apart on the other.
// Each test, or each row of a table, makes its own world, so health, flags and modifiers never
// carry over.
struct SStateWorld
{
    SStateWorld()
    {
        battle.BecomeRealmMaster({1});
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        caster = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        a = Tough(battle.AddSoldier(foe, D3DXVECTOR3(300.0f, 100.0f, 0.0f)));
        b = Tough(battle.AddSoldier(foe, D3DXVECTOR3(340.0f, 100.0f, 0.0f)));
    }
    // The maximum is raised before the health so that 10000 fits under it. That much health lets
    // the tests add up damage without a unit dying.
    static CSoldier* Tough(CSoldier* soldier)
    {
        soldier->SetBaseMaxHealth(10000);
        soldier->SetHealth(10000.0f);
        return soldier;
    }
    // A live cast of a plain skill by the unit, for the actions that need one.
    C2Magic* Cast(CSoldier* by)
    {
        // The cast is aimed at a, which the caster's heal test relies on when it compares events
        // with the cast's target. The duration of 10 keeps the magic running while a test works
        // with it. The result can be null, so callers assert it first.
        C2Skill* skill = battle.AddSkill(u"statecast");
        skill->durations.Add(10);
        return battle.Magics()->CreateMagicAtTarget(battle.Learn(by, skill), SIDHolder(a), kNoPoint, nullptr);
    }
    CManaHero* AddManaHero(int32_t maxMana, float mana)
    {
        auto* hero = new CManaHero(battle);
        hero->maxMana = maxMana;
        battle.PlaceHero(hero, own, D3DXVECTOR3(150.0f, 150.0f, 0.0f));
        // Mana is written last, so the value the test asked for stands whatever placing the hero
        // did to it.
        hero->m_Mana = mana;
        return hero;
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* caster = nullptr;
    CSoldier* a = nullptr;
    CSoldier* b = nullptr;
};

// Keeps the order and any duplicates, since one test lists the same unit twice on purpose.
A2Array<SIDHolder> Targets(std::initializer_list<CSoldier*> soldiers)
{
    A2Array<SIDHolder> out;
    for (CSoldier* soldier : soldiers)
        out.Add(SIDHolder(soldier));
    return out;
}

// Counts by source, so modifiers the soldier has for other reasons do not disturb the result. A
// soldier without the component counts as 0.
int32_t ModifiersFrom(CSoldier* soldier, const SIDHolder& source)
{
    auto* modifiers = static_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER));
    int32_t count = 0;
    if (modifiers != nullptr)
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            if (modifier.source == source)
                ++count;
    return count;
}

// Timed copies live in this component. The tests hold it to call Update themselves and so decide
// how much time passes.
CComponent_Action* Actions(CSoldier* soldier)
{
    return static_cast<CComponent_Action*>(soldier->CreateComponent(COMPONENT_ACTION));
}
} // namespace

TEST(ModifierAction, AnAuraGivesItsModifierToUnitsEnteringAndTakesItTheRunAfterTheyLeave)
{
    SStateWorld world;
    CModifierAction aura;
    // The id stands for no magic made here; it merely marks the modifiers as the aura's, which is
    // what ModifiersFrom looks for.
    aura.owner = SIDHolder(EID_MAGIC, 4242);
    aura.modifier.property = PROPERTY_DAMAGE;
    aura.modifier.value = 5.0f;
    SActionContext context;
    // The unit is listed twice in one run and once more in the next, so both ways of giving it a
    // second modifier are tried.
    aura.Apply(16.0f, Targets({world.a, world.a}), context);
    aura.Apply(16.0f, Targets({world.a}), context);
    EXPECT_EQ(ModifiersFrom(world.a, aura.owner), 1) << "once, however often it runs or lists the unit";
    aura.Apply(16.0f, Targets({world.a, world.b}), context);
    EXPECT_EQ(ModifiersFrom(world.b, aura.owner), 1) << "b entered";
    // The aura compares this run's targets with those it already serves: a is missing now and
    // loses the modifier, b is still there and keeps its single one.
    aura.Apply(16.0f, Targets({world.b}), context);
    EXPECT_EQ(ModifiersFrom(world.a, aura.owner), 0) << "a left";
    EXPECT_EQ(ModifiersFrom(world.b, aura.owner), 1);
    aura.OnStop(context);
    EXPECT_EQ(ModifiersFrom(world.b, aura.owner), 0) << "the end takes it from everyone";
    // A damage bonus names no property that changes its duration. The negative speed set next is a
    // slow, and that counts as crowd control.
    EXPECT_EQ(aura.GetDurationProperty(), EProperty(0));
    aura.modifier.property = PROPERTY_SPEED;
    aura.modifier.value = -30.0f;
    EXPECT_EQ(aura.GetDurationProperty(), PROPERTY_CROWD_CONTROL_DURATION) << "a slow";
}

TEST(SetFlagAction, OverlappingStunCopiesClearTheFlagOnlyWhenTheLastEnds)
{
    SStateWorld world;
    CSetFlagAction stun;
    stun.soldierFlag = SOLDIERFLAG_STUNNED;
    CComponent_Action* actions = Actions(world.a);
    // Both copies carry the same source and set the same flag on the same unit, and differ in
    // duration alone. Each timed action gets its own clone, so the stun on the stack stays the
    // test's.
    for (const float durationMs : {100.0f, 300.0f})
        actions->AddAction(new CTimedAction(stun.Clone(), SIDHolder(world.a), SIDHolder(EID_TIMED_MODIFIER, 1),
                                            SActionContext(), durationMs));
    actions->Update(16.0f);
    EXPECT_TRUE(world.a->HasSoldierFlag(SOLDIERFLAG_STUNNED));
    // With the first update this makes 11 * 16 = 176 ms, past the first copy's 100 ms and short of
    // the second's 300 ms.
    for (int32_t i = 0; i < 10; ++i)
        actions->Update(16.0f);
    ASSERT_EQ(actions->GetActions().GetCount(), 1) << "the first copy ended";
    EXPECT_TRUE(world.a->HasSoldierFlag(SOLDIERFLAG_STUNNED)) << "the second still holds it";
    // Now 31 * 16 = 496 ms have passed, so the second copy has ended as well and nothing holds the
    // flag any longer.
    for (int32_t i = 0; i < 20; ++i)
        actions->Update(16.0f);
    EXPECT_TRUE(actions->GetActions().IsEmpty());
    EXPECT_FALSE(world.a->HasSoldierFlag(SOLDIERFLAG_STUNNED));
}

TEST(ResistanceAction, OncePerTargetAndATimedCopyGivesItBack)
{
    struct Case
    {
        int32_t durationSeconds;
        int32_t during;
        int32_t after;
    };
    // A timed copy (3 s) takes its 10 back; an instant run keeps it for good.
    for (const Case& c : {Case{3, 10, 0}, Case{0, 10, 10}})
    {
        SStateWorld world;
        CResistanceAction action;
        action.resistance = 10;
        // Resistance type 4 is the one that must change; type 8 is read at the end to show that
        // its neighbour is left alone.
        action.resistTypes = 4;
        action.duration = c.durationSeconds;
        SActionContext context;
        CComponent_Action* actions = Actions(world.a);
        // Five runs on the same unit must still give 10 and not 50, because the action remembers
        // whom it has already served.
        for (int32_t i = 0; i < 5; ++i)
            action.Update(16.0f, Targets({world.a}), context, MAGIC_ACTIVE);
        // 100 frames of 16 ms are 1.6 s, so the 3 s copy is still in force.
        for (int32_t i = 0; i < 100; ++i)
            actions->Update(16.0f);
        EXPECT_EQ(world.a->GetResistance(EDamageType(4)), c.during) << c.durationSeconds;
        // Together 250 frames or 4 s: the timed copy has run out and given its 10 back. The
        // instant run has no copy to expire.
        for (int32_t i = 0; i < 150; ++i)
            actions->Update(16.0f);
        // Stopping the action must not take back what an instant run gave for good, so the second
        // row still reads 10 afterwards.
        action.OnStop(context);
        EXPECT_EQ(world.a->GetResistance(EDamageType(4)), c.after) << c.durationSeconds;
        EXPECT_EQ(world.a->GetResistance(EDamageType(8)), 0);
    }
}

TEST(ManaAction, PercentOfTheMaximumWithAFloor)
{
    struct Case
    {
        int32_t maxMana;
        float drained;
    };
    // The drain is 10% of the maximum but at least 20. For 100 that is 10, so the floor of 20
    // applies; for 300 it is 30, above the floor.
    for (const Case& c : {Case{100, 20.0f}, Case{300, 30.0f}})
    {
        SStateWorld world;
        CManaHero* hero = world.AddManaHero(c.maxMana, static_cast<float>(c.maxMana));
        CManaAction drain;
        drain.percent = true;
        drain.manaPoints = -0.1f;
        // Drains are negative, so the floor is negative too: the larger loss wins, -20 over -10
        // and -30 over -20.
        drain.manaPointsMin = -20.0f;
        SActionContext context;
        // An ordinary soldier stands in the list beside the hero and must not disturb the hero's
        // drain.
        drain.Apply(16.0f, Targets({hero, world.a}), context);
        EXPECT_FLOAT_EQ(hero->GetMana(), static_cast<float>(c.maxMana) - c.drained) << c.maxMana;
    }
}

TEST(ManaAction, AChannelStopsWhenItsCasterCannotPayTheNextTick)
{
    struct Case
    {
        float mana;
        bool stopped;
    };
    // One tick costs 15. From 10 the mana ends at 0 and the cast stops; from 100 it ends at 85,
    // which pays for the next tick, and the cast goes on.
    for (const Case& c : {Case{10.0f, true}, Case{100.0f, false}})
    {
        SStateWorld world;
        CManaHero* hero = world.AddManaHero(100, c.mana);
        C2Magic* magic = world.Cast(hero);
        ASSERT_NE(magic, nullptr);
        CManaAction channel;
        // A drain on the caster that repeats with a period is what makes this action a channel.
        channel.actionTarget = ACTION_TARGET_CASTER;
        channel.periodTime = 1000;
        channel.manaPoints = -15.0f;
        // The action stops the cast through the magic it is attached to, so attaching must come
        // before Apply.
        channel.AttachToMagic(magic);
        channel.Apply(16.0f, Targets({hero}), magic->context);
        EXPECT_FLOAT_EQ(hero->GetMana(), c.mana < 15.0f ? 0.0f : c.mana - 15.0f);
        EXPECT_EQ(magic->state == MAGIC_STOPPED, c.stopped) << c.mana;
    }
}

TEST(HitpointsAction, DamageDealtPercentHealsHalfOfWhatWasRecorded)
{
    SStateWorld world;
    // Leaves room below the maximum of 10000, so the heal can show in full.
    world.a->SetHealth(5000.0f);
    CHitpointsAction action;
    action.valueType = ACTION_VALUE_DAMAGE_DEALT_PERCENT;
    action.hitPoints = 0.5f;
    SActionContext context;
    // Half of the 40 recorded is 20, which takes a from 5000 to 5020. Nothing is recorded for b,
    // so half of nothing leaves it unchanged.
    context.AddTargetDamage(world.a->id, 40.0f);
    action.Apply(16.0f, Targets({world.a, world.b}), context);
    EXPECT_FLOAT_EQ(world.a->GetHealth(), 5020.0f);
    EXPECT_FLOAT_EQ(world.b->GetHealth(), 10000.0f) << "nothing recorded against b";
    // A timed copy freezes the amount when it is made.
    auto* copy = static_cast<CHitpointsAction*>(action.CloneForTarget(SIDHolder(world.a), context));
    EXPECT_FLOAT_EQ(copy->hitPoints, 20.0f);
    EXPECT_EQ(copy->valueType, ACTION_VALUE_DEFAULT);
    // A clone belongs to whoever asked for it; here no timed action takes it over.
    delete copy;
    // A loss is recorded for the later actions of the update.
    action.valueType = ACTION_VALUE_DEFAULT;
    action.hitPoints = -30.0f;
    // The loss of 30 is recorded as a positive 30. This is the same record the percent type read
    // above, so an action that hurts can feed one that heals.
    action.Apply(16.0f, Targets({world.b}), context);
    EXPECT_FLOAT_EQ(context.GetTargetDamage(world.b->id), 30.0f);
}

TEST(DrainingBeam, GrowsByAStepPerRunUpToItsMaximumAndHealsTheCaster)
{
    SStateWorld world;
    world.caster->SetBaseMaxHealth(1000);
    // With 100 of 1000 the caster has room for the whole heal of 220; a fuller caster would hide
    // part of it.
    world.caster->SetHealth(100.0f);
    CDrainingBeamAction beam;
    beam.hpPercentMin = 0.5f;
    beam.hpPercentMax = 1.0f;
    beam.percentStep = 0.1f;
    beam.healPercent = 40;
    SActionContext context;
    context.casterObject = world.caster;
    context.spellPower = 100;
    // At spell power 100 each run deals its percentage directly: 0.5 gives 50, and each step of
    // 0.1 adds 10. The maximum of 1.0 is reached in the sixth run and holds in the seventh.
    const float expected[] = {50.0f, 60.0f, 70.0f, 80.0f, 90.0f, 100.0f, 100.0f};
    for (const float dealt : expected)
    {
        // Read anew in each run, so a wrong step shows in its own run and not in the sum.
        const float before = world.a->GetHealth();
        beam.Update(16.0f, Targets({world.a}), context, 0);
        EXPECT_NEAR(before - world.a->GetHealth(), dealt, 0.01f) << "run " << beam.runCount;
    }
    // The seven runs deal 550 together, and 40% of that is 220, so the caster ends at 320. The
    // tolerance covers the rounding of repeated steps of 0.1.
    EXPECT_NEAR(world.caster->GetHealth(), 100.0f + 0.4f * 550.0f, 0.05f);
    const float before = world.a->GetHealth();
    beam.Apply(16.0f, Targets({world.a, world.b}), context);
    EXPECT_FLOAT_EQ(world.a->GetHealth(), before) << "two targets: nothing";
}

TEST(HealCasterAction, CollectsWhatHappensToTheCastTargetAndHealsPerSoldier)
{
    SStateWorld world;
    world.caster->SetBaseMaxHealth(1000);
    world.caster->SetHealth(100.0f);
    C2Magic* magic = world.Cast(world.caster);
    ASSERT_NE(magic, nullptr);
    // At level 2 the heal per soldier is 10 + 2 * 5 = 20.
    magic->powerups.Set(POWERUP_DAMAGE, 2);
    CHealCasterAction action;
    action.AttachToMagic(magic);
    action.powerup = POWERUP_DAMAGE;
    action.powerupBonus = 5.0f;
    action.heal = 10.0f;
    // An event carries two units: the first is compared with the cast's target, the second is the
    // one collected. The first pair names a, the target, and so yields b; the second pair starts
    // with b and is ignored.
    const SIDHolder onTarget[2] = {magic->target, SIDHolder(world.b)};
    const SIDHolder elsewhere[2] = {SIDHolder(world.b), SIDHolder(world.a)};
    action.OnEvent(E2Event(1), 0, const_cast<SIDHolder*>(onTarget));
    action.OnEvent(E2Event(1), 0, const_cast<SIDHolder*>(elsewhere));
    ASSERT_EQ(action.eventTargets.GetCount(), 1);
    EXPECT_EQ(action.eventTargets[0], SIDHolder(world.b));
    // Two soldiers in the list heal the caster twice: 100 + 2 * 20 = 140.
    action.Apply(16.0f, Targets({world.a, world.b}), magic->context);
    EXPECT_FLOAT_EQ(world.caster->GetHealth(), 140.0f) << "20 per target soldier";
    // Level 0 switches the whole action off, the base heal of 10 included, and does not merely
    // remove the bonus.
    magic->powerups.Set(POWERUP_DAMAGE, 0);
    action.Apply(16.0f, Targets({world.a}), magic->context);
    EXPECT_FLOAT_EQ(world.caster->GetHealth(), 140.0f) << "without its powerup: nothing";
}

TEST(SplitLightning, JumpsOncePerLevelAndRepeatsTheOnlyCandidate)
{
    SStateWorld world;
    C2Magic* magic = world.Cast(world.caster);
    ASSERT_NE(magic, nullptr);
    // The level is the number of jumps, so three jumps of 7 damage each make the 21 expected
    // below.
    magic->powerups.Set(POWERUP_SPLIT_LIGHTNING, 3);
    CSplitLightningAction split;
    split.AttachToMagic(magic);
    split.powerup = POWERUP_SPLIT_LIGHTNING;
    SActionContext context;
    context.casterObject = world.caster;
    context.attackDamage = 7.0f;
    // The list starts with the unit the first strike hit. It marks a as already struck, which
    // leaves b as the one candidate for each jump.
    context.customTargets[0].Add(SIDHolder(world.a));
    // The target list is empty on purpose: the action starts from the custom targets in the
    // context.
    split.Update(16.0f, A2Array<SIDHolder>(), context, MAGIC_ACTIVE);
    EXPECT_FLOAT_EQ(world.a->GetHealth(), 10000.0f) << "the first struck unit gets no jump";
    EXPECT_FLOAT_EQ(10000.0f - world.b->GetHealth(), 21.0f) << "the one enemy, three times";
    // b was struck three times but is entered once, so the list holds a and b.
    ASSERT_EQ(context.customTargets[0].GetCount(), 2);
    EXPECT_EQ(context.customTargets[0][1], SIDHolder(world.b));
    float value = 0.0f;
    // Starts as true so that the check below proves the call cleared it.
    bool percent = true;
    ASSERT_TRUE(split.GetTooltipValue(value, SKILL_TEXT_VALUE_SPLIT_COUNT, POWERUP_SPLIT_LIGHTNING, 3, 0, percent));
    // The tooltip counts the first strike too: 1 + 3 jumps = 4.
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_FALSE(percent);
}

TEST(HealAction, StopAtMaxHpEndsTheCastOnlyForASingleFullTarget)
{
    struct Case
    {
        int32_t targets;
        bool stopped;
    };
    // a is at full health in both rows. Alone it ends the cast; with a wounded b beside it the
    // cast must go on, as there is still someone to heal.
    for (const Case& c : {Case{1, true}, Case{2, false}})
    {
        SStateWorld world;
        C2Magic* magic = world.Cast(world.caster);
        ASSERT_NE(magic, nullptr);
        CHealAction heal;
        heal.AttachToMagic(magic);
        heal.heal = 10.0f;
        heal.stopAtMaxHp = true;
        // Wounded in both rows but listed in the second alone, where it gains 10.
        world.b->SetHealth(9000.0f);
        heal.Apply(16.0f, c.targets == 1 ? Targets({world.a}) : Targets({world.a, world.b}), magic->context);
        EXPECT_EQ(magic->state == MAGIC_STOPPED, c.stopped) << c.targets;
        if (c.targets == 2)
        {
            // The full unit in the same list does not keep b from its heal.
            EXPECT_FLOAT_EQ(world.b->GetHealth(), 9010.0f);
        }
    }
}

TEST(SetFreeAction, EndsTheCastersCrowdControlCopiesAndNothingElse)
{
    SStateWorld world;
    CComponent_Action* actions = Actions(world.caster);
    CSetFlagAction stun;
    stun.soldierFlag = SOLDIERFLAG_STUNNED;
    CSetFlagAction aggressive;
    aggressive.soldierFlag = SOLDIERFLAG_AGGRESSIVE;
    // Each copy takes its own action's address as source, so the survivor can be told apart at the
    // end. 5000 ms is far more than the frames run here, so neither copy ends by time.
    for (CSetFlagAction* flag : {&stun, &aggressive})
        actions->AddAction(new CTimedAction(flag->Clone(), SIDHolder(world.caster), SIDHolder(flag), SActionContext(),
                                            5000.0f));
    // The copies set their flags when they first run, so without this update there would be no
    // stun to free the caster from.
    actions->Update(16.0f);
    ASSERT_TRUE(world.caster->HasSoldierFlag(SOLDIERFLAG_STUNNED));
    CSetFreeAction free;
    SActionContext context;
    context.casterObject = world.caster;
    // The action finds the unit to free through the context's caster; the target list can stay
    // empty.
    free.Apply(16.0f, A2Array<SIDHolder>(), context);
    // The flag is gone right after Apply, before the component updates again. The finished copy
    // itself leaves the list in the update that follows.
    EXPECT_FALSE(world.caster->HasSoldierFlag(SOLDIERFLAG_STUNNED));
    actions->Update(16.0f);
    ASSERT_EQ(actions->GetActions().GetCount(), 1);
    EXPECT_EQ(actions->GetActions()[0]->source, SIDHolder(&aggressive));
}
