#include "skills/actions/MagicActions.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2IntOps.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"

C2SkillAction* CCreateMagicAction::Clone() const { return new CCreateMagicAction(*this); }
C2SkillAction* CMineAction::Clone() const { return new CMineAction(*this); }
C2SkillAction* CMagicMissilesAction::Clone() const { return new CMagicMissilesAction(*this); }
C2SkillAction* CExplosiveRayAction::Clone() const { return new CExplosiveRayAction(*this); }
C2SkillAction* CStopMagicAction::Clone() const { return new CStopMagicAction(*this); }
C2SkillAction* CBarrierAction::Clone() const { return new CBarrierAction(*this); }
C2SkillAction* CCreateTrapAction::Clone() const { return new CCreateTrapAction(*this); }

void CCreateMagicAction::SetLevelValue(float value)
{
    castChance = c2int::TruncSaturated(value);
}

// One model file, or every model of a folder, each with the id it loads under.
void CBarrierAction::AfterRead()
{
    modelPaths.Clear();
    modelIds.Clear();
    const C2String path = C2String(u"models\\GameObjects\\skills\\") + modelName;
    if (path.Right(4).EqualsNoCase(u".qzm"))
        modelPaths.Add(path);
    else if (modelName.GetLength() == 0 || IsSafeGamePath(modelName)) // a modded name must stay under the models
        ListFiles(GetBaseDirectory() + path, u"*.QZM", modelPaths, path, true);
    for (C2String& model : modelPaths)
    {
        model = model.ToLower();
        modelIds.Add(static_cast<int32_t>(HashName(model.GetBuffer())));
    }
}
