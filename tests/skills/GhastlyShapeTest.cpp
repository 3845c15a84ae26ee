// The developer kit that hands the local hero the ghost form and its test skills.
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/SkillValueHelpers.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

TEST(GhastlyShape, TheLocalHeroLearnsTheTestSkillsFreeAndGetsTheFormInSlotTwo)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    const int32_t ice = static_cast<int32_t>(battle.AddSkill(u"crawlingice")->id);
    C2Skill* missileSkill = battle.AddSkill(u"magicmissile");
    const int32_t missile = static_cast<int32_t>(missileSkill->id);
    C2Skill* ghost = battle.AddSkill(u"buff__ghastlyshape");
    ghost->category = SKILL_CATEGORY_BUFF;
    const int32_t form = static_cast<int32_t>(ghost->id);

    // The hero exists and has an owner but is not yet named as the battle's local hero, so this
    // call must find nobody to give the skills to.
    GrantGhastlyShape();
    EXPECT_FALSE(hero->IsSkillLearned(ice)) << "no local hero: nothing";

    // A skill the hero already has keeps its level.
    C2Spell* known = battle.Learn(hero, missileSkill);
    // Level 2 is set by hand so that it differs from the level 0 of a freshly granted skill; a
    // grant that overwrote it would show.
    known->learned = true;
    known->AddLevel(2);
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    GrantGhastlyShape();
    EXPECT_TRUE(hero->IsSkillLearned(ice));
    // Learned and level 0 go together here, so the level alone does not tell whether a skill is
    // learned.
    EXPECT_EQ(hero->GetSkillLevel(ice, true), 0);
    EXPECT_EQ(hero->GetSkillLevel(missile, true), 2);
    EXPECT_TRUE(hero->IsSkillLearned(form));
    EXPECT_EQ(hero->GetExtraSkillSlot(2), form);
    EXPECT_EQ(hero->m_SkillPoints, 0) << "free of points";
    // A second call changes nothing.
    GrantGhastlyShape();
    // A grant that added a level on each call would show 1 here.
    EXPECT_EQ(hero->GetSkillLevel(ice, true), 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(2), form);
}
