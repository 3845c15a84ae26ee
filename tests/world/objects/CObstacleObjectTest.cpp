// Obstacles raised during play: damage and its floating text, destruction
// with and without sinking, and OBSTACLE_EVENT and OBSTACLE_SET_EFFECT to the
// other users of a realm.
#include "world/objects/CObstacleObject.h"

#include "foundation/C2Archive.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/SActionContext.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Makes an obstacle that is ready to be hit or sunk. The size is set by hand because the
// constructor leaves it at -1 and, with no model box to be found, Update ends early; a sinking
// obstacle would then never move. The tests damage or destroy it and read the result from its
// state, the floating texts or the sent blocks.
std::unique_ptr<CObstacleObject> ObstacleTestMake(int32_t hitPoints)
{
    auto obstacle = std::make_unique<CObstacleObject>(C2String(u"Wall"), C2String(u"Models\\Wall\\wall.QZM"),
                                                      hitPoints);
    obstacle->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // Sized as its model's box would size it.
    obstacle->SetSize(D3DXVECTOR3(5.0f, 5.0f, 10.0f));
    return obstacle;
}

// Turns each amount into its own SDamage entry, so a test can pass one hit made of several parts.
A2Array<SDamage> ObstacleTestDamage(std::initializer_list<float> amounts)
{
    A2Array<SDamage> list;
    for (float amount : amounts)
    {
        SDamage entry;
        entry.value = amount;
        list.Add(entry);
    }
    return list;
}

// The obstacle's own blocks (the floating texts travel on their own).
std::vector<CBattleFixture::SSentBlock> ObstacleTestSent(CBattleFixture& battle)
{
    // TakeSent hands over everything, so blocks with other ids are dropped here and cannot be
    // looked at afterwards.
    std::vector<CBattleFixture::SSentBlock> kept;
    for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
        if (block.Id() == 649 || block.Id() == 650)
            kept.push_back(block);
    return kept;
}

// Spells out an expected event, low bytes first: the block id 0x8A 0x02 = 650, the obstacle's id
// in 16 bits, then kind and value in 32 bits each, 12 bytes in all. A value of 60000 is 0xEA60 and
// ends the block as 60 EA 00 00.
std::vector<uint8_t> ObstacleTestEvent(uint32_t obstacleId, int32_t kind, int32_t value)
{
    std::vector<uint8_t> bytes = {0x8A, 0x02, static_cast<uint8_t>(obstacleId & 0xFF),
                                  static_cast<uint8_t>((obstacleId >> 8) & 0xFF)};
    for (int32_t field : {kind, value})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>((static_cast<uint32_t>(field) >> shift) & 0xFF));
    return bytes;
}
} // namespace

TEST(ObstacleObject, ConstructionTakesTheHitPointsAndWaitsForItsModel)
{
    CBattleFixture battle;
    CObstacleObject obstacle(C2String(u"Wall"), C2String(u"Models\\Wall\\wall.QZM"), 50);
    EXPECT_EQ(obstacle.kind, EID_OBSTACLE);
    EXPECT_EQ(obstacle.GetHitPoints(), 50.0f);
    EXPECT_TRUE(obstacle.IsAttackable());
    EXPECT_TRUE(obstacle.IsBlocking());
    EXPECT_EQ(obstacle.GetRadius(), 1.0f);
    EXPECT_EQ(obstacle.GetSize().x, -1.0f);
    EXPECT_EQ(obstacle.GetTransitionState(), CObstacleObject::TRANSITION_STILL);
    obstacle.Update(16.0f);
    EXPECT_EQ(obstacle.GetSize().x, -1.0f) << "no box anywhere: the step ends";

    // Zero hit points mean indestructible, not dead: it cannot be attacked, and damage leaves the
    // value at 0 instead of taking it below.
    CObstacleObject indestructible(C2String(u"Rock"), C2String(u"Models\\Rock\\rock.QZM"), 0);
    EXPECT_FALSE(indestructible.IsAttackable());
    indestructible.TakeDamage(ObstacleTestDamage({30.0f}), nullptr);
    EXPECT_EQ(indestructible.GetHitPoints(), 0.0f);
}

TEST(ObstacleObject, DamageBelowHalfAPointShowsNoTextButStillCounts)
{
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(80.0f, 100.0f, 0.0f));
    auto obstacle = ObstacleTestMake(100);
    // A reference to the live list, so the counts below follow each hit.
    const A2Array<SFloatingText>& texts = battle.Battle()->GetFloatingTexts()->GetTexts();

    // 0.4 rounds to 0, so no text appears, yet the full 0.4 is taken off: 100 - 0.4 = 99.6.
    obstacle->TakeDamage(ObstacleTestDamage({0.4f}), hero);
    EXPECT_FLOAT_EQ(obstacle->GetHitPoints(), 99.6f);
    EXPECT_EQ(texts.GetCount(), 0);

    // The parts are added before rounding. Rounded one by one, 1.2 and 1.3 would show 2, not 3.
    // The hit points lose the exact 2.5: 99.6 - 2.5 = 97.1.
    obstacle->TakeDamage(ObstacleTestDamage({1.2f, 1.3f}), hero);
    EXPECT_FLOAT_EQ(obstacle->GetHitPoints(), 97.1f);
    ASSERT_EQ(texts.GetCount(), 1) << "2.5 rounds half away from zero to 3";
    EXPECT_EQ(texts[0].Text, C2String(u"3"));
}

TEST(ObstacleObject, DestroyedItSinksOverItsTransitionTimeOrGoesAtOnce)
{
    CBattleFixture battle;
    auto quick = ObstacleTestMake(10);
    // 12 damage against 10 hit points stops at 0 and does not go to -2.
    quick->TakeDamage(ObstacleTestDamage({12.0f}), nullptr);
    EXPECT_EQ(quick->GetHitPoints(), 0.0f);
    EXPECT_FALSE(quick->IsAlive()) << "no transition time: the manager deletes it at once";

    auto sinking = ObstacleTestMake(10);
    // Must come before Destroy, which looks at the transition time to choose between sinking and
    // going at once.
    sinking->SetTransitionTime(400.0f);
    sinking->Destroy(nullptr);
    EXPECT_EQ(sinking->GetTransitionState(), CObstacleObject::TRANSITION_SINKING);
    EXPECT_TRUE(sinking->IsAlive());
    // While it sinks it is alive for the manager but no longer a target.
    EXPECT_FALSE(sinking->IsAttackable());
    sinking->Update(200.0f);
    EXPECT_FLOAT_EQ(sinking->GetOffset().z, 0.25f * sinking->GetMovement().z) << "(200 / 400) squared";
    EXPECT_TRUE(sinking->IsAlive());
    // 200 + 250 = 450 ms runs past the 400, and the timer is held at 400.
    sinking->Update(250.0f);
    // The state is back to still, as it was before the destruction, so only IsAlive tells a sunken
    // obstacle from a standing one.
    EXPECT_EQ(sinking->GetTransitionState(), CObstacleObject::TRANSITION_STILL);
    EXPECT_EQ(sinking->GetTransitionTimer(), 400.0f);
    EXPECT_FALSE(sinking->IsAlive());
}

TEST(ObstacleObject, TheWorldMatrixTurnsTheModelsMinusYOntoTheFacing)
{
    CBattleFixture battle;
    auto obstacle = ObstacleTestMake(10);
    obstacle->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    obstacle->SetScale(D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    D3DXMATRIX world;
    obstacle->GetWorldMatrix(&world, false, false, -1);
    D3DXVECTOR3 out;
    // Scaled by 2, (0, -1, 0) becomes (0, -2, 0); turned onto the facing it is (2, 0, 0); moved to
    // the obstacle's place it ends at (102, 100, 0).
    const D3DXVECTOR3 minusY(0.0f, -1.0f, 0.0f);
    D3DXVec3TransformCoord(&out, &minusY, &world);
    EXPECT_NEAR(out.x, 102.0f, 1e-4f);
    EXPECT_NEAR(out.y, 100.0f, 1e-4f);
    EXPECT_NEAR(out.z, 0.0f, 1e-4f);
}

TEST(ObstacleObject, EventsGoToTheOtherUsersOnlyWhenTheRealmHoldsTwo)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t value;
        bool reliable;
    };
    CBattleFixture battle;
    battle.BecomeRealmMaster({1, 2});
    auto obstacle = ObstacleTestMake(100);
    // Drops what was sent up to here, so the list starts with the transition time.
    battle.TakeSent();

    // Sent as a whole number of thousandths: 0.75 x 1000 = 750.
    obstacle->SetTransitionTime(0.75f);
    // The block carries the hit points that are left, 100 - 40 = 60, sent as 60000. As it is a
    // total and not a difference, the next one makes up for a lost one.
    obstacle->TakeDamage(ObstacleTestDamage({40.0f}), nullptr);
    obstacle->SetActive(true); // unchanged: nothing
    obstacle->SetActive(false);
    obstacle->Destroy(nullptr);
    // In the order of the calls above. SetActive(true) has no row, because the obstacle is active
    // from the start.
    const Case cases[] = {
        {"transition time x 1000", CObstacleObject::OBSTACLE_EVENT_TRANSITION_TIME, 750, true},
        {"hit points x 1000, unreliable", CObstacleObject::OBSTACLE_EVENT_HIT_POINTS, 60000, false},
        {"blocking off", CObstacleObject::OBSTACLE_EVENT_BLOCKING, 0, true},
        {"destroyed without killer", CObstacleObject::OBSTACLE_EVENT_DESTROYED, 0, true},
    };
    const std::vector<CBattleFixture::SSentBlock> sent = ObstacleTestSent(battle);
    // An assertion, not an expectation: the loop uses the same index for both lists.
    ASSERT_EQ(sent.size(), std::size(cases));
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].bytes, ObstacleTestEvent(obstacle->id, cases[i].kind, cases[i].value)) << cases[i].name;
        EXPECT_EQ(sent[i].reliable, cases[i].reliable) << cases[i].name;
    }

    obstacle->SetEffect(CObstacleObject::OBSTACLE_EFFECT_HIT, C2String(u"hit.QZE"));
    const std::vector<CBattleFixture::SSentBlock> effect = ObstacleTestSent(battle);
    ASSERT_EQ(effect.size(), 1u);
    EXPECT_TRUE(effect[0].reliable);
    EXPECT_EQ(effect[0].Id(), 649);
    // The sender keeps the effect itself as well as telling the others.
    EXPECT_EQ(obstacle->GetEffect(CObstacleObject::OBSTACLE_EFFECT_HIT), C2String(u"hit.QZE"));
}

TEST(ObstacleObject, ARealmOfOneUserHearsNothing)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    auto obstacle = ObstacleTestMake(100);
    obstacle->SetTransitionTime(500.0f);
    obstacle->TakeDamage(ObstacleTestDamage({40.0f}), nullptr);
    obstacle->SetActive(false);
    obstacle->SetEffect(0, C2String(u"rise.QZE"));
    obstacle->Destroy(nullptr);
    // Nothing was taken from the list before, so this covers construction as well as every call
    // above.
    EXPECT_TRUE(ObstacleTestSent(battle).empty());
}
