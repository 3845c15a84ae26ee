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

    int32_t zealStrikes = 3;
};
