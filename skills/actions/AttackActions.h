#pragma once
// The actions that strike with the caster's own attack: a bonus on the attack
// damage, and the zeal that ends its cast after a number of strikes.
#include "gamedata/keywords/UnitItemEnums.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

class CAttackAction : public C2SkillAction
{
public:
    CAttackAction() : CAttackAction(ACTION_TYPE_ATTACK) {}
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { damageBonus = value; }
    void GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode) override
    {
        GetDamages(out, context, mode, nullptr);
    }
    // Mode 1 the minimum, 2 the maximum of the caster's damage against the
    // target, anything else a rolled attack. The first list of a context
    // becomes its attack damage and damage list.
    void GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode, CSoldier* target);
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float damageBonus = 0.0f;
    EDamageType damageType = EDamageType(0);
    float cachedBonus = FLT_MAX; // not yet computed

protected:
    explicit CAttackAction(EActionType type) : C2SkillAction(type) { actionTarget = ACTION_TARGET_SOLDIER; }
};

class CZealAction : public CAttackAction
{
public:
    CZealAction() : CAttackAction(ACTION_TYPE_ZEAL) {}
    C2SkillAction* Clone() const override;
    // One strike per run, every target once before any again; the cast ends
    // after the strike count.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t zealStrikes = 3;
};
