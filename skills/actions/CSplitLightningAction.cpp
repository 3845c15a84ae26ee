#include "skills/actions/CSplitLightningAction.h"

C2SkillAction* CSplitLightningAction::Clone() const { return new CSplitLightningAction(*this); }

// Effect ids are hashes of lower-case names.
void CSplitLightningAction::AfterRead()
{
    effectFile = effectFile.ToLower();
}
