#pragma once
// Visual effects placed on the targets of a cast, one record per target and
// file, removed again when the targets leave or the cast ends.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

class CEffectAction : public C2SkillAction
{
public:
    CEffectAction() : C2SkillAction(ACTION_TYPE_EFFECT) {}
    // The copy places its own effects.
    CEffectAction(const CEffectAction& other);
    ~CEffectAction() override = default; // removes nothing: OnStop does
    C2SkillAction* Clone() const override;
    C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context) override;
    void AfterRead() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // Removes the placed effects unless they end by their own time.
    void OnStop(SActionContext& context) override;
    // One entry of the special plays on a target; the instance id to remember,
    // 0 when nothing is left to remove later.
    uint32_t PlayCustomEffect(const SIDHolder& target, int32_t fileIndex, bool playFlag2, SActionContext& context);

    EPowerupType disallowedPowerup = POWERUP_NONE;
    C2String fileName; // an effect file or a folder of them, under "effects\"
    ECustomEffect customEffect = ECustomEffect(0);
    EEffectLinkType linkType = EEffectLinkType(0);
    int32_t boneToLink = 0;
    bool linkOnGfxThread = true;
    bool boneLinked = false;
    bool translateOnly = false;
    EOrientType orientType = EOrientType(0);
    D3DXVECTOR3 translate{FLT_MAX, 0.0f, 0.0f};
    D3DXVECTOR3 rotate{FLT_MAX, 0.0f, 0.0f}; // degrees
    float scale = 0.0f;
    bool remainingTimeScale = false;
    int32_t detachTime = 0; // seconds; 0 unlimited, negative a one-shot
    int32_t fadeInTime = 0; // milliseconds
    int32_t fadeOutTime = 0;
    A2Array<C2String> files;
    A2Map<uint32_t, A2Array<uint32_t>> placedEffects; // target id -> effect instance ids
};
