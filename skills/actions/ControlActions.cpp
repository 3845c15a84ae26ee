#include "skills/actions/ControlActions.h"

C2SkillAction* CBlindnessAction::Clone() const { return new CBlindnessAction(*this); }
C2SkillAction* CHaverAction::Clone() const { return new CHaverAction(*this); }
C2SkillAction* CHarciTeleportAction::Clone() const { return new CHarciTeleportAction(*this); }
C2SkillAction* CTauntAction::Clone() const { return new CTauntAction(*this); }
C2SkillAction* CExitCombatAction::Clone() const { return new CExitCombatAction(*this); }
C2SkillAction* CTrapDisableAction::Clone() const { return new CTrapDisableAction(*this); }
