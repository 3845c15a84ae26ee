#include "skills/actions/DrainActions.h"

#include "foundation/C2IntOps.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"

C2SkillAction* CWailOfVengeanceDamageAction::Clone() const { return new CWailOfVengeanceDamageAction(*this); }
C2SkillAction* CDrainingBeamAction::Clone() const { return new CDrainingBeamAction(*this); }
C2SkillAction* CTwinLeechAction::Clone() const { return new CTwinLeechAction(*this); }
C2SkillAction* CHealCasterAction::Clone() const { return new CHealCasterAction(*this); }
C2SkillAction* CShieldHPAction::Clone() const { return new CShieldHPAction(*this); }

void CWailOfVengeanceDamageAction::SetLevelValue(float value)
{
    bodyMultiplier = c2int::TruncSaturated(value);
}

void CWailOfVengeanceDamageAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    skillfile::GetInt(map, prefix + u"bodymultiplier", bodyMultiplier);
}

// The twins are found by their unit type names, which are kept in lower case.
void CTwinLeechAction::AfterRead()
{
    twin0 = twin0.ToLower();
    twin1 = twin1.ToLower();
}
