#include "skills/actions/SpawnActions.h"

C2SkillAction* CSpawnAction::Clone() const { return new CSpawnAction(*this); }
C2SkillAction* CMultiSpawnAction::Clone() const { return new CMultiSpawnAction(*this); }
C2SkillAction* CSummonFromCorpseAction::Clone() const { return new CSummonFromCorpseAction(*this); }
C2SkillAction* CResurrectAction::Clone() const { return new CResurrectAction(*this); }
