#pragma once
// The actions that bring units into the battle: one unit at the target,
// several spread over the cast, units raised from corpses, and resurrection.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>
#include <cstdint>

class CPlayer;
class CSoldier;

class CSpawnAction : public C2SkillAction
{
public:
    CSpawnAction() : CSpawnAction(ACTION_TYPE_SPAWN, ACTION_TARGET_CASTER) {}
    C2SkillAction* Clone() const override;
    void PreloadAssets() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    // The shared spawn step: a script unit of the type for the player at a
    // free spot near the position, appearing, set on attacking, and unseen
    // and held for invisibleTimeMsec; null when none was made.
    CSoldier* SpawnSoldier(uint32_t unitTypeId, CPlayer* player, const D3DXVECTOR3& position,
                           const D3DXVECTOR3& direction);

    C2String soldierType; // lower case
    int32_t invisibleTimeMsec = 0;

protected:
    CSpawnAction(EActionType type, EActionTarget target) : C2SkillAction(type) { actionTarget = target; }
};

class CMultiSpawnAction : public CSpawnAction
{
public:
    CMultiSpawnAction() : CSpawnAction(ACTION_TYPE_MULTI_SPAWN, ACTION_TARGET_CASTER) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    int32_t count = 1;
    int32_t countMin = 0;
    D3DXVECTOR3 spawnPosition{FLT_MAX, 0.0f, 0.0f};
    D3DXVECTOR3 spawnDirection{FLT_MAX, 0.0f, 0.0f};
    A2Array<float> spawnTimers; // milliseconds left for each unit still to come
};

class CSummonFromCorpseAction : public CSpawnAction
{
public:
    CSummonFromCorpseAction() : CSpawnAction(ACTION_TYPE_SUMMON_FROM_CORPSE, ACTION_TARGET_SOLDIER) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    C2String corpseType; // lower case
    int32_t count = 4;
    int32_t extraCount = 3;
};

class CResurrectAction : public C2SkillAction
{
public:
    CResurrectAction() : C2SkillAction(ACTION_TYPE_RESURRECT) { actionTarget = ACTION_TARGET_SOLDIER; }
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
};
