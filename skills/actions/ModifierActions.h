#pragma once
// The actions that change a unit's state rather than dealing a damage list:
// property modifiers, soldier flags, resistances, mana, hit points, healing,
// and the dummy that only carries tooltip values and timed copies.
#include "gamedata/keywords/UnitItemEnums.h"
#include "skills/C2Modifier.h"
#include "skills/C2SkillAction.h"

#include <cstdint>
#include <vector>

class CModifierAction : public C2SkillAction
{
public:
    CModifierAction() : C2SkillAction(ACTION_TYPE_MODIFIER) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { modifier.value = value; }
    // The copy keeps the spell's modifiers folded into its value; it has no spell of its own.
    C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context) override;
    void OnStop(SActionContext& context) override;
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    // Exactly the current targets carry the modifier; one that left loses it on this run.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    EProperty GetDurationProperty() const override;

    EActionValueType valueType = ACTION_VALUE_DEFAULT;
    C2Modifier modifier;
    bool disableSpellModifiers = false;

private:
    // The sorted keys of affectedTargets and the scratch of a run, so that an
    // aura over a crowd compares two sorted lists once per frame. A copy starts
    // empty, as its affected list does.
    struct SKeyCache
    {
        SKeyCache() = default;
        SKeyCache(const SKeyCache&) {}
        SKeyCache& operator=(const SKeyCache&) { return *this; }
        std::vector<uint64_t> carriers;
        std::vector<uint64_t> inside;
        std::vector<uint64_t> left;
        std::vector<uint64_t> entered;
    };
    SKeyCache m_keys;
};

class CSetFlagAction : public C2SkillAction
{
public:
    CSetFlagAction() : C2SkillAction(ACTION_TYPE_SET_FLAG) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;
    // Clears the flag unless another timed copy of the same flag still holds it.
    void OnStop(SActionContext& context) override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    EProperty GetDurationProperty() const override;

    ESOLDIERFLAG soldierFlag = SOLDIERFLAG_COUNT; // no flag
};

class CSetFreeAction : public C2SkillAction
{
public:
    CSetFreeAction() : C2SkillAction(ACTION_TYPE_SET_FREE) {}
    C2SkillAction* Clone() const override;
    // Ends the caster's freeze, stun and hold copies; the targets are not used.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
};

class CResistanceAction : public C2SkillAction
{
public:
    CResistanceAction() : C2SkillAction(ACTION_TYPE_RESISTANCE) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;
    // A timed copy gives back what it added when it ends.
    C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context) override;
    // Each living target gets the amount once (re-adding it every run gave
    // auras and timed copies endless resistance).
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void OnStop(SActionContext& context) override;

    int32_t resistance = 0;
    int32_t resistTypes = 0; // EDamageType bits
    // Set on timed copies only: an instant or live-cast resistance stays.
    bool takeBackOnStop = false;
};

class CManaAction : public C2SkillAction
{
public:
    CManaAction() : C2SkillAction(ACTION_TYPE_MANA) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override { manaPoints = value; }
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    // Heroes only; a channelled drain stops the cast once its caster cannot pay the next tick.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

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
    // The copy's amount is fixed when it is made (the damage dealt so far, the powerup).
    C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context) override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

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
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // The amount one target gets, by the value type.
    float GetHealAmount(const SIDHolder& target, SActionContext& context, float amount);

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
    // Only tooltip values: its Apply does nothing, so a timed dummy just shows as an active spell.
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
};
