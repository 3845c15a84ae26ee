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
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t bodyMultiplier = 0;
};

class CDrainingBeamAction : public C2SkillAction
{
public:
    CDrainingBeamAction() : C2SkillAction(ACTION_TYPE_DRAINING_BEAM) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // One target only; the beam grows by a step per run up to its maximum.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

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
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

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
    // Collects the units involved in events that happened to the cast's target.
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float heal = 0.0f;
};

class CShieldHPAction : public C2SkillAction
{
public:
    CShieldHPAction() : C2SkillAction(ACTION_TYPE_SHIELD_HP) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float hp = 0.0f;
};
