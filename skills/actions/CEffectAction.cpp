#include "skills/actions/CEffectAction.h"

CEffectAction::CEffectAction(const CEffectAction& other)
    : C2SkillAction(other), disallowedPowerup(other.disallowedPowerup), fileName(other.fileName),
      customEffect(other.customEffect), linkType(other.linkType), boneToLink(other.boneToLink),
      linkOnGfxThread(other.linkOnGfxThread), boneLinked(other.boneLinked), translateOnly(other.translateOnly),
      orientType(other.orientType), translate(other.translate), rotate(other.rotate), scale(other.scale),
      remainingTimeScale(other.remainingTimeScale), detachTime(other.detachTime), fadeInTime(other.fadeInTime),
      fadeOutTime(other.fadeOutTime), files(other.files)
{
}

C2SkillAction* CEffectAction::Clone() const { return new CEffectAction(*this); }
