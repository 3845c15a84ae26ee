// A hero on the test map learns an aura with its skill points, switches it on
// with a Cast command, and the aura's modifier lands on the friends around
// it: a friend who walks out loses it, an enemy never gets it, and switching
// the aura off takes it from everyone.
#include "app/main/CMainCore.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/actions/ModifierActions.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// Builds an on/off aura skill that adds 7 damage in a circle of radius 150 and plays it through a
// running battle. The hero learns the skill, a Cast command switches it on, and frames are run
// until the modifier shows up on the soldiers. AuraBonus reads the result from each soldier's own
// modifier component, so the checks see what a soldier carries and not what the skill promises.
// Learning has to come before the command, and switching off is followed by more frames until the
// magic pool is empty.
C2Skill* AddTestAura(CBattleFixture& battle)
{
    auto* modifier = new CModifierAction();
    modifier->modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    modifier->modifier.property = PROPERTY_DAMAGE;
    modifier->modifier.value = 7.0f;
    C2Skill* skill = battle.AddSampleSkill(u"testaura", CAST_TARGET_CASTER, TARGET_SIDE_OWN, modifier);
    skill->activationType = ACTIVATION_ON_OFF;
    skill->category = SKILL_CATEGORY_AURA;
    skill->learnCost = 1;
    skill->areaTarget = AREA_TARGET_CASTER;
    auto* area = new CCircleArea();
    area->radius = 150;
    skill->area = area;
    return skill;
}

// Adds up only damage modifiers whose source is a magic, so a damage bonus from another kind of
// source cannot blur the result. A soldier without the component gives 0.
float AuraBonus(CSoldier* soldier)
{
    auto* modifiers = static_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER));
    float sum = 0.0f;
    if (modifiers != nullptr)
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            if (modifier.source.kind == EID_MAGIC && modifier.property == PROPERTY_DAMAGE)
                sum += modifier.value;
    return sum;
}

} // namespace

TEST(AuraMilestone, AHeroCastsAnAuraAndItsModifierLandsOnTheFriendsAround)
{
    CBattleFixture battle;
    const CScopedLevelMode mode;
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    CPlayer* hostile = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, hostile);
    // The near friend and the enemy both stand 80 from the hero, well inside the radius of 150, so
    // only their side can tell them apart. The far friend stands 400 away and is left out by
    // distance alone.
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    CSoldier* friendNear = battle.AddMelee(own, D3DXVECTOR3(380.0f, 300.0f, 0.0f));
    CSoldier* friendFar = battle.AddMelee(own, D3DXVECTOR3(700.0f, 300.0f, 0.0f));
    CSoldier* enemyNear = battle.AddMelee(hostile, D3DXVECTOR3(300.0f, 380.0f, 0.0f));
    battle.GiveAnimations(hero, 93, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_CASTSPELL, 400, {10}}});
    for (CSoldier* soldier : {static_cast<CSoldier*>(hero), friendNear, friendFar, enemyNear})
        battle.Battle()->SetAlwaysActive(soldier->id, true);

    C2Skill* skill = AddTestAura(battle);
    C2Spell* spell = battle.Learn(hero, skill);
    ASSERT_NE(spell, nullptr);
    // One point matches the aura's learnCost of 1, so learning must leave exactly 0.
    hero->m_SkillPoints = 1;
    ASSERT_TRUE(hero->LearnSkill(static_cast<int32_t>(skill->id), false));
    EXPECT_EQ(hero->m_SkillPoints, 0) << "paid with its point";
    EXPECT_FALSE(spell->IsOn());

    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.SkillId = static_cast<int32_t>(skill->id);
    cast.Target = SIDHolder(hero);
    cast.CastFlag = 1;
    ASSERT_TRUE(hero->GiveCommand(cast, false));
    CMagicPool* pool = battle.Magics();
    const auto frame = [&] {
        battle.RunUnitFrame(16.0f);
        UpdateAllComponents(16.0f);
        pool->Update(16.0f);
    };
    // The cast needs several frames before the aura takes hold. The loop ends at the first bonus
    // seen, and the limit of 100 frames, 1600 ms, keeps a broken cast from hanging the test.
    for (int32_t i = 0; i < 100 && AuraBonus(friendNear) == 0.0f; ++i)
        frame();
    EXPECT_TRUE(spell->IsOn());
    EXPECT_FLOAT_EQ(AuraBonus(friendNear), 7.0f) << "the friend in the circle";
    EXPECT_FLOAT_EQ(AuraBonus(hero), 7.0f) << "the hero itself";
    EXPECT_FLOAT_EQ(AuraBonus(friendFar), 0.0f);
    EXPECT_FLOAT_EQ(AuraBonus(enemyNear), 0.0f) << "enemies are not the aura's side";

    // The friend steps out: the next run takes the modifier back.
    friendNear->SetPosition(D3DXVECTOR3(800.0f, 300.0f, 0.0f));
    // The friend now stands 500 from the hero, far outside the circle.
    friendNear->UpdatePlacement(false);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    EXPECT_FLOAT_EQ(AuraBonus(friendNear), 0.0f);
    // After the extra frames the sum is still 7, so the modifier was neither dropped nor added a
    // second time for the one who stayed.
    EXPECT_FLOAT_EQ(AuraBonus(hero), 7.0f);

    spell->SetOn(false);
    // Switching off takes effect through the pool's updates, so frames are run until it is empty,
    // five at most, before the bonus is read.
    for (int32_t i = 0; i < 5 && !pool->IsEmpty(); ++i)
        frame();
    EXPECT_TRUE(pool->IsEmpty());
    EXPECT_FLOAT_EQ(AuraBonus(hero), 0.0f) << "switched off, the aura takes it back";
}
