// Two melee soldiers fighting to the death: the strikes' damage, the blocks a
// networked host sends for each hit and for the kill, and the whole fight run
// frame by frame until the corpse pass takes the body away.
#include "units/soldier/CSoldier.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint16_t kDamageTaken = 588;
constexpr uint16_t kSoldierEvent = 587;
constexpr uint16_t kLastDamage = 596;
constexpr uint16_t kSoldierCommand = 581;
constexpr uint16_t kFloatingText = 622;

struct SDuelists
{
    explicit SDuelists(const std::vector<uint32_t>& users)
    {
        battle.BecomeRealmMaster(users);
        CPlayer* a = battle.AddPlayer();
        CPlayer* b = battle.AddPlayer();
        CBattleFixture::MakeEnemies(a, b);
        attacker = battle.AddMelee(a, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        victim = battle.AddMelee(b, D3DXVECTOR3(125.0f, 100.0f, 0.0f));
        for (CSoldier* soldier : {attacker, victim})
        {
            soldier->SetBaseMaxHealth(20);
            soldier->SetHealth(20.0f);
            soldier->SetActivated(true);
        }
        battle.TakeSent();
    }
    CBattleFixture battle;
    CSoldier* attacker = nullptr;
    CSoldier* victim = nullptr;
};

// The sub-event of a 587 block (its int32 at offset 4).
int32_t SubEvent(const CBattleFixture::SSentBlock& block)
{
    return block.bytes.size() >= 8 ? static_cast<int32_t>(block.bytes[4] | (block.bytes[5] << 8)) : -1;
}

TEST(SoldierDuel, FourStrikesKillByAnimation)
{
    SDuelists duel({1});
    CMainCore::GetInstance(true)->GetRandomGenerator()->SetPosition(RG_BATTLE_SYSTEM, 0);
    const float expected[] = {15.0f, 9.0f, 1.0f};
    for (float health : expected)
    {
        EXPECT_TRUE(duel.attacker->RollDefense(duel.victim));
        EXPECT_FLOAT_EQ(duel.victim->GetHealth(), health);
    }
    EXPECT_TRUE(duel.attacker->RollDefense(duel.victim));
    EXPECT_FALSE(duel.victim->IsAlive());
    EXPECT_EQ(duel.victim->GetDeathKind(), 2) << "a flat net lets the body fall by animation";
}

TEST(SoldierDuel, ASecondUserHearsEveryHitAndTheKill)
{
    SDuelists duel({1, 2});
    CMainCore::GetInstance(true)->GetRandomGenerator()->SetPosition(RG_BATTLE_SYSTEM, 0);
    for (int32_t hit = 0; hit < 3; ++hit)
    {
        duel.attacker->RollDefense(duel.victim);
        const auto sent = duel.battle.TakeSent();
        ASSERT_EQ(sent.size(), 3u) << "hit " << hit;
        // The damage number goes to everyone: neither side is a hero.
        EXPECT_EQ(sent[0].Id(), kFloatingText);
        EXPECT_EQ(sent[1].Id(), kDamageTaken);
        EXPECT_EQ(sent[2].Id(), kSoldierEvent);
        EXPECT_EQ(SubEvent(sent[2]), 1);
    }
    duel.attacker->RollDefense(duel.victim);
    ASSERT_FALSE(duel.victim->IsAlive());
    std::vector<std::pair<uint16_t, int32_t>> order;
    for (const auto& block : duel.battle.TakeSent())
        order.emplace_back(block.Id(), block.Id() == kSoldierEvent ? SubEvent(block) : -1);
    // The body's throw first stops the dying soldier (its command goes out).
    const std::vector<std::pair<uint16_t, int32_t>> expected = {
        {kSoldierCommand, -1}, {kLastDamage, -1}, {kSoldierEvent, 0},
        {kFloatingText, -1},   {kDamageTaken, -1}, {kSoldierEvent, 1}};
    EXPECT_EQ(order, expected);
}

// The done-when scenario: told once to attack, a melee soldier walks into
// reach and strikes at its rate (an AI would renew the finished Attack; the
// test does it for the missing AI) until the other dies; the corpse pass then
// removes the body, whose type may be deleted and which no hero sees.
TEST(SoldierDuel, AFightToTheDeathOnAFlatNet)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CPlayer* a = battle.AddPlayer();
    CPlayer* b = battle.AddPlayer();
    CBattleFixture::MakeEnemies(a, b);
    CSoldier* attacker = battle.AddMelee(a, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CSoldier* victim = battle.AddMelee(b, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    battle.SoldierType(u"melee").canbedeleted = true;
    battle.UnitType(u"melee").maxrotatepipersec = 2.0f * 3.14159265f; // a turn a second
    const std::vector<CBattleFixture::SClip> clips = {
        {ANIM_IDLE, 1000, {}},
        {ANIM_RUN, 600, {}},
        {ANIM_ATTACK_NORMAL, 400, {150, 300}},
        {ANIM_DEATH, 500, {}},
    };
    for (CSoldier* soldier : {attacker, victim})
    {
        battle.GiveAnimations(soldier, 77, clips);
        soldier->SetBaseMaxHealth(20);
        soldier->SetHealth(20.0f);
        battle.Battle()->SetAlwaysActive(soldier->id, true);
    }
    const uint32_t victimId = victim->id;
    SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
    attack.Target = SIDHolder(EID_SOLDIER, victimId);
    ASSERT_TRUE(attacker->GiveCommand(attack, false));

    std::vector<int32_t> hitTimes;
    float lastHealth = 20.0f;
    float closest = 1e9f;
    bool removed = false;
    for (int32_t frame = 0; frame < 2000 && !removed; ++frame)
    {
        battle.RunUnitFrame(16.0f);
        CSoldier* target = battle.Entities()->GetSoldier(victimId);
        if (target == nullptr)
        {
            removed = true;
            break;
        }
        const D3DXVECTOR3 d = target->GetPosition() - attacker->GetPosition();
        closest = std::min(closest, std::sqrt(d.x * d.x + d.y * d.y));
        if (target->GetHealth() < lastHealth)
        {
            hitTimes.push_back(battle.Battle()->GetGameTimeMs());
            lastHealth = target->GetHealth();
        }
        if (target->IsAlive() && attacker->GetCurrentCommand() == nullptr)
            attacker->GiveCommand(attack, false);
    }
    EXPECT_TRUE(removed) << "the corpse pass removes the body";
    ASSERT_GE(hitTimes.size(), 2u) << "closest approach " << closest;
    EXPECT_LE(closest, 20.0f + 10.0f + 1.0f) << "the attacker walked into its reach";
    for (size_t i = 1; i < hitTimes.size(); ++i)
        EXPECT_GE(hitTimes[i] - hitTimes[i - 1], 500) << "attack rate 2: at most one strike per 500 ms";
}
} // namespace
