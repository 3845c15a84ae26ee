#pragma once
// The actions of ranged attacks: shots, spreads, power shots, piercing shots
// and the effect that rides on a unit's shots.
#include "foundation/C2String.h"
#include "skills/C2SkillAction.h"

class CShootAction : public C2SkillAction
{
public:
    CShootAction() : C2SkillAction(ACTION_TYPE_SHOOT) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // One shot along the caster's facing; the targets are not used.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t shotCount = 10; // read and written, but no shot depends on it
};

class CShotgunAction : public C2SkillAction
{
public:
    CShotgunAction() : C2SkillAction(ACTION_TYPE_SHOTGUN) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { damageFactor = value; }
    // The caster's weapon damage times the factor (a hero's fury and the
    // context's bonuses on top).
    void GetDamages(A2Array<SDamage>& out, SActionContext& context, int32_t mode) override;
    // A fan of shots centred on the caster's facing.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    // The direction of shot i of a fan of n over the width (radians) about the
    // facing angle; a fan of one flies along the facing.
    static float GetShotAngle(int32_t i, int32_t n, float widthRadians, float facingAngle);
    // Every shot's direction; a fan of none (n <= 0) fires nothing.
    static void GetShotAngles(int32_t n, float widthRadians, float facingAngle, A2Array<float>& out);

    int32_t shotCount = 10;
    int32_t angle = 60;      // degrees
    int32_t angleBonus = 10; // degrees per level
    int32_t advanceChance = 30;
    int32_t knockbackChance = 30;
    float damageFactor = 0.0f;
};

class CPowerShotAction : public C2SkillAction
{
public:
    CPowerShotAction() : C2SkillAction(ACTION_TYPE_POWER_SHOT) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Splinters of the shot that hit the one target burst from it.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float damageFactor = 0.5f;
};

class CPiercingAction : public C2SkillAction
{
public:
    CPiercingAction() : C2SkillAction(ACTION_TYPE_PIERCING) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Runs another action of the cast on every soldier the last shot passed through.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t actionIndex = 0;
};

class CSetShotCsikEffectAction : public C2SkillAction
{
public:
    CSetShotCsikEffectAction() : C2SkillAction(ACTION_TYPE_SET_SHOT_CSIK_EFFECT) {}
    C2SkillAction* Clone() const override;
    void AfterRead() override;
    void PreloadAssets() override;

    C2String fileName;
    int32_t effectId = -1;
};
