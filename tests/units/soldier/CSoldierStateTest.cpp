// Soldier statistics through modifiers, health bookkeeping and texts; the
// timed flags with crowd control and expiry; the frame's sleep, wake,
// appearance and catch-up speed.
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Modifier.h"
#include "foundation/C2RandomGenerator.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/battleworld/CWorld.h"
#include "units/players/CPlayer.h"
#include "units/soldier/SoldierModifierTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <cstring>

namespace
{
// Hangs one modifier directly on the soldier's own modifier component, so a test can change a
// single statistic without casting a spell. The ASSERT ends just this helper when the component is
// missing; the calling test runs on after recording the failure.
void AddSoldierModifier(CSoldier* soldier, EProperty property, EModifierPriorityGroup group, float value)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    auto* modifiers = static_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    // The source id is built from the property, so modifiers of different properties get different
    // sources, while two calls for the same property share one.
    modifiers->AddModifier(SIDHolder(EID_SPELL, 900 + static_cast<uint32_t>(property)), modifier);
}

// GoogleTest builds a new fixture object for each test, so type changes and flags do not carry
// over. The battle must stay declared before the two players, because members are initialised in
// declaration order and both initialisers call into it.
class SoldierStateTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);
};

TEST_F(SoldierStateTest, MovementSpeedFloorsForSoldiersAndHeroes)
{
    CBattleFixture::SSoldierOptions heroOptions;
    heroOptions.hero = true;
    heroOptions.typeName = u"melee";
    CSoldier* hero = battle.AddSoldier(own, D3DXVECTOR3(0, 0, 0), heroOptions);
    // 100 less 95 % is 5, which lies under both floors. The expected values are therefore the
    // floors themselves, 15 for a soldier and 30 for a hero of the same type name. Asking with
    // true gives the type's 100 with the modifier left out.
    battle.SoldierType(u"melee", true).movementspeed = 100.0f;
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(100, 0, 0));
    AddSoldierModifier(soldier, PROPERTY_SPEED, MODIFIER_PRIORITY_BONUS_PERCENT, -95.0f);
    AddSoldierModifier(hero, PROPERTY_SPEED, MODIFIER_PRIORITY_BONUS_PERCENT, -95.0f);
    EXPECT_FLOAT_EQ(soldier->GetMovementSpeed(false), 15.0f);
    EXPECT_FLOAT_EQ(hero->GetMovementSpeed(false), 30.0f);
    EXPECT_FLOAT_EQ(soldier->GetMovementSpeed(true), 100.0f);
}

TEST_F(SoldierStateTest, ResistancesCapAndNoResistance)
{
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(0, 0, 0));
    soldier->SetResistance(DAMAGE_TYPE_FIRE, 40);
    soldier->SetResistance(DAMAGE_TYPE_ICE, -20);
    soldier->SetResistance(DAMAGE_TYPE_POISON, 150);
    soldier->SetResistance(DAMAGE_TYPE_ARCANE, 10);
    // A value set above the range reads back as the cap: 150 becomes 100.
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_POISON), 100);
    AddSoldierModifier(soldier, PROPERTY_FULL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 25.0f);
    // Fire adds the general bonus to its own value, 40 + 25 = 65, while arcane stays at the 10 it
    // was given.
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_FIRE), 65);
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_ARCANE), 10) << "arcane ignores full_resistance";
    // The flag takes away protection but not weakness. Fire, which read 65, now reads 0, while ice
    // at -20 still reads -20 further down.
    soldier->SetSoldierFlag(SOLDIERFLAG_NORESISTANCE, true, -1.0f, true);
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_FIRE), 0);
    soldier->SetResistance(DAMAGE_TYPE_ICE, -20);
    AddSoldierModifier(soldier, PROPERTY_FULL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, -25.0f);
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_ICE), -20);
    // Damage types are bits, so one call can raise several. This one is made while the flag still
    // suppresses resistances, and lightning is read after the flag is lifted: the 5 must have been
    // stored in the meantime, not dropped.
    soldier->AddResistance(DAMAGE_TYPE_ICE | DAMAGE_TYPE_LIGHTNING, 5);
    soldier->SetSoldierFlag(SOLDIERFLAG_NORESISTANCE, false, -1.0f, true);
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_LIGHTNING), 5);
}

TEST_F(SoldierStateTest, HealthRescaleAndReset)
{
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(0, 0, 0));
    soldier->SetBaseMaxHealth(100);
    soldier->SetHealth(30.0f);
    // Rescaling needs an earlier maximum to compare with. None has been recorded yet, so 30 of 100
    // stays 30 instead of being scaled by a meaningless ratio.
    soldier->RescaleHealthToMax();
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 30.0f) << "reference -1 leaves health alone";
    soldier->Refill();
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 100.0f);
    soldier->SetHealth(30.0f);
    // By now the recorded maximum is 100. Doubling the base to 200 keeps the share of health, not
    // the amount: 30 * 200 / 100 = 60.
    soldier->SetBaseMaxHealth(200);
    soldier->RescaleHealthToMax();
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 60.0f);
    soldier->SetHealth(0.0f);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 0.1f) << "a living soldier keeps a tenth";
    // The same 0.1 health counts as 0 here, so a zero from GetHealthTenths does not mean that the
    // soldier is dead.
    EXPECT_EQ(soldier->GetHealthTenths(), 0);
}

TEST_F(SoldierStateTest, InitRollsTheTypesHitPoints)
{
    CSoldierProperties& type = battle.SoldierType(u"hundred");
    // Equal lower and upper bounds leave the roll a single possible result, which makes the
    // expected 100 independent of the random generator.
    type.HP = 100;
    type.HPMax = 100;
    type.fireresist = 12;
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"hundred";
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0), options);
    // Init takes its values from the type: the rolled maximum, current health filled up to it, and
    // the resistances. The type therefore has to be filled in before this call.
    soldier->Init();
    EXPECT_EQ(soldier->GetBaseMaxHealth(), 100);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 100.0f);
    EXPECT_EQ(soldier->GetResistance(DAMAGE_TYPE_FIRE), 12);
}

TEST_F(SoldierStateTest, RatesAreClamped)
{
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(0, 0, 0));
    CSoldierProperties& type = battle.SoldierType(u"melee");
    // The middle of the range passes unchanged, and the other two rows hit the limits: 10 is cut
    // to 5.5 and 0.01 is raised to 0.1. The type is changed after the soldier exists, so
    // GetAttackRate has to follow the type's present value and not one kept from creation.
    const struct { float rate; float expected; } rows[] = {{2.0f, 2.0f}, {10.0f, 5.5f}, {0.01f, 0.1f}};
    for (const auto& row : rows)
    {
        type.attackrate = row.rate;
        EXPECT_FLOAT_EQ(soldier->GetAttackRate(), row.expected) << row.rate;
    }
}

TEST_F(SoldierStateTest, TextsWithoutATable)
{
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(0, 0, 0));
    CSoldierProperties& type = battle.SoldierType(u"melee");
    type.movementspeed = 50.0f;
    type.attackrate = 1.0f;
    // With no text to show, the description is a single blank and not an empty string.
    EXPECT_TRUE(soldier->GetDescription() == C2String(u" "));
    type.quality = static_cast<ESoldierQuality>(4);
    C2String name;
    soldier->GetDisplayName(name);
    EXPECT_TRUE(name == C2String(u"Soldiers.melee.Name")) << "quality 4 adds no word";
    // A quality that has a word appends it after a space. With no table loaded, both parts come
    // back as their lookup keys, which is why the expected text reads like two keys.
    type.quality = static_cast<ESoldierQuality>(1);
    soldier->GetDisplayName(name);
    EXPECT_TRUE(name == C2String(u"Soldiers.melee.Name Soldiers.SoldierQualities.Veteran"));
}

// Flags ------------------------------------------------------------------

class SoldierFlagsTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);
};

TEST_F(SoldierFlagsTest, CrowdControlResistanceShortensAStunThatStops)
{
    // Becoming the host comes first: with false as the last argument, a flag that travels over the
    // network is ignored on any other machine, and the stun would not be set at all.
    battle.BecomeRealmMaster({1});
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(100, 0, 0));
    soldier->SetSoldierFlag(SOLDIERFLAG_STUNNED, true, 2.0f, false);
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_STUNNED));
    // Resistance removes its share of the duration: with 0.55, a stun of 2.0 loses 1.1 and lasts
    // 0.9. The stun itself still takes hold and replaces the soldier's command with a stop.
    EXPECT_FLOAT_EQ(soldier->GetFlag(SOLDIERFLAG_STUNNED).time, 2.0f - 0.55f * 2.0f);
    EXPECT_EQ(soldier->GetCommand().Kind, SBattleCommand::KIND_STOP);
}

TEST_F(SoldierFlagsTest, CrowdControlResistanceAboveOneCancels)
{
    battle.BecomeRealmMaster({1});
    // At 1.2 the reduction exceeds the duration: 2.0 - 1.2 * 2.0 = -0.4. Such a stun is dropped
    // whole, so the flag stays off, the time reads 0 instead of a negative number, and no stop
    // command is issued.
    battle.SoldierType(u"melee").ccresist = 1.2f;
    CSoldier* other = battle.AddMelee(foe, D3DXVECTOR3(100, 0, 0));
    other->SetSoldierFlag(SOLDIERFLAG_STUNNED, true, 2.0f, false);
    EXPECT_FALSE(other->HasSoldierFlag(SOLDIERFLAG_STUNNED));
    EXPECT_FLOAT_EQ(other->GetFlag(SOLDIERFLAG_STUNNED).time, 0.0f);
    EXPECT_EQ(other->GetCommand().Kind, SBattleCommand::KIND_LAST);
}

TEST_F(SoldierFlagsTest, GhostCannotFreezeButKeepsTheDuration)
{
    battle.BecomeRealmMaster({1});
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0));
    soldier->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
    soldier->SetSoldierFlag(SOLDIERFLAG_FREEZE, true, 3.0f, false);
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_FREEZE));
    // The refused freeze still writes its time. Code that wants to know whether a flag is active
    // must therefore ask HasSoldierFlag and not look for a time above zero.
    EXPECT_FLOAT_EQ(soldier->GetFlag(SOLDIERFLAG_FREEZE).time, 3.0f);
}

TEST_F(SoldierFlagsTest, ExpiryByTime)
{
    battle.BecomeRealmMaster({1});
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0));
    // The three flags cover the three meanings of a time: -1 lasts until it is cleared, 0 survives
    // until the next timer update, and a positive time counts down. The 0.5 outlives the first
    // step of 0.25 and is gone after the second.
    soldier->SetSoldierFlag(SOLDIERFLAG_UNKILLABLE, true, -1.0f, false);
    soldier->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, 0.0f, false);
    soldier->SetSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP, true, 0.5f, false);
    soldier->UpdateFlagTimers(0.25f);
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_UNKILLABLE));
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_NOCLIP)) << "time 0 expires at the next update";
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP));
    soldier->UpdateFlagTimers(1000.0f);
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_UNKILLABLE)) << "time -1 never expires";
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP));
}

// This battle never becomes the host, which is the point: the first request has to leave both the
// flag and its time untouched.
TEST_F(SoldierFlagsTest, OnlyTheHostSetsFlagsThatTravel)
{
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0));
    soldier->SetSoldierFlag(SOLDIERFLAG_FURY, true, 5.0f, false);
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_FURY));
    EXPECT_FLOAT_EQ(soldier->GetFlag(SOLDIERFLAG_FURY).time, 0.0f);
    // The last argument set to true applies the flag whatever the machine's role, so the same
    // request now succeeds.
    soldier->SetSoldierFlag(SOLDIERFLAG_FURY, true, 5.0f, true);
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_FURY));
}

TEST_F(SoldierFlagsTest, StaggerTurnsAQuarterClockwise)
{
    battle.BecomeRealmMaster({1});
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(10, 20, 0));
    soldier->SetDirection(D3DXVECTOR3(0, 1, 0));
    // Setting the flag turns the soldier at once, without an Update. Facing (0, 1) becomes (1, 0),
    // a quarter turn clockwise with y pointing up; the tolerance allows for rounding in the
    // rotation.
    soldier->SetSoldierFlag(SOLDIERFLAG_ISTANTOROG, true, -1.0f, false);
    EXPECT_FALSE(soldier->IsPending());
    const D3DXVECTOR3& face = soldier->GetFaceVector();
    EXPECT_NEAR(face.x, 1.0f, 1e-4f);
    EXPECT_NEAR(face.y, 0.0f, 1e-4f);
}

TEST_F(SoldierFlagsTest, PathFinderUsersAreCounted)
{
    battle.BecomeRealmMaster({1});
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0));
    // Compared with a starting count rather than with zero, so users that the battle already holds
    // do not matter.
    const int32_t before = battle.Battle()->GetPathSearchCount();
    soldier->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, -1.0f, false);
    soldier->SetSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS, true, -1.0f, false);
    // Two path flags on one soldier raise the count by one, not by two.
    EXPECT_EQ(battle.Battle()->GetPathSearchCount(), before + 1);
    soldier->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, false, -1.0f, false);
    EXPECT_EQ(battle.Battle()->GetPathSearchCount(), before);
    // Clearing the first flag takes the second with it. If it stayed set, the soldier would still
    // ask for fresh paths after it had been counted out.
    EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS));
}

// Frame ------------------------------------------------------------------

class SoldierFrameTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);

    // Adds a hero for the own side and makes that side both the local and the human player. The
    // sleep, wake and appearance tests place their other soldier by its distance from this hero.
    CSoldier* AddHero(const D3DXVECTOR3& at)
    {
        CBattleFixture::SSoldierOptions options;
        options.hero = true;
        options.typeName = u"TestHero";
        CSoldier* hero = battle.AddSoldier(own, at, options);
        battle.SetLocalPlayer(own);
        battle.SetHumanPlayer(own);
        return hero;
    }
};

// 899 lies just inside 900, twice a sight range of 450, and a later test uses 901 for the other
// side of the limit. With one user the doubled range applies; with two it is the plain one.
TEST_F(SoldierFrameTest, WakesWithinTwiceTheSightRangeAlone)
{
    battle.BecomeRealmMaster({1});
    AddHero(D3DXVECTOR3(0, 0, 0));
    CSoldier* near = battle.AddMelee(foe, D3DXVECTOR3(899, 0, 0));
    // The destination is there to be lost: with no command to carry out, the awake frame stops the
    // soldier where it stands, and that shows only if it had somewhere to go.
    near->SetDestination(D3DXVECTOR3(950, 0, 0));
    near->Update(16.0f);
    EXPECT_TRUE(near->IsActivated());
    EXPECT_EQ(near->GetDestination(), near->GetPosition()) << "the living frame's empty command stopped it";
}

TEST_F(SoldierFrameTest, AnAttackingSoldierStaysAwakeUntilItsAttackEnds)
{
    battle.BecomeRealmMaster({1});
    AddHero(D3DXVECTOR3(0, 0, 0));
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(3000, 0, 0));
    // Woken by hand, since at a distance of 3000 nothing else in this test would keep the soldier
    // awake.
    soldier->SetActivated(true);
    // Its target is gone: the Attack ends in the frame's command step.
    SBattleCommand attack(SBattleCommand::KIND_ATTACK, 0);
    attack.UnitId = static_cast<int32_t>(soldier->id);
    attack.Target = SIDHolder(EID_SOLDIER, 4321);
    soldier->StartCommand(attack, true);
    soldier->Update(16.0f);
    EXPECT_TRUE(soldier->IsActivated()) << "the check came while it attacked";
    EXPECT_NE(soldier->GetCommand().Kind, SBattleCommand::KIND_ATTACK);
    // A frame long enough for the next activity check to fall due. The attack has ended by then,
    // so the distance decides and the soldier goes to sleep.
    soldier->Update(1300.0f);
    EXPECT_FALSE(soldier->IsActivated());
}

TEST_F(SoldierFrameTest, ASleeperThatDiesIsWokenAndAnnounced)
{
    battle.BecomeRealmMaster({1, 2});
    CSoldier* soldier = battle.AddMelee(foe, D3DXVECTOR3(3000, 0, 0));
    // Throws away the messages of the setup, so the first one taken afterwards comes from the
    // death. Later ones may follow it, which is why only the first is checked.
    battle.TakeSent();
    soldier->Die(nullptr, 2);
    EXPECT_TRUE(soldier->IsActivated());
    const auto sent = battle.TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].Id(), EGCM_SOLDIER_ACTIVATE);
    EXPECT_EQ(sent[0].bytes.size(), 20u);
}

TEST_F(SoldierFrameTest, SleepsBeyondTwiceTheSightRangeAlone)
{
    battle.BecomeRealmMaster({1});
    AddHero(D3DXVECTOR3(0, 0, 0));
    CBattleFixture::SSoldierOptions options;
    options.appeared = false;
    CSoldier* far = battle.AddSoldier(foe, D3DXVECTOR3(901, 0, 0), options);
    // The flag serves as a clock: a frame that ran the timers would take its time below 5.
    far->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 5.0f, true);
    far->Update(16.0f);
    EXPECT_FALSE(far->IsActivated());
    EXPECT_FLOAT_EQ(far->GetFlag(SOLDIERFLAG_INVISIBLE).time, 5.0f) << "a sleeping soldier's timers stand still";
}

TEST_F(SoldierFrameTest, SleepsBeyondTheSightRangeWithTwoUsers)
{
    battle.BecomeRealmMaster({1, 2});
    AddHero(D3DXVECTOR3(0, 0, 0));
    battle.TakeSent();
    CBattleFixture::SSoldierOptions options;
    options.appeared = false;
    // 500 lies beyond one sight range of 450 but well within 900, so a soldier in the same place
    // would stay awake with a single user.
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(500, 0, 0), options);
    soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 5.0f, true);
    soldier->SetActivated(true);
    // Drops the announcement of the waking just above, leaving the message sent on falling asleep
    // as the only one to count.
    battle.TakeSent();
    soldier->Update(16.0f);
    EXPECT_FALSE(soldier->IsActivated());
    const auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), EGCM_SOLDIER_STAT_CHANGED);
    EXPECT_EQ(sent[0].bytes.size(), 24u);
}

// The battle frame's sleeper step (Update only when the step does not end
// the frame) against Update alone, on fresh battles: the frame on which the
// soldier wakes, or -1 when it sleeps through all of them.
TEST(SoldierSleeperStepTest, TheFrameStepMatchesUpdate)
{
    struct Case
    {
        const char* name;
        bool host;
        bool timeStop;
        bool heroType;
        // 0 and -1 are compared exactly. A positive number stands for any later frame, because the
        // sleep timer is drawn at random and the exact frame depends on the draw.
        int32_t wakesAt;
    };
    const Case cases[] = {
        {"the hero comes near after the first check: wakes when the timer runs out", true, false, false, 1},
        {"time stopped: sleeps on", true, true, false, -1},
        {"not the host: sleeps on", false, false, false, -1},
        {"a hero type: awake at once", true, false, true, 0},
    };
    for (const Case& c : cases)
    {
        // One slot for each form: 0 calls Update on every frame, 1 asks the sleeper step first.
        // Each form gets a battle of its own, so the first run cannot influence the second.
        int32_t woke[2] = {-1, -1};
        for (int32_t form = 0; form < 2; ++form)
        {
            CBattleFixture battle;
            // Both forms draw the same sleep timers, whatever earlier tests drew.
            if (battle.Core()->GetRandomGenerator() == nullptr)
                battle.Core()->SetRandomGenerator(new C2RandomGenerator());
            battle.Core()->GetRandomGenerator()->SetPosition(RG_BATTLE_SYSTEM, 0);
            CPlayer* own = battle.AddPlayer();
            CPlayer* foe = battle.AddPlayer(true);
            if (c.host)
                battle.BecomeRealmMaster({1});
            CBattleFixture::SSoldierOptions heroOptions;
            heroOptions.hero = true;
            heroOptions.typeName = u"TestHero";
            CSoldier* hero = battle.AddSoldier(own, D3DXVECTOR3(0, 0, 0), heroOptions);
            hero->SetActivated(true);
            battle.SetLocalPlayer(own);
            battle.SetHumanPlayer(own);
            CBattleFixture::SSoldierOptions options;
            options.hero = c.heroType;
            options.typeName = c.heroType ? u"TestHero" : u"SleeperType";
            // At 3000 from the hero the first check puts an ordinary soldier to sleep; after the
            // move below it stands 100 away, well within the waking range.
            CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(3000, 0, 0), options);
            if (c.timeStop)
                soldier->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, true);
            for (int32_t frame = 0; frame < 100 && woke[form] < 0; ++frame)
            {
                // When SleepsThroughFrame returns true, the step has dealt with the whole frame
                // and Update must be left out. The short circuit also keeps the first form from
                // calling the step, which would otherwise mix the two paths being compared.
                if (form == 0 || !soldier->SleepsThroughFrame(16.0f))
                    soldier->Update(16.0f);
                // Brought near once the first check has put it to sleep with a fresh timer.
                if (frame == 0)
                    soldier->SetPosition(D3DXVECTOR3(100, 0, 0));
                // Read after the move, but the move has no effect until the next frame. An
                // ordinary soldier can therefore not wake on frame 0, while a hero type is already
                // awake there.
                if (soldier->IsActivated())
                    woke[form] = frame;
            }
        }
        // The real comparison: both forms must wake the soldier on the same frame, or both must
        // let it sleep through all 100. The checks below make sure that this shared answer is also
        // the expected one.
        EXPECT_EQ(woke[0], woke[1]) << c.name;
        if (c.wakesAt <= 0)
            EXPECT_EQ(woke[0], c.wakesAt) << c.name;
        else
            EXPECT_GT(woke[0], 0) << c.name;
    }
}

TEST_F(SoldierFrameTest, ActivationIsAnnounced)
{
    battle.BecomeRealmMaster({1, 2});
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(3, 4, 0));
    battle.TakeSent();
    soldier->SetActivated(true);
    // The second call changes nothing and so must send nothing; exactly one message is expected
    // for the two calls.
    soldier->SetActivated(true);
    const auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // Asserted, not just expected, because the copy below reads bytes 4 to 7 of the message.
    ASSERT_EQ(sent[0].bytes.size(), 20u);
    EXPECT_EQ(sent[0].Id(), EGCM_SOLDIER_ACTIVATE);
    float x = 0.0f;
    // The x position follows the first four bytes. Copying the bytes avoids reading a float
    // through a pointer that may not be aligned for it.
    std::memcpy(&x, sent[0].bytes.data() + 4, 4);
    EXPECT_FLOAT_EQ(x, 3.0f);
}

TEST_F(SoldierFrameTest, AppearRange)
{
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* hero = AddHero(D3DXVECTOR3(179, 0, 0));
    CBattleFixture::SSoldierOptions options;
    options.appeared = false;
    CSoldier* hidden = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0), options);
    CSoldierProperties& type = battle.SoldierType(u"TestSoldier");
    // A negative range keeps the soldier hidden even though the enemy hero is near enough for the
    // default range.
    type.appearrange = -1.0f;
    EXPECT_FALSE(hidden->CheckAppear());
    // Zero selects the default range instead of meaning no distance at all. The hero at 179 is
    // inside it and at 181 outside, which pins the limit between the two.
    type.appearrange = 0.0f;
    EXPECT_TRUE(hidden->CheckAppear());
    hero->SetPosition(D3DXVECTOR3(181, 0, 0));
    EXPECT_FALSE(hidden->CheckAppear());
}

// A soldier that has not appeared walks along its facing only while it stands
// where the ground blocks it (a gate, a wall it was spawned in); on open ground
// it comes out at once. Counted in frames, not time.
TEST_F(SoldierFrameTest, AnUnappearedSoldierComesOutOnOpenGroundAndWalksOutOfBlockedGroundFirst)
{
    // Each row starts with three blocked cells and is open after them. The gate case at x 15
    // stands in that strip, the other one at x 120 on open ground.
    std::vector<std::string> rows(10, std::string(20, '.'));
    for (auto& row : rows)
        row.replace(0, 3, "###");
    // release() gives up ownership, and the core holds the raw pointer from here on. The battle is
    // told of the new net before any soldier is placed on it.
    battle.Core()->SetQuadNet(MakeBattleNet(rows, 10.0f).release());
    battle.Battle()->OnQuadNetChanged();
    battle.BecomeRealmMaster({1});
    battle.SoldierType(u"TestSoldier").movementspeed = 50.0f;
    // A hero near by keeps them awake.
    AddHero(D3DXVECTOR3(100.0f, 80.0f, 0.0f));
    struct Case
    {
        D3DXVECTOR3 at;
        const char* where;
        // An upper bound on the loop below, so a soldier that never comes out fails the test
        // instead of hanging it. Open ground allows 2 frames; walking out of the gate gets 200.
        int32_t withinFrames;
        bool walksOut;
    };
    const Case cases[] = {
        {D3DXVECTOR3(120.0f, 50.0f, 0.0f), "open ground", 2, false},
        {D3DXVECTOR3(15.0f, 50.0f, 0.0f), "a blocked gate facing the open ground", 200, true},
    };
    for (const Case& c : cases)
    {
        CBattleFixture::SSoldierOptions options;
        options.appeared = false;
        CSoldier* soldier = battle.AddSoldier(foe, c.at, options);
        soldier->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        int32_t frames = 0;
        while (!soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) && frames < c.withinFrames)
        {
            soldier->Update(16.0f);
            ++frames;
        }
        EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED)) << c.where << ": not out after " << frames
                                                                        << " frames";
        // The gate case must have moved from 15 to at least 20 before it appears. On open ground x
        // must not change at all, which shows that the soldier came out without walking first.
        if (c.walksOut)
            EXPECT_GE(soldier->GetPosition().x, 20.0f) << c.where << ": it came out before it left the gate";
        else
            EXPECT_FLOAT_EQ(soldier->GetPosition().x, c.at.x) << c.where;
    }
}

TEST_F(SoldierFrameTest, CatchUpSpeedChangesOfATenthOrMore)
{
    battle.BecomeRealmMaster({1, 2});
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0));
    soldier->SetCatchUpSpeed(0.30f);
    battle.TakeSent();
    // A step of 0.05 is too small: the old speed stays in force and nothing is sent, so the value
    // kept here and the one last announced do not drift apart.
    soldier->SetCatchUpSpeed(0.35f);
    EXPECT_FLOAT_EQ(soldier->GetCatchUpSpeed(), 0.30f);
    EXPECT_TRUE(battle.TakeSent().empty());
    // Measured against the 0.30 still in force, the change is 0.15 and goes through. The message
    // is sent unreliably.
    soldier->SetCatchUpSpeed(0.45f);
    EXPECT_FLOAT_EQ(soldier->GetCatchUpSpeed(), 0.45f);
    const auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), EGCM_SOLDIER_CATCHUP_SPEED);
    EXPECT_EQ(sent[0].bytes.size(), 8u);
    EXPECT_FALSE(sent[0].reliable);
}

TEST_F(SoldierFrameTest, TimeStopAndZeroFramesDoNothing)
{
    battle.BecomeRealmMaster({1});
    CBattleFixture::SSoldierOptions options;
    options.appeared = false;
    CSoldier* soldier = battle.AddSoldier(foe, D3DXVECTOR3(0, 0, 0), options);
    soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 5.0f, true);
    soldier->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, true);
    soldier->Update(16.0f);
    // Time is released before the second update, so that a frame of length zero is tested by
    // itself and not hidden behind the stopped time.
    soldier->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, false, -1.0f, true);
    soldier->Update(0.0f);
    EXPECT_FLOAT_EQ(soldier->GetFlag(SOLDIERFLAG_INVISIBLE).time, 5.0f);
}
} // namespace

namespace
{
// Soldiers, players and the world each carry a modifier list of their own. All three are component
// owners, so one helper reaches them all.
CComponent_Modifier* ModTableList(CComponentOwner* owner)
{
    return static_cast<CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER));
}

// Property and group come in as plain integers so that a test can pass values outside the
// enumerations. Calls share one source unless they name another, which lets a test remove a single
// modifier later.
void ModTableAdd(CComponentOwner* owner, int32_t property, int32_t group, float value, bool conditional = false,
                 uint32_t source = 700)
{
    C2Modifier modifier;
    modifier.priorityGroup = static_cast<EModifierPriorityGroup>(group);
    modifier.property = static_cast<EProperty>(property);
    modifier.value = value;
    if (conditional)
        modifier.conditions.Add(SCondition{CONDITION_TYPE_SZARMAZAS, 1});
    ASSERT_TRUE(ModTableList(owner)->AddModifier(SIDHolder(EID_SPELL, source), modifier));
}

// Every property (and one on each side of the range) and every kind, as
// sums and as single values, byte for byte.
struct SModTableReads
{
    // Index 0 holds property -1 and the last index holds PROPERTY_COUNT, so each property p is
    // stored at p + 1. The three columns are the sums for the priority groups 0 to 2.
    float sums[PROPERTY_COUNT + 2][3];
    float values[PROPERTY_COUNT + 2][4];
};

void ModTableRead(CSoldier* soldier, SModTableReads& out)
{
    // Cleared first, so that an entry a call leaves unwritten is zero in both sets of reads and
    // cannot spoil the byte comparison.
    std::memset(&out, 0, sizeof(out));
    for (int32_t p = -1; p <= PROPERTY_COUNT; ++p)
    {
        soldier->GetModifierSums(static_cast<EProperty>(p), soldier, out.sums[p + 1]);
        for (int32_t kind = 0; kind < 4; ++kind)
            out.values[p + 1][kind] = soldier->GetModifierValue(kind, static_cast<EProperty>(p), soldier);
    }
}

class SoldierModifierTableTest : public ::testing::Test
{
protected:
    // The walks' answers, read while a table of another soldier hides this one's.
    void ReadWalked(SModTableReads& out)
    {
        CSoldierModifierTable hidden(*other);
        ModTableRead(soldier, out);
    }

    // Needs a table raised for the soldier. Without one, both reads would walk the lists and agree
    // whatever the table does.
    void ExpectTableMatchesWalks(const char* step)
    {
        SModTableReads walked;
        ReadWalked(walked);
        SModTableReads tabled;
        ModTableRead(soldier, tabled);
        // Stricter than comparing floats: the bytes also tell 0 from -0, and they show a sum that
        // was rounded differently in its last bit.
        EXPECT_EQ(std::memcmp(&walked, &tabled, sizeof(walked)), 0) << step;
    }

    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer(true);
    CSoldier* soldier = battle.AddSoldier(own, D3DXVECTOR3(0, 0, 0));
    CSoldier* other = battle.AddSoldier(foe, D3DXVECTOR3(50, 0, 0));
};

TEST_F(SoldierModifierTableTest, AnswersWhatTheWalksGiveForModifiersOfEveryKind)
{
    ASSERT_NE(battle.World(), nullptr);
    struct Case
    {
        int list; // 0 the soldier's, 1 its player's, 2 the world's
        int32_t property;
        int32_t group;
        float value;
        bool conditional;
    };
    // Values whose sums round differently in another order; groups out of
    // range; properties at and past the ends; conditional modifiers mixed in.
    const Case cases[] = {
        {0, PROPERTY_DEFENSE, 0, 5.0f, false},         {1, PROPERTY_DEFENSE, 1, 10.0f, false},
        {2, PROPERTY_DEFENSE, 2, 2.0f, false},         {0, PROPERTY_BODY, 0, 0.1f, false},
        {1, PROPERTY_BODY, 0, 1e8f, false},            {0, PROPERTY_BODY, 0, 0.2f, false},
        {0, PROPERTY_BODY, 0, 0.7f, false},            {2, PROPERTY_BODY, 0, -1e8f, false},
        {1, PROPERTY_BODY, 0, 3.3f, false},            {2, PROPERTY_BODY, 0, 1e-3f, false},
        {0, PROPERTY_BODY, 1, -3.3f, false},           {2, PROPERTY_BODY, 1, 16777216.0f, false},
        {2, PROPERTY_BODY, 1, 1.0f, false},            {0, PROPERTY_BODY, 3, 50.0f, false},
        {1, PROPERTY_WILLPOWER, 0, 4.0f, true},        {0, PROPERTY_WILLPOWER, 0, 6.0f, false},
        {2, PROPERTY_LUCK, 2, 7.5f, true},             {0, PROPERTY_LUCK, 2, 1.25f, false},
        {0, 0, 0, 9.0f, false},                        {2, PROPERTY_COUNT - 1, 2, -2.5f, false},
        {0, PROPERTY_COUNT, 0, 11.0f, false},          {1, -1, 0, 12.0f, false},
        {0, PROPERTY_HITPOINTS, 0, 30.0f, false},      {0, PROPERTY_HITPOINTS, 1, -150.0f, false},
    };
    // The order has to match the list numbers used in the cases: soldier, player, world.
    CComponentOwner* lists[3] = {soldier, own, battle.World()};
    for (const Case& c : cases)
        ModTableAdd(lists[c.list], c.property, c.group, c.value, c.conditional);
    // Raised after the lists are filled, so it must take in the modifiers already there. The next
    // test covers changes made while it is raised.
    CSoldierModifierTable table(*soldier);
    ExpectTableMatchesWalks("every kind");
    // One row by hand: 5 own at group 0, 10 % from the player, 2 after from the world.
    float sums[3] = {};
    soldier->GetModifierSums(PROPERTY_DEFENSE, nullptr, sums);
    EXPECT_EQ(sums[0], 5.0f);
    EXPECT_EQ(sums[1], 10.0f);
    EXPECT_EQ(sums[2], 2.0f);
    // The soldier's own sum, then the player's and the world's together:
    // own + (1e8 - 1e8) is the soldier's own, where (own + 1e8) - 1e8 would be 0.
    soldier->GetModifierSums(PROPERTY_BODY, nullptr, sums);
    // The own values are added here in the order they were attached, since == allows no rounding
    // difference. The small values in the other lists vanish: floats near 1e8 are 8 apart, so 1e8
    // + 3.3 stays 1e8 and -1e8 + 0.001 stays -1e8, and the two lists cancel to exactly 0.
    EXPECT_EQ(sums[0], (0.1f + 0.2f) + 0.7f);
    // The groups apply in order: 95 + 5 = 100, then 10 % more gives 110, then 2 gives 112. Taking
    // the percentage first would give 104.5 + 5 + 2 = 111.5.
    int32_t defense = 95;
    soldier->ApplyModifiers(PROPERTY_DEFENSE, defense);
    EXPECT_EQ(defense, 112);
}

TEST_F(SoldierModifierTableTest, FollowsEveryChangeOfTheListsWhileRaised)
{
    ModTableAdd(soldier, PROPERTY_DEFENSE, 0, 1.0f);
    ModTableAdd(own, PROPERTY_BODY, 1, 2.0f);
    // Placed on the other player beforehand, so that handing the soldier over to that player
    // changes the answers and a table still using the old player would be caught.
    ModTableAdd(foe, PROPERTY_BODY, 0, 40.0f);
    CSoldierModifierTable table(*soldier);
    ExpectTableMatchesWalks("raised");
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"added to the soldier", [&] { ModTableAdd(soldier, PROPERTY_DEFENSE, 0, 3.0f, false, 701); }},
        {"added to the player", [&] { ModTableAdd(own, PROPERTY_DEFENSE, 2, 4.0f, false, 702); }},
        {"added to the world", [&] { ModTableAdd(battle.World(), PROPERTY_BODY, 0, 5.0f, false, 703); }},
        {"a conditional one added", [&] { ModTableAdd(own, PROPERTY_DEFENSE, 0, 6.0f, true, 704); }},
        {"removed by source", [&] { ModTableList(soldier)->RemoveModifiersOfSource(SIDHolder(EID_SPELL, 701)); }},
        {"removed by kind", [&] { ModTableList(own)->RemoveModifiersOfSourceKind(EID_SPELL); }},
        {"the world's cleared", [&] { ModTableList(battle.World())->Clear(); }},
        {"another player", [&] { soldier->SetPlayer(foe); }},
        {"no player", [&] { soldier->SetPlayer(nullptr); }},
        {"the player back", [&] { soldier->SetPlayer(own); }},
    };
    // The steps build on one another and must keep their order: source 701 has to be added before
    // it can be removed, and each comparison sees the sum of all changes so far.
    for (const Step& step : steps)
    {
        step.change();
        ExpectTableMatchesWalks(step.name);
    }
    // A table answers for its own soldier only.
    ModTableAdd(other, PROPERTY_DEFENSE, 0, 8.0f, false, 705);
    float sums[3] = {};
    other->GetModifierSums(PROPERTY_DEFENSE, nullptr, sums);
    // The soldier itself still has a defence sum of 1 from its first modifier, so a wrong answer
    // taken from its raised table would show up here as 1 instead of 8.
    EXPECT_EQ(sums[0], 8.0f);
}
} // namespace
