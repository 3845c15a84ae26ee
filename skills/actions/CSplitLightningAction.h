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
    void PreloadAssets() override;
    bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                         int32_t extra, bool& percent) const override;
    // One jump per powerup level from the first struck unit, unhit enemies first.
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    float radius = 100.0f;
    C2String effectFile; // lower case after reading
};
