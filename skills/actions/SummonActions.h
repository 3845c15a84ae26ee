#pragma once
// The actions of single summoning skills: spiders over time, mirage images
// of a companion, the ink monster, the crawling ice and the enemy spawn.
#include "foundation/C2String.h"
#include "skills/actions/SpawnActions.h"

class CSummonSpiderAction : public CSpawnAction
{
public:
    CSummonSpiderAction() : CSpawnAction(ACTION_TYPE_SUMMON_SPIDER, ACTION_TARGET_CASTER) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t count = 0;
    int32_t countMin = 0;
    int32_t chosenCount = 0;
    float spawnTimer = 0.0f; // milliseconds until the next unit
};

class CGhostlyMirageAction : public C2SkillAction
{
public:
    CGhostlyMirageAction() : C2SkillAction(ACTION_TYPE_GHOSTLY_MIRAGE) { actionTarget = ACTION_TARGET_CASTER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;
    void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix) override;
    void AfterRead() override;
    void PreloadAssets() override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // The images that still live die with the cast.
    void OnStop(SActionContext& context) override;

    C2String meleeType;
    C2String rangedType;
    int32_t count = 0;
    int32_t hpPercent = 0;
    uint32_t meleeTypeId = 0;
    uint32_t rangedTypeId = 0;
    A2Array<uint32_t> images; // ids of the images made
};

class CSummonInkMonsterAction : public C2SkillAction
{
public:
    CSummonInkMonsterAction() : C2SkillAction(ACTION_TYPE_SUMMON_INK_MONSTER) { actionTarget = ACTION_TARGET_CASTER; }
    C2SkillAction* Clone() const override;
    void PreloadAssets() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // Every realm user, this one included, takes the caster's ink monster away.
    void OnStop(SActionContext& context) override;

    bool requested = false;
    uint32_t monsterId = 0;
};

class CCrawlingIceAction : public C2SkillAction
{
public:
    CCrawlingIceAction() : C2SkillAction(ACTION_TYPE_CRAWLINGICE) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix) override;

    C2String skillName;
};

class CSpawnEnemyAction : public C2SkillAction
{
public:
    CSpawnEnemyAction() : C2SkillAction(ACTION_TYPE_SPAWN_ENEMY) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
};
