/*
 * Gives the runtime's tests an action that records how it was run and a helper that puts one
 * modifier on a unit; a test hands the action to the code under test and reads its counters and
 * last targets afterwards, or acts inside a run through the callback.
 */
#pragma once
// Test actions and small helpers of the casting runtime's tests.
#include "skills/C2Modifier.h"
#include "skills/C2SkillAction.h"
#include "skills/SActionContext.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponent_Modifier.h"

#include <functional>
#include <vector>

// Counts its runs and keeps the targets of the last one.
class CRecordingAction : public C2SkillAction
{
public:
    CRecordingAction() : C2SkillAction(ACTION_TYPE_DUMMY) {}
    // A clone starts with the counters, targets and callback copied so far and then counts on its
    // own.
    C2SkillAction* Clone() const override { return new CRecordingAction(*this); }
    void Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context) override
    {
        ++runs;
        last = targets;
        if (onApply)
            onApply(context);
    }
    void OnStop(SActionContext&) override { ++stops; }
    EProperty GetDurationProperty() const override { return durationProperty; }

    int32_t runs = 0;
    int32_t stops = 0;
    A2Array<SIDHolder> last;
    EProperty durationProperty = EProperty(0);
    std::function<void(SActionContext&)> onApply;
};

// Different source numbers give different EID_REWARD holders, so a test can add modifiers from
// separate givers.
inline void AddTestModifier(CComponentOwner* owner, EModifierPriorityGroup group, EProperty property, float value,
                            uint32_t source = 1)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    static_cast<CComponent_Modifier*>(owner->CreateComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_REWARD, source), modifier);
}
