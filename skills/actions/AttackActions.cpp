#include "skills/actions/AttackActions.h"

C2SkillAction* CAttackAction::Clone() const { return new CAttackAction(*this); }
C2SkillAction* CZealAction::Clone() const { return new CZealAction(*this); }
