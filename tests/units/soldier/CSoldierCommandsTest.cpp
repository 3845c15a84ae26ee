// Which commands a soldier accepts, and the steps of the accepted ones.
#include "units/soldier/CSoldier.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

namespace
{
SBattleCommand MakeCommand(int32_t kind, float x = 3.4028235e38f, float y = 3.4028235e38f)
{
    SBattleCommand command(kind, 1);
    command.Point = D3DXVECTOR2(x, y);
    return command;
}

SBattleCommand MakeAttackOn(uint32_t targetId)
{
    SBattleCommand command(SBattleCommand::KIND_ATTACK, 1);
    command.Target = SIDHolder(EID_SOLDIER, targetId);
    return command;
}

// The host of a single-player battle with one soldier at the origin.
struct SCommandBattle
{
    SCommandBattle()
    {
        battle.BecomeRealmMaster({1});
        soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    }
    CBattleFixture battle;
    CSoldier* soldier = nullptr;
};

TEST(SoldierGiveCommand, AcceptanceRules)
{
    struct Case
    {
        const char* name;
        SBattleCommand current; // kind 9: none
        SBattleCommand offered;
        bool accepted;
    };
    SBattleCommand fear = MakeCommand(SBattleCommand::KIND_FEAR);
    fear.Delay = 3000.0f;
    SBattleCommand directA(SBattleCommand::KIND_DIRECT_MOVE, 1);
    directA.Direction = D3DXVECTOR2(1.0f, 0.0f);
    SBattleCommand directB(SBattleCommand::KIND_DIRECT_MOVE, 1);
    directB.Direction = D3DXVECTOR2(0.0f, 1.0f);
    SBattleCommand attackPoint = MakeCommand(SBattleCommand::KIND_ATTACK, 10.0f, 10.0f);
    const Case cases[] = {
        {"fear refuses a stop", fear, SBattleCommand(SBattleCommand::KIND_STOP, 1), false},
        {"the same direct move", directA, directA, false},
        {"another direct move", directA, directB, true},
        {"the same attack target", MakeAttackOn(7), MakeAttackOn(7), false},
        {"another attack target", MakeAttackOn(7), MakeAttackOn(8), true},
        {"an attack point within 0.004", attackPoint, MakeCommand(SBattleCommand::KIND_ATTACK, 10.05f, 10.0f), false},
        {"an attack point beyond 0.004", attackPoint, MakeCommand(SBattleCommand::KIND_ATTACK, 10.1f, 10.0f), true},
        {"an interaction with no actor", SBattleCommand(),
         [] {
             SBattleCommand c(SBattleCommand::KIND_INTERACT, 1);
             c.Target = SIDHolder(EID_INTERACTABLE, 999);
             return c;
         }(),
         false},
    };
    for (const Case& c : cases)
    {
        SCommandBattle host;
        if (c.current.Kind != SBattleCommand::KIND_LAST)
            host.soldier->StartCommand(c.current, true);
        const SBattleCommand before = host.soldier->GetCommand();
        EXPECT_EQ(host.soldier->GiveCommand(c.offered, false), c.accepted) << c.name;
        const SBattleCommand& now = host.soldier->GetCommand();
        if (now.Kind != SBattleCommand::KIND_LAST)
        {
            EXPECT_EQ(now.UnitId, static_cast<int32_t>(host.soldier->id)) << c.name << ": the issuer is the soldier";
        }
        if (c.accepted)
            EXPECT_EQ(now.Kind, c.offered.Kind) << c.name;
        else
            EXPECT_EQ(now.Kind, before.Kind) << c.name << ": a refusal leaves the command";
    }
}

TEST(SoldierGiveCommand, PadRefusesADirectMoveDuringACast)
{
    SCommandBattle host;
    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    host.soldier->StartCommand(cast, true);
    SBattleCommand direct(SBattleCommand::KIND_DIRECT_MOVE, 1);
    direct.Direction = D3DXVECTOR2(1.0f, 0.0f);
    g_bGamepadEnabled = true;
    EXPECT_FALSE(host.soldier->GiveCommand(direct, false));
    g_bGamepadEnabled = false;
    EXPECT_TRUE(host.soldier->GiveCommand(direct, false)) << "without the pad";
}

TEST(SoldierGiveCommand, MoveIntoABlockedCircleIsRefused)
{
    SCommandBattle host;
    host.soldier->AddBlockedCircle(D3DXVECTOR2(100.0f, 0.0f), 400.0f);
    EXPECT_FALSE(host.soldier->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 110.0f, 0.0f), false));
    EXPECT_EQ(host.soldier->GetCurrentCommand(), nullptr);
    EXPECT_TRUE(host.soldier->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 130.0f, 0.0f), false));
}

TEST(SoldierGiveCommand, NonHeroMoveWaits)
{
    SCommandBattle host;
    SBattleCommand first = MakeCommand(SBattleCommand::KIND_MOVE, 200.0f, 0.0f);
    first.Delay = 700.0f;
    host.soldier->StartCommand(first, true);
    EXPECT_TRUE(host.soldier->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 300.0f, 0.0f), false));
    EXPECT_EQ(host.soldier->GetCommand().Delay, 700.0f) << "a move after a move keeps its wait";

    SCommandBattle fresh;
    fresh.soldier->StartCommand(SBattleCommand(SBattleCommand::KIND_STOP, 1), true);
    CMainCore::GetInstance(true)->GetRandomGenerator()->SetPosition(RG_BATTLE_SYSTEM, 0);
    EXPECT_TRUE(fresh.soldier->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 300.0f, 0.0f), false));
    EXPECT_NEAR(fresh.soldier->GetCommand().Delay, 500.5798f, 1e-3f);
}

TEST(SoldierGiveCommand, StartingACommandOnTheHostSendsIt)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1, 2});
    CSoldier* soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    battle.TakeSent();
    SBattleCommand move = MakeCommand(SBattleCommand::KIND_MOVE, 300.0f, 0.0f);
    move.Delay = 1.0f;
    ASSERT_TRUE(soldier->GiveCommand(move, false));
    auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), 581);
    EXPECT_TRUE(sent[0].reliable) << "the first move";
    // A move of less than 10 units from the last one sent is not worth a message.
    move.Point = D3DXVECTOR2(305.0f, 0.0f);
    ASSERT_TRUE(soldier->GiveCommand(move, false));
    EXPECT_TRUE(battle.TakeSent().empty());
    move.Point = D3DXVECTOR2(320.0f, 0.0f);
    ASSERT_TRUE(soldier->GiveCommand(move, false));
    sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].reliable) << "between 10 and 50 units";
    // A command from the network is only recorded.
    soldier->StartCommand(MakeCommand(SBattleCommand::KIND_MOVE, 900.0f, 0.0f), true);
    EXPECT_TRUE(battle.TakeSent().empty());
}

TEST(SoldierCommandSteps, ShortMoveIsStretchedToTenUnits)
{
    SCommandBattle host;
    host.soldier->StartCommand(MakeCommand(SBattleCommand::KIND_MOVE, 4.0f, 0.0f), true);
    host.soldier->UpdateCommand(16.0f);
    const SBattleCommand& command = host.soldier->GetCommand();
    EXPECT_FLOAT_EQ(command.Point.x, 10.0f);
    EXPECT_FLOAT_EQ(command.Point.y, 0.0f);
    EXPECT_FLOAT_EQ(host.soldier->GetDestination().x, 10.0f);
}
} // namespace

namespace
{
TEST(SoldierGiveCommand, JoinedClientCommandsOnlyItsHero)
{
    CBattleFixture battle;
    CSoldier* monster = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // A game control without a realm: this machine joined another's game.
    CMainCore::GetInstance(true)->SetGameControl(new CClientGameControl());
    EXPECT_FALSE(monster->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 300.0f, 0.0f), false));
    SBattleCommand fear = MakeCommand(SBattleCommand::KIND_FEAR, 50.0f, 50.0f);
    fear.Delay = 3000.0f;
    monster->StartCommand(fear, true);
    EXPECT_TRUE(monster->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 300.0f, 0.0f), true))
        << "what the host decided is applied without the checks, Fear or not";
    EXPECT_EQ(monster->GetCommand().Kind, SBattleCommand::KIND_MOVE);
}

TEST(SoldierGiveCommand, TeleportIsPlacedWithinTheSameCall)
{
    SCommandBattle host;
    ASSERT_TRUE(host.soldier->GiveCommand(MakeCommand(SBattleCommand::KIND_TELEPORT_MOVE, 50.0f, 50.0f), false));
    EXPECT_FLOAT_EQ(host.soldier->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(host.soldier->GetPosition().y, 50.0f);
    EXPECT_EQ(host.soldier->GetCurrentCommand(), nullptr) << "finished";
}

TEST(SoldierCommandSteps, MoveArrivesWithinTheReachedDistance)
{
    struct Case
    {
        float left;
        bool finished;
    };
    // Arrival is a squared distance below 20 (4.47 units).
    const Case cases[] = {{4.4f, true}, {4.5f, false}};
    for (const Case& c : cases)
    {
        SCommandBattle host;
        host.soldier->StartCommand(MakeCommand(SBattleCommand::KIND_MOVE, 200.0f, 0.0f), true);
        host.soldier->UpdateCommand(16.0f);
        host.soldier->SetPosition(D3DXVECTOR3(200.0f - c.left, 0.0f, 0.0f));
        host.soldier->UpdateCommand(16.0f);
        EXPECT_EQ(host.soldier->GetCurrentCommand() == nullptr, c.finished) << c.left;
    }
}

TEST(SoldierCommandSteps, TeleportWaitsItsTime)
{
    SCommandBattle host;
    SBattleCommand teleport = MakeCommand(SBattleCommand::KIND_TELEPORT_MOVE, 50.0f, 50.0f);
    teleport.Delay = 500.0f;
    host.soldier->StartCommand(teleport, true);
    host.soldier->UpdateCommand(499.0f);
    EXPECT_FLOAT_EQ(host.soldier->GetPosition().x, 0.0f) << "not at 499 ms";
    host.soldier->UpdateCommand(1.0f);
    EXPECT_FLOAT_EQ(host.soldier->GetPosition().x, 50.0f) << "placed at 500 ms";
    EXPECT_EQ(host.soldier->GetCurrentCommand(), nullptr);
}

TEST(SoldierCommandSteps, FearWithoutSourceOrPointEndsAtOnce)
{
    SCommandBattle host;
    SBattleCommand fear(SBattleCommand::KIND_FEAR, 1);
    fear.Delay = 3000.0f;
    host.soldier->StartCommand(fear, true);
    host.soldier->UpdateCommand(16.0f);
    EXPECT_EQ(host.soldier->GetCurrentCommand(), nullptr);
}

TEST(SoldierCommandSteps, AttackOnAnAllyStops)
{
    SCommandBattle host;
    CSoldier* ally = host.battle.AddMelee(host.soldier->GetPlayer(), D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    host.soldier->SetDestination(D3DXVECTOR3(300.0f, 0.0f, 0.0f));
    host.soldier->StartCommand(MakeAttackOn(ally->id), true);
    host.soldier->UpdateCommand(16.0f);
    EXPECT_EQ(host.soldier->GetCurrentCommand(), nullptr) << "finished";
    EXPECT_FLOAT_EQ(host.soldier->GetDestination().x, 0.0f) << "stopped where it stands";
}

TEST(SoldierCommandSteps, NoCommandStopsOnceAndIsStarted)
{
    SCommandBattle host;
    host.soldier->SetDestination(D3DXVECTOR3(300.0f, 0.0f, 0.0f));
    host.soldier->UpdateCommand(16.0f);
    EXPECT_FLOAT_EQ(host.soldier->GetDestination().x, 0.0f) << "stopped";
    EXPECT_NE(host.soldier->GetCommand().Reserved, 0) << "started";
    host.soldier->SetDestination(D3DXVECTOR3(300.0f, 0.0f, 0.0f));
    host.soldier->UpdateCommand(16.0f);
    EXPECT_FLOAT_EQ(host.soldier->GetDestination().x, 300.0f) << "only once";
}

TEST(SoldierAttackSpeed, TheSecondEventLastsTheInterval)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CSoldier* soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    battle.GiveAnimations(soldier, 5, {{ANIM_IDLE, 1000, {}}, {ANIM_ATTACK_NORMAL, 400, {100, 250}}});
    ASSERT_TRUE(soldier->PlayAttack(ANIM_ATTACK_NORMAL, true, true, 0.0f, -1));
    // Rate 2: 500 ms from the start to the second event at 250 ms of the clip.
    EXPECT_FLOAT_EQ(soldier->GetPlaybackSpeed(), 0.5f);
    EXPECT_TRUE(soldier->IsPending());
}
} // namespace

namespace
{
TEST(SoldierGiveCommand, JoinedClientsHeroAsksTheHostAndRemembersItsAnswer)
{
    CBattleFixture battle;
    CSoldier* hero = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    auto* control = new CClientGameControl();
    CMainCore::GetInstance(true)->SetGameControl(control);
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    ASSERT_TRUE(hero->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 300.0f, 0.0f), false));
    EXPECT_EQ(control->GetLastUnitCommand().Kind, SBattleCommand::KIND_MOVE) << "asked the host";
    EXPECT_FLOAT_EQ(control->GetLastUnitCommand().Point.x, 300.0f);
    // A move less than 10 units from the last one asked for is not sent again.
    ASSERT_TRUE(hero->GiveCommand(MakeCommand(SBattleCommand::KIND_MOVE, 305.0f, 0.0f), false));
    EXPECT_FLOAT_EQ(control->GetLastUnitCommand().Point.x, 300.0f);
    hero->StartCommand(MakeCommand(SBattleCommand::KIND_MOVE, 900.0f, 0.0f), true);
    EXPECT_FLOAT_EQ(control->GetLastUnitCommand().Point.x, 900.0f) << "the host's answer is remembered";
}
} // namespace

namespace
{
class CDoorInteraction : public CInteraction
{
public:
    CDoorInteraction() : CInteraction(INTERACTION_OPEN, 50.0f) {}
    void Interact(CSoldier*) override {}
};

TEST(SoldierGiveCommand, InteractReachesTheActorFromItsNearSide)
{
    struct Case
    {
        D3DXVECTOR3 size;
        D3DXVECTOR2 point;
        float reach;
    };
    // Reach 0.9 x 50 + the soldier's size y 10 = 55; a roughly square actor adds its size x.
    const Case cases[] = {
        {D3DXVECTOR3(20.0f, 22.0f, 10.0f), D3DXVECTOR2(100.0f, 0.0f), 75.0f},
        {D3DXVECTOR3(20.0f, 40.0f, 10.0f), D3DXVECTOR2(80.0f, 0.0f), 55.0f},
    };
    for (const Case& c : cases)
    {
        SCommandBattle host;
        CActor door(EID_INTERACTABLE);
        door.SetPosition(D3DXVECTOR3(100.0f, 0.0f, 0.0f));
        door.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        door.SetSize(c.size);
        door.SetInteraction(new CDoorInteraction());
        SBattleCommand interact(SBattleCommand::KIND_INTERACT, 1);
        interact.Target = SIDHolder(EID_INTERACTABLE, door.id);
        ASSERT_TRUE(host.soldier->GiveCommand(interact, false));
        const SBattleCommand& now = host.soldier->GetCommand();
        EXPECT_NEAR(now.Point.x, c.point.x, 1e-3f) << c.size.y;
        EXPECT_NEAR(now.Point.y, c.point.y, 1e-3f) << c.size.y;
        EXPECT_FLOAT_EQ(now.Direction.x, c.reach) << c.size.y;
        EXPECT_FLOAT_EQ(now.Direction.y, 1.0f) << "faces the actor";
    }
}
} // namespace
