// One attack of a soldier: when it may start, its hit chance and roll, the
// damage list, and the strike event's reach.
#include "units/soldier/CSoldier.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Modifier.h"
#include "skills/SActionContext.h"
#include "tests/support/BattleFixture.h"
#include "units/animation/CAnimEventInfoStrike.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void AddCombatModifier(CSoldier* soldier, EModifierPriorityGroup group, EProperty property, float value, uint32_t source)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    static_cast<CComponent_Modifier*>(soldier->CreateComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_REWARD, source), modifier);
}

C2RandomGenerator& CombatStreams()
{
    return *CMainCore::GetInstance(true)->GetRandomGenerator();
}

struct SDuel
{
    SDuel()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* a = battle.AddPlayer();
        CPlayer* b = battle.AddPlayer();
        CBattleFixture::MakeEnemies(a, b);
        attacker = battle.AddMelee(a, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        victim = battle.AddMelee(b, D3DXVECTOR3(30.0f, 0.0f, 0.0f));
    }
    CBattleFixture battle;
    CSoldier* attacker = nullptr;
    CSoldier* victim = nullptr;
};

TEST(SoldierAttackTiming, RateAndUnsignedClock)
{
    SDuel duel;
    CGLBattleCore* core = duel.battle.Battle();
    CSoldier* soldier = duel.attacker;
    struct Case
    {
        uint32_t last;
        int32_t now;
        bool may;
    };
    const Case cases[] = {
        {0u, 499, false},
        {0u, 500, true},
        {0xFFFFFF00u, 0xF4, true},  // 500 ms after, across the wrap
        {0xFFFFFF00u, 0xF3, false}, // 499 ms
    };
    for (const Case& c : cases)
    {
        soldier->SetLastAttackTime(c.last);
        core->SetGameTimeMs(c.now);
        EXPECT_EQ(soldier->CanStartAttack(), c.may) << c.last << " " << c.now;
    }
    soldier->SetSoldierFlag(SOLDIERFLAG_STUNNED, true, -1.0f, true);
    EXPECT_FALSE(soldier->CanStartAttack()) << "stunned";
}

TEST(SoldierHitChance, AttackAgainstDefence)
{
    SDuel duel;
    CSoldierProperties& type = duel.battle.SoldierType(u"hitchance");
    struct Case
    {
        int32_t attack;
        int32_t defence;
        float reduction;
        int32_t chance;
    };
    const Case cases[] = {
        {1, 1000, 0.0f, 5}, {1000, 1, 0.0f, 95}, {50, 50, 0.0f, 50}, {30, 100, 30.0f, 30}, {50, 0, 0.0f, 100},
    };
    uint32_t source = 1;
    for (const Case& c : cases)
    {
        CSoldier* defender = duel.battle.AddSoldier(nullptr, D3DXVECTOR3(0.0f, 100.0f, 0.0f),
                                                    [] {
                                                        CBattleFixture::SSoldierOptions options;
                                                        options.typeName = u"hitchance";
                                                        return options;
                                                    }());
        type.defense = c.defence;
        if (c.reduction != 0.0f)
            AddCombatModifier(defender, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_DEFENSE_REDUCTION, c.reduction, source++);
        EXPECT_EQ(defender->GetDefenseHitChance(c.attack), c.chance) << c.attack << " against " << c.defence;
    }
}

TEST(SoldierHitChance, RollHitDrawsFromStreamTwo)
{
    SDuel duel;
    CSoldierProperties& attackerType = duel.battle.SoldierType(u"melee");
    CSoldierProperties& victimType = duel.battle.SoldierType(u"victim");
    CSoldier* victim = duel.battle.AddSoldier(nullptr, D3DXVECTOR3(0.0f, 100.0f, 0.0f), [] {
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"victim";
        return options;
    }());
    struct Case
    {
        int32_t attack;
        int32_t defence;
        bool hits;
    };
    // The draw at position 2 of the stream is 65.
    const Case cases[] = {{65, 35, true}, {64, 36, false}};
    for (const Case& c : cases)
    {
        attackerType.attack = c.attack;
        victimType.defense = c.defence;
        ASSERT_EQ(duel.attacker->GetAttackHitChance(victim), c.attack);
        CombatStreams().SetPosition(RG_CAMPAIGN, 2);
        const uint32_t battlePosition = CombatStreams().GetPosition(RG_BATTLE_SYSTEM);
        EXPECT_EQ(duel.attacker->RollHit(victim), c.hits) << c.attack;
        EXPECT_EQ(CombatStreams().GetPosition(RG_CAMPAIGN), 3u);
        EXPECT_EQ(CombatStreams().GetPosition(RG_BATTLE_SYSTEM), battlePosition) << "the battle stream is untouched";
    }
}

TEST(SoldierDamageList, TypesAndElementalBonuses)
{
    SDuel duel;
    CSoldierProperties& type = duel.battle.SoldierType(u"melee");
    struct Case
    {
        EDamageType own;
        std::vector<std::pair<EDamageType, float>> expected;
    };
    const Case cases[] = {
        {DAMAGE_TYPE_FIRE, {{DAMAGE_TYPE_FIRE, 8.0f}}},
        {DAMAGE_TYPE_PHYSICAL, {{DAMAGE_TYPE_PHYSICAL, 5.0f}, {DAMAGE_TYPE_FIRE, 3.0f}}},
    };
    AddCombatModifier(duel.attacker, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_FIRE_DAMAGE, 3.0f, 1);
    for (const Case& c : cases)
    {
        type.damagetype = c.own;
        CombatStreams().SetPosition(RG_BATTLE_SYSTEM, 0);
        A2Array<SDamage> list;
        duel.attacker->BuildDamageList(list, nullptr, 0, 0);
        ASSERT_EQ(list.GetCount(), static_cast<int32_t>(c.expected.size())) << c.own;
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            EXPECT_EQ(list[i].type, c.expected[i].first) << c.own;
            EXPECT_FLOAT_EQ(list[i].value, c.expected[i].second) << c.own;
        }
    }
    A2Array<SDamage> minimum;
    duel.attacker->BuildDamageList(minimum, nullptr, 0, 1);
    A2Array<SDamage> maximum;
    duel.attacker->BuildDamageList(maximum, nullptr, 0, 2);
    EXPECT_FLOAT_EQ(minimum[0].value, 5.0f);
    EXPECT_FLOAT_EQ(maximum[0].value, 10.0f);
    EXPECT_FLOAT_EQ(duel.attacker->SumDamage(0, 2), 13.0f) << "physical 10 and fire 3";
}

TEST(SoldierFury, TheThirdKillKeepsTheCount)
{
    SDuel duel;
    AddCombatModifier(duel.attacker, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_FURY_DAMAGE, 10.0f, 1);
    AddCombatModifier(duel.attacker, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_FURY_MAX_VICTIM_COUNT, 0.0f, 2);
    const int32_t expected[] = {1, 2, 3, 3};
    for (int32_t count : expected)
    {
        duel.attacker->OnKill(duel.victim);
        EXPECT_EQ(duel.attacker->GetFuryCount(), count);
        EXPECT_TRUE(duel.attacker->HasSoldierFlag(SOLDIERFLAG_FURY));
    }
}

TEST(SoldierStrikeEvent, ATargetBeyondReachIsStruckWithoutTarget)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CPlayer* a = battle.AddPlayer();
    CPlayer* b = battle.AddPlayer();
    CBattleFixture::MakeEnemies(a, b);
    CBattleFixture::SSoldierOptions options;
    options.radius = 1.0f;
    options.size = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    CSoldier* attacker = battle.AddSoldier(a, D3DXVECTOR3(0.0f, 0.0f, 0.0f), options);
    CSoldier* near = battle.AddSoldier(b, D3DXVECTOR3(21.0f, 0.0f, 0.0f), options);
    CSoldier* far = battle.AddSoldier(b, D3DXVECTOR3(25.0f, 0.0f, 0.0f), options);
    attacker->SetHealth(10.0f);
    // With no damage the strike lands without changing health.
    CAnimEventInfoStrike(SIDHolder(EID_SOLDIER, attacker->id), SIDHolder(EID_SOLDIER, near->id)).Perform(attacker);
    EXPECT_EQ(attacker->GetLastStrikeTargetId(), static_cast<int32_t>(near->id)) << "21 is within 22";
    CAnimEventInfoStrike(SIDHolder(EID_SOLDIER, attacker->id), SIDHolder(EID_SOLDIER, far->id)).Perform(attacker);
    EXPECT_EQ(attacker->GetLastStrikeTargetId(), 0) << "25 is beyond the reach of 22";
}
} // namespace

namespace
{
TEST(SoldierStrikeEvent, AGoneTargetIsReplacedByAnEnemyInFront)
{
    struct Case
    {
        float enemyX;
        bool struck;
    };
    // The attacker at x 100 faces +x; an enemy 20 ahead is in reach, one 20 behind is not in front.
    const Case cases[] = {{120.0f, true}, {80.0f, false}};
    for (const Case& c : cases)
    {
        CBattleFixture battle;
        battle.BecomeRealmMaster({1});
        CPlayer* a = battle.AddPlayer();
        CPlayer* b = battle.AddPlayer();
        CBattleFixture::MakeEnemies(a, b);
        CSoldier* attacker = battle.AddMelee(a, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        attacker->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        attacker->SetHealth(10.0f);
        CSoldier* enemy = battle.AddMelee(b, D3DXVECTOR3(c.enemyX, 100.0f, 0.0f));
        enemy->SetBaseMaxHealth(100);
        enemy->SetHealth(100.0f);
        CAnimEventInfoStrike(SIDHolder(EID_SOLDIER, attacker->id), SIDHolder(EID_SOLDIER, 999)).Perform(attacker);
        EXPECT_EQ(attacker->GetLastStrikeTargetId(), c.struck ? static_cast<int32_t>(enemy->id) : 0) << c.enemyX;
    }
}
} // namespace

TEST(SoldierShotHand, TheHandThatFiresGivesTheMuzzle)
{
    struct Case
    {
        std::vector<int32_t> shots;
        int32_t hand;
    };
    const Case cases[] = {
        {{ANIM_SHOOT_PISTOL_LEFT, ANIM_SHOOT_PISTOL_RIGHT}, 6},
        {{ANIM_SHOOT_PISTOL_RIGHT}, 7},
        {{ANIM_SHOOT_PISTOL_LEFT}, 6},
    };
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CPlayer* player = battle.AddPlayer();
    battle.Battle()->SetGameTimeMs(10000); // long past any earlier attack
    uint32_t model = 300;
    float y = 100.0f;
    for (const Case& c : cases)
    {
        CSoldier* archer = battle.AddArcher(player, D3DXVECTOR3(100.0f, y, 0.0f));
        std::vector<CBattleFixture::SClip> clips = {{ANIM_IDLE, 1000, {}}};
        for (int32_t shot : c.shots)
            clips.push_back({shot, 400, {10}});
        battle.GiveAnimations(archer, ++model, clips);
        ASSERT_EQ(archer->GetHand(), 7) << "before a shot: the right weapon";
        ASSERT_TRUE(archer->Strike(16.0f, nullptr));
        EXPECT_EQ(archer->GetHand(), c.hand) << c.shots.size();
        y += 100.0f;
    }
}
