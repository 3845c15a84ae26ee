#include "skills/actions/CEffectAction.h"

#include "foundation/BaseDirectory.h"
#include "foundation/FileListing.h"
#include "foundation/PathUtils.h"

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

void CEffectAction::AfterRead()
{
    boneLinked = linkType == EEffectLinkType(3) || linkType == EEffectLinkType(5) || linkType == EEffectLinkType(6);
    files.Clear();
    if (fileName.Right(4).EqualsNoCase(u".qze"))
        files.Add(fileName);
    else if (fileName.GetLength() == 0 || IsSafeGamePath(fileName)) // a modded name must stay under "effects\"
        ListFiles(GetBaseDirectory() + u"effects\\" + fileName, u"*.QZE", files, fileName, true);
    for (C2String& file : files)
        file = file.ToLower();
}
