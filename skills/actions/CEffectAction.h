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
    C2SkillAction* Clone() const override;
    void AfterRead() override;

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
