#pragma once
// The actions that change a unit's state rather than dealing a damage list:
// property modifiers, soldier flags, resistances, mana, hit points, healing,
// and the dummy that only carries tooltip values and timed copies.
#include "gamedata/keywords/UnitItemEnums.h"
#include "skills/C2Modifier.h"
#include "skills/C2SkillAction.h"

class CModifierAction : public C2SkillAction
{
public:
    CModifierAction() : C2SkillAction(ACTION_TYPE_MODIFIER) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { modifier.value = value; }

    EActionValueType valueType = ACTION_VALUE_DEFAULT;
    C2Modifier modifier;
    bool disableSpellModifiers = false;
};

class CSetFlagAction : public C2SkillAction
{
public:
    CSetFlagAction() : C2SkillAction(ACTION_TYPE_SET_FLAG) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;

    ESOLDIERFLAG soldierFlag = SOLDIERFLAG_COUNT; // no flag
};

class CSetFreeAction : public C2SkillAction
{
public:
    CSetFreeAction() : C2SkillAction(ACTION_TYPE_SET_FREE) {}
    C2SkillAction* Clone() const override;
};

class CResistanceAction : public C2SkillAction
{
public:
    CResistanceAction() : C2SkillAction(ACTION_TYPE_RESISTANCE) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;

    int32_t resistance = 0;
    int32_t resistTypes = 0; // EDamageType bits
};

class CManaAction : public C2SkillAction
{
public:
    CManaAction() : C2SkillAction(ACTION_TYPE_MANA) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { manaPoints = value; }
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;

    EActionValueType valueType = ACTION_VALUE_DEFAULT;
    bool percent = false;
    float manaPoints = 0.0f;
    float manaPointsMin = 0.0f;
    int32_t leech = 0; // percent
};

class CHitpointsAction : public C2SkillAction
{
public:
    CHitpointsAction() : C2SkillAction(ACTION_TYPE_HITPOINTS) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { hitPoints = value; }

    EActionValueType valueType = ACTION_VALUE_DEFAULT;
    bool percent = false;
    float hitPoints = 0.0f;
    float hitPointsMin = 0.0f;
};

class CHealAction : public C2SkillAction
{
public:
    CHealAction() : C2SkillAction(ACTION_TYPE_HEAL) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { heal = value; }
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;

    EActionTarget healTarget = ACTION_TARGET_CAST_TARGET;
    EActionValueType valueType = ACTION_VALUE_DEFAULT;
    bool percent = false;
    float heal = 0.0f;
    bool includeCaster = true;
    bool stopAtMaxHp = false;
};

class CDummyAction : public C2SkillAction
{
public:
    CDummyAction() : C2SkillAction(ACTION_TYPE_DUMMY) {}
    C2SkillAction* Clone() const override;
};
