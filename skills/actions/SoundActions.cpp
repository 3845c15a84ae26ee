#include "skills/actions/SoundActions.h"

#include "foundation/BaseDirectory.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"

C2SkillAction* CSoundAction::Clone() const { return new CSoundAction(*this); }
C2SkillAction* CThunderthrOWerEffectAction::Clone() const { return new CThunderthrOWerEffectAction(*this); }
C2SkillAction* COnStopEffectAction::Clone() const { return new COnStopEffectAction(*this); }
C2SkillAction* CTowerBeamEffectAction::Clone() const { return new CTowerBeamEffectAction(*this); }

namespace
{

// Effect ids are hashes of lower-case names; the names are kept that way.
uint32_t LowerAndHash(C2String& fileName)
{
    fileName = fileName.ToLower();
    return HashName(fileName.GetBuffer());
}

} // namespace

void CThunderthrOWerEffectAction::AfterRead()
{
    effectId0 = LowerAndHash(fileName0);
    effectId1 = LowerAndHash(fileName1);
}

void COnStopEffectAction::AfterRead()
{
    effectId = LowerAndHash(fileName);
}

void CTowerBeamEffectAction::AfterRead()
{
    effectId = LowerAndHash(fileName);
}

// The name part may hold a wildcard: every matching variant is listed, and a
// run draws one of them.
void CSoundAction::AfterRead()
{
    files.Clear();
    if (fileName.GetLength() == 0 || !IsSafeGamePath(fileName))
        return;
    C2String folder, pattern;
    SplitPath(fileName, folder, pattern);
    ListFiles(GetBaseDirectory() + folder, pattern.GetBuffer(), files, folder, true);
}
