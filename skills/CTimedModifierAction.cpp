/*
 * Brings the set of objects carrying one modifier in line with the target list given each frame.
 * The holders list records who already has it, so a target that stays gets it once, and Stop knows
 * whom to take it from.
 */
#include "skills/CTimedModifierAction.h"

#include "skills/HolderComponents.h"
#include "units/components/CComponent_Modifier.h"

namespace
{
bool TimedModifierListHas(const A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    for (const SIDHolder& entry : list)
        if (entry == holder)
            return true;
    return false;
}
} // namespace

CTimedModifierAction::CTimedModifierAction(const C2Modifier& modifier_)
    : CActionBase(EID_TIMED_MODIFIER), modifier(modifier_)
{
}

void CTimedModifierAction::Update(float, const A2Array<SIDHolder>& targets, SActionContext&, int32_t)
{
    // The index moves on only when nothing was removed, as RemoveAt brings the next entry to i. A
    // holder whose component can't be found keeps its entry.
    for (int32_t i = 0; i < holders.GetCount();)
    {
        CComponent_Modifier* component = GetModifierComponent(holders[i]);
        if (component != nullptr && !TimedModifierListHas(targets, holders[i]))
        {
            component->RemoveModifiersOfSource(modifier.source);
            holders.RemoveAt(i);
            continue;
        }
        ++i;
    }
    const C2Modifier pass(modifier);
    for (const SIDHolder& target : targets)
    {
        CComponent_Modifier* component = GetModifierComponent(target);
        if (component == nullptr || TimedModifierListHas(holders, target))
            continue;
        // Added under the modifier's source, the same key the removals use; changing
        // modifier.source in between would leave the modifier behind.
        component->AddModifier(modifier.source, pass);
        holders.Add(target);
    }
}

void CTimedModifierAction::Stop()
{
    for (const SIDHolder& holder : holders)
        if (CComponent_Modifier* component = GetModifierComponent(holder))
            component->RemoveModifiersOfSource(modifier.source);
}
