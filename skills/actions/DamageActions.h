#pragma once
// The actions that hurt: a damage list for each target, the same list for the
// soldiers around one target, a bonus for the later damage of an update, and
// an outright kill by chance.
#include "gamedata/keywords/UnitItemEnums.h"
#include "skills/C2SkillAction.h"
#include "skills/SActionContext.h"

class CDamageAction : public C2SkillAction
{
public:
    CDamageAction() : CDamageAction(ACTION_TYPE_DAMAGE) {}
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { damage = value; }
    // The copy deals the amount folded at its making, whatever the caster becomes.
    C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context) override;
    bool IsNegativeAction() const override { return true; }
    void GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode) override;
    bool IsPowerupUnlocked() const override { return C2SkillAction::IsPowerupUnlocked() || damage != 0.0f; }
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    EProperty GetDurationProperty() const override;
    // The amount by the value type, with the caster's modifiers.
    float ComputeDamageValue(float amount, SActionContext& context, int32_t mode);

    EActionValueType valueType = ACTION_VALUE_DEFAULT;
    float damage = 0.0f;
    float damageMin = 0.0f;
    EDamageType damageType = EDamageType(0); // one bit
    float timeDiv = 0.0f;
    float artifactEnchPercent = 0.0f;
    bool fireStrikeEvent = false;
    int32_t specialDeathChanceBonus = 0;

protected:
    explicit CDamageAction(EActionType type) : C2SkillAction(type) { actionTarget = ACTION_TARGET_SOLDIER; }
};

class CMultipleDamageAction : public CDamageAction
{
public:
    CMultipleDamageAction() : CDamageAction(ACTION_TYPE_MULTIPLE_DAMAGE) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    bool countPrimaryTarget = true;
    int32_t radius = 0;
    int32_t count = 0;
};

class CDamageBonusAction : public C2SkillAction
{
public:
    CDamageBonusAction() : C2SkillAction(ACTION_TYPE_DAMAGE_BONUS) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float bonus = 0.0f;
    EDamageType damageType = EDamageType(0);
};

class CKillAction : public C2SkillAction
{
public:
    CKillAction() : C2SkillAction(ACTION_TYPE_KILL) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t killChance = 0;
    bool chicken = false;
};
