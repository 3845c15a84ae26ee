// A cast whose skill raises a totem: the obstacle stands at the aim point
// while the cast lasts, its fall stops the cast, the cast's end brings it down.
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"

#include <gtest/gtest.h>

namespace
{
// Sets up one cast of a totem skill on the battle fixture and checks the life of the cast and its
// obstacle together. The constructor learns the skill and casts it at a neutral soldier, so a test
// starts with the totem already standing. Each test then ends the pair from one side, by
// destroying the obstacle or stopping the cast, and runs an update before it looks at the other
// side. The cast knows its totem by id, so the obstacle is looked up through the object manager.
struct STotemCast
{
    STotemCast()
    {
        CPlayer* player = battle.AddPlayer();
        caster = battle.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f)); // spell power 50
        target = battle.AddSoldier(nullptr, D3DXVECTOR3(180.0f, 120.0f, 0.0f));
        C2Skill* skill = battle.AddSkill(u"warding");
        skill->durations.Add(10);
        skill->totemHpMulOfSpellPower = 3;
        skill->totemModel = u"gameobjects\\totem.qzm";
        skill->totemFadeDurationMsec = 700;
        skill->totemCollideWithSoldiers = false;
        objects = battle.Battle()->GetGameObjectManager();
        // An x of the largest float marks the position as not given, so the cast aims at the
        // target soldier. That is why the totem is expected at 180, 120.
        magic = battle.Magics()->CreateMagicAtTarget(battle.Learn(caster, skill), SIDHolder(target),
                                                     D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f), nullptr);
    }
    CObstacleObject* Totem() { return magic != nullptr ? objects->FindObstacle(magic->totem.id) : nullptr; }

    CBattleFixture battle;
    CSoldier* caster = nullptr;
    CSoldier* target = nullptr;
    CGameObjectManager* objects = nullptr;
    C2Magic* magic = nullptr;
};
} // namespace

TEST(TotemCast, TheCastRaisesItsTotemAtTheAimPoint)
{
    STotemCast world;
    ASSERT_NE(world.magic, nullptr);
    ASSERT_EQ(world.objects->GetObstacles().GetCount(), 1);
    CObstacleObject* totem = world.Totem();
    ASSERT_NE(totem, nullptr);
    EXPECT_EQ(totem->GetHitPoints(), 150.0f) << "3 x spell power 50";
    EXPECT_EQ(totem->GetModelPath(), C2String(u"models\\gameobjects\\totem.qzm"));
    EXPECT_FLOAT_EQ(totem->GetPosition().x, 180.0f);
    EXPECT_FLOAT_EQ(totem->GetPosition().y, 120.0f);
    EXPECT_EQ(totem->GetTransitionTime(), 700.0f);
    EXPECT_TRUE(world.magic->Update(16.0f));
    EXPECT_EQ(world.magic->state, MAGIC_ACTIVE) << "a standing totem keeps the cast";
}

// Brought down from outside, the totem stops its cast at the next update.
TEST(TotemCast, AFallenTotemStopsTheCast)
{
    STotemCast world;
    CObstacleObject* totem = world.Totem();
    ASSERT_NE(totem, nullptr);
    totem->Destroy(nullptr);
    world.magic->Update(16.0f);
    EXPECT_EQ(world.magic->state, MAGIC_STOPPED);
}

// A cast that ends takes its totem down; nothing else is destroyed.
TEST(TotemCast, TheEndedCastBringsItsTotemDown)
{
    STotemCast world;
    // A second obstacle with 40 hit points of its own. If the ending cast took down more than its
    // own totem, the last check would see them change.
    CObstacleObject* other = world.objects->CreateObstacle(C2String(u"Stone"), C2String(u"models\\stone.qzm"), 40,
                                                            D3DXVECTOR3(300.0f, 300.0f, 0.0f),
                                                            D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    // Fetched while the cast lives, because Totem() reads the id from the magic, and the magic is
    // gone from the pool after the update below.
    CObstacleObject* totem = world.Totem();
    ASSERT_NE(totem, nullptr);
    // Copied before the stop for the same reason: the later lookup needs the id without touching
    // the magic.
    const uint32_t magicId = world.magic->id;
    world.magic->Stop();
    // Stop() alone does not take the cast out of the pool. The pool's own update does, and the
    // totem falls with it.
    world.battle.Magics()->Update(16.0f);
    ASSERT_EQ(world.battle.Magics()->Find(magicId), nullptr) << "the cast ended";
    EXPECT_EQ(totem->GetHitPoints(), 0.0f);
    // The fallen totem is still a readable object at this point: it has no hit points left and is
    // sinking.
    EXPECT_EQ(totem->GetTransitionState(), CObstacleObject::TRANSITION_SINKING);
    EXPECT_EQ(other->GetHitPoints(), 40.0f);
}
