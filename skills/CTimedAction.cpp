/*
 * Runs an owned action on one target until its time is used up. Ending takes two calls of Update:
 * the one that reaches the duration still returns true, the next calls OnStop and returns false.
 */
#include "skills/CTimedAction.h"

#include "skills/C2SkillAction.h"
#include "skills/CTimedModifierAction.h"

CTimedAction::CTimedAction(CActionBase* action_, const SIDHolder& target_, const SIDHolder& source_,
                           const SActionContext& context_, float durationMs)
    : CIDHolder(EID_TIMED_ACTION), action(action_), target(target_), source(source_), context(context_),
      duration(durationMs)
{
}

CTimedAction::~CTimedAction()
{
    delete action;
}

bool CTimedAction::Update(float dt)
{
    // Finish leads here too, so an early end still gets its OnStop. Update must not be called
    // again after false, or the action would be stopped twice.
    if (done)
    {
        if (action != nullptr)
            action->OnStop(context);
        return false;
    }
    A2Array<SIDHolder> targets;
    targets.Add(target);
    if (action != nullptr)
        action->Update(dt, targets, context, 0);
    elapsed += dt;
    if (elapsed >= duration)
        done = true;
    return true;
}

bool CTimedAction::GetTimedModifierInfo(float& elapsedOut, float& durationOut) const
{
    if (dynamic_cast<const CTimedModifierAction*>(action) == nullptr)
        return false;
    elapsedOut = elapsed;
    durationOut = duration;
    return true;
}
