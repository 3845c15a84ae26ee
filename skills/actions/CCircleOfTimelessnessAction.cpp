#include "skills/actions/CCircleOfTimelessnessAction.h"

#include "foundation/GameUnbuilt.h"

CCircleOfTimelessnessAction::CCircleOfTimelessnessAction(const CCircleOfTimelessnessAction& other)
    : C2SkillAction(other), started(other.started), usedTime(other.usedTime), timeBudget(other.timeBudget),
      costRates(other.costRates)
{
}

C2SkillAction* CCircleOfTimelessnessAction::Clone() const { return new CCircleOfTimelessnessAction(*this); }

void CCircleOfTimelessnessAction::AddTimeCost(float, float) { GameUnbuilt("CCircleOfTimelessnessAction::AddTimeCost"); }
