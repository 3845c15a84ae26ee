#include "skills/actions/ShotActions.h"

#include "foundation/HashName.h"

C2SkillAction* CShootAction::Clone() const { return new CShootAction(*this); }
C2SkillAction* CShotgunAction::Clone() const { return new CShotgunAction(*this); }
C2SkillAction* CPowerShotAction::Clone() const { return new CPowerShotAction(*this); }
C2SkillAction* CPiercingAction::Clone() const { return new CPiercingAction(*this); }
C2SkillAction* CSetShotCsikEffectAction::Clone() const { return new CSetShotCsikEffectAction(*this); }

void CSetShotCsikEffectAction::AfterRead()
{
    effectId = static_cast<int32_t>(HashName(fileName.ToLower().GetBuffer()));
}
