// The final battle's AIs on the battle fixture: the towers and their boss,
// the kennel gate and the ornithopter constructor, and the final boss's
// stances, turns, attacks, drones, pillars, equipment and death.
#include "ai/SoldierAIFactory.h"
#include "ai/bosses/BossAIShared.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_Finalboss_KennelGate.h"
#include "ai/bosses/CAI_Finalboss_OrniConst.h"
#include "ai/bosses/CAI_Finalboss_Tower.h"
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/S2PhysicsActorLink.h"
#include "tests/ai/BossAITestSupport.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

using namespace boss_test;

namespace
{


class CGateProbe : public CAI_Finalboss_KennelGate
{
public:
    using CAI_Finalboss_KennelGate::CAI_Finalboss_KennelGate;
    // Pending holds pairs of delay and unit id; the test passes a delay below zero to queue a wolf
    // whose wait is already over.
    void AddPending(float delay, uint32_t id) { Pending.Add(std::make_pair(delay, id)); }
};

class COrniProbe : public CAI_Finalboss_OrniConst
{
public:
    using CAI_Finalboss_OrniConst::CAI_Finalboss_OrniConst;
    void AddPending(uint32_t id) { Pending.Add(id); }
};

class CBossProbe : public CAI_TheDoomsdayAutomaton
{
public:
    using CAI_TheDoomsdayAutomaton::CAI_TheDoomsdayAutomaton;
    void AddHealer(uint32_t id) { Healers.Add(id); }
    // The method hides the base field of the same name, so the field has to be reached through the
    // qualified name.
    void Stance(int32_t value) { this->CAI_TheDoomsdayAutomaton::Stance = value; }
    void LastStrike(int32_t value) { LastStrikeAnim = value; }
};

// The boss with its AI, three feeding towers and the two others, all of one player.
struct SArena : SBossBattle
{
    CBonedSoldier* boss = nullptr;
    CBossProbe* ai = nullptr;
    // The index decides a tower's kind throughout the tests: 0 missile, 1 laser, 2 charge, 3
    // repair, 4 shield. With allTowers off, just the first is made and the other four stay null.
    CSoldier* towers[5] = {};

    explicit SArena(bool allTowers = true)
    {
        boss = Boned(own, u"the_doomsday_automaton", D3DXVECTOR3(500.0f, 500.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 30.0f));
        // A maximum of 1000 makes health read as tenths of a percent: 350 is 35 %.
        boss->SetBaseMaxHealth(1000);
        boss->SetHealth(1000.0f);
        // The same object serves as the boss's controller and as the probe kept in ai, so a test
        // can force its state while the battle's own calls, such as Die, reach it.
        ai = new CBossProbe(boss);
        boss->SetAIController(ai);
        const char16_t* types[5] = {u"_finalboss_missile_tower", u"_finalboss_laser_tower", u"_finalboss_charge_tower",
                                    u"_finalboss_repair_tower", u"_finalboss_shield_tower"};
        C2Skill* effect = Skill(u"tower_effect");
        effect->aiCategory = EAICategory(11);
        for (int32_t i = 0; i < (allTowers ? 5 : 1); ++i)
        {
            towers[i] = Unit(own, types[i], D3DXVECTOR3(300.0f + 100.0f * static_cast<float>(i), 200.0f, 0.0f));
            battle.Learn(towers[i], effect);
            CSoldierAIBase* towerAI = i == 3   ? new CAI_Finalboss_Repair_Tower(towers[i])
                                      : i == 4 ? new CAI_Finalboss_Shield_Tower(towers[i])
                                               : new CAI_Finalboss_Tower(towers[i]);
            towers[i]->SetAIController(towerAI);
        }
    }
    // The type has to match the index, since the cast gives null for a tower with another AI.
    template <class AI> AI* TowerAI(int32_t i) { return dynamic_cast<AI*>(towers[i]->GetAIController()); }
};

TEST(FinalBattleAIs, TheOrnithopterArcFollowsTheEstimateOfItsFormula)
{
    // Worked out once from the formula: below 10 units g x 0.4 - 20; beyond it
    // (1 - (r - 10)^2 / 100) x 40 - 20 with r = 1 / y, y the one-step estimate
    // (0x5F3759DF - (bits of g >> 1)), e.g. g = 100: y = 0x3DD359DF = 0.1031988, r = 9.690039.
    struct Case
    {
        float g;
        float height;
    };
    // g is a squared distance: 25 is 5 units and gives 25 x 0.4 - 20 = -10. At 225 a true root of
    // 15 would give 10, while the estimate, about 15.19, gives 9.2375, so the table catches a
    // change to an exact square root. At 100 the linear branch would give 20, so the limit itself
    // belongs to the other branch.
    const Case cases[] = {{25.0f, -10.0f}, {100.0f, 19.961570f}, {225.0f, 9.237490f}, {399.0f, -15.022735f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CAI_Finalboss_OrniConst::ArcHeight(c.g), c.height, 1e-4f) << c.g;
}

TEST(FinalBattleAIs, TheGateOpensNoMoreAtItsCapAndEveryGateSharesIt)
{
    SBossBattle b;
    CSoldier* gateUnit = b.Unit(b.own, u"kennel_gate", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    b.battle.GiveAnimations(gateUnit, 9201, {{0, 1000, {}}, {10, 1000, {}}, {11, 1000, {}}});
    gateUnit->PlayAnimation(ANIM_IDLE, 0, -1, false);
    auto* gate = new CAI_Finalboss_KennelGate(gateUnit);
    gateUnit->SetAIController(gate);
    std::vector<CSoldier*> wolves;
    // Twenty living wolves fill the cap of 20 exactly; with the timer at 0, the count is what
    // keeps the gate shut.
    for (int32_t i = 0; i < 20; ++i)
        wolves.push_back(b.Unit(b.own, u"werewolf_electirc_finalboss",
                                D3DXVECTOR3(100.0f + 10.0f * static_cast<float>(i), 100.0f, 0.0f)));
    gate->SetSpawnTimer(0.0f);
    gate->DecideIdle(0.1f);
    EXPECT_EQ(gateUnit->GetCurrentType(), ANIM_IDLE);
    EXPECT_EQ(gate->GetPending().GetCount(), 0);

    CSoldier* otherUnit = b.Unit(b.own, u"kennel_gate", D3DXVECTOR3(900.0f, 500.0f, 0.0f));
    otherUnit->SetAIController(new CAI_Finalboss_KennelGate(otherUnit));
    EXPECT_EQ(CAI_Finalboss_KennelGate::KennelMonsterCap, 20);
    // The cap is a static shared by the gates: the death of another gate takes 3 off it, and the
    // first gate feels it at its next decision.
    otherUnit->Die(nullptr, 2);
    EXPECT_EQ(CAI_Finalboss_KennelGate::KennelMonsterCap, 17);
    gate->DecideIdle(0.1f);
    EXPECT_EQ(gateUnit->GetCurrentType(), ANIM_IDLE); // 20 living, cap 17
    // Four deaths leave 16, one under the cap of 17. Three would leave 17, and a count equal to
    // the cap keeps the gate shut, as the first check with 20 shows.
    for (int32_t i = 0; i < 4; ++i)
        wolves[static_cast<size_t>(i)]->Die(nullptr, 2);
    // Below the cap now: the gate opens; the wave made nothing (no such unit
    // type can be spawned here), so the timer stays expired for the next try.
    gate->DecideIdle(0.1f);
    EXPECT_EQ(gateUnit->GetCurrentType(), ANIM_IDLE_TO_ATTACK);
    EXPECT_EQ(gate->GetPending().GetCount(), 0);
    EXPECT_LE(gate->GetSpawnTimer(), 0.0f);
    // A newly made gate sets the cap back to 20, even after an earlier one lowered it.
    CSoldier* third = b.Unit(b.own, u"kennel_gate", D3DXVECTOR3(900.0f, 900.0f, 0.0f));
    third->SetAIController(new CAI_Finalboss_KennelGate(third));
    EXPECT_EQ(CAI_Finalboss_KennelGate::KennelMonsterCap, 20);
    // The cap outlives the battle, so it is reset here to keep it from reaching into other tests.
    CAI_Finalboss_KennelGate::ResetCap();
}

TEST(FinalBattleAIs, AWerewolfIsReleasedOnlyStandingNearTheExit)
{
    struct Case
    {
        float fromExit;
        bool released;
    };
    const Case cases[] = {{9.0f, true}, {12.0f, false}};
    for (const Case& c : cases)
    {
        SBossBattle b;
        CSoldier* gateUnit = b.Unit(b.own, u"kennel_gate", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        b.battle.GiveAnimations(gateUnit, 9202, {{0, 1000, {}}, {10, 1000, {}}, {11, 1000, {}}});
        CGateProbe gate(gateUnit);
        // The opening clip is put at its last frame by hand, the point where the gate stands open;
        // the two asserts on clip and frame below check this starting point.
        gateUnit->PlayAnimation(ANIM_IDLE_TO_ATTACK, 0, -1, false);
        gateUnit->SetFrameToEnd();
        CSoldier* hero = b.battle.AddHero(b.foe, D3DXVECTOR3(800.0f, 500.0f, 0.0f));
        (void)hero;
        // The exit lies 90 units ahead of the gate, at (590, 500).
        CSoldier* wolf = b.Unit(b.own, u"werewolf_electirc_finalboss", D3DXVECTOR3(590.0f + c.fromExit, 500.0f, 0.0f));
        wolf->SetAIController(new CSoldierAIBase(wolf));
        // The state a wolf is in while it waits inside the gate; the release must take the ghost
        // flag off again.
        for (int32_t flag : {SOLDIERFLAG_UNCONTROLLABLE, SOLDIERFLAG_NOCLIP, SOLDIERFLAG_GHOST})
            wolf->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), true, -1.0f, true);
        gate.AddPending(-1.0f, wolf->id);
        ASSERT_EQ(gateUnit->GetCurrentType(), ANIM_IDLE_TO_ATTACK);
        ASSERT_GE(gateUnit->GetFrame(), static_cast<float>(gateUnit->GetEndFrame() - 1));
        // A wolf on the move is not released, so it is stopped to leave the distance as the one
        // difference between the cases.
        wolf->Stop();
        ASSERT_FALSE(wolf->IsMoving());
        b.Commands();
        gate.UpdateHook(0.016f);
        EXPECT_EQ(gate.GetPending().GetCount() == 0, c.released) << c.fromExit;
        EXPECT_EQ(!wolf->HasSoldierFlag(SOLDIERFLAG_GHOST), c.released) << c.fromExit;
        bool orderedOut = false;
        // A wolf too far away stays pending and is ordered to the exit point itself, (590, 500); a
        // released one must not get that order.
        for (const SBattleCommand& command : b.Commands())
            orderedOut = orderedOut || (command.Kind == SBattleCommand::KIND_MOVE && command.Point.x == 590.0f &&
                                        command.Point.y == 500.0f);
        EXPECT_EQ(orderedOut, !c.released) << c.fromExit;
        if (c.released)
        {
            EXPECT_EQ(gateUnit->GetCurrentType(), ANIM_ATTACK_TO_IDLE);
        }
    }
}

TEST(FinalBattleAIs, TheOrnithopterIsCarriedUpToTwentyUnitsFromTheBone)
{
    struct Case
    {
        float distance;
        bool released;
    };
    // Twenty units is already far enough to release; just below it, at 19.9, the ornithopter is
    // still carried.
    const Case cases[] = {{19.9f, false}, {20.0f, true}};
    for (const Case& c : cases)
    {
        SBossBattle b;
        CBonedSoldier* constructor =
            b.Boned(b.own, u"orni_constructor", D3DXVECTOR3(500.0f, 500.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        COrniProbe ai(constructor);
        CSoldier* hero = b.battle.AddHero(b.foe, D3DXVECTOR3(900.0f, 500.0f, 0.0f));
        CSoldier* orni = b.Unit(b.own, u"assault_orni_finalboss", D3DXVECTOR3(500.0f + c.distance, 500.0f, 0.0f));
        auto* orniAI = new CSoldierAIBase(orni);
        orni->SetAIController(orniAI);
        orni->AttachTo(SIDHolder(EID_SOLDIER, constructor->id), 0, D3DXVECTOR3(c.distance, 0.0f, -20.0f));
        orni->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
        ai.AddPending(orni->id);
        ai.UpdateHook(0.016f);
        EXPECT_EQ(ai.GetPending().GetCount() == 0, c.released) << c.distance;
        // A release empties the pending list and detaches the unit; attach kind 0 means it hangs
        // on nothing.
        EXPECT_EQ(orni->GetAttachKind() == 0, c.released) << c.distance;
        if (c.released)
        {
            EXPECT_FALSE(orni->HasSoldierFlag(SOLDIERFLAG_GHOST));
            EXPECT_NE(orniAI->GetState(), 1); // ordered to attack: out of idle
        }
        else
        {
            EXPECT_GT(orni->GetAttachOffset().x, c.distance);
            EXPECT_TRUE(std::isfinite(orni->GetAttachOffset().z));
        }
        (void)hero;
    }
}

TEST(FinalBattleAIs, TheRepairTowerHealsTheBossAtThirtyFivePercent)
{
    struct Case
    {
        float health;
        bool heals;
    };
    // Of a maximum of 1000, 350 is exactly 35 % and counts as low enough; 351 is 35.1 % and does
    // not.
    const Case cases[] = {{350.0f, true}, {351.0f, false}};
    for (const Case& c : cases)
    {
        SArena arena;
        arena.boss->SetHealth(c.health);
        auto* repair = arena.TowerAI<CAI_Finalboss_Repair_Tower>(3);
        arena.Commands();
        repair->DecideIdle(0.5f);
        EXPECT_EQ(repair->GetBossId(), arena.boss->id);
        // The cast and the boss's healing mode go together: the tower's decision switches both on,
        // or neither.
        EXPECT_EQ(arena.ai->IsHealing(), c.heals) << c.health;
        int32_t casts = 0;
        for (const SBattleCommand& command : arena.Commands())
            casts += command.Kind == SBattleCommand::KIND_CAST && command.Target.id == arena.boss->id ? 1 : 0;
        EXPECT_EQ(casts, c.heals ? 1 : 0) << c.health;
    }
}

TEST(FinalBattleAIs, TheShieldTowerWaitsForTheShieldToBeSpent)
{
    struct Case
    {
        float shield;
        bool casts;
    };
    // A single point of shield left is enough to hold the cast back; at 0 it goes out.
    const Case cases[] = {{1.0f, false}, {0.0f, true}};
    for (const Case& c : cases)
    {
        SArena arena;
        arena.boss->SetShieldHealth(c.shield);
        auto* shield = arena.TowerAI<CAI_Finalboss_Shield_Tower>(4);
        arena.Commands();
        shield->DecideIdle(0.5f);
        bool cast = false;
        for (const SBattleCommand& command : arena.Commands())
            cast = cast || (command.Kind == SBattleCommand::KIND_CAST && command.Target.id == arena.boss->id);
        EXPECT_EQ(cast, c.casts) << c.shield;
    }
}

TEST(FinalBattleAIs, TowerFedAttacksNeedEveryTowerAndTheirOwnAlive)
{
    // Holds the missile tower alone. Linking needs all five, so it fails and the missile is
    // refused although its own tower lives.
    SArena partial(false);
    C2Spell* missile = partial.battle.Learn(partial.boss, partial.Skill(u"__finalboss_missile"));
    partial.ai->LinkTowers();
    EXPECT_FALSE(partial.ai->AreTowersLinked());
    EXPECT_FALSE(partial.ai->CanUseSpell(missile, true, false));

    SArena arena;
    // Same order as the towers that feed them, so fed[i] depends on towers[i].
    C2Spell* fed[3] = {arena.battle.Learn(arena.boss, arena.Skill(u"__finalboss_missile")),
                       arena.battle.Learn(arena.boss, arena.Skill(u"__finalboss_laser")),
                       arena.battle.Learn(arena.boss, arena.Skill(u"__finalboss_charge"))};
    arena.ai->LinkTowers();
    ASSERT_TRUE(arena.ai->AreTowersLinked());
    // The tower dies after the linking. Its own attack is refused, while the other two still get
    // the base check's answer.
    arena.towers[0]->Die(nullptr, 2);
    EXPECT_FALSE(arena.ai->CanUseSpell(fed[0], true, false));
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_EQ(arena.ai->CanUseSpell(fed[i], true, false), arena.ai->CSoldierAIBase::CanUseSpell(fed[i], true, false));
}

TEST(FinalBattleAIs, StanceChangesWaitSixSeconds)
{
    SArena arena;
    EXPECT_FALSE(arena.ai->EnterStance(1));
    arena.ai->SetStanceTime(5.99f);
    EXPECT_FALSE(arena.ai->EnterStance(1));
    arena.ai->SetStanceTime(6.0f);
    EXPECT_TRUE(arena.ai->EnterStance(1));
    EXPECT_EQ(arena.ai->GetStance(), 1);
    // A change starts the clock again, which is why going back to stance 0 right after it is
    // refused.
    EXPECT_EQ(arena.ai->GetStanceTime(), 0.0f);
    EXPECT_FALSE(arena.ai->EnterStance(0));
    EXPECT_FALSE(arena.ai->EnterStance(1)); // already there
}

// A live cast of the turret shot in the battle's magic pool holds the jump,
// the charge and the stance changes, in the spell gate and in the attack
// decision alike; the laser is not held. Once the pool lets the shot go, each
// step goes through.
TEST(FinalBattleAIs, ATurretShotInFlightHoldsTheJumpTheChargeAndStanceChanges)
{
    struct Case
    {
        const char* step;
        bool held;
        // prepare runs once, before the shot exists; run is called twice, with the shot in flight
        // and after it is gone, so it must be repeatable after a refusal.
        std::function<void(SArena&)> prepare;
        std::function<bool(SArena&)> run;
    };
    const auto gate = [](const char16_t* skill) {
        // The inner lambda copies the pointer, not the text. That holds because the names passed
        // in are string literals, which live as long as the program.
        return [skill](SArena& a) {
            C2Spell* spell = boss_ai::SpellOf(a.boss, HashNameLower(skill));
            // An unlearned spell counts as refused, so a forgotten prepare step fails the row's
            // last check instead of passing as held.
            return spell != nullptr && a.ai->CanUseSpell(spell, true, false);
        };
    };
    const auto learnFed = [](const char16_t* skill) {
        return [skill](SArena& a) {
            a.battle.Learn(a.boss, a.Skill(skill));
            a.ai->LinkTowers();
        };
    };
    const Case cases[] = {
        {"jump", true, [](SArena& a) { a.battle.Learn(a.boss, a.Skill(u"__doomsday_zuhanas")); },
         gate(u"__doomsday_zuhanas")},
        {"charge", true, learnFed(u"__finalboss_charge"), gate(u"__finalboss_charge")},
        {"laser", false, learnFed(u"__finalboss_laser"), gate(u"__finalboss_laser")},
        {"stance 0 to 1", true, [](SArena&) {},
         [](SArena& a) {
             // Set inside run, so that both calls find the six seconds elapsed and the shot is the
             // one thing that can refuse the change.
             a.ai->SetStanceTime(6.0f);
             return a.ai->EnterStance(1);
         }},
        {"stance 1 to 0", true, [](SArena& a) { a.ai->Stance(1); },
         [](SArena& a) {
             a.ai->SetStanceTime(6.0f);
             return a.ai->EnterStance(0);
         }},
        // Hurt in melee a moment ago, its target 50 units away: the decision
        // takes the battle stance.
        {"battle stance in the attack decision", true,
         [](SArena& a) {
             a.battle.Learn(a.boss, a.Skill(u"__doomsday_sword_quake"));
             a.battle.AddHero(a.foe, D3DXVECTOR3(550.0f, 500.0f, 0.0f));
         },
         [](SArena& a) {
             a.ai->SetStanceTime(6.0f);
             a.ai->SetTimeSinceHit(0.0f);
             a.ai->DecideAttack(0.0f);
             return a.ai->GetStance() == 1;
         }},
    };
    for (const Case& c : cases)
    {
        SArena arena;
        c.prepare(arena);
        // Learned by the shield tower and not by the boss: the hold looks at magics of this skill
        // in the pool, whoever cast them.
        C2Spell* shot = arena.battle.Learn(arena.towers[4], arena.Skill(u"__finalboss_turret_shoot"));
        ASSERT_NE(shot, nullptr);
        shot->CreateMagicAt(D3DXVECTOR3(500.0f, 400.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        const uint32_t shotSkill = shot->GetSkill()->id;
        ASSERT_EQ(arena.battle.Magics()->CountMagicsOfSkill(shotSkill), 1) << c.step;
        EXPECT_EQ(c.run(arena), !c.held) << c.step << ", shot in flight";
        // Must empty the pool at once, without waiting for a frame; the assert that follows makes
        // sure of it.
        shot->StopMagics(true);
        ASSERT_EQ(arena.battle.Magics()->CountMagicsOfSkill(shotSkill), 0) << c.step;
        EXPECT_TRUE(c.run(arena)) << c.step << ", shot gone";
    }
}

TEST(FinalBattleAIs, TenDronesAtMostAndDockedDronesAreDeleted)
{
    SArena arena;
    std::vector<uint32_t> drones;
    for (int32_t i = 0; i < CAI_TheDoomsdayAutomaton::kMaxHealers; ++i)
    {
        CSoldier* drone = arena.Unit(arena.own, u"bumblebee_ornithopter", D3DXVECTOR3(500.0f, 520.0f, 0.0f));
        auto* droneAI = new CAI_Bumblebee_Ornithopter(drone);
        drone->SetAIController(droneAI);
        droneAI->SetAnchor(arena.boss, 0);
        arena.ai->AddHealer(drone->id);
        drones.push_back(drone->id);
    }
    arena.ai->StartHealing();
    // Counted after the drones are made, so a new one would show here even if it was not entered
    // in the healer list.
    const int32_t before = arena.battle.Entities()->GetSoldiers().GetCount();
    arena.ai->UpdateHealers(1.0f);
    EXPECT_EQ(arena.ai->GetHealers().GetCount(), 10);
    EXPECT_EQ(arena.battle.Entities()->GetSoldiers().GetCount(), before);

    arena.ai->StopHealing();
    for (uint32_t id : drones)
    {
        auto* droneAI = dynamic_cast<CAI_Bumblebee_Ornithopter*>(arena.battle.Entities()->GetSoldier(id)->GetAIController());
        EXPECT_EQ(droneAI->GetDroneState(), CAI_Bumblebee_Ornithopter::DRONE_RETURNING);
    }
    // The last one docks first and goes.
    dynamic_cast<CAI_Bumblebee_Ornithopter*>(arena.battle.Entities()->GetSoldier(drones.back())->GetAIController())
        ->SetDroneState(CAI_Bumblebee_Ornithopter::DRONE_DOCKED);
    // The update removes a docked drone twice over: from the healer list and from the battle,
    // where its id finds nothing any more.
    arena.ai->UpdateHealers(0.1f);
    EXPECT_EQ(arena.ai->GetHealers().GetCount(), 9);
    EXPECT_EQ(arena.battle.Entities()->GetSoldier(drones.back()), nullptr);
}

TEST(FinalBattleAIs, ADroneRemovedByTheHeroesIsDroppedNotTouched)
{
    SArena arena;
    CSoldier* drone = arena.Unit(arena.own, u"bumblebee_ornithopter", D3DXVECTOR3(500.0f, 520.0f, 0.0f));
    drone->SetAIController(new CAI_Bumblebee_Ornithopter(drone));
    arena.ai->AddHealer(drone->id);
    // The list holds ids, so a deleted unit shows up as a failed lookup rather than as a stale
    // pointer. StartHealing drops such an entry.
    arena.battle.Entities()->DeleteSoldier(drone);
    arena.ai->StartHealing();
    EXPECT_EQ(arena.ai->GetHealers().GetCount(), 0);
    arena.ai->AddHealer(12345);
    arena.ai->StopHealing();
    EXPECT_EQ(arena.ai->GetHealers().GetCount(), 0);
}

TEST(FinalBattleAIs, PillarsBreakWithinFiftyUnitsAndTheirPiecesOnce)
{
    SArena arena;
    CGameObjectManager* objects = arena.battle.Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    // One physics object serves all the pieces. The records take a plain pointer, so the
    // unique_ptr stays the owner and has to live through the UpdatePillars calls.
    auto pieces = std::make_unique<C2PhysicsObjectBase>();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Builds one piece in the form the boss looks for: a terrain object stored under the hash of
    // its name and a physics record tied to its model id. For a pillar it adds an interactable of
    // the same name, which carries the position.
    auto place = [&](const char16_t* format, int32_t index, const D3DXVECTOR3& at, bool marker) {
        C2String name;
        name.Format(format, index);
        const uint32_t hash = HashName(name.GetBuffer());
        auto* prop = new CTerrainGameObject(0, 0, hash, 0, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        objects->GetTerrainObjects().Set(hash, prop);
        S2PhysicsData data;
        data.pObject = pieces.get();
        data.nKind = 2;
        data.nObjectId = prop->GetPropModelId();
        arena.battle.Core()->SetPhysicsData(data);
        if (marker)
        {
            C2InteractableObjectData record;
            record.model = u"Pillar";
            record.instanceid = name;
            auto* interactable = new CInteractableObject(record);
            interactable->SetPosition(at);
            objects->GetInteractables().Add(interactable);
        }
    };
    place(u"Oszlop%d", 11, D3DXVECTOR3(550.0f, 500.0f, 0.0f), true);  // 50 units
    place(u"Oszlop%d", 3, D3DXVECTOR3(500.0f, 550.1f, 0.0f), true);   // 50.1 units
    // Pillar 11 has the gaps 11 and 0 beside it, as the numbering wraps round after 11. The pieces
    // 3 and 4 belong to the pillar that stays whole and must not turn up.
    for (int32_t j : {0, 3, 4, 11})
        place(u"Oszlopkoz%d", j, D3DXVECTOR3(0, 0, 0), false);
    arena.ai->UpdatePillars();
    // The second call finds the pillar within range again and must not list it or its gaps twice.
    arena.ai->UpdatePillars();
    ASSERT_EQ(arena.ai->GetBrokenPillars().GetCount(), 1);
    EXPECT_EQ(arena.ai->GetBrokenPillars()[0], 11);
    ASSERT_EQ(arena.ai->GetBrokenGaps().GetCount(), 2);
    EXPECT_EQ(arena.ai->GetBrokenGaps()[0], 0);
    EXPECT_EQ(arena.ai->GetBrokenGaps()[1], 11);
}

TEST(FinalBattleAIs, TheChargeTowerBlowsOffThePipesAndTheRearMiddlePart)
{
    SArena arena;
    arena.ai->OnModelSet();
    // The count may be 0 when no model was attached, so the later checks on the remaining parts
    // depend on it.
    const int32_t before = arena.boss->GetEffectCount();
    // The tower has to know its boss before it dies, otherwise its death would have nobody to
    // tell.
    arena.TowerAI<CAI_Finalboss_Tower>(2)->FindBoss();
    arena.towers[2]->Die(nullptr, 2);
    const auto& parts = arena.ai->GetEquipment();
    EXPECT_EQ(parts[2].ModelInstance, 0u);
    EXPECT_EQ(parts[4].ModelInstance, 0u);
    EXPECT_EQ(parts[2].Remnant.GetLength(), 0);
    for (int32_t i : {0, 1, 3, 5})
        EXPECT_EQ(parts[i].ModelInstance != 0, before > 0) << i;
    if (before > 0) // two models off, one remnant on
    {
        EXPECT_EQ(arena.boss->GetEffectCount(), before - 1);
    }
}

TEST(FinalBattleAIs, ABigTurnAfterTurningBecomesAClampedJumpTurn)
{
    struct Case
    {
        float wanted;
        float turned;
    };
    // The jump turns 1.3 times the wanted angle: 1.6 x 1.3 = 2.08. For 3.0 that would be 3.9, past
    // half a turn, so it is held at pi - 0.001 = 3.1405928. Beyond pi, atan2 would report the
    // angle from the other side.
    const Case cases[] = {{1.6f, 2.08f}, {3.0f, 3.1405928f}};
    for (const Case& c : cases)
    {
        SArena arena;
        arena.Clips(arena.boss, 9301, {{0, 1000, {}, nullptr}, {53, 1000, {100, 400}, u"FinalBoss_jump"}});
        arena.boss->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        arena.ai->SetTurningTime(0.8f);
        bool done = false;
        arena.ai->OnTurnStep(D3DXVECTOR2(std::cos(c.wanted), std::sin(c.wanted)), 0.0f, done);
        const D3DXVECTOR2 jump = arena.ai->GetTurnJumpDir();
        EXPECT_NEAR(std::atan2(jump.y, jump.x), c.turned, 1e-4f) << c.wanted;
        EXPECT_EQ(arena.boss->GetCurrentType(), ANIM_TURN_LEFT_BIG);
        EXPECT_TRUE(arena.ai->ForceTurn());
    }
}

TEST(FinalBattleAIs, AJumpTurnWithoutItsMarkEndsAtItsNextStepOnItsDirection)
{
    SArena arena;
    arena.Clips(arena.boss, 9302, {{0, 1000, {}, nullptr}, {53, 1000, {}, u"FinalBoss_jump"}});
    arena.boss->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    arena.ai->SetTurningTime(1.0f);
    bool done = false;
    arena.ai->OnTurnStep(D3DXVECTOR2(0.0f, 1.0f), 0.0f, done);
    // The turn step that started it (with a frame time of 0) ends it on its
    // direction: 1.3 x 90 degrees from (1, 0).
    EXPECT_TRUE(done);
    EXPECT_FALSE(arena.ai->ForceTurn());
    // 1.3 x 90 = 117 degrees, so the boss ends facing about (-0.454, 0.891).
    EXPECT_NEAR(arena.boss->GetDirection().x, std::cos(1.3f * 1.5707963f), 1e-5f);
    EXPECT_NEAR(arena.boss->GetDirection().y, std::sin(1.3f * 1.5707963f), 1e-5f);
    EXPECT_TRUE(std::isfinite(arena.boss->GetDirection().x));
}

TEST(FinalBattleAIs, TheBossFallsWhereItStandsWithoutADeathPointElseWalksToTheNearer)
{
    {
        // No map description is set, so there is no death point to walk to and the boss falls at
        // once in stance 0.
        SArena arena;
        arena.battle.GiveAnimations(arena.boss, 9303, {{0, 1000, {}}, {8, 1000, {}}});
        arena.boss->Die(nullptr, 2);
        EXPECT_EQ(arena.ai->GetStance(), 0);
        EXPECT_EQ(arena.boss->GetCurrentType(), ANIM_DEATH);
        EXPECT_FALSE(arena.boss->HasSoldierFlag(SOLDIERFLAG_CHICKEN));
        EXPECT_EQ(arena.ai->GetDyingEffectInstance(), 0u);
        // The towers went with it.
        EXPECT_FALSE(arena.towers[0]->IsAlive());
    }
    {
        SArena arena;
        arena.battle.GiveAnimations(arena.boss, 9304, {{0, 1000, {}}, {3, 1000, {}}, {8, 1000, {}}});
        C2MapData map;
        // The farther point comes first in the list, 566 units away against 100, so taking the
        // first entry instead of the nearest would fail.
        C2DummyData far;
        far.name = u"HalalPos0";
        far.position = D3DXVECTOR2(900.0f, 900.0f);
        C2DummyData near;
        near.name = u"HalalPos3";
        near.position = D3DXVECTOR2(600.0f, 500.0f);
        near.orient = D3DXVECTOR2(0.0f, 1.0f);
        map.dummy.Add(far);
        map.dummy.Add(near);
        // The battle takes a pointer to the local map, so the map must stay alive for the calls
        // below.
        arena.battle.Battle()->SetMapDescription(&map);
        arena.boss->Die(nullptr, 2);
        EXPECT_EQ(arena.ai->GetStance(), 2);
        EXPECT_EQ(arena.ai->GetDeathPoint(), D3DXVECTOR2(600.0f, 500.0f));
        // The flag stays on for the wounded walk and goes off with the fall; the headless arena
        // run uses just that to see the fall.
        EXPECT_TRUE(arena.boss->HasSoldierFlag(SOLDIERFLAG_CHICKEN));
        // On arrival it falls.
        arena.boss->SetPosition(D3DXVECTOR3(600.0f, 500.0f, 0.0f));
        arena.ai->UpdateHook(0.016f);
        EXPECT_EQ(arena.boss->GetCurrentType(), ANIM_DEATH);
        EXPECT_FALSE(arena.boss->HasSoldierFlag(SOLDIERFLAG_CHICKEN));
        EXPECT_EQ(arena.ai->GetDyingEffectInstance(), 0u);
    }
}

TEST(FinalBattleAIs, TheSameStrikeIsNeverChosenTwiceInARow)
{
    SArena arena;
    // Two clips of the attack kind: with the last one barred, the other is the one valid answer,
    // index 1 after 0 and 0 after 1.
    arena.battle.GiveAnimations(arena.boss, 9305, {{0, 1000, {}}, {22, 1000, {}}, {22, 1000, {}}});
    for (int32_t last = 0; last < 2; ++last)
        for (int32_t draw = 0; draw < 40; ++draw)
        {
            // Set again before every draw, so that a strike recorded by the previous draw cannot
            // change the case.
            arena.ai->LastStrike(last);
            int32_t kind = ANIM_ATTACK_NORMAL;
            int32_t index = -1;
            ASSERT_TRUE(arena.ai->ResolveAnimation(kind, index));
            EXPECT_NE(index, last);
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 2);
        }
}
} // namespace

namespace
{
// The arena with its boss, towers and two heroes runs headless; the boss is
// killed and walks wounded to its death position, where it falls.
TEST(FinalBattleAIs, TheArenaRunsToTheBossesFall)
{
    SArena arena;
    arena.battle.GiveAnimations(arena.boss, 9306,
                                {{0, 1000, {}}, {3, 800, {}}, {5, 800, {}}, {8, 1000, {}}, {22, 600, {300}}});
    // At 100 units per second the 150 units to the point take about 1.5 seconds, some 94 frames,
    // well inside the limit of 2000.
    arena.boss->GetSoldierProperties()->movementspeed = 100.0f;
    for (CSoldier* tower : arena.towers)
        tower->SetAIController(CreateSoldierAI(tower, 19));
    CSoldier* heroes[2] = {arena.battle.AddHero(arena.foe, D3DXVECTOR3(420.0f, 420.0f, 0.0f)),
                           arena.battle.AddHero(arena.foe, D3DXVECTOR3(580.0f, 420.0f, 0.0f))};
    C2MapData map;
    C2DummyData point;
    point.name = u"HalalPos1";
    point.position = D3DXVECTOR2(650.0f, 500.0f);
    map.dummy.Add(point);
    arena.battle.Battle()->SetMapDescription(&map);
    arena.battle.MarkLevelRunning();
    // The heroes stay near it in a fight: it keeps its frame.
    arena.battle.Battle()->SetAlwaysActive(arena.boss->id, true);
    bool fell = false;
    for (int32_t frame = 0; frame < 2000 && !fell; ++frame)
    {
        if (frame == 200)
            arena.boss->Die(heroes[0], 2);
        arena.battle.RunUnitFrame(16.0f);
        for (const auto& entry : arena.battle.Entities()->GetSoldiers())
        {
            // Checked for every unit on each frame, so a NaN is caught where it first appears and
            // not by its later effects.
            ASSERT_TRUE(std::isfinite(entry.second->GetPosition().x));
            ASSERT_TRUE(std::isfinite(entry.second->GetDirection().x));
        }
        // Needs frame > 200: before its death the boss lacks the flag as well and would count as
        // fallen on the first frame.
        fell = frame > 200 && !arena.boss->HasSoldierFlag(SOLDIERFLAG_CHICKEN);
    }
    EXPECT_EQ(arena.ai->GetStance(), 2);
    EXPECT_TRUE(fell) << arena.boss->GetPosition().x << "," << arena.boss->GetPosition().y << " dest "
                      << arena.boss->GetDestination().x << "," << arena.boss->GetDestination().y << " moving "
                      << arena.boss->IsMoving() << " speed " << arena.boss->GetMoveSpeed() << " activated "
                      << arena.boss->IsActivated();
    EXPECT_EQ(arena.boss->GetCurrentType(), ANIM_DEATH);
}
} // namespace

namespace
{
TEST(FinalBattleAIs, AnAttachedUnitRidesTheBoneAndLetsGoWhenItIsGone)
{
    SBossBattle b;
    CBonedSoldier* carrier =
        b.Boned(b.own, u"orni_constructor", D3DXVECTOR3(100.0f, 200.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 30.0f));
    CSoldier* rider = b.Unit(b.own, u"assault_orni_finalboss", D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    rider->AttachTo(SIDHolder(EID_SOLDIER, carrier->id), 0, D3DXVECTOR3(5.0f, -1.0f, -20.0f));
    rider->UpdateAttachment();
    // Bone (100, 200, 30) plus offset (5, -1, -20) gives (105, 199, 10).
    EXPECT_EQ(rider->GetPosition(), D3DXVECTOR3(105.0f, 199.0f, 10.0f));
    carrier->hasBones = false; // the bone is gone
    // With the bone gone the rider detaches and stays where it was last carried.
    rider->UpdateAttachment();
    EXPECT_EQ(rider->GetAttachKind(), 0);
    EXPECT_EQ(rider->GetPosition(), D3DXVECTOR3(105.0f, 199.0f, 10.0f));
    rider->AttachTo(SIDHolder(EID_SOLDIER, carrier->id), 0, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The rider was attached afresh, so this second way of losing the carrier is tried by itself:
    // its stored id no longer finds a unit.
    b.battle.Entities()->DeleteSoldier(carrier); // the actor is gone
    rider->UpdateAttachment();
    EXPECT_EQ(rider->GetAttachKind(), 0);
}
} // namespace
