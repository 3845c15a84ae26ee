// A hero on a test map casts a sample shotgun skill by a Cast command: the
// live cast's pellets fan out over 60 degrees about the hero's facing and hit
// the enemies on their lines, and the cast ends.
#include "app/main/CMainCore.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/ShotActions.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float kShotgunMilestoneFull = 1000.0f;

// "shotgun": cast at the caster, 10 pellets over 60 degrees with the whole weapon damage.
C2Skill* AddSampleShotgun(CBattleFixture& battle)
{
    auto* shotgun = new CShotgunAction();
    shotgun->shotCount = 10;
    shotgun->angle = 60;
    shotgun->damageFactor = 1.0f;
    shotgun->stateFlags = MAGIC_ACTIVE;
    shotgun->refreshCount = 1;
    C2Skill* skill = battle.AddSampleSkill(u"shotgun", CAST_TARGET_CASTER, ETargetSide(0), shotgun);
    skill->animationType = ANIM_CASTSPELL;
    skill->cooldowns.Add(1.0f);
    skill->durations.Add(0);
    return skill;
}
} // namespace

TEST(ShotgunMilestone, AHeroCastsTheShotgunAndThePelletsHit)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CScopedLevelMode levelMode;
    CPlayer* own = battle.AddPlayer();
    CPlayer* hostile = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, hostile);
    CSoldierProperties& heroType = battle.SoldierType(u"TestHero", true);
    heroType.meleedmg = heroType.rangeddmg = 10;
    heroType.meleedmgmax = heroType.rangeddmgmax = 20;
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(300.0f, 500.0f, 0.0f));
    hero->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    battle.GiveAnimations(hero, 92, {{ANIM_IDLE, 1000, {}}, {ANIM_CASTSPELL, 400, {10}}});

    // Pins of radius 1 at 150: on the fan's edges, straight ahead (between
    // two pellets of an even fan of ten) and behind the hero.
    struct Pin
    {
        float degrees;
        bool hit;
        CSoldier* unit;
    };
    Pin pins[] = {{-30.0f, true, nullptr}, {30.0f, true, nullptr}, {10.0f, true, nullptr},
                  {0.0f, false, nullptr},  {180.0f, false, nullptr}};
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"Pin";
    options.size = D3DXVECTOR3(1.0f, 1.0f, 20.0f);
    for (Pin& pin : pins)
    {
        const float a = pin.degrees * std::numbers::pi_v<float> / 180.0f;
        pin.unit = battle.AddSoldier(hostile, D3DXVECTOR3(300.0f + 150.0f * std::cos(a), 500.0f + 150.0f * std::sin(a), 0.0f),
                                     options);
        pin.unit->SetBaseMaxHealth(static_cast<int32_t>(kShotgunMilestoneFull));
        pin.unit->SetHealth(kShotgunMilestoneFull);
    }
    for (CSoldier* soldier : {static_cast<CSoldier*>(hero), pins[0].unit})
        battle.Battle()->SetAlwaysActive(soldier->id, true);

    C2Skill* skill = AddSampleShotgun(battle);
    ASSERT_NE(battle.Learn(hero, skill), nullptr);
    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.SkillId = static_cast<int32_t>(skill->id);
    cast.Target = SIDHolder(hero);
    ASSERT_TRUE(hero->GiveCommand(cast, false));

    CMagicPool* pool = battle.Magics();
    bool released = false;
    for (int32_t i = 0; i < 100; ++i)
    {
        battle.RunUnitFrame(16.0f);
        released = released || !pool->IsEmpty();
        UpdateAllComponents(16.0f);
        pool->Update(16.0f);
    }
    EXPECT_TRUE(released) << "the command casts the skill";
    for (const Pin& pin : pins)
        EXPECT_EQ(pin.unit->GetHealth() < kShotgunMilestoneFull, pin.hit) << pin.degrees;
    EXPECT_TRUE(pool->IsEmpty()) << "the cast ends";
}
