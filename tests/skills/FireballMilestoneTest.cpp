// A fireball from the Cast command to the damage: the cast animation's event
// releases the cast, it travels into the enemy, deals its damage and leaves
// nothing behind; the cooldown refuses a second cast for two seconds.
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/DamageActions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestFireball.h"
#include "units/components/CComponentPool.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// Counts the end steps of the clones (the prototype's own count stays 0).
int32_t g_fireballStops = 0;

// Each cast runs its own copies of the skill's actions. Clone has to be overridden here because an
// inherited one could not build a CFireDamage, and the OnStop below would then not run. The count
// is a global since the test holds no pointer to those copies.
class CFireDamage : public CDamageAction
{
public:
    C2SkillAction* Clone() const override { return new CFireDamage(*this); }
    void OnStop(SActionContext&) override { ++g_fireballStops; }
};

C2Skill* MakeFireball(CBattleFixture& battle)
{
    return AddTestFireball(battle, u"testfireball", new CFireDamage());
}
} // namespace

TEST(FireballMilestone, FromTheCastCommandToTheDamage)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CPlayer* own = battle.AddPlayer();
    CPlayer* hostile = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, hostile);
    CSoldier* caster = battle.AddMelee(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"Target";
    CSoldier* target = battle.AddSoldier(hostile, D3DXVECTOR3(400.0f, 100.0f, 0.0f), options);
    target->SetBaseMaxHealth(100);
    target->SetHealth(100.0f);
    battle.GiveAnimations(caster, 91, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_CASTSPELL, 400, {10}}});
    for (CSoldier* soldier : {caster, target})
        battle.Battle()->SetAlwaysActive(soldier->id, true);
    C2Skill* skill = MakeFireball(battle);
    C2Spell* spell = battle.Learn(caster, skill);
    ASSERT_NE(spell, nullptr);
    CMagicPool* pool = battle.Magics();
    // The counter outlives the test body, so a repeated run in the same process must start again
    // from zero.
    g_fireballStops = 0;

    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.SkillId = static_cast<int32_t>(skill->id);
    cast.Target = SIDHolder(target);
    ASSERT_TRUE(caster->GiveCommand(cast, false));

    // One 16 ms step for units, components and casts alike. The pool comes last, so a cast
    // released by the unit step gets its first update within the same frame.
    const auto frame = [&] {
        battle.RunUnitFrame(16.0f);
        UpdateAllComponents(16.0f);
        pool->Update(16.0f);
    };
    bool animated = false;
    bool travelled = false;
    int32_t releasedAt = -1;
    int32_t arrivedAt = -1;
    // At most 200 frames, or 3200 ms, and the loop ends in the frame that first shows the arrival.
    for (int32_t i = 0; i < 200 && arrivedAt < 0; ++i)
    {
        frame();
        if (caster->GetCurrentType() == ANIM_CASTSPELL)
            animated = true;
        if (!pool->IsEmpty())
        {
            // Reading only the first entry is enough because this test has one cast alive at a
            // time.
            const C2Magic* magic = pool->begin()->second;
            if (magic->state == MAGIC_TRAVELING && releasedAt < 0)
            {
                travelled = true;
                releasedAt = battle.Battle()->GetGameTimeMs();
            }
            if (magic->state == MAGIC_ARRIVED)
                arrivedAt = battle.Battle()->GetGameTimeMs();
        }
    }
    EXPECT_TRUE(animated) << "the cast animation plays";
    // Without a seen release, releasedAt would still be -1 and the flight time below would mean
    // nothing.
    ASSERT_TRUE(travelled) << "its event releases the cast";
    ASSERT_GE(arrivedAt, 0);
    // 300 units at 600 a second, less the two radii and the area's.
    EXPECT_NEAR(arrivedAt - releasedAt, 500, 100);
    for (int32_t i = 0; i < 5 && !pool->IsEmpty(); ++i)
        frame();
    // One hit takes 40: 100 to 60 here, and 60 to 20 after the cooldown.
    EXPECT_FLOAT_EQ(target->GetHealth(), 60.0f);
    EXPECT_TRUE(pool->IsEmpty()) << "the cast stops and leaves the pool";
    EXPECT_EQ(g_fireballStops, 1);
    EXPECT_GT(spell->GetCooldownLeft(), 0.0f);

    // A second Cast within the cooldown ends without a cast.
    caster->GiveCommand(cast, false);
    // 30 frames are 480 ms, well inside the two seconds. A cast released by mistake would still be
    // flying in the pool or would have lowered the health, so the two checks cover both.
    for (int32_t i = 0; i < 30; ++i)
        frame();
    EXPECT_TRUE(pool->IsEmpty());
    EXPECT_FLOAT_EQ(target->GetHealth(), 60.0f);

    // After the cooldown it casts again.
    for (int32_t i = 0; i < 150; ++i)
        frame();
    EXPECT_FLOAT_EQ(spell->GetCooldownLeft(), 0.0f);
    caster->GiveCommand(cast, false);
    bool castAgain = false;
    for (int32_t i = 0; i < 100 && target->GetHealth() > 20.0f; ++i)
    {
        frame();
        // Remembered across frames, as the cast may have left the pool by the time the loop ends.
        castAgain = castAgain || !pool->IsEmpty();
    }
    EXPECT_TRUE(castAgain);
    EXPECT_FLOAT_EQ(target->GetHealth(), 20.0f);
}
