#pragma once
// The actions that start further casts or put objects on the level: another
// skill cast at the targets, mines, missiles, exploding corpses, the end of
// the own cast, a wall of obstacles, and the trap step.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

class CCreateMagicAction : public C2SkillAction
{
public:
    CCreateMagicAction() : C2SkillAction(ACTION_TYPE_CREATE_MAGIC) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void SetLevelValue(float value) override;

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

    C2String skillName;
    bool detectTargets = true;
};

class CMagicMissilesAction : public C2SkillAction
{
public:
    CMagicMissilesAction() : C2SkillAction(ACTION_TYPE_MAGIC_MISSILES) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;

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

    C2String skillName{u"explosiveray_"};
    float damageOfMaxHp = 0.5f;
};

class CStopMagicAction : public C2SkillAction
{
public:
    CStopMagicAction() : C2SkillAction(ACTION_TYPE_STOP_MAGIC) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;

    int32_t maxDistance = 0;
};

class CBarrierAction : public C2SkillAction
{
public:
    CBarrierAction() : C2SkillAction(ACTION_TYPE_BARRIER) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void AfterRead() override;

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
};
