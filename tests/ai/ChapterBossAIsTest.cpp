// The chapter boss AIs on the battle fixture: the gargoyle's dive, Radid's
// flight and vanishing, the brain breeder's breeding, the two turrets and the
// healing drone's docking.
#include "ai/bosses/CAI_AutomatedSentinelMechanism.h"
#include "ai/bosses/CAI_AutomatedTurretDistributor.h"
#include "ai/bosses/CAI_BrainBreeder.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_Gargoyle.h"
#include "ai/bosses/CAI_RadidBoss.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "profile/options/C2Options.h"
#include "tests/ai/BossAITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace boss_test;

namespace
{
// Opens the gargoyle's waiting flag and frame target, so a test can name the victim itself instead
// of running a decision to find one.
class CGargoyleProbe : public CAI_Gargoyle
{
public:
    using CAI_Gargoyle::CAI_Gargoyle;
    bool Waiting() const { return waiting; }
    void Target(uint32_t id) { frameTarget = id; }
};

class CRadidProbe : public CAI_RadidBoss
{
public:
    using CAI_RadidBoss::CAI_RadidBoss;
    using CAI_RadidBoss::ChooseFleePoint;
    // Writes state and point together, so a case can begin in the middle of the flight without
    // choosing a point first.
    void Flee(int32_t value, const D3DXVECTOR2& point)
    {
        FleeState = value;
        FleePoint = point;
    }
};

class CBreederProbe : public CAI_BrainBreeder
{
public:
    using CAI_BrainBreeder::CAI_BrainBreeder;
    void Breeds(int32_t count) { BreedCount = count; }
    const D3DXVECTOR2& Home() const { return homePoint; }
};

class CDistributorProbe : public CAI_AutomatedTurretDistributor
{
public:
    using CAI_AutomatedTurretDistributor::CAI_AutomatedTurretDistributor;
    // Changes the flag alone and plays no transform clip, which lets the test tell the effect of
    // the flag from that of the animation.
    void Deploy(bool on) { Deployed = on; }
};

class CSentinelProbe : public CAI_AutomatedSentinelMechanism
{
public:
    using CAI_AutomatedSentinelMechanism::CAI_AutomatedSentinelMechanism;
    // Takes the squared distance, so a caller who wants 200 units must pass 200 x 200.
    void LeaveRangeSq(float value) { leaveRangeSq = value; }
};

uint32_t Key(const char16_t* name) { return HashNameLower(name); }

TEST(ChapterBossAIs, AGargoyleDivesOnlyOnceItsCooldownFellBelowZero)
{
    SBossBattle b;
    CSoldier* gargoyle = b.Unit(b.own, u"gargoyle", D3DXVECTOR3(100.0f, 100.0f, 0.0f), {u"__gargoyle_zuhanas"});
    CSoldier* hero = b.Unit(b.foe, u"victim", D3DXVECTOR3(150.0f, 100.0f, 0.0f));
    CGargoyleProbe ai(gargoyle);
    C2Spell* dive = gargoyle->FindSpell(static_cast<int32_t>(Key(u"__gargoyle_zuhanas")));
    ASSERT_NE(dive, nullptr);
    // The cooldown starts at 0 and must fall below it.
    EXPECT_FALSE(ai.CanUseSpell(dive, true, false));
    ai.SetDiveCooldown(-0.01f);
    // The qualified call passes by the gargoyle's own check. Its answer is the expected value, so
    // below zero the dive follows the base rule, whatever that rule says in this battle.
    const bool baseAnswer = ai.CSoldierAIBase::CanUseSpell(dive, true, false);
    EXPECT_EQ(ai.CanUseSpell(dive, true, false), baseAnswer);

    ai.Target(hero->id);
    // Empties the command list, so that the one order counted below can come from StartDive alone.
    b.Commands();
    ASSERT_TRUE(ai.StartDive());
    const std::vector<SBattleCommand> given = b.Commands();
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].Kind, SBattleCommand::KIND_CAST);
    EXPECT_EQ(static_cast<uint32_t>(given[0].SkillId), Key(u"__gargoyle_zuhanas"));
    EXPECT_EQ(given[0].Target.id, hero->id);
    EXPECT_GE(given[0].Delay, 0.0f);
    EXPECT_LT(given[0].Delay, 3000.0f);
    EXPECT_TRUE(gargoyle->HasSoldierFlag(SOLDIERFLAG_GHOST));
    EXPECT_TRUE(ai.Waiting());
}

TEST(ChapterBossAIs, ADiveTheBattleCoreRefusesChangesNothing)
{
    SBossBattle b;
    // Without a player the battle core refuses every order of the unit.
    CSoldier* gargoyle = b.Unit(nullptr, u"gargoyle", D3DXVECTOR3(100.0f, 100.0f, 0.0f), {u"__gargoyle_zuhanas"});
    CSoldier* hero = b.Unit(b.foe, u"victim", D3DXVECTOR3(150.0f, 100.0f, 0.0f));
    CGargoyleProbe ai(gargoyle);
    ai.SetDiveCooldown(-1.0f);
    ai.Target(hero->id);
    // A refused order must leave no trace: the flag and the wait stay off and the cooldown keeps
    // its exact -1, so the next attempt still passes the cooldown check.
    EXPECT_FALSE(ai.StartDive());
    EXPECT_FALSE(gargoyle->HasSoldierFlag(SOLDIERFLAG_GHOST));
    EXPECT_FALSE(ai.Waiting());
    EXPECT_EQ(ai.GetDiveCooldown(), -1.0f);
    // It tries again at its next decision.
    ai.Target(hero->id);
    EXPECT_FALSE(ai.StartDive());
}

TEST(ChapterBossAIs, TheDiveTeleportsAndTellsTheOtherUsersOnce)
{
    struct Case
    {
        std::vector<uint32_t> users;
        size_t teleports;
    };
    // One message goes out for two users and none for a single one, since the teleport is told to
    // the others and not to the user who runs it.
    const Case cases[] = {{{1, 2}, 1u}, {{1}, 0u}};
    for (const Case& c : cases)
    {
        SBossBattle b;
        b.Realm(c.users);
        C2Skill* diveSkill = b.Skill(u"__gargoyle_zuhanas", 10.0f);
        CSoldier* gargoyle = b.Unit(b.own, u"gargoyle", D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        b.battle.Learn(gargoyle, diveSkill);
        CSoldier* hero = b.Unit(b.foe, u"victim", D3DXVECTOR3(160.0f, 120.0f, 0.0f));
        CGargoyleProbe ai(gargoyle);
        SBattleCommand cast(SBattleCommand::KIND_CAST, 0);
        cast.UnitId = static_cast<int32_t>(gargoyle->id);
        cast.SkillId = static_cast<int32_t>(diveSkill->id);
        cast.Target = SIDHolder(EID_SOLDIER, hero->id);
        // The cast must be the current command before OnCastStarted runs: no frame target is set
        // here, so this command is what names the hero.
        gargoyle->StartCommand(cast, true);
        ASSERT_NE(gargoyle->GetCurrentCommand(), nullptr);
        // Drops what the start of the command sent, so the loop below counts blocks of the
        // teleport step alone.
        b.battle.TakeSent();
        ai.OnCastStarted(static_cast<int32_t>(diveSkill->id));
        EXPECT_EQ(gargoyle->GetPosition().x, 160.0f);
        EXPECT_EQ(gargoyle->GetPosition().y, 120.0f);
        size_t teleports = 0;
        for (const CBattleFixture::SSentBlock& block : b.battle.TakeSent())
        {
            if (block.Id() != EGCM_SOLDIER_TELEPORT)
                continue;
            ++teleports;
            // Twelve bytes: two fixed ones, the low 16 bits of the unit id with the low byte
            // first, then x at offset 4 and y at offset 8 as floats.
            ASSERT_EQ(block.bytes.size(), 12u);
            EXPECT_EQ(block.bytes[0], 0x53);
            EXPECT_EQ(block.bytes[1], 0x02);
            EXPECT_EQ(block.bytes[2] | (block.bytes[3] << 8), static_cast<int32_t>(gargoyle->id & 0xFFFF));
            float x = 0.0f;
            float y = 0.0f;
            std::memcpy(&x, &block.bytes[4], 4);
            std::memcpy(&y, &block.bytes[8], 4);
            EXPECT_EQ(x, 160.0f);
            EXPECT_EQ(y, 120.0f);
            EXPECT_TRUE(block.reliable);
        }
        EXPECT_EQ(teleports, c.teleports);
        // The new cooldown is the skill's 10 plus at most 4.9; the small margin takes up float
        // rounding.
        EXPECT_GE(ai.GetDiveCooldown(), 10.0f);
        EXPECT_LE(ai.GetDiveCooldown(), 14.9f + 1e-4f);
        EXPECT_NE(ai.GetMarkerInstance(), 0u);
    }
}

TEST(ChapterBossAIs, RadidWithAWallBehindRunsToHerSide)
{
    SBossBattle b;
    // Each row gets the same blocked cell, so the wall crosses the whole net without a gap. The
    // obstacle on x 390 to 410 lies about 100 units from the unit at x 500.
    std::vector<std::string> rows(20, std::string(20, '.'));
    for (std::string& row : rows)
        row[8] = '#';
    b.battle.UseNet(rows, 50.0f);
    b.battle.AddObstacle({{390.0f, -10.0f}, {410.0f, -10.0f}, {410.0f, 1000.0f}, {390.0f, 1000.0f}});
    CSoldier* radid = b.Unit(b.own, u"radid", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CRadidProbe ai(radid);
    EXPECT_TRUE(radid->HasSoldierFlag(SOLDIERFLAG_CHICKEN));
    ai.ChooseFleePoint();
    // The wall bars the way along x, so the point lies at a right angle to it: x stays 500 and y
    // goes 200 units, from 500 to 300.
    EXPECT_NEAR(ai.GetFleePoint().x, 500.0f, 1e-3f);
    EXPECT_NEAR(ai.GetFleePoint().y, 300.0f, 1e-3f);
}

TEST(ChapterBossAIs, RadidVanishesAtHerPointOrWhenBlocked)
{
    struct Case
    {
        const char* name;
        float distance; // from the flee point
        bool blocked;
        bool noBlood;
        int32_t fleeState;
        int32_t deathKind;
    };
    // Squared, 3.1 gives 9.61, under 10, and 3.2 gives 10.24, over it, so the first two rows
    // enclose the limit.
    const Case cases[] = {
        {"within the square root of 10", 3.1f, false, false, 3, 8},
        {"farther", 3.2f, false, false, 2, 0},
        {"blocked while running", 100.0f, true, false, 3, 8},
        {"NoBlood", 1.0f, false, true, 3, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SBossBattle b;
        C2Options* options = C2Options::GetInstance();
        ASSERT_NE(options, nullptr);
        // The options object is shared by the whole process, so the old value is put back at the
        // end of each case. The checks after the change are EXPECTs, which do not leave the
        // function before that.
        const bool savedNoBlood = options->NoBlood;
        options->NoBlood = c.noBlood;
        CSoldier* radid = b.Unit(b.own, u"radid", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        CRadidProbe ai(radid);
        radid->Die(nullptr, 2);
        ai.Flee(2, D3DXVECTOR2(500.0f + c.distance, 500.0f));
        // Two ways lead to the vanishing: being blocked works at 100 units from the point, while
        // the update needs the point to be near.
        if (c.blocked)
            ai.OnBlocked();
        else
            ai.UpdateHook(0.016f);
        EXPECT_EQ(ai.GetFleeState(), c.fleeState);
        if (c.fleeState == 3)
        {
            EXPECT_EQ(radid->GetDeathKind(), c.deathKind);
            EXPECT_FALSE(radid->HasSoldierFlag(SOLDIERFLAG_CHICKEN));
        }
        options->NoBlood = savedNoBlood;
    }
}

TEST(ChapterBossAIs, TheBrainBreederWandersThenFightsAndBlocksItsBreedSpell)
{
    SBossBattle b;
    C2Skill* breed = b.Skill(u"breed_brains");
    breed->aiCategory = EAICategory(9);
    CSoldier* breeder = b.Unit(b.own, u"breeder", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CBreederProbe ai(breeder);
    // Nothing castable (the spell is not learned) and standing: no breed is
    // counted and the base decision is not used (it would attack the target).
    CSoldier* victim = b.Unit(b.foe, u"victim", D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    b.Commands();
    EXPECT_FALSE(ai.DecideAttack(0.5f));
    EXPECT_EQ(ai.GetBreedCount(), 0);
    for (const SBattleCommand& command : b.Commands())
        EXPECT_NE(command.Kind, SBattleCommand::KIND_ATTACK);
    (void)victim;
    C2Spell* spell = b.battle.Learn(breeder, breed);
    // One below the limit the cast leaves the spell free, at the limit it blocks it. The handler
    // judges the count as it stands.
    ai.Breeds(CAI_BrainBreeder::kBreeds - 1);
    ai.OnSpellCast(static_cast<int32_t>(breed->id));
    EXPECT_FALSE(spell->blocked);
    ai.Breeds(CAI_BrainBreeder::kBreeds);
    ai.OnSpellCast(static_cast<int32_t>(breed->id));
    EXPECT_TRUE(spell->blocked);
}

TEST(ChapterBossAIs, ADistributorStandsWhileDeployedOrTransformingAndRetractsWhenItsArcIsEmpty)
{
    SBossBattle b;
    CSoldier* turret = b.Unit(b.own, u"distributor", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    b.battle.GiveAnimations(turret, 9101, {{0, 1000, {}}, {2, 1000, {}}, {67, 1000, {}}, {68, 1000, {}}});
    CDistributorProbe ai(turret);
    EXPECT_TRUE(ai.CanMove());
    ai.Deploy(true);
    EXPECT_FALSE(ai.CanMove());
    EXPECT_FALSE(ai.CanAct());
    // Both arguments are input and output: the kind is swapped for the pistol idle and the index 3
    // is kept.
    int32_t kind = ANIM_IDLE;
    int32_t index = 3;
    EXPECT_TRUE(ai.ResolveAnimation(kind, index));
    EXPECT_EQ(kind, ANIM_IDLE_PISTOL);
    EXPECT_EQ(index, 3);
    // Nobody in the fire arc: it retracts and transforms out.
    EXPECT_FALSE(ai.DecideAttack(0.2f));
    EXPECT_FALSE(ai.IsDeployed());
    EXPECT_EQ(turret->GetCurrentType(), ANIM_TRANSFORM_OUT);
    // The deployed flag is off by now, so it is the transform clip that holds the unit in place.
    EXPECT_FALSE(ai.CanMove());
    // The way in is tried with the flag off as well, so the clip alone must stop the unit from
    // acting.
    turret->PlayAnimation(ANIM_TRANSFORM_IN, 0, -1, false);
    EXPECT_FALSE(ai.CanAct());
    turret->PlayAnimation(ANIM_IDLE, 0, -1, false);
    EXPECT_TRUE(ai.CanAct());
}

TEST(ChapterBossAIs, TheSentinelNeverTurnsAndIdlesWithoutAnEnemyInItsLeaveRange)
{
    struct Case
    {
        float enemyDistance;
        bool idles;
    };
    // With a leave range of 200 units, the enemy at 400 is outside and the sentinel idles; the one
    // at 100 keeps it in its state.
    const Case cases[] = {{400.0f, true}, {100.0f, false}};
    for (const Case& c : cases)
    {
        SBossBattle b;
        CSoldier* sentinel = b.Unit(b.own, u"sentinel", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        // The enemy stands along y while the unit faces along x, so a turn toward it would show in
        // the last check.
        b.Unit(b.foe, u"victim", D3DXVECTOR3(500.0f, 500.0f + c.enemyDistance, 0.0f));
        CSentinelProbe ai(sentinel);
        ai.LeaveRangeSq(200.0f * 200.0f);
        // Starts outside state 1, so reaching it must be the work of DecideAttack, which returns
        // true in just that case.
        ai.SetState(2);
        EXPECT_FALSE(ai.CanAct());
        EXPECT_EQ(ai.DecideAttack(0.5f), c.idles) << c.enemyDistance;
        EXPECT_EQ(ai.GetState() == 1, c.idles) << c.enemyDistance;
        ASSERT_NE(ai.GetArc(), nullptr);
        EXPECT_EQ(sentinel->GetDirection().x, 1.0f);
    }
}

TEST(ChapterBossAIs, AReturningDroneDocksWithinFiveUnitsOfItsBone)
{
    struct Case
    {
        float distance;
        int32_t state;
    };
    const Case cases[] = {{5.0f, CAI_Bumblebee_Ornithopter::DRONE_DOCKED},
                          {5.1f, CAI_Bumblebee_Ornithopter::DRONE_RETURNING}};
    for (const Case& c : cases)
    {
        SBossBattle b;
        CBonedSoldier* boss = b.Boned(b.own, u"the_doomsday_automaton", D3DXVECTOR3(500.0f, 500.0f, 0.0f),
                                      D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        CSoldier* drone = b.Unit(b.own, u"bumblebee_ornithopter", D3DXVECTOR3(500.0f + c.distance, 500.0f, 0.0f));
        CAI_Bumblebee_Ornithopter ai(drone);
        EXPECT_TRUE(drone->HasSoldierFlag(SOLDIERFLAG_NOCLIP));
        EXPECT_TRUE(drone->HasSoldierFlag(SOLDIERFLAG_GHOST));
        ai.SetAnchor(boss, 3);
        ai.SetDroneState(CAI_Bumblebee_Ornithopter::DRONE_RETURNING);
        drone->SetMoveSpeed(100.0f);
        // A step of 0.01 s at 100 units/s: the track moves 1 unit in, the
        // drone 0.977 of it (5.0 -> 4.977, 5.1 -> 5.077).
        EXPECT_TRUE(ai.OnMoveStep(0.01f, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f)));
        // 5.0 ends at 4.977 and docks; 5.1 ends at 5.077, still over five units, and goes on
        // returning.
        EXPECT_EQ(ai.GetDroneState(), c.state) << c.distance;
    }
}

TEST(ChapterBossAIs, TheDroneStepsDoNothingWithoutTheAISwitchOrItsAnchor)
{
    SBossBattle b;
    CBonedSoldier* boss =
        b.Boned(b.own, u"the_doomsday_automaton", D3DXVECTOR3(500.0f, 500.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 40.0f));
    CSoldier* drone = b.Unit(b.own, u"bumblebee_ornithopter", D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    CAI_Bumblebee_Ornithopter ai(drone);
    EXPECT_FALSE(ai.OnHeightStep(0.1f)); // no anchor yet
    ai.SetAnchor(boss, 0);
    // The anchor is set first, so the refusal of the next step can come from the switch alone.
    b.battle.Battle()->SetAIRunning(false);
    EXPECT_FALSE(ai.OnMoveStep(0.1f, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f)));
    b.battle.Battle()->SetAIRunning(true);
    EXPECT_TRUE(ai.OnHeightStep(0.1f));
    EXPECT_TRUE(std::isfinite(drone->GetPosition().z));
    // A run request with index 4 comes back as the first idle clip: both values are replaced,
    // unlike the distributor's, which keeps its index.
    int32_t kind = ANIM_RUN;
    int32_t index = 4;
    EXPECT_TRUE(ai.ResolveAnimation(kind, index));
    EXPECT_EQ(kind, ANIM_IDLE);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(ai.SetState(2));
}
} // namespace
