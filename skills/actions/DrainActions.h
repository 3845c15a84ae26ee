#pragma once
// The actions that move hit points between units: the wail of vengeance,
// the draining beam, the twins' leech, the heal of the caster and its shield.
#include "foundation/C2String.h"
#include "skills/C2SkillAction.h"

class CWailOfVengeanceDamageAction : public C2SkillAction
{
public:
    CWailOfVengeanceDamageAction() : C2SkillAction(ACTION_TYPE_WAILOFVENGEANCE_DAMAGE) {}
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;
    void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix) override;

    int32_t bodyMultiplier = 0;
};

class CDrainingBeamAction : public C2SkillAction
{
public:
    CDrainingBeamAction() : C2SkillAction(ACTION_TYPE_DRAINING_BEAM) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;

    float hpPercentMin = 0.0f;
    float hpPercentMax = 0.0f;
    float percentStep = 0.0f;
    int32_t healPercent = 0;
};

class CTwinLeechAction : public C2SkillAction
{
public:
    CTwinLeechAction() : C2SkillAction(ACTION_TYPE_TWIN_LEECH) { actionTarget = ACTION_TARGET_EVENT_PARAMS; }
    C2SkillAction* Clone() const override;
    void AfterRead() override;

    C2String twin0; // unit type names, lower case after reading
    C2String twin1;
    SIDHolder twin; // found on the first run
};

class CHealCasterAction : public C2SkillAction
{
public:
    CHealCasterAction() : C2SkillAction(ACTION_TYPE_HEAL_CASTER) { actionTarget = ACTION_TARGET_EVENT_PARAMS; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { heal = value; }

    float heal = 0.0f;
};

class CShieldHPAction : public C2SkillAction
{
public:
    CShieldHPAction() : C2SkillAction(ACTION_TYPE_SHIELD_HP) {}
    C2SkillAction* Clone() const override;

    float hp = 0.0f;
};
