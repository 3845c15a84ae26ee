#pragma once
// The lightning that jumps from the first struck unit to the units around it.
#include "foundation/C2String.h"
#include "skills/C2SkillAction.h"

class CSplitLightningAction : public C2SkillAction
{
public:
    CSplitLightningAction() : C2SkillAction(ACTION_TYPE_SPLIT_LIGHTNING)
    {
        actionTarget = ACTION_TARGET_CUSTOM_TARGETS_0;
    }
    C2SkillAction* Clone() const override;
    void AfterRead() override;

    float radius = 100.0f;
    C2String effectFile; // lower case after reading
};
