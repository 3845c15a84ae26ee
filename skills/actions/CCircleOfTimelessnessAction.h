#pragma once
// The circle that freezes the battle around its caster for as long as the
// cast's time budget lasts.
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

class CCircleOfTimelessnessAction : public C2SkillAction
{
public:
    CCircleOfTimelessnessAction() : C2SkillAction(ACTION_TYPE_CIRCLE_OF_TIMELESSNESS)
    {
        actionTarget = ACTION_TARGET_CASTER;
    }
    // The heroes are tracked again by the copy.
    CCircleOfTimelessnessAction(const CCircleOfTimelessnessAction& other);
    C2SkillAction* Clone() const override;
    // Draws the time a cast or a frame costs from the circle's budget.
    void AddTimeCost(float rate, float ms);
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // Time runs again for everybody.
    void OnStop(SActionContext& context) override;

    bool started = false;
    float usedTime = 0.0f;   // milliseconds of the cast's duration used
    float timeBudget = 0.0f; // milliseconds of cost not yet drawn
    A2Array<float> costRates;
    A2Map<uint32_t, D3DXVECTOR2> trackedHeroes; // x = FLT_MAX: no position yet
};
