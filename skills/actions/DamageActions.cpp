#include "skills/actions/DamageActions.h"

C2SkillAction* CDamageAction::Clone() const { return new CDamageAction(*this); }
C2SkillAction* CMultipleDamageAction::Clone() const { return new CMultipleDamageAction(*this); }
C2SkillAction* CDamageBonusAction::Clone() const { return new CDamageBonusAction(*this); }
C2SkillAction* CKillAction::Clone() const { return new CKillAction(*this); }
