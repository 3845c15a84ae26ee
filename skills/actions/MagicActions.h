#pragma once
// The actions that start further casts or put objects on the level: another
// skill cast at the targets, mines, missiles, exploding corpses, the end of
// the own cast, a wall of obstacles, and the trap step.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

struct C2Skill;

class CCreateMagicAction : public C2SkillAction
{
public:
    CCreateMagicAction() : C2SkillAction(ACTION_TYPE_CREATE_MAGIC) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // A stoppable creation takes its casts with it.
    void OnStop(SActionContext& context) override;
    // The named skill's own amounts.
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;

    C2String skillName;
    int32_t castChance = 0;
    bool turretMode = false;
    float shootDistance = 0.0f;
    bool canStopMagic = false;
    uint32_t createdSpellId = 0;
};

class CMineAction : public C2SkillAction
{
public:
    CMineAction() : C2SkillAction(ACTION_TYPE_MINE) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // A target in the area sets the mine off.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // The mine explodes whenever its cast ends, whatever ended it.
    void OnStop(SActionContext& context) override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    void AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                       CSoldier* caster, int32_t attackKind, float& min, float& max) const override;

    C2String skillName;
    bool detectTargets = true;
};

class CMagicMissilesAction : public C2SkillAction
{
public:
    CMagicMissilesAction() : C2SkillAction(ACTION_TYPE_MAGIC_MISSILES) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t missileCount = 0;
    C2String skillName;
};

class CExplosiveRayAction : public C2SkillAction
{
public:
    CExplosiveRayAction() : C2SkillAction(ACTION_TYPE_EXPLOSIVE_RAY)
    {
        actionTarget = ACTION_TARGET_DEFERRED_TARGETS;
    }
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;

    C2String skillName{u"explosiveray_"};
    float damageOfMaxHp = 0.5f;
};

class CStopMagicAction : public C2SkillAction
{
public:
    CStopMagicAction() : C2SkillAction(ACTION_TYPE_STOP_MAGIC) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Without a distance the own cast ends; with one it is a leash on the targets.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t maxDistance = 0;
};

class CBarrierAction : public C2SkillAction
{
public:
    CBarrierAction() : C2SkillAction(ACTION_TYPE_BARRIER) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void AfterRead() override;
    void PreloadAssets() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void OnStop(SActionContext& context) override;
    // Where the wall's obstacles stand (heights left 0) for a soldier at the
    // point and a wall turned by the angle in degrees.
    void GetWallPoints(const D3DXVECTOR3& soldierAt, float angleDegrees, A2Array<D3DXVECTOR3>& points,
                       D3DXVECTOR3& wallDirection) const;

    C2String modelName;
    D3DXVECTOR3 modelScale{FLT_MAX, 0.0f, 0.0f};
    int32_t length = 10;
    int32_t radius = 40;
    int32_t obstacleHp = 0;
    A2Array<C2String> modelPaths;
    A2Array<int32_t> modelIds;
    A2Array<int32_t> obstacleIds; // the obstacles it raised
};

class CCreateTrapAction : public C2SkillAction
{
public:
    CCreateTrapAction() : C2SkillAction(ACTION_TYPE_CREATE_TRAP) { actionTarget = ACTION_TARGET_CASTER; }
    C2SkillAction* Clone() const override;
    // A step without an effect: the base's empty Apply.
};
