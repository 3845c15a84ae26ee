// A hero casts a summoning skill on a test map, from the Cast command to the
// new unit standing beside it on the hero's side.
#include "app/main/CMainCore.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/actions/SpawnActions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

TEST(SummonSkillMilestone, AHeroSummonsAUnitBesideIt)
{
    {
        CTestUnitTypes types; // outlives the fixture's soldiers
        CBattleFixture battle;
        // Heroes act in the battle mode only (the fixture's core starts in none).
        CMainCore::SetCoreModeForTest(1);
        types.Attach(battle);
        // The spawn action asks for this name, and the 25 health is checked on the unit that
        // appears.
        types.Add(u"imp", 25);
        battle.BecomeRealmMaster({1});
        CPlayer* own = battle.AddPlayer();
        CHero* hero = battle.AddHero(own, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        battle.GiveAnimations(hero, 92, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_CASTSPELL, 400, {10}}});
        battle.Battle()->SetAlwaysActive(hero->id, true);

        auto* spawn = new CSpawnAction();
        spawn->soldierType = u"imp";
        C2Skill* skill = battle.AddSampleSkill(u"summonimp", CAST_TARGET_CASTER, TARGET_SIDE_ALL, spawn);
        skill->category = SKILL_CATEGORY_MAGIC;
        // The cast plays one of the animations given to the hero above; the two must name the same
        // type.
        skill->animationType = ANIM_CASTSPELL;
        skill->durations.Add(0);
        C2Spell* spell = battle.Learn(hero, skill);
        spell->learned = true;

        SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
        // The command names the skill, not the hero's spell of it. The target is the hero itself,
        // which fits a skill cast on the caster.
        cast.SkillId = static_cast<int32_t>(skill->id);
        cast.Target = SIDHolder(hero);
        ASSERT_TRUE(hero->GiveCommand(cast, false));

        CSoldier* imp = nullptr;
        // Allows 100 frames of 16 ms, or 1.6 s, four times the 400 ms of the cast animation, and
        // stops at the first imp. The limit turns a cast that never finishes into a failed
        // assertion instead of an endless loop.
        for (int32_t i = 0; i < 100 && imp == nullptr; ++i)
        {
            // One frame takes three calls, as the fixture drives units, components and running
            // magics separately: the units first, the magics last.
            battle.RunUnitFrame(16.0f);
            UpdateAllComponents(16.0f);
            battle.Magics()->Update(16.0f);
            // Looks through all soldiers by type name, since the spawn action hands no pointer
            // back. A unit without properties is skipped before its name is read.
            for (auto& unit : battle.Entities()->m_Soldiers)
                if (unit.second->GetUnitProperties() != nullptr &&
                    unit.second->GetUnitProperties()->name == C2String(u"imp"))
                    imp = unit.second;
        }
        ASSERT_NE(imp, nullptr) << "no unit appeared";
        EXPECT_EQ(imp->GetPlayer(), own);
        EXPECT_TRUE(imp->IsAlive());
        EXPECT_EQ(imp->GetBaseMaxHealth(), 25);
        const float dx = imp->GetPosition().x - 300.0f;
        const float dy = imp->GetPosition().y - 300.0f;
        // Compares squared distances, so no root is needed: the imp may stand up to 100 units from
        // the hero.
        EXPECT_LE(dx * dx + dy * dy, 100.0f * 100.0f) << "beside the hero";
    }
    // Runs after the block has closed, so the battle is still torn down in battle mode. The mode
    // is shared by the whole process and would otherwise reach later tests.
    CMainCore::SetCoreModeForTest(0);
}
