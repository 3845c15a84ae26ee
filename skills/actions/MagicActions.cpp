#include "skills/actions/MagicActions.h"

#include "foundation/C2IntOps.h"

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
