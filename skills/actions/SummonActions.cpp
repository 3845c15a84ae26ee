#include "skills/actions/SummonActions.h"

#include "foundation/C2IntOps.h"
#include "foundation/HashName.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"

C2SkillAction* CSummonSpiderAction::Clone() const { return new CSummonSpiderAction(*this); }
C2SkillAction* CGhostlyMirageAction::Clone() const { return new CGhostlyMirageAction(*this); }
C2SkillAction* CSummonInkMonsterAction::Clone() const { return new CSummonInkMonsterAction(*this); }
C2SkillAction* CCrawlingIceAction::Clone() const { return new CCrawlingIceAction(*this); }
C2SkillAction* CSpawnEnemyAction::Clone() const { return new CSpawnEnemyAction(*this); }

void CGhostlyMirageAction::SetLevelValue(float value)
{
    hpPercent = c2int::TruncSaturated(value);
}

void CGhostlyMirageAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    skillfile::GetText(map, prefix + u"meleetype", meleeType);
    skillfile::GetText(map, prefix + u"rangedtype", rangedType);
    skillfile::GetInt(map, prefix + u"count", count);
    skillfile::GetInt(map, prefix + u"hp", hpPercent);
}

void CGhostlyMirageAction::AfterRead()
{
    meleeTypeId = HashName(meleeType.ToLower().GetBuffer());
    rangedTypeId = HashName(rangedType.ToLower().GetBuffer());
}

void CCrawlingIceAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
    skillfile::GetText(map, prefix + u"skill", skillName);
}
