/*
 * Holds a skill's per-level value look-up, its deep copying and destruction, and the requests that
 * load its assets ahead of use. A skill owns its area, its action prototypes and its precast
 * action, so copying clones them and the destructor deletes them. Preloading starts from one
 * skill, asks for its totem, effects and sounds, and follows the skills its actions name through
 * the registry. A set of visited ids is shared along that recursion.
 */
#include "skills/C2Skill.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/CSkillArea.h"
#include "skills/actions/CEffectAction.h"
#include "skills/actions/MagicActions.h"
#include "skills/actions/SoundActions.h"

#include <cstdint>
#include <set>

// With two or more entries, the last is not a level's value but the step added for each level past
// the listed ones. For {10, 20, 5}, levels 0 and 1 give 10 and 20, level 2 gives 20 + 1 * 5 = 25
// and level 4 gives 20 + 3 * 5 = 35. A single entry is itself the step, counted from level 0: {10}
// gives 30 at level 2. An empty table gives 0.
int32_t LevelValue(const A2Array<int32_t>& table, int32_t level)
{
    const int32_t n = table.GetCount();
    if (n == 0)
        return 0;
    // Unsigned arithmetic: modded tables may overflow, and must wrap, not trap.
    const uint32_t i = static_cast<uint32_t>(level);
    if (n == 1)
        return static_cast<int32_t>((i + 1u) * static_cast<uint32_t>(table[0]));
    if (level >= 0 && level < n - 1)
        return table[level];
    // The subtraction may wrap for a negative level, and the result still comes out right: level
    // -1 of {10, 20, 5} has -2 steps and gives 10.
    const uint32_t steps = i - static_cast<uint32_t>(n) + 2u;
    return static_cast<int32_t>(static_cast<uint32_t>(table[n - 2]) + steps * static_cast<uint32_t>(table[n - 1]));
}

float LevelValue(const A2Array<float>& table, int32_t level)
{
    const int32_t n = table.GetCount();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return static_cast<float>(static_cast<int64_t>(level) + 1) * table[0];
    if (level >= 0 && level < n - 1)
        return table[level];
    const float steps = static_cast<float>(static_cast<int64_t>(level) - n + 2);
    return table[n - 2] + steps * table[n - 1];
}

namespace
{
CSkillActionData CloneActionData(const CSkillActionData& data)
{
    CSkillActionData copy;
    // Copying the record alone would leave two skills pointing at one action, and both destructors
    // would delete it. An entry without an action stays without one.
    copy.action = data.action != nullptr ? data.action->Clone() : nullptr;
    copy.levelValues = data.levelValues;
    return copy;
}
} // namespace

// Because this constructor is written out, a field added to the class must be added here too, or
// copies silently get its default. Owned pointers need a clone rather than a plain copy.
C2Skill::C2Skill(const C2Skill& other)
    : CParamObject(other), name(other.name), id(other.id), activationType(other.activationType),
      castTargets(other.castTargets), area(other.area != nullptr ? other.area->Clone() : nullptr),
      areaTarget(other.areaTarget), masteryOf(other.masteryOf), masteryTier(other.masteryTier),
      learnCost(other.learnCost), goldCost(other.goldCost), useAsAttack(other.useAsAttack),
      castRange(other.castRange), castRangeMin(other.castRangeMin), castTime(other.castTime),
      instantCast(other.instantCast), castManaReq(other.castManaReq), manaCosts(other.manaCosts),
      cooldowns(other.cooldowns), durations(other.durations), durationBonus(other.durationBonus),
      delay(other.delay), canStopAtCasterDeath(other.canStopAtCasterDeath),
      canStopAtTargetDeath(other.canStopAtTargetDeath), pauseCooldown(other.pauseCooldown),
      prepareAnimationType(other.prepareAnimationType), prepareAnimPlayMode(other.prepareAnimPlayMode),
      prepareTimeSec(other.prepareTimeSec), animationType(other.animationType),
      maintainAnimationType(other.maintainAnimationType), boneToLink(other.boneToLink),
      casterBoneRotate(other.casterBoneRotate), casterPosTranslate(other.casterPosTranslate), homing(other.homing),
      orientToTarget(other.orientToTarget), travelingSpeed(other.travelingSpeed),
      castTargetZOfs(other.castTargetZOfs), maintainTravelingSpeed(other.maintainTravelingSpeed),
      totemHpMulOfSpellPower(other.totemHpMulOfSpellPower), totemModel(other.totemModel),
      totemModelId(other.totemModelId), totemFadeDurationMsec(other.totemFadeDurationMsec),
      totemCollideWithSoldiers(other.totemCollideWithSoldiers),
      totemIdleEffectFileName(other.totemIdleEffectFileName), bombEffectFileName(other.bombEffectFileName),
      leeching(other.leeching), category(other.category), countType(other.countType), flags(other.flags),
      positive(other.positive), masteryOfId(other.masteryOfId), upgradeSkills(other.upgradeSkills),
      aiCategory(other.aiCategory), aiTimeToWaitBeforeFirstCastSec(other.aiTimeToWaitBeforeFirstCastSec),
      aiTimeToWaitAfterCastAiGroupSec(other.aiTimeToWaitAfterCastAiGroupSec), aiCountMax(other.aiCountMax),
      aiCanAiCastOnSameTarget(other.aiCanAiCastOnSameTarget), aiCanAiCastOnCompanion(other.aiCanAiCastOnCompanion),
      aiPriority(other.aiPriority), precastAction(CloneActionData(other.precastAction)), powerups(other.powerups)
{
    // Clones are added in the original order, so an index means the same action in both skills.
    for (const CSkillActionData& data : other.actions)
        actions.Add(CloneActionData(data));
}

C2Skill::~C2Skill()
{
    // Entries do not delete their action themselves; the skill does it here, once for each.
    // Deleting a null pointer does nothing, so empty entries and a skill without an area need no
    // test.
    for (CSkillActionData& data : actions)
        delete data.action;
    delete precastAction.action;
    delete area;
}

CCastTarget C2Skill::GetFirstCastTarget() const
{
    // A skill without cast targets answers with a default-constructed one, so callers need no test
    // for an empty list.
    return castTargets.GetCount() > 0 ? castTargets[0] : CCastTarget();
}

EPowerupType C2Skill::GetPowerupType(int32_t index) const
{
    return index >= 0 && index < powerups.GetCount() ? powerups[index] : EPowerupType(0);
}

uint32_t C2Skill::GetUpgradeSkill(int32_t tier) const
{
    return tier >= 0 && tier < upgradeSkills.GetCount() ? upgradeSkills[tier] : 0u;
}

void C2Skill::SetUpgradeSkill(int32_t tier, uint32_t skill)
{
    if (tier < 0)
        return;
    // Skipped tiers are filled with 0, the same answer GetUpgradeSkill gives for a tier beyond the
    // list. Setting tier 2 on an empty list leaves {0, 0, skill}.
    while (upgradeSkills.GetCount() < tier + 1)
        upgradeSkills.Add(0u);
    upgradeSkills[tier] = skill;
}

void C2Skill::ResetActions()
{
    // The prototypes never run; what a caster's use may have left on them is
    // its run state and its target lists.
    for (CSkillActionData& entry : actions)
        if (C2SkillAction* action = entry.action)
        {
            action->elapsed = 0.0f;
            action->runCount = 0;
            action->finished = false;
            action->affectedTargets.Clear();
            action->eventTargets.Clear();
        }
}

namespace
{
// Skills name each other through missile, create-magic and mine actions; a
// modded set may name them in a circle, so each skill is preloaded once.
void Preload(C2Skill& skill, const C2SkillMap* registry, std::set<uint32_t>& visited)
{
    // The id is recorded before the actions are walked. If skill A names B and B names A, the
    // second visit to A returns here instead of recursing without end.
    if (!visited.insert(skill.id).second)
        return;
    // Without a main core there is no graphics thread to load for.
    if (skill.totemModel.GetLength() > 0)
    {
        const C2String path = GetBaseDirectory() + u"models\\" + skill.totemModel;
        // The id is the hash of the full path, the same path that goes out with the load command.
        // It is set even without a main core, so the skill's data does not depend on rendering.
        skill.totemModelId = HashName(path.GetBuffer());
        if (CMainCore::HasInstance())
            CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(path, static_cast<int32_t>(skill.totemModelId),
                                                                  A2Array<uint32_t>(), false, C2String()));
    }
    // Effects are requested through the battle core; without one those requests are skipped, while
    // totem, sound and nested skill loading still go ahead.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr)
    {
        if (skill.totemIdleEffectFileName.GetLength() > 0)
            battle->RequestEffect(skill.totemIdleEffectFileName);
        if (skill.bombEffectFileName.GetLength() > 0)
            battle->RequestEffect(skill.bombEffectFileName);
    }
    for (CSkillActionData& data : skill.actions)
    {
        C2SkillAction* action = data.action;
        switch (action->actionType)
        {
        case ACTION_TYPE_MAGIC_MISSILES:
        case ACTION_TYPE_CREATE_MAGIC:
        case ACTION_TYPE_MINE: {
            // Each of the three classes has its own skillName, so the type tag must pick the cast;
            // a new action type that names a skill needs a branch here as well as a case label.
            const C2String& name = action->actionType == ACTION_TYPE_MAGIC_MISSILES
                                       ? static_cast<CMagicMissilesAction*>(action)->skillName
                                   : action->actionType == ACTION_TYPE_CREATE_MAGIC
                                       ? static_cast<CCreateMagicAction*>(action)->skillName
                                       : static_cast<CMineAction*>(action)->skillName;
            // The name is lower-cased before hashing, so its spelling in the action may differ in
            // case. A name the registry does not know, or a null registry, just ends this branch
            // of the walk.
            C2Skill* named = registry != nullptr ? registry->Find(HashName(name.ToLower().GetBuffer())) : nullptr;
            if (named != nullptr)
                Preload(*named, registry, visited);
            break;
        }
        case ACTION_TYPE_EFFECT:
            if (battle != nullptr)
                for (const C2String& file : static_cast<CEffectAction*>(action)->files)
                    battle->RequestEffect(file);
            break;
        case ACTION_TYPE_SOUND: {
            CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetAudioManager() : nullptr;
            if (audio != nullptr)
                for (const C2String& file : static_cast<CSoundAction*>(action)->files)
                    audio->LoadSound(file);
            break;
        }
        default:
            // Other action types load what they need through their own virtual-style hook, so a
            // type without a case above is still covered.
            action->PreloadAssets();
            break;
        }
    }
}
} // namespace

void C2Skill::PreloadAssets()
{
    // Without a main core the registry is null: the skill's own assets are still handled, but
    // skills named by its actions are not followed.
    PreloadAssets(CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr);
}

void C2Skill::PreloadAssets(const C2SkillMap* registry)
{
    // The set lives for one call only, so calling again repeats the requests; within a call, a
    // skill reached by several routes is handled once.
    std::set<uint32_t> visited;
    Preload(*this, registry, visited);
}
