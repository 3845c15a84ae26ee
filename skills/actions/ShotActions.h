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

    int32_t shotCount = 10; // read and written, but no shot depends on it
};

class CShotgunAction : public C2SkillAction
{
public:
    CShotgunAction() : C2SkillAction(ACTION_TYPE_SHOTGUN) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { damageFactor = value; }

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

    float damageFactor = 0.5f;
};

class CPiercingAction : public C2SkillAction
{
public:
    CPiercingAction() : C2SkillAction(ACTION_TYPE_PIERCING) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;

    int32_t actionIndex = 0;
};

class CSetShotCsikEffectAction : public C2SkillAction
{
public:
    CSetShotCsikEffectAction() : C2SkillAction(ACTION_TYPE_SET_SHOT_CSIK_EFFECT) {}
    C2SkillAction* Clone() const override;
    void AfterRead() override;

    C2String fileName;
    int32_t effectId = -1;
};
