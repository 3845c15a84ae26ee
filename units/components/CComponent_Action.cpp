/*
 * Runs the timed actions attached to an owner and keeps the active-spells list in step with them.
 * AddAction files an action and announces it. Update then advances the list in order, withdraws
 * the ended ones and deletes them once the walk is over. Clear can be reached from inside that
 * walk, so the updating flag tells it whether deletion has to wait. The idle mark follows the
 * list: adding wakes the component, and an Update that leaves it empty puts it back to sleep.
 */
#include "units/components/CComponent_Action.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/CTimedAction.h"
#include "skills/actions/ModifierActions.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponentOwner.h"

#include <cstdio>

namespace
{
CActiveSpellsManager* ActionComponentSpellList()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
}

// A non-zero start time means time is stopped; without a battle or a world, time counts as
// running.
bool ActionComponentTimeStopped()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    return world != nullptr && world->GetTimeStopStart() != 0;
}
} // namespace

CComponent_Action::~CComponent_Action()
{
    for (CTimedAction* action : timedActions)
        delete action;
    for (CTimedAction* action : dropped)
        delete action;
}

void CComponent_Action::Announce(CTimedAction* action)
{
    CIDHolder* object = owner != nullptr ? owner->GetOwningObject() : nullptr;
    // An action that is hidden or has no skill runs without an entry in the list.
    if (object == nullptr || action->context.skill == nullptr || action->hidden)
        return;
    CActiveSpellsManager* list = ActionComponentSpellList();
    if (list == nullptr)
        return;
    CActiveSpellsManager::SActiveSpell entry;
    entry.skillId = action->context.skill->id;
    // Remaining and total time both start at the full duration. That also fits RestartAction,
    // which sets elapsed back to 0 before it announces again.
    entry.remainingTime = action->duration;
    entry.totalTime = action->duration;
    entry.level = 0;
    entry.source = action->source;
    entry.positive = action->context.skill->positive;
    list->AddSpell(SIDHolder(action), object, entry);
}

void CComponent_Action::Withdraw(CTimedAction* action)
{
    CIDHolder* object = owner != nullptr ? owner->GetOwningObject() : nullptr;
    if (object == nullptr)
        return;
    if (CActiveSpellsManager* list = ActionComponentSpellList())
        list->RemoveSpell(SIDHolder(*action), object, false);
}

void CComponent_Action::AddAction(CTimedAction* action)
{
    if (action == nullptr)
        return;
    timedActions.Add(action);
    // An Update that found no actions marked the component idle; without this the pool's walk
    // would pass over the new action.
    SetIdle(false);
    Announce(action);
}

void CComponent_Action::RestartAction(CTimedAction* action)
{
    if (action == nullptr)
        return;
    action->elapsed = 0.0f;
    Announce(action);
}

// With several actions of one source, the first in list order is returned.
CTimedAction* CComponent_Action::FindBySource(const SIDHolder& source) const
{
    for (CTimedAction* action : timedActions)
        if (action->source == source)
            return action;
    return nullptr;
}

int32_t CComponent_Action::CountFlagActions(int32_t soldierFlag) const
{
    // Counts actions, not distinct flags: with timed actions setting flags 3, 3 and 5, asking for
    // 3 gives 2.
    int32_t count = 0;
    for (CTimedAction* timed : timedActions)
    {
        auto* action = dynamic_cast<CSetFlagAction*>(timed->action);
        if (action != nullptr && action->actionType == ACTION_TYPE_SET_FLAG &&
            static_cast<int32_t>(action->soldierFlag) == soldierFlag)
            ++count;
    }
    return count;
}

void CComponent_Action::Clear()
{
    // Inside the walk the actions are only taken out; the walk deletes them,
    // so the one running stays valid until it returns.
    A2Array<CTimedAction*> taken(timedActions);
    // The list is emptied before the withdrawals, working from the copy, so an Update further up
    // the stack sees a count of 0 and ends its loop.
    timedActions.Clear();
    for (CTimedAction* action : taken)
        Withdraw(action);
    for (CTimedAction* action : taken)
    {
        if (updating)
            dropped.Add(action);
        else
            delete action;
    }
}

int32_t CComponent_Action::Update(float dt)
{
    // Stopped time returns before dt is used, so no action ages. A nested call returns too: it
    // would otherwise delete the dropped actions under the outer walk.
    if (ActionComponentTimeStopped() || updating)
        return 0;
    updating = true;
    // The timed actions lie apart in memory: ask for each one's first fields
    // and its run state at once, before the first of them runs.
    for (const CTimedAction* action : timedActions)
    {
        __builtin_prefetch(action);
        __builtin_prefetch(&action->done);
    }
    // The count is read again on every pass because an action's update may add or remove entries.
    for (int32_t i = 0; i < timedActions.GetCount();)
    {
        CTimedAction* action = timedActions[i];
        if (action->Update(dt))
        {
            ++i;
            continue;
        }
        // The list may have changed under the update; find the entry again.
        const int32_t at = timedActions.Find(action);
        Withdraw(action);
        if (at >= 0)
        {
            timedActions.RemoveAt(at);
            // If i is 3 and the action has slid to 2, removing it moves the next unvisited entry
            // from 3 to 2, so i must step back or that entry is skipped.
            if (at < i)
                --i;
        }
        dropped.Add(action);
    }
    updating = false;
    for (CTimedAction* action : dropped)
        delete action;
    dropped.Clear();
    // Without actions its Update does nothing until one is added.
    if (timedActions.IsEmpty())
        SetIdle(true);
    return 0;
}

void CComponent_Action::OnOwnerChanged(CComponentOwner*, CComponentOwner* newOwner)
{
    if (newOwner == nullptr)
        Clear();
}

void CComponent_Action::OnReturnedToPool()
{
    Clear();
}

void CComponent_Action::DescribeActions(C2String& out) const
{
    out = C2String();
    for (int32_t i = 0; i < timedActions.GetCount(); ++i)
    {
        if (i > 0)
            out += u", ";
        const CTimedAction* timed = timedActions[i];
        const auto* action = dynamic_cast<const C2SkillAction*>(timed->action);
        if (timed->action == nullptr)
            out += u"0";
        else if (action != nullptr)
        {
            // Elapsed is in milliseconds: 1500 is written as the type name followed by (1.5).
            char seconds[32];
            std::snprintf(seconds, sizeof(seconds), "%3.1f", static_cast<double>(timed->elapsed) * 0.001);
            out += EActionTypeToString(action->actionType);
            out += u" (";
            out += C2String(seconds);
            out += u")";
        }
        else
            out += u"OTHER";
    }
}
