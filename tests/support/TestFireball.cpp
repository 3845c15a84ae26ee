/*
 * Fills a skill obtained from the battle fixture with its area, target rule, timings and single
 * damage action, then returns it for further changes.
 */
#include "tests/support/TestFireball.h"

#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CSkillArea.h"
#include "skills/actions/DamageActions.h"
#include "tests/support/BattleFixture.h"

C2Skill* AddTestFireball(CBattleFixture& battle, const char16_t* name, CDamageAction* damage)
{
    C2Skill* skill = battle.AddSkill(name);
    skill->animationType = ANIM_CASTSPELL;
    // Each call allocates its own area, so resizing one skill's circle leaves the others alone.
    auto* area = new CCircleArea();
    area->radius = 10;
    area->collideWithActors = true;
    skill->area = area;
    skill->travelingSpeed = 600;
    CCastTarget aim;
    aim.castTarget = CAST_TARGET_SOLDIER;
    aim.targetSoldierSide = TARGET_SIDE_ENEMY;
    skill->castTargets.Add(aim);
    skill->cooldowns.Add(2.0f);
    skill->durations.Add(0);
    // Overwrites these three fields on the caller's object, which must not be null; values set
    // there earlier are lost.
    damage->damage = 40.0f;
    damage->damageType = EDamageType(4);
    damage->stateFlags = MAGIC_ACTIVE;
    CSkillActionData entry;
    entry.action = damage;
    skill->actions.Add(entry);
    return skill;
}
