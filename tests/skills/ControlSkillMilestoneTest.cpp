// A hero casts skills of the control and time-stop families on a test map,
// from the Cast command to the effect: a harci teleport puts it just behind
// its enemy; the circle of timelessness freezes the enemies until a later
// cast of the hero has used the circle's duration up.
#include "app/main/CMainCore.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/CCircleOfTimelessnessAction.h"
#include "skills/actions/ControlActions.h"
#include "tests/support/BattleFixture.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
struct SMilestoneMap
{
    SMilestoneMap()
    {
        battle.BecomeRealmMaster({1});
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        hero = battle.AddHero(own, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        enemy = battle.AddMelee(foe, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        enemy->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        battle.GiveAnimations(hero, 92, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_CASTSPELL, 400, {10}}});
        for (CSoldier* soldier : {static_cast<CSoldier*>(hero), enemy})
            battle.Battle()->SetAlwaysActive(soldier->id, true);
    }
    // A skill the hero has learned: cast at once, no area, the one action given.
    C2Spell* Teach(const char16_t* name, C2SkillAction* action, ECastTarget castTarget, int32_t seconds,
                   ESkillCategory category = SKILL_CATEGORY_MAGIC)
    {
        C2Skill* skill = battle.AddSampleSkill(
            name, castTarget, castTarget == CAST_TARGET_SOLDIER ? TARGET_SIDE_ENEMY : TARGET_SIDE_ALL, action);
        skill->category = category;
        skill->animationType = ANIM_CASTSPELL;
        skill->durations.Add(seconds);
        C2Spell* spell = battle.Learn(hero, skill);
        spell->learned = true;
        return spell;
    }
    bool Cast(C2Spell* spell, const SIDHolder& target)
    {
        SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
        cast.SkillId = static_cast<int32_t>(spell->GetSkill()->id);
        cast.Target = target;
        return hero->GiveCommand(cast, false);
    }
    void Frame()
    {
        battle.RunUnitFrame(16.0f);
        UpdateAllComponents(16.0f);
        battle.Magics()->Update(16.0f);
    }

    CBattleFixture battle;
    CScopedLevelMode mode;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CHero* hero = nullptr;
    CSoldier* enemy = nullptr;
};
} // namespace

TEST(ControlSkillMilestone, AHeroTeleportsBehindItsEnemy)
{
    SMilestoneMap map;
    C2Spell* spell = map.Teach(u"testharciteleport", new CHarciTeleportAction(), CAST_TARGET_SOLDIER, 0);
    ASSERT_TRUE(map.Cast(spell, SIDHolder(map.enemy)));
    bool arrived = false;
    for (int32_t i = 0; i < 100 && !arrived; ++i)
    {
        map.Frame();
        const D3DXVECTOR3& at = map.hero->GetPosition();
        arrived = at.x == 100.0f && at.y == 80.0f;
    }
    EXPECT_TRUE(arrived) << "at (" << map.hero->GetPosition().x << ", " << map.hero->GetPosition().y << ")";
}

TEST(ControlSkillMilestone, AHeroStopsTimeUntilItsCastsUseTheCircleUp)
{
    SMilestoneMap map;
    C2Spell* circle =
        map.Teach(u"buff__circleoftimelessness", new CCircleOfTimelessnessAction(), CAST_TARGET_CASTER, 1,
                  SKILL_CATEGORY_BUFF);
    ASSERT_TRUE(map.Cast(circle, SIDHolder(map.hero)));
    CWorld* world = map.battle.World();
    for (int32_t i = 0; i < 100 && !world->IsTimeStopped(); ++i)
        map.Frame();
    ASSERT_TRUE(world->IsTimeStopped());
    EXPECT_TRUE(map.enemy->HasSoldierFlag(SOLDIERFLAG_TIMESTOP));
    EXPECT_FALSE(map.hero->HasSoldierFlag(SOLDIERFLAG_TIMESTOP));

    // Time alone does not end it (the skill lasts 1 s).
    for (int32_t i = 0; i < 150; ++i)
        map.Frame();
    ASSERT_TRUE(world->IsTimeStopped());

    // A second skill, cast during the freeze, pays 4000 ms of the circle's
    // budget at 64 ms a frame: the circle's second is used within 17 frames.
    // (A blindness that moves nobody, so that no walking is paid.) A hero's
    // own frame stands still while time is stopped, so the cast is made here
    // as its command would make it: paid for, then released.
    C2Spell* blindness = map.Teach(u"testblindness", new CBlindnessAction(), CAST_TARGET_SOLDIER, 0);
    ASSERT_TRUE(blindness->OnCast());
    ASSERT_NE(map.battle.Magics()->CreateMagicAtTarget(blindness, SIDHolder(map.enemy),
                                                       D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f), nullptr),
              nullptr);
    int32_t frames = 0;
    for (; frames < 200 && world->IsTimeStopped(); ++frames)
        map.Frame();
    EXPECT_FALSE(world->IsTimeStopped());
    EXPECT_LE(frames, 18);
    EXPECT_FALSE(map.enemy->HasSoldierFlag(SOLDIERFLAG_TIMESTOP));
}
