#include "skills/actions/ModifierActions.h"

#include "foundation/C2IntOps.h"

C2SkillAction* CModifierAction::Clone() const { return new CModifierAction(*this); }
C2SkillAction* CSetFlagAction::Clone() const { return new CSetFlagAction(*this); }
C2SkillAction* CSetFreeAction::Clone() const { return new CSetFreeAction(*this); }
C2SkillAction* CResistanceAction::Clone() const { return new CResistanceAction(*this); }
C2SkillAction* CManaAction::Clone() const { return new CManaAction(*this); }
C2SkillAction* CHitpointsAction::Clone() const { return new CHitpointsAction(*this); }
C2SkillAction* CHealAction::Clone() const { return new CHealAction(*this); }
C2SkillAction* CDummyAction::Clone() const { return new CDummyAction(*this); }

// The level table gives the flag's chance in percent.
void CSetFlagAction::SetLevelValue(float value)
{
    chance = c2int::TruncSaturated(value);
}

void CResistanceAction::SetLevelValue(float value)
{
    resistance = c2int::TruncSaturated(value);
}
