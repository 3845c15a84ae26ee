// The update cycle of skill actions and their timed copies.
#include "foundation/CEventHandler.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "skills/actions/DamageActions.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Action.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "gamedata/units/CSoldierProperties.h"

#include <gtest/gtest.h>

namespace
{
// Wraps a single holder in the list form that Update takes as its targets.
A2Array<SIDHolder> One(const SIDHolder& holder)
{
    A2Array<SIDHolder> list;
    list.Add(holder);
    return list;
}

// The static_cast relies on COMPONENT_ACTION naming a CComponent_Action. The timed copies tests
// find their copies in this component, so it has to exist on the target before an action with a
// duration updates.
CComponent_Action* ActionsOf(CSoldier* soldier)
{
    return static_cast<CComponent_Action*>(soldier->CreateComponent(COMPONENT_ACTION));
}
} // namespace

// Frames are 16 ms long. After 31 of them 496 ms have passed, short of the 500 ms delay, and the
// 32nd reaches 512 ms, so the first run falls on frame 32. Frames 32 to 40 then give 9 runs, which
// shows that the delay is not waited again. The delay field itself is used up and ends at 0.
TEST(SkillActionCycle, DelayIsWaitedOnceThenEveryFrameRuns)
{
    CRecordingAction action;
    action.delay = 500;
    SActionContext context;
    int32_t firstRun = 0;
    for (int32_t frame = 1; frame <= 40; ++frame)
    {
        action.Update(16.0f, A2Array<SIDHolder>(), context, 8);
        if (action.runs == 1 && firstRun == 0)
            firstRun = frame;
    }
    EXPECT_EQ(firstRun, 32);
    EXPECT_EQ(action.runs, 9);
    EXPECT_EQ(action.delay, 0);
}

TEST(SkillActionCycle, PeriodsCatchUpAndNonPositivePeriodsRunOncePerUpdate)
{
    // One long update stands for several periods: 2500 ms holds two whole periods of 1000 ms, so
    // there are two runs, and the remaining 500 ms stay in elapsed and count towards the third.
    CRecordingAction periodic;
    periodic.periodTime = 1000;
    SActionContext context;
    periodic.Update(2500.0f, A2Array<SIDHolder>(), context, 8);
    EXPECT_EQ(periodic.runs, 2);
    EXPECT_FLOAT_EQ(periodic.elapsed, 500.0f);

    // A negative period never ended the catch-up loop; it is not periodic.
    CRecordingAction negative;
    negative.periodTime = -5;
    for (int32_t i = 0; i < 3; ++i)
        negative.Update(16.0f, A2Array<SIDHolder>(), context, 8);
    EXPECT_EQ(negative.runs, 3);
}

// runCount and runs measure different things. Each update of this action counts as one refresh
// even when the 30 percent roll fails, while runs grows on a passed roll. The action therefore
// finishes after exactly 3 updates with anything from 0 to 3 runs, and the test does not depend on
// the random numbers.
TEST(SkillActionCycle, RefreshCountEndsWhateverTheRolls)
{
    CBattleFixture battle;
    CRecordingAction action;
    action.refreshCount = 3;
    action.chance = 30;
    SActionContext context;
    for (int32_t i = 0; i < 3; ++i)
        action.Update(16.0f, A2Array<SIDHolder>(), context, 8);
    EXPECT_TRUE(action.finished);
    // The number of runs depends on the rolls, so it is kept here and compared after one more
    // update instead of being checked against a fixed number.
    const int32_t runs = action.runs;
    EXPECT_LE(runs, 3);
    action.Update(16.0f, A2Array<SIDHolder>(), context, 8);
    EXPECT_EQ(action.runs, runs) << "a finished action does nothing more";
    EXPECT_EQ(action.runCount, 3);
}

TEST(SkillActionCycle, StateFlagsGateLiveCastsButNotTimedCopies)
{
    // The action asks for state 8. States 2 and 16 share no bit with it and block the run, and 8
    // matches. State 0 shares no bit either but still runs: it is the value for an update without
    // a live cast's state.
    struct Case
    {
        int32_t state;
        int32_t runs;
    };
    const Case cases[] = {{2, 0}, {8, 1}, {0, 1}, {16, 0}};
    for (const Case& c : cases)
    {
        CRecordingAction action;
        action.stateFlags = 8;
        SActionContext context;
        action.Update(16.0f, A2Array<SIDHolder>(), context, c.state);
        EXPECT_EQ(action.runs, c.runs) << "state " << c.state;
    }
}

// The two unlocked values differ in the second bit: 1 is binary 01 and leaves lock id 2 closed, 3
// is binary 11 and opens it. The value arrives through a modifier on the spell, so the action
// needs its spell pointer set before the update.
TEST(SkillActionCycle, LockIdNeedsAnUnlockedBitOfTheSpell)
{
    CBattleFixture battle;
    C2Skill* skill = battle.AddSkill(u"locked");
    for (const float unlocked : {1.0f, 3.0f})
    {
        // Each value gets a spell of its own, because a second modifier on the same spell would be
        // combined with the first. The spell is deleted after the last update that reads it
        // through action.spell.
        C2Spell* spell = battle.Entities()->CreateSpell(skill, SIDHolder());
        AddTestModifier(spell, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_UNLOCKED_ACTIONS, unlocked);
        CRecordingAction action;
        action.lockId = 2;
        action.spell = spell;
        SActionContext context;
        action.Update(16.0f, A2Array<SIDHolder>(), context, 8);
        EXPECT_EQ(action.runs, unlocked == 3.0f ? 1 : 0) << "unlocked " << unlocked;
        battle.Entities()->DeleteSpell(spell);
    }
}

// The order of the two holders in the event carries the meaning: first the one who strikes, then
// the one who is struck. The action records the event when its owner comes first, and a later
// Update runs it on the recorded target.
TEST(SkillActionCycle, AnEventGatedActionRunsOnTheUnitItsCasterStruck)
{
    CBattleFixture battle;
    CPlayer* player = battle.AddPlayer();
    CSoldier* striker = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CSoldier* struck = battle.AddSoldier(player, D3DXVECTOR3(30.0f, 0.0f, 0.0f));
    CRecordingAction action;
    action.event = E2EVENT_STRIKE;
    action.owner = SIDHolder(EID_SOLDIER, striker->id);
    SActionContext context;
    // With no event recorded yet, an update with a matching state does not run the action.
    action.Update(16.0f, A2Array<SIDHolder>(), context, 8);
    EXPECT_EQ(action.runs, 0);
    // The same two units in reverse order. The owner is now the one being struck, so nothing may
    // be recorded.
    SIDHolder other[2] = {SIDHolder(EID_SOLDIER, struck->id), SIDHolder(EID_SOLDIER, striker->id)};
    CEventHandler::RaiseEvent(E2EVENT_STRIKE, 0, other);
    EXPECT_TRUE(action.HasNoEventTargets()) << "another unit's strike is not the caster's";
    SIDHolder pair[2] = {SIDHolder(EID_SOLDIER, striker->id), SIDHolder(EID_SOLDIER, struck->id)};
    CEventHandler::RaiseEvent(E2EVENT_STRIKE, 0, pair);
    action.actionTarget = ACTION_TARGET_EVENT_PARAMS;
    action.Update(16.0f, A2Array<SIDHolder>(), context, 8);
    ASSERT_EQ(action.runs, 1);
    ASSERT_EQ(action.last.GetCount(), 1);
    EXPECT_EQ(action.last[0], SIDHolder(EID_SOLDIER, struck->id));
    // The run consumes the recorded target, so one strike leads to one run and not to a run in
    // every later frame.
    EXPECT_TRUE(action.HasNoEventTargets());
}

// A kind with an update of its own: it counts its updates and runs none of the base cycle.
class CSelfUpdatingAction : public CRecordingAction
{
public:
    // A copy has to keep this class, or it would lose the Update override and the ownUpdates
    // counter. The test casts the magic's second action to this type.
    C2SkillAction* Clone() const override { return new CSelfUpdatingAction(*this); }
    void Update(float, const A2Array<SIDHolder>&, SActionContext&, int32_t) override { ++ownUpdates; }
    // Goes together with the Update override: the cast's copy of this action is expected to have
    // baseUpdate off, while the plain recording action has it on.
    bool HasOwnUpdate() const override { return true; }
    int32_t ownUpdates = 0;
};

// Two actions sit side by side in one cast, so the same three pool updates reach both. The plain
// one turns them into 3 runs of the base cycle, the other into 3 calls of its own Update and no
// runs.
TEST(SkillActionCycle, ACastRunsTheUpdateOfTheActionsOwnClass)
{
    CBattleFixture battle;
    C2Skill* skill = battle.AddSkill(u"ownupdate");
    skill->activationType = ACTIVATION_ON_OFF;
    skill->actions.Add(CSkillActionData{new CRecordingAction(), {}});
    skill->actions.Add(CSkillActionData{new CSelfUpdatingAction(), {}});
    C2Spell* spell = battle.Entities()->CreateSpell(skill, SIDHolder());
    C2Magic* magic = battle.Magics()->CreateMagicAtPosition(spell, D3DXVECTOR3(10.0f, 10.0f, 0.0f),
                                                             D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
    ASSERT_NE(magic, nullptr);
    ASSERT_EQ(magic->actions.GetCount(), 2);
    auto* plain = static_cast<CRecordingAction*>(magic->actions[0]);
    auto* own = static_cast<CSelfUpdatingAction*>(magic->actions[1]);
    EXPECT_TRUE(plain->baseUpdate);
    EXPECT_FALSE(own->baseUpdate);
    for (int32_t frame = 0; frame < 3; ++frame)
        battle.Magics()->Update(16.0f);
    EXPECT_EQ(plain->runs, 3);
    EXPECT_EQ(own->ownUpdates, 3);
    EXPECT_EQ(own->runs, 0) << "the class's own update replaces the base cycle";
    // Comes after the checks because plain and own point at actions held by the magic in this
    // pool.
    battle.Magics()->Clear();
}

// The shared scene of the timed copies tests: a caster who has learned the skill and a target that
// can carry copies. An action with a duration does not run at once but leaves a CTimedAction in
// the target's action component, which Only and Count read.
struct STimedCopies
{
    STimedCopies()
    {
        CPlayer* player = battle.AddPlayer();
        caster = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        target = battle.AddSoldier(player, D3DXVECTOR3(30.0f, 0.0f, 0.0f), TargetOptions());
        // Only and Count use the result of GetComponent without a null check, so the component is
        // made here, before any test can call them.
        ActionsOf(target);
        skill = battle.AddSkill(u"timed");
        skill->powerups.Add(POWERUP_DURATION);
        skill->powerups.Add(POWERUP_CHANCE);
        spell = battle.Learn(caster, skill);
    }
    // Gives the target a unit type of its own, so that a test can change that type's properties by
    // name without touching the caster's type.
    static CBattleFixture::SSoldierOptions TargetOptions()
    {
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"Resisting";
        return options;
    }
    // A live cast of the spell with the powerup levels, to own the action.
    C2Magic* Cast(EPowerupType type, int32_t level)
    {
        // The powerup is switched on and given its level on the spell before the cast is created
        // from it. POWERUP_NONE leaves the spell as it was learned.
        if (type != POWERUP_NONE)
        {
            spell->SetPowerup(type, true);
            spell->SetPowerupCount(type, level);
        }
        return battle.Magics()->CreateMagicAtPosition(spell, D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                                                      D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f), nullptr);
    }
    // Returns null for no copy and also for several, so a non-null result proves that there is
    // exactly one.
    CTimedAction* Only() const
    {
        const auto& list = static_cast<CComponent_Action*>(target->GetComponent(COMPONENT_ACTION))->GetActions();
        return list.GetCount() == 1 ? list[0] : nullptr;
    }
    int32_t Count() const
    {
        return static_cast<CComponent_Action*>(target->GetComponent(COMPONENT_ACTION))->GetActions().GetCount();
    }

    CBattleFixture battle;
    CSoldier* caster = nullptr;
    CSoldier* target = nullptr;
    C2Skill* skill = nullptr;
    C2Spell* spell = nullptr;
};

// Durations are given in seconds and kept in milliseconds: 2 seconds plus a bonus of 3 for each of
// the 2 powerup levels makes 8 seconds, or 8000. The copy's context holds neither the magic nor
// the caster object, so it does not depend on the cast still being there.
TEST(SkillActionTimedCopies, DurationGrowsWithItsPowerup)
{
    STimedCopies world;
    C2Magic* magic = world.Cast(POWERUP_DURATION, 2);
    CRecordingAction action;
    action.AttachToMagic(magic);
    action.duration = 2;
    action.durationPowerup = POWERUP_DURATION;
    action.durationBonus = 3;
    SActionContext context(world.skill);
    action.Update(16.0f, One(SIDHolder(EID_SOLDIER, world.target->id)), context, 8);
    ASSERT_NE(world.Only(), nullptr);
    EXPECT_FLOAT_EQ(world.Only()->duration, 8000.0f);
    EXPECT_EQ(action.runs, 0) << "the duration path leaves copies instead of running";
    EXPECT_EQ(world.Only()->context.magic, nullptr);
    EXPECT_EQ(world.Only()->context.casterObject, nullptr);
}

// A damage action is used because the modifier concerns harmful actions. It sits on the target,
// not on the caster, and its -50 percent turns 8 seconds into 4000 ms.
TEST(SkillActionTimedCopies, NegativeActionsShortenWithTheTargetsModifier)
{
    STimedCopies world;
    AddTestModifier(world.target, MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_NEGATIVE_ACTION_DURATION, -50.0f);
    CDamageAction action;
    action.damage = 5.0f;
    action.damageType = EDamageType(4);
    action.duration = 8;
    action.actionTarget = ACTION_TARGET_CAST_TARGET;
    SActionContext context(world.skill);
    action.Update(16.0f, One(SIDHolder(EID_SOLDIER, world.target->id)), context, 8);
    ASSERT_NE(world.Only(), nullptr);
    EXPECT_FLOAT_EQ(world.Only()->duration, 4000.0f);
}

TEST(SkillActionTimedCopies, CrowdControlMeetsResistance)
{
    struct Case
    {
        float ccresist;
        float expected;
    };
    for (const Case& c : {Case{0.25f, 2250.0f}, Case{1.5f, 0.0f}})
    {
        STimedCopies world;
        world.battle.SoldierType(u"Resisting").ccresist = c.ccresist;
        CRecordingAction action;
        action.duration = 3;
        action.durationProperty = PROPERTY_CROWD_CONTROL_DURATION;
        SActionContext context(world.skill);
        action.Update(16.0f, One(SIDHolder(EID_SOLDIER, world.target->id)), context, 8);
        ASSERT_NE(world.Only(), nullptr);
        EXPECT_FLOAT_EQ(world.Only()->duration, c.expected) << "ccresist " << c.ccresist;
    }
}

TEST(SkillActionTimedCopies, TheChancePowerupMultipliesTheChance)
{
    STimedCopies world;
    C2Magic* magic = world.Cast(POWERUP_CHANCE, 2);
    CRecordingAction action;
    action.AttachToMagic(magic);
    action.duration = 1;
    action.chance = 20;
    action.powerup = POWERUP_CHANCE;
    // Without stacking, each passed roll would restart the one copy and Count would stay at 1.
    // Stacking makes the number of copies equal the number of passed rolls.
    action.stackable = true;
    SActionContext context(world.skill);
    // At 60 percent about 240 of the 400 rolls pass, with a standard deviation near 10. The limits
    // of 200 and 280 lie about four deviations away, so a chance failure is rare, while 20 or 80
    // percent would give about 80 or 320.
    constexpr int32_t kTries = 400;
    for (int32_t i = 0; i < kTries; ++i)
        action.Update(16.0f, One(SIDHolder(EID_SOLDIER, world.target->id)), context, 8);
    // Rolls against 60: far from the 80 of the plain chance and the 20 it started with.
    EXPECT_GT(world.Count(), kTries * 50 / 100);
    EXPECT_LT(world.Count(), kTries * 70 / 100);
}

TEST(SkillActionTimedCopies, NonStackableRestartsStackableAdds)
{
    for (const bool stackable : {false, true})
    {
        STimedCopies world;
        // Both updates use the same prototype, and the copy stores it as its source, which
        // identifies the action that a copy came from.
        CRecordingAction prototype;
        CRecordingAction action;
        action.prototype = &prototype;
        action.duration = 2;
        action.stackable = stackable;
        SActionContext context(world.skill);
        action.Update(16.0f, One(SIDHolder(EID_SOLDIER, world.target->id)), context, 8);
        auto* actions = static_cast<CComponent_Action*>(world.target->GetComponent(COMPONENT_ACTION));
        // Ages the first copy by 500 ms, well inside its 2 seconds, so it is still present for the
        // second update. A non-stackable action then sets its elapsed time back to 0, and a
        // stackable one adds a second copy beside it.
        actions->Update(500.0f);
        action.Update(16.0f, One(SIDHolder(EID_SOLDIER, world.target->id)), context, 8);
        ASSERT_EQ(world.Count(), stackable ? 2 : 1);
        EXPECT_EQ(actions->GetActions()[0]->source, SIDHolder(&prototype));
        if (!stackable)
        {
            EXPECT_FLOAT_EQ(actions->GetActions()[0]->elapsed, 0.0f) << "restarted";
        }
    }
}
