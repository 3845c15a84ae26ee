#include "skills/actions/UberEffectActions.h"

#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"

#include <cfloat>

using namespace skillfile;

namespace
{

// The file gives rotations in degrees.
constexpr float kDegToRad = 0.017453292f;

void ReadVector(const AKeyMap& map, const C2String& key, D3DXVECTOR3& value)
{
    GetFloat(map, key + u".x", value.x);
    GetFloat(map, key + u".y", value.y);
    GetFloat(map, key + u".z", value.z);
}

// An empty value keeps the class's default, as a missing key does.
const C2String* NonEmpty(const AKeyMap& map, const C2String& key)
{
    const C2String* value = Find(map, key);
    return value != nullptr && value->GetLength() > 0 ? value : nullptr;
}

void ReadLink(const AKeyMap& map, const C2String& prefix, SEffectLinkDesc& link)
{
    if (const C2String* value = NonEmpty(map, prefix + u"target"))
        link.target = StringToEActionTarget(*value);
    if (const C2String* value = NonEmpty(map, prefix + u"linktype"))
        link.linkType = StringToEEffectLinkType(*value);
    const A2Array<C2String> bones = GetItems(map, prefix + u"bonestolink");
    if (bones.GetCount() > 0)
    {
        link.bones.Clear();
        for (const C2String& item : bones)
        {
            const E2BodyPart bone = StringToE2BodyPart(item);
            if (bone != E2BodyPart(0))
                link.bones.Add(bone);
        }
    }
    GetBool(map, prefix + u"linkongfxthread", link.linkOnGfxThread);
    GetBool(map, prefix + u"rotate", link.rotate);
    GetBool(map, prefix + u"scale", link.scale);
    ReadVector(map, prefix + u"translation", link.translation);
    ReadVector(map, prefix + u"rotation", link.rotation);
    ReadVector(map, prefix + u"scaling", link.scaling);
    // An unset rotation keeps its marker in x.
    if (link.rotation.x != 0.0f && link.rotation.x != FLT_MAX)
        link.rotation.x *= kDegToRad;
    if (link.rotation.y != 0.0f)
        link.rotation.y *= kDegToRad;
    if (link.rotation.z != 0.0f)
        link.rotation.z *= kDegToRad;
}

void SetLink(SEffectLinkDesc& link, EEffectLinkType linkType, bool linkOnGfxThread, bool rotate, bool scale)
{
    link.linkType = linkType;
    link.linkOnGfxThread = linkOnGfxThread;
    link.rotate = rotate;
    link.scale = scale;
}

} // namespace

CUberEffectAction::CUberEffectAction(const CUberEffectAction& other)
    : C2SkillAction(other), disablingPowerups(other.disablingPowerups), fileName(other.fileName),
      attachTo(other.attachTo), link0(other.link0), link1(other.link1), detachTime(other.detachTime),
      fadeInTime(other.fadeInTime), fadeOutTime(other.fadeOutTime), orientType(other.orientType),
      scaleByArea(other.scaleByArea), effectId(other.effectId)
{
}

C2SkillAction* CUberEffectAction::Clone() const { return new CUberEffectAction(*this); }
C2SkillAction* CImpactEffectAction::Clone() const { return new CImpactEffectAction(*this); }
C2SkillAction* CLoopingEffectAction::Clone() const { return new CLoopingEffectAction(*this); }
C2SkillAction* CLightningEffectAction::Clone() const { return new CLightningEffectAction(*this); }

CImpactEffectAction::CImpactEffectAction() : CUberEffectAction(ACTION_TYPE_IMPACT_EFFECT)
{
    SetLink(link0, EEffectLinkType(1), false, false, false);
    detachTime = -1.0f;
}

CLoopingEffectAction::CLoopingEffectAction() : CUberEffectAction(ACTION_TYPE_LOOPING_EFFECT)
{
    SetLink(link0, EEffectLinkType(1), false, false, false);
    fadeOutTime = 0.4f;
}

CLightningEffectAction::CLightningEffectAction() : CUberEffectAction(ACTION_TYPE_LIGHTNING_EFFECT)
{
    SetLink(link0, EEffectLinkType(1), true, false, false);
    SetLink(link1, EEffectLinkType(3), true, false, false);
    link1.bones.Add(2); // the spine
    detachTime = -1.0f;
}

void CUberEffectAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    for (const C2String& item : GetItems(map, prefix + u"disablingpowerups"))
    {
        const EPowerupType powerupType = StringToEPowerupType(item);
        if (powerupType != POWERUP_NONE)
            disablingPowerups.Add(powerupType);
    }
    GetText(map, prefix + u"filename", fileName);
    attachTo = StringToEActionTarget(Word(map, prefix + u"attachto"));
    ReadLink(map, prefix + u"link0.", link0);
    ReadLink(map, prefix + u"link1.", link1);
    GetFloat(map, prefix + u"detachtime", detachTime);
    GetFloat(map, prefix + u"fadeintime", fadeInTime);
    GetFloat(map, prefix + u"fadeouttime", fadeOutTime);
    orientType = StringToEOrientType(Word(map, prefix + u"orienttype"));
    GetBool(map, prefix + u"scalebyarea", scaleByArea);
}

void CUberEffectAction::AfterRead()
{
    effectId = HashName(fileName.ToLower().GetBuffer());
}
