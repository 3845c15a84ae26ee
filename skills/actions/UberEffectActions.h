#pragma once
// Effects that join two ends, each following the caster, the target or a
// point: the general form and its impact, looping and lightning kinds, which
// differ only in the defaults of their ends and times.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

struct SEffectLinkDesc
{
    EActionTarget target = ACTION_TARGET_CAST_TARGET;
    EEffectLinkType linkType = EEffectLinkType(0);
    A2Array<int32_t> bones; // E2BodyPart candidates of a body-part link
    bool linkOnGfxThread = true;
    bool rotate = true;
    bool scale = true;
    D3DXVECTOR3 translation{FLT_MAX, 0.0f, 0.0f};
    D3DXVECTOR3 rotation{FLT_MAX, 0.0f, 0.0f}; // radians after reading
    D3DXVECTOR3 scaling{FLT_MAX, 0.0f, 0.0f};
};

class CUberEffectAction : public C2SkillAction
{
public:
    CUberEffectAction() : C2SkillAction(ACTION_TYPE_UBER_EFFECT) {}
    // The copy places its own effects.
    CUberEffectAction(const CUberEffectAction& other);
    C2SkillAction* Clone() const override;
    void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix) override;
    void AfterRead() override;

    A2Array<EPowerupType> disablingPowerups;
    C2String fileName;
    EActionTarget attachTo = ACTION_TARGET_CAST_TARGET;
    SEffectLinkDesc link0;
    SEffectLinkDesc link1;
    float detachTime = 0.0f; // seconds; negative: a one-shot that is not remembered
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    EOrientType orientType = EOrientType(0);
    bool scaleByArea = false;
    uint32_t effectId = 0xFFFFFFFFu; // set after reading
    A2Map<SIDHolder, A2Array<uint32_t>> placedEffects; // attach holder -> effect instance ids

protected:
    explicit CUberEffectAction(EActionType type) : C2SkillAction(type) {}
};

class CImpactEffectAction : public CUberEffectAction
{
public:
    CImpactEffectAction();
    C2SkillAction* Clone() const override;
};

class CLoopingEffectAction : public CUberEffectAction
{
public:
    CLoopingEffectAction();
    C2SkillAction* Clone() const override;
};

class CLightningEffectAction : public CUberEffectAction
{
public:
    CLightningEffectAction();
    C2SkillAction* Clone() const override;
};
