#pragma once
// One skill definition: how it is activated and at what it is cast, its target
// area, its per-level costs, the settings a live cast reads, its AI hints and
// the actions that make up its effect. Read once from the skill folder; read-only
// afterwards apart from the totem model id that preloading sets.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/D3DXMath.h"
#include "skills/CParamObject.h"
#include "skills/SkillTextValueKind.h"

#include <cfloat>
#include <cstdint>

class C2SkillAction;
class C2SkillMap;
class CSkillArea;
class CSoldier;

struct CCastTarget
{
    ECastTarget castTarget = ECastTarget(0);
    ETargetSide targetSoldierSide = ETargetSide(0);
    bool casterZOfs = false;
    bool oriented = false;
    int32_t orientedCastDistance = 0;
};

// One action of a skill and its per-level table; the skill owns the action.
struct CSkillActionData
{
    C2SkillAction* action = nullptr;
    A2Array<float> levelValues;
};

// The per-level rule shared by every per-level table. One entry scales from
// level index 0; with more, the last entry is the step added per level from
// index n - 1 on (also for negative indexes). Integer tables wrap in 32 bits.
int32_t LevelValue(const A2Array<int32_t>& table, int32_t level);
float LevelValue(const A2Array<float>& table, int32_t level);

struct C2Skill : public CParamObject
{
    C2Skill() = default;
    // A copy clones the area and the actions, so that each copy deletes its own.
    C2Skill(const C2Skill& other);
    C2Skill& operator=(const C2Skill&) = delete;
    ~C2Skill() override;

    int32_t GetManaCost(int32_t level) const { return LevelValue(manaCosts, level); }
    float GetCooldown(int32_t level) const { return LevelValue(cooldowns, level); }
    int32_t GetDuration(int32_t level) const { return LevelValue(durations, level); }
    CCastTarget GetFirstCastTarget() const;
    EPowerupType GetPowerupType(int32_t index) const;
    uint32_t GetUpgradeSkill(int32_t tier) const;
    // Grows the list with zeros up to the tier; the tier must not be negative.
    void SetUpgradeSkill(int32_t tier, uint32_t skill);
    void ResetActions();

    // Texts of the skill windows and spell tooltips. Level is a level index;
    // a powerup other than 0 asks for that powerup's values at its level.
    // Flags: 0x001 name, 0x002 level line, 0x004 description, 0x008 the next
    // level's title, 0x010 the next level's changes, 0x020 mana cost, 0x040
    // highlight, 0x080 duration, 0x100 level requirement, 0x200 cooldown,
    // 0x400 learn cost, 0x800 gold cost. Empty without a caster.
    C2String BuildTooltip(CSoldier* caster, int32_t level, bool showNextLevel, uint32_t flags) const;
    // The description line and the effect lines with their placeholders
    // filled; highlight marks the values that changed since the level before.
    C2String BuildDescription(CSoldier* caster, int32_t level, bool highlight, bool effectsOnly) const;
    // The text of the placeholder whose "%" is at position in the line;
    // consumed: the length after the "%" that it took (unchanged when no
    // placeholder word follows).
    C2String ExpandPlaceholder(CSoldier* caster, int32_t level, EPowerupType powerup, const C2String& line,
                               int32_t position, int32_t& consumed) const;
    // The first answer of the precast action, then of the actions; 0 when none answers.
    float GetActionValue(ESkillTextValueKind kind, EPowerupType powerup, int32_t level, int32_t argument,
                         bool& percent) const;
    // The summed amount range of the actions of the powerup (and the shotgun ones).
    void GetDisplayRange(ESkillTextValueKind kind, int32_t argument, CSoldier* caster, int32_t level,
                         EPowerupType powerup, float& minimum, float& maximum) const;
    // One action's answer for GetActionValue.
    bool QueryActionValue(const CSkillActionData& data, ESkillTextValueKind kind, EPowerupType powerup,
                          int32_t level, int32_t argument, float& value, bool& percent) const;
    // Asks the graphics and audio threads to load what the skill needs: its
    // totem model, its effects and sounds, and what its actions name, the
    // skills cast by its actions included (from the main core's registry).
    void PreloadAssets();
    // The same, with the skills that actions name looked up in the given registry.
    void PreloadAssets(const C2SkillMap* registry);

    C2String name;
    uint32_t id = 0;
    EActivationType activationType = EActivationType(0);
    A2Array<CCastTarget> castTargets;
    CSkillArea* area = nullptr;
    EAreaTarget areaTarget = EAreaTarget(0);
    C2String masteryOf;
    int32_t masteryTier = 0;
    int32_t learnCost = 1;
    int32_t goldCost = 0;
    bool useAsAttack = false;
    int32_t castRange = 0;
    int32_t castRangeMin = 0;
    int32_t castTime = 0;
    bool instantCast = false;
    int32_t castManaReq = 0;
    A2Array<int32_t> manaCosts;
    A2Array<float> cooldowns; // seconds
    A2Array<int32_t> durations;
    int32_t durationBonus = 0;
    int32_t delay = 0;
    bool canStopAtCasterDeath = true;
    bool canStopAtTargetDeath = true;
    bool pauseCooldown = false;
    int32_t prepareAnimationType = 77; // no animation
    int32_t prepareAnimPlayMode = 3;   // no mode; the file reader always sets one
    float prepareTimeSec = 0.0f;
    int32_t animationType = 0;
    int32_t maintainAnimationType = 0;
    int32_t boneToLink = 0;
    bool casterBoneRotate = false;
    D3DXVECTOR3 casterPosTranslate{FLT_MAX, 0.0f, 0.0f}; // x = FLT_MAX: not set
    bool homing = false;
    bool orientToTarget = false;
    int32_t travelingSpeed = 0;
    int32_t castTargetZOfs = 0;
    int32_t maintainTravelingSpeed = 0;
    int32_t totemHpMulOfSpellPower = 0;
    C2String totemModel;
    uint32_t totemModelId = 0;
    int32_t totemFadeDurationMsec = 900;
    bool totemCollideWithSoldiers = true;
    C2String totemIdleEffectFileName;
    C2String bombEffectFileName;
    float leeching = 1.0f;
    ESkillCategory category = ESkillCategory(0);
    ESkillCountType countType = ESkillCountType(0);
    uint32_t flags = 0; // tested by the "skill_flag" condition
    bool positive = false;
    uint32_t masteryOfId = 0;
    A2Array<uint32_t> upgradeSkills; // by tier; 0 = none
    EAICategory aiCategory = EAICategory(0);
    float aiTimeToWaitBeforeFirstCastSec = 0.0f;
    float aiTimeToWaitAfterCastAiGroupSec = 0.0f;
    int32_t aiCountMax = -1;
    bool aiCanAiCastOnSameTarget = true;
    bool aiCanAiCastOnCompanion = true;
    int32_t aiPriority = 0;
    CSkillActionData precastAction;
    A2Array<CSkillActionData> actions;
    A2Array<EPowerupType> powerups; // never holds 0
};

inline uint32_t HashedObjectKey(const C2Skill& skill)
{
    return skill.id;
}

// A number of a skill text: the pending number format of a "%format_"
// placeholder (i: whole, %: percent sign) is used up here; else "%g".
C2String FormatTooltipValue(float value, bool percent);
