/*
 * Each class keeps the names read from a skill file beside the values AfterRead derives from them.
 * The effect actions use the names for preloading and the ids for playing. The beam also stores
 * the instance it must remove when the cast stops.
 */
#pragma once
// A sound at the cast, the thunder thrower's bolts, an effect when the cast
// stops, and the tower's beam held on the caster.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

class CSoundAction : public C2SkillAction
{
public:
    CSoundAction() : C2SkillAction(ACTION_TYPE_SOUND) {}
    ~CSoundAction() override = default;
    C2SkillAction* Clone() const override;
    void AfterRead() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    C2String fileName;
    // Passed as the near distance of the 3D sound; distance below is the far one.
    int32_t attenuation = 0;
    int32_t distance = 0;
    // The files that matched fileName, filled by AfterRead. While it is empty, Apply hashes
    // fileName itself.
    A2Array<C2String> files;
};

class CThunderthrOWerEffectAction : public C2SkillAction
{
public:
    CThunderthrOWerEffectAction() : C2SkillAction(ACTION_TYPE_THUNDERTHROWER_EFFECT) {}
    ~CThunderthrOWerEffectAction() override = default;
    C2SkillAction* Clone() const override;
    void AfterRead() override;
    void PreloadAssets() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    // Used for targets at even places in the list, fileName1 for those at odd places.
    C2String fileName0;
    C2String fileName1;
    uint32_t effectId0 = 0;
    uint32_t effectId1 = 0;
};

class COnStopEffectAction : public C2SkillAction
{
public:
    COnStopEffectAction() : C2SkillAction(ACTION_TYPE_ON_STOP_EFFECT) {}
    ~COnStopEffectAction() override = default;
    C2SkillAction* Clone() const override;
    void AfterRead() override;
    void PreloadAssets() override;
    // Plays the effect at the cast's target point.
    void OnStop(SActionContext& context) override;

    C2String fileName;
    // Keeps this value until AfterRead stores the hash of the lower-case name.
    uint32_t effectId = 0xFFFFFFFFu;
};

class CTowerBeamEffectAction : public C2SkillAction
{
public:
    CTowerBeamEffectAction() : C2SkillAction(ACTION_TYPE_TOWER_BEAM_EFFECT) {}
    ~CTowerBeamEffectAction() override = default;
    C2SkillAction* Clone() const override;
    void AfterRead() override;
    void PreloadAssets() override;
    // Holds one beam from a single target to the casting object.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void OnStop(SActionContext& context) override;

    C2String fileName;
    E2BodyPart boneToLink = E2BodyPart(0);
    // Handed on unchanged as the offset of the beam's end at the casting object.
    D3DXVECTOR3 translate{FLT_MAX, 0.0f, 0.0f};
    int32_t fadeInTime = 0; // milliseconds
    int32_t fadeOutTime = 0;
    uint32_t effectId = 0xFFFFFFFFu;
    // Refers to a beam only once affectedTargets holds its target; the starting 0 is not a handle.
    uint32_t beamInstance = 0;
};
