#pragma once
// The short way of the action update cycle, inline for the cast's walk over
// its actions (a thousand casts run it several times each frame): actions
// without a lock, delay, event, timed copies, period, chance or target rule
// run once per update on the cast's own targets. Every other action takes
// the full cycle (UpdateGated). Included by the files that call UpdateCycle.
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/SActionContext.h"
#include "units/battleworld/CWorld.h"

inline void C2SkillAction::UpdateCycle(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                                       int32_t magicState, const CWorld* world)
{
    if (finished) [[unlikely]]
        return;
    if (!GatesUnset()) [[unlikely]]
    {
        UpdateGated(frameTimeMs, targets, context, magicState);
        return;
    }
    elapsed += frameTimeMs;
    const uint32_t state = static_cast<uint32_t>(magicState);
    if (stateFlags != 0 && state != 0 && (state & stateFlags) == 0)
        return;
    Apply(frameTimeMs, targets, context);
    ++runCount;
    if (refreshCount > 0 && runCount >= refreshCount) [[unlikely]]
        finished = true;
    // An empty list is left as it is: most actions hold none, and clearing it
    // still wrote to the action every frame.
    if (!eventTargets.IsEmpty() || !eventTargets.IsSorted()) [[unlikely]]
        eventTargets.Clear();
    // An on/off cast's actions that run while time stands still pay for it.
    // Read per action: an earlier action of the same update may start or end
    // the stop.
    if (world != nullptr && world->GetTimeStopStart() != 0 && frameTimeMs != 0.0f && context.skill != nullptr &&
        context.skill->activationType == ACTIVATION_ON_OFF) [[unlikely]]
        ChargeTimeStop(frameTimeMs);
}
