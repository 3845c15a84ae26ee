// The control actions (blindness, haver, harci teleport, taunt, exit combat,
// trap disable) on soldiers and traps of a battle made in code.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "skills/actions/ControlActions.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>
#include <iterator>

namespace
{
// Keeps the order of the given holders and does not drop duplicates.
A2Array<SIDHolder> ControlTargets(std::initializer_list<SIDHolder> holders)
{
    A2Array<SIDHolder> out;
    for (const SIDHolder& holder : holders)
        out.Add(holder);
    return out;
}

bool ControlHas(const A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    for (const SIDHolder& entry : list)
        if (entry == holder)
            return true;
    return false;
}

// Soldier flags reach the units only on the machine that hosts the realm.
struct SControlBattle
{
    SControlBattle()
    {
        battle.BecomeRealmMaster({1});
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        caster = battle.AddSoldier(own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    }
    // A live cast of an empty skill by the caster, for the actions that only act for one.
    C2Magic* LiveCast()
    {
        // The magic is created from a spell, so the caster has to learn the skill first. The
        // caster is its own target, and the FLT_MAX in x stands for a position that is not set.
        C2Skill* skill = battle.AddSkill(u"controltestcast");
        skill->durations.Add(10);
        return battle.Magics()->CreateMagicAtTarget(battle.Learn(caster, skill), SIDHolder(caster),
                                                    D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), nullptr);
    }
    // Names the caster both as a holder and as an object, since actions may read either. It
    // carries no cast: tests that need a live one put it into the action's own magic field.
    SActionContext CasterContext()
    {
        SActionContext context;
        context.source = SIDHolder(caster);
        context.casterObject = caster;
        return context;
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* caster = nullptr;
};
} // namespace

TEST(ControlAction, BlindnessTakesTheRangedOutOfControlAndTriesEachSoldierOnce)
{
    SControlBattle fight;
    // The type is changed before a soldier of it is added. The shooting range is what makes the
    // ranger count as ranged, and with ccresist at 0 the full time of 5 is expected below.
    CSoldierProperties& rangerType = fight.battle.SoldierType(u"Ranger");
    rangerType.shootingrange = 300.0f;
    rangerType.ccresist = 0.0f;
    CBattleFixture::SSoldierOptions rangerOptions;
    rangerOptions.typeName = u"Ranger";
    CSoldier* ranger = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(100.0f, 0.0f, 0.0f), rangerOptions);
    CSoldier* melee = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(120.0f, 0.0f, 0.0f));
    CBattleFixture::SSoldierOptions deadOptions;
    deadOptions.alive = false;
    CSoldier* dead = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(140.0f, 0.0f, 0.0f), deadOptions);

    CBlindnessAction blindness;
    SActionContext context = fight.CasterContext();
    // One target for each outcome: blinded and listed, listed without being blinded, and left out
    // altogether.
    const A2Array<SIDHolder> targets = ControlTargets({SIDHolder(ranger), SIDHolder(melee), SIDHolder(dead)});
    blindness.Apply(16.0f, targets, context);
    EXPECT_TRUE(ranger->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_FLOAT_EQ(ranger->GetFlag(SOLDIERFLAG_UNCONTROLLABLE).time, 5.0f);
    EXPECT_FALSE(melee->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    // Being listed means having been tried, not having been blinded.
    EXPECT_TRUE(ControlHas(blindness.affectedTargets, SIDHolder(melee))) << "a melee soldier is not tried again";
    EXPECT_FALSE(ControlHas(blindness.affectedTargets, SIDHolder(dead))) << "only targetable soldiers count";

    // The same cast does not blind the ranger a second time.
    ranger->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
    // The flag was cleared by hand just before, so it could only be back if this run had set it.
    // The ranger is still in affectedTargets from the first run and is passed over.
    blindness.Apply(16.0f, targets, context);
    EXPECT_FALSE(ranger->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
}

TEST(ControlAction, HaverConvertsUntilTheCastEndsAndLeavesTheSquadAsItIs)
{
    SControlBattle fight;
    CSoldier* victim = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    // The squad is there to show that changing sides twice leaves both ends of the membership
    // alone: the soldier's squad id and the squad's member list.
    CAISquad* squad = fight.battle.Entities()->CreateSquad();
    // Joined while driven by an AI, listed still after losing it.
    victim->SetAIController(new CSoldierAIBase(victim));
    squad->AddSoldier(victim->id);
    victim->SetAIController(nullptr);
    victim->SetSquadId(static_cast<int32_t>(squad->id));

    CHaverAction haver;
    SActionContext context = fight.CasterContext();
    // The victim moves to the player of casterObject, and the id of its former player is stored
    // under the soldier's id for OnStop to use.
    haver.Apply(16.0f, ControlTargets({SIDHolder(victim)}), context);
    EXPECT_EQ(victim->GetPlayer(), fight.own);
    ASSERT_TRUE(haver.formerPlayers.Contains(victim->id));
    EXPECT_EQ(haver.formerPlayers.Get(victim->id), fight.foe->id);
    // A second run does not overwrite the side it came from.
    haver.Apply(16.0f, ControlTargets({SIDHolder(victim)}), context);
    // The victim already belongs to the caster's player here. Storing that id instead would make
    // OnStop hand it to the wrong side.
    EXPECT_EQ(haver.formerPlayers.Get(victim->id), fight.foe->id);

    // Gives each recorded soldier back and empties the record.
    haver.OnStop(context);
    EXPECT_EQ(victim->GetPlayer(), fight.foe) << "the old player back at the end";
    EXPECT_TRUE(haver.formerPlayers.IsEmpty());
    EXPECT_EQ(victim->GetSquadId(), static_cast<int32_t>(squad->id));
    EXPECT_EQ(squad->GetMembers().GetCount(), 1);
}

TEST(ControlAction, HaverWithoutACasterOrItsPlayerConvertsNobody)
{
    SControlBattle fight;
    CSoldier* loner = fight.battle.AddSoldier(nullptr, D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    CSoldier* victim = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    // The new side comes from the caster's player, so a missing caster and a caster without a
    // player both leave nothing to convert to. Nothing may be recorded either, or the end of the
    // cast would have something to undo.
    struct Case
    {
        const char* name;
        CSoldier* caster;
    };
    for (const Case& c : {Case{"no caster", nullptr}, Case{"a caster of no player", loner}})
    {
        CHaverAction haver;
        SActionContext context;
        context.casterObject = c.caster;
        haver.Apply(16.0f, ControlTargets({SIDHolder(victim)}), context);
        EXPECT_EQ(victim->GetPlayer(), fight.foe) << c.name;
        EXPECT_TRUE(haver.formerPlayers.IsEmpty()) << c.name;
    }
}

TEST(ControlAction, HarciTeleportLandsJustBehindItsOnlyTarget)
{
    struct Case
    {
        const char* name;
        int32_t targetCount;
        bool teleports;
    };
    for (const Case& c : {Case{"one target", 1, true}, Case{"two targets", 2, false}, Case{"none", 0, false}})
    {
        // A fresh battle for each case puts the caster back at the origin and keeps the commands
        // of earlier cases out of the log.
        SControlBattle fight;
        CSoldier* target = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // Facing +y, the target has its back towards smaller y. The landing point is 20 units
        // behind it: (100, 100) becomes (100, 80).
        target->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        CSoldier* other = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        A2Array<SIDHolder> targets;
        if (c.targetCount >= 1)
            targets.Add(SIDHolder(target));
        if (c.targetCount >= 2)
            targets.Add(SIDHolder(other));
        // Taken after the setup, so that only commands issued by the action itself are counted.
        const int32_t logged = fight.battle.Battle()->GetCommandLog().GetCount();
        CHarciTeleportAction teleport;
        SActionContext context = fight.CasterContext();
        teleport.Apply(16.0f, targets, context);
        const SBattleCommandLog& log = fight.battle.Battle()->GetCommandLog();
        ASSERT_EQ(log.GetCount(), logged + (c.teleports ? 1 : 0)) << c.name;
        // Without a teleport the log has gained no entry, so its last one would be unrelated or
        // not exist at all.
        if (!c.teleports)
            continue;
        const SBattleCommand& command = *std::prev(log.end());
        EXPECT_EQ(command.Kind, SBattleCommand::KIND_TELEPORT_MOVE);
        EXPECT_EQ(command.UnitId, static_cast<int32_t>(fight.caster->id));
        EXPECT_FLOAT_EQ(command.Point.x, 100.0f);
        EXPECT_FLOAT_EQ(command.Point.y, 80.0f);
        // The caster has already moved when Apply returns; the logged command does not have to be
        // played first.
        EXPECT_FLOAT_EQ(fight.caster->GetPosition().x, 100.0f);
        EXPECT_FLOAT_EQ(fight.caster->GetPosition().y, 80.0f);
    }
}

// Units without an AI have nobody to tell; the taunt still keeps its list.
TEST(ControlAction, TauntAndExitCombatActOnlyForALiveCast)
{
    SControlBattle fight;
    CSoldier* victim = fight.battle.AddSoldier(fight.foe, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    // The second holder is a trap, which a taunt must leave out of its list.
    const A2Array<SIDHolder> targets = ControlTargets({SIDHolder(victim), SIDHolder(EID_TRAP, 5)});
    SActionContext context = fight.CasterContext();

    CTauntAction idle;
    idle.Apply(16.0f, targets, context);
    EXPECT_TRUE(idle.affectedTargets.IsEmpty()) << "no live cast: nothing";

    CTauntAction taunt;
    // The live cast is the only difference from the idle action above, so it alone decides whether
    // the taunt acts.
    taunt.magic = fight.LiveCast();
    ASSERT_NE(taunt.magic, nullptr);
    taunt.Apply(16.0f, targets, context);
    ASSERT_EQ(taunt.affectedTargets.GetCount(), 1);
    EXPECT_EQ(taunt.affectedTargets[0], SIDHolder(victim));
    // The listed victim has no AI, so ending the taunt has to cope with that as well.
    taunt.OnStop(context);

    CExitCombatAction exit;
    // Uses the same live cast as the taunt, so the empty list below is not due to a missing one.
    exit.magic = taunt.magic;
    exit.Apply(16.0f, targets, context);
    EXPECT_TRUE(exit.affectedTargets.IsEmpty()) << "it keeps no list";
}

TEST(ControlAction, TrapDisableHoldsTrapsOffOnlyWhileTheyAreTargets)
{
    SControlBattle fight;
    CTrap* trap = fight.battle.Entities()->CreateTrap(HashName(u"testtrap"));
    ASSERT_NE(trap, nullptr);
    CTrapDisableAction disable;
    SActionContext context = fight.CasterContext();
    // The soldier in the list checks that targets other than traps are passed over.
    const A2Array<SIDHolder> inside = ControlTargets({SIDHolder(trap), SIDHolder(fight.caster)});

    disable.Apply(16.0f, inside, context);
    EXPECT_FALSE(trap->IsArmed());
    // Each run disarms the traps among its targets and arms those it held that are no longer
    // there. A trap that stays a target must not be armed again in between.
    disable.Apply(16.0f, inside, context);
    EXPECT_FALSE(trap->IsArmed()) << "still in the area";
    // The action has to do its work even with no targets, since this is how it notices that a trap
    // has left.
    disable.Apply(16.0f, A2Array<SIDHolder>(), context);
    EXPECT_TRUE(trap->IsArmed()) << "walked out: armed at the next run";
    EXPECT_TRUE(disable.affectedTargets.IsEmpty());

    // The list was emptied by the run before, so the trap is taken in anew. OnStop then has to arm
    // it without another Apply to notice that it left.
    disable.Apply(16.0f, inside, context);
    disable.OnStop(context);
    EXPECT_TRUE(trap->IsArmed()) << "the cast's end arms what it held off";
}
