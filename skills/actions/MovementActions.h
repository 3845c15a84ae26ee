#pragma once
// The actions that move units or give them orders: battle commands, combo
// pushes, moves to a point, vertical moves, physical pushes, kicks and the
// ink rift's hold phases.
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

class CSoldier;

class CCommandAction : public C2SkillAction
{
public:
    CCommandAction() : C2SkillAction(ACTION_TYPE_COMMAND) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Charge (0), teleport (2) or fear (8), through the battle core.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t commandType = 0;
    int32_t param = 0;
};

class CComboStrikeAction : public C2SkillAction
{
public:
    CComboStrikeAction() : C2SkillAction(ACTION_TYPE_COMBO_STRIKE) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // The caster's scripted three strikes: hold, strike, release with a push.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t pushDistance = 0;
};

class CMoveToAction : public C2SkillAction
{
public:
    CMoveToAction() : C2SkillAction(ACTION_TYPE_MOVE_TO) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Null (no timed copy) when the target already stands within reach of the caster.
    C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context) override;
    // Pulls its one target once, on the first run.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // The context's point for a caster action; else the point just in front
    // of the caster on the line to the target, left unset when it is closer.
    void ComputeDestination(const SIDHolder& target, SActionContext& context);

    float speed = 100.0f;
    D3DXVECTOR2 destination{FLT_MAX, 0.0f};
};

class CSetVerticalMoveAction : public C2SkillAction
{
public:
    CSetVerticalMoveAction() : C2SkillAction(ACTION_TYPE_SET_VERTICAL_MOVE) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float heightOffset = -400.0f;
    float velocity = 0.0f;
    float acceleration = -100.0f;
};

class CPhysicsAction : public C2SkillAction
{
public:
    CPhysicsAction() : C2SkillAction(ACTION_TYPE_PHYSICS) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Throws the targets that took at least the share of their hit points from this cast.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    // PHYSICS_EXPLOSION (638): +4 position x y z, +16 0, +20 50, +24 0,
    // +28 the area's radius, +32 0; bytes 2-3 zero.
    static CGameMessageRecord<36> PackPhysicsExplosion(const D3DXVECTOR3& position, float radius);

    int32_t maxHpDamagePercent = 0;
    float force = 0.0f;
    float pushUp = 0.0f;
    bool canKill = false;
    bool linePush = false;
    bool useCasterOrient = false;
};

class CSpringOKickAction : public C2SkillAction
{
public:
    struct SDirData
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        bool falls = false; // the ground beyond lies more than 100 units lower
    };

    CSpringOKickAction() : C2SkillAction(ACTION_TYPE_SPRINGOKICK) { actionTarget = ACTION_TARGET_SOLDIER; }
    // The directions are measured again on the copy's first run.
    CSpringOKickAction(const CSpringOKickAction& other);
    C2SkillAction* Clone() const override;
    // Kicks each target along one of four directions, over an edge when it can.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float force = 0.0f;
    float throwUp = 0.0f;
    float checkFallDist = 0.0f;
    int32_t fallChance = 0; // percent
    A2Array<SDirData> directions;
};

class CInkRiftAction : public C2SkillAction
{
public:
    CInkRiftAction() : C2SkillAction(ACTION_TYPE_INK_RIFT) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    // Rests, then drags at most one soldier into the rift per active phase.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t activeTimeMin = 1; // seconds
    int32_t activeTimeMax = 4;
    int32_t passiveTime = 4;
    int32_t holdTime = 1;
    int32_t phase = 0; // 0 passive, 1 active
    float timeLeft = 0.0f; // milliseconds
};
